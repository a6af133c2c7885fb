#pragma once

#include "editor/DvWidgets.h"
#include "editor/EditorCallbacks.h"
#include "editor/ImageLooks.h"
#include "models/IRCab.h"
#include "models/NoCab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The 672 x 46 strip below the amplifier panel with the active channel's cabinet controls. The
// main panel binds knob i and button i to the channel's parameters and the editor's timer keeps
// the file display in step with the processor's file store.
class CabPanel : public juce::Component
{
public:
    virtual juce::String getName() const = 0;
    virtual int getNumKnobs() const = 0;
    virtual int getNumButtons() const = 0;
    virtual int getNumFiles() const = 0;
    virtual DvToggleButton* getButton(int) { return nullptr; }
    virtual juce::String getFile(int) const { return {}; }
    // Shows the path of a file slot and its load result (an IrLoadResult).
    virtual void setFile(int, const juce::String&, int) {}
    virtual void setLastFile(const juce::String&) {}
    virtual juce::String getLastFile() const { return {}; }
    virtual DvSlider* getKnob(int) { return nullptr; }
};

// The empty cabinet: its picture and nothing else.
class NoCabPanel : public CabPanel, public NoCab
{
public:
    juce::String getName() const override;
    int getNumKnobs() const override { return 0; }
    int getNumButtons() const override { return 0; }
    int getNumFiles() const override { return 0; }
    void paint(juce::Graphics&) override;
};

// The impulse-response cabinet: convolution and high-cut switches, the high-cut knob, and a file
// button with a label that shows the chosen file's name or why it was refused.
class IRCabPanel : public CabPanel, public IRCab
{
public:
    explicit IRCabPanel(EditorCallbacks callbacks);
    ~IRCabPanel() override;

    juce::String getName() const override;
    int getNumKnobs() const override { return 1; }
    int getNumButtons() const override { return 2; }
    int getNumFiles() const override { return 1; }
    DvToggleButton* getButton(int i) override { return buttons[i].get(); }
    juce::String getFile(int slot) const override { return files[slot]; }
    void setFile(int slot, const juce::String& path, int error) override;
    void setLastFile(const juce::String& path) override { lastFile = path; }
    juce::String getLastFile() const override { return lastFile; }
    DvSlider* getKnob(int i) override { return knobs[i].get(); }

    void paint(juce::Graphics&) override;
    void resized() override;

    // Where the file dialog starts: the folder of lastFile when that is an absolute path of this
    // machine, else the user's impulse-response folder.
    juce::String dialogStartFolder() const;
    // Opens the file dialog for a slot when its file button has just been switched on.
    void fileButtonClicked(int slot);
    // What happens when the dialog closes with result (an empty file when cancelled): a regular
    // file goes to the loadIr callback and its answer to the label; in every case the file
    // button goes off.
    void fileChosen(int slot, const juce::File& result);

    EditorCallbacks callbacks;
    juce::String files[1];
    juce::String lastFile; // the last file shown with result 0: where the dialog starts
    std::unique_ptr<DvToggleButton> buttons[2]; // convolution, high-cut
    std::unique_ptr<DvSlider> knobs[1];         // high-cut frequency
    std::unique_ptr<juce::FileChooser> fileChooser;
    DvToggleButton fileButtons[1];
    juce::Label fileLabels[1];
    LookandFeel_toggleButton toggleLook;
    LookAndFeel_RotaryKnob knobLook;
};

// The main panel's record of which cabinet model is on show.
class CabSelectPanel : public juce::Component
{
public:
    int shownCab = 0;
};

// The label text for a file slot: the file name, or the message for its load result.
juce::String cabFileLabelText(const juce::String& name, int error);

// The part of a path after its last separator: '\' as well as '/' in a Windows-form path (a drive
// letter and colon, or a leading "\\"), '/' otherwise.
juce::String fileNamePart(const juce::String& path);
// The part of a path up to and including its last separator, as fileNamePart splits it.
juce::String folderPart(const juce::String& path);
