#pragma once

#include "editor/DvWidgets.h"
#include "editor/EditorCallbacks.h"
#include "editor/ImageLooks.h"
#include "editor/MainPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset file extension, with its dot.
extern const juce::String presetExtension;

// The preset view's actions; also each action button's frame group in the button strip.
enum PresetAction
{
    presetNewFolder = 0,
    presetDelete = 1,
    presetRename = 2,
    presetSave = 3,
    presetLoad = 4,
    presetClose = 5,
    numPresetActions = 6,
};

// What the name dialog does on OK.
enum PresetDialogKind
{
    dialogSave = 0,
    dialogLoad = 1,
    dialogDelete = 2,
    dialogNewFolder = 3,
    dialogRename = 4,
};

// The browser's rows, tree triangles and layout: coloured names without the preset extension, the
// selected row drawn over a picture, and no path box, name box or go-up button of its own.
class LookandFeel_FileBrowser : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 kFolderColour = 0xFFFAD978;
    static constexpr juce::uint32 kFileColour = 0xFFA9D4DF;

    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription,
                            const juce::String& fileTimeDescription, bool isDirectory,
                            bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent&) override;
    void layoutFileBrowserComponent(juce::FileBrowserComponent&,
                                    juce::DirectoryContentsDisplayComponent*,
                                    juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                    juce::TextEditor* filenameBox,
                                    juce::Button* goUpButton) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area,
                                  juce::Colour backgroundColour, bool isOpen,
                                  bool isMouseOver) override;

    // The name a row shows for a path: the part after the last '/', without the preset extension
    // when a file's extension is exactly that.
    static juce::String shownName(const juce::String& path, bool isDirectory);
};

class PresetsPanel;

// The small dialog over the preset view: a title, a name field, Cancel and OK. OK performs the
// action in the folder the browser showed when the dialog opened.
class PresetsDialogPanel : public juce::Component,
                           public juce::TextEditor::Listener,
                           public juce::KeyListener
{
public:
    PresetsDialogPanel(PresetsPanel& owner, int kind, const juce::String& name, bool isFolder);
    ~PresetsDialogPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    // ok == 1 performs the kind's action; any value closes the dialog.
    void confirmPresetDialog(int dialogKind, int ok);

    PresetsPanel* owner;
    int kind;
    juce::String rootPath;
    juce::TextEditor nameEditor;
    juce::Label titleLabel;
    DvToggleButton dialogButtons[2]; // Cancel, OK
    LookandFeel_pushButton buttonLook;

private:
    // rootPath/name followed by suffix when that stays inside the presets folder; empty when the
    // typed name is empty, is absolute or holds a "." or ".." component.
    juce::String pathInRoot(const juce::String& name, const juce::String& suffix) const;
};

// The preset view: a folder tree of the presets folder with the preset files, a go-up button and
// six action buttons. Shown over the main panel's fade layer.
class PresetsPanel : public juce::Component,
                     public juce::FileBrowserListener,
                     public juce::KeyListener
{
public:
    PresetsPanel(const EditorCallbacks& editorCallbacks, MainPanel& main);
    ~PresetsPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void selectionChanged() override;
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File&) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    void setShown(bool shown);
    void performPresetAction(int action);
    void openPresetDialog(int kind, const juce::String& name, bool isFolder);

    // The browser's first selected item; empty when there is none.
    juce::String selectedPath() const;
    // The selection's name without the extension when it is a preset file, else empty.
    juce::String presetNameOfSelection() const;
    // The preset name, or a selected folder's name, else empty.
    juce::String itemNameOfSelection() const;

    EditorCallbacks callbacks;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<PresetsDialogPanel> dialog;
    MainPanel* mainPanel;
    FadePanel fadePanel;
    DvToggleButton goUpButton;
    DvToggleButton actionButtons[numPresetActions];
    juce::WildcardFileFilter presetFilter;
    LookandFeel_pushOverButton buttonLook;
    LookandFeel_FileBrowser browserLook;
};
