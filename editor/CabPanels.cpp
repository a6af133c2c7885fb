/*
 * Builds the impulse-response cabinet strip and the empty-cabinet picture, plus the path helpers
 * its file label needs. The IR panel's file button opens an asynchronous file dialog. fileChosen
 * hands a regular file to the loadIr callback. setFile then turns the answer into label text
 * through fileNamePart and cabFileLabelText, and records an accepted file as lastFile so the next
 * dialog starts in its folder. The switches flip on mouse-down and repaint so that the look draws
 * their new frame.
 */
#include "editor/CabPanels.h"

#include "editor/EditorStyle.h"
#include "editor/EditorTexts.h"
#include "models/IrLoadResult.h"
#include "plugin/AbsolutePath.h"
#include "plugin/Folders.h"
#include "plugin/platform/FileKind.h"

#include <EditorArt.h>

namespace
{
bool isWindowsForm(const juce::String& path)
{
    // Drive form needs a letter with ':' at index 1, as in "C:\IR"; a leading "\\" marks a network
    // share.
    return (path.length() >= 2 && path[1] == ':' && juce::CharacterFunctions::isLetter(path[0])) ||
           path.startsWith("\\\\");
}

int lastSeparator(const juce::String& path)
{
    const int slash = path.lastIndexOfChar('/');
    // A backslash counts only in Windows form, so a POSIX name holding '\' stays whole; the result
    // is -1 when there is no separator. Example: "C:\IR\cab.wav" gives max(-1, 5) = 5.
    return isWindowsForm(path) ? juce::jmax(slash, path.lastIndexOfChar('\\')) : slash;
}

// An on/off switch that flips on mouse-down.
void setUpSwitch(juce::Component& panel, DvToggleButton& button, juce::LookAndFeel& look,
                 const juce::String& tip)
{
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
    button.setTooltip(tip);
    button.setLookAndFeel(&look);
    panel.addAndMakeVisible(button);
}
} // namespace

juce::String fileNamePart(const juce::String& path)
{
    // Example: "C:\IR\cab.wav" gives "cab.wav". With no separator the index is -1 and the whole
    // path comes back.
    return path.substring(lastSeparator(path) + 1);
}

juce::String folderPart(const juce::String& path)
{
    // Keeps the trailing separator, so "C:\IR\cab.wav" gives "C:\IR\"; the result is empty when
    // there is no separator.
    return path.substring(0, lastSeparator(path) + 1);
}

juce::String cabFileLabelText(const juce::String& name, int error)
{
    using namespace editorTexts;
    // An empty name wins over any error code, so a path that setFile blanked shows the no-file
    // message.
    if (name.isEmpty()) return noFileMessage();
    switch (error)
    {
    case irLoadAccepted:
        return name;
    case irLoadInvalidPath:
        return invalidPathMessage() + name + "\"";
    case irLoadTooLarge:
        return tooLargeMessage() + name + "\"";
    case irLoadUnreadable:
        return unreadableMessage() + name + "\"";
    // Every code not listed above falls here.
    default:
        return otherErrorMessage() + name + "\"";
    }
}

// --- empty cabinet -----------------------------------------------------------------------------

juce::String NoCabPanel::getName() const
{
    return modelName;
}

void NoCabPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::cab_none_png, EditorArt::cab_none_pngSize);
}

// --- impulse-response cabinet ------------------------------------------------------------------

IRCabPanel::IRCabPanel(EditorCallbacks cb) : callbacks(std::move(cb))
{
    const juce::String tips[2]{editorTexts::convolutionTip, editorTexts::highCutTip};
    for (int i = 0; i < 2; ++i)
    {
        buttons[i] = makeDvToggleButton();
        // The look picks the frame from the toggle state, so a flip must repaint to show.
        buttons[i]->onClick = [this] { repaint(); };
        setUpSwitch(*this, *buttons[i], toggleLook, tips[i]);
    }
    // Index 0 is convolution and 1 is high-cut, matching the order of the tips array.
    buttons[1]->imageData = EditorArt::highcut_button_png;
    buttons[1]->imageSize = EditorArt::highcut_button_pngSize;
    buttons[0]->imageData = EditorArt::convolution_button_png;
    buttons[0]->imageSize = EditorArt::convolution_button_pngSize;

    // Slot 0 is the only file slot.
    fileButtons[0].onClick = [this] { fileButtonClicked(0); };
    setUpSwitch(*this, fileButtons[0], toggleLook, editorTexts::fileButtonTip);

    // Bold 15-pixel text in the embedded face, so that names measure the same everywhere.
    fileLabels[0].setColour(juce::Label::textColourId, sharedTextColour);
    fileLabels[0].setFont(editorFont(15.0f, true));
    fileLabels[0].setJustificationType(juce::Justification::horizontallyCentred);
    fileLabels[0].setTooltip(editorTexts::fileLabelTip);
    addAndMakeVisible(fileLabels[0]);
    fileButtons[0].imageData = EditorArt::file_button_png;
    fileButtons[0].imageSize = EditorArt::file_button_pngSize;

    knobs[0] = makeImageKnob(EditorArt::highcut_knob_png, EditorArt::highcut_knob_pngSize,
                             editorTexts::highCutKnobTip, knobLook);
    // Starts mid-travel; the asynchronous notification fires once the message loop runs.
    knobs[0]->setValue(0.5, juce::sendNotificationAsync);
    addAndMakeVisible(*knobs[0]);
}

IRCabPanel::~IRCabPanel()
{
    // The looks are members declared after these widgets, so they are destroyed first. Clearing
    // the references here, before member destruction, keeps the widgets from reaching a destroyed
    // look.
    for (auto& b : buttons) b->setLookAndFeel(nullptr);
    fileButtons[0].setLookAndFeel(nullptr);
    knobs[0]->setLookAndFeel(nullptr);
}

juce::String IRCabPanel::getName() const
{
    return modelName;
}

void IRCabPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::cab_ir_png, EditorArt::cab_ir_pngSize);
}

void IRCabPanel::resized()
{
    // Placed in editor coordinates less the panel's own position, except the label.
    const int x = getX(), y = getY();
    // Example: with the panel at (200, 350), the convolution switch lands at local (36, 9).
    buttons[0]->setBounds(236 - x, 359 - y, 48, 25);
    fileButtons[0].setBounds(300 - x, 359 - y, 48, 25);
    fileLabels[0].setBounds(212, 13, 310, 25);
    buttons[1]->setBounds(708 - x, 359 - y, 48, 25);
    knobs[0]->setBounds(771 - x, 360 - y, 23, 23);
}

void IRCabPanel::setFile(int slot, const juce::String& path, int error)
{
    // A path that fails the syntax check is blanked, so getFile returns empty and the label shows
    // the no-file message whatever error says. slot must be 0, the only slot.
    files[slot] = isValidAbsolutePath(path) ? path : juce::String();
    const auto name = files[slot].isEmpty() ? juce::String() : fileNamePart(files[slot]);
    // Only an accepted, non-empty file moves the dialog's start folder; a refused file leaves
    // lastFile as it was.
    if (name.isNotEmpty() && error == irLoadAccepted) setLastFile(files[slot]);
    fileLabels[slot].setText(cabFileLabelText(name, error), juce::dontSendNotification);
}

juce::String IRCabPanel::dialogStartFolder() const
{
    const auto last = getLastFile();
    // A Windows path kept from an imported document names no folder of this machine.
    return isLocalAbsolutePath(last) ? folderPart(last) : userIrFolder();
}

void IRCabPanel::fileButtonClicked(int slot)
{
    // The button toggles on mouse-down. A click that turns it off, or the switch-off that
    // fileChosen sends, opens nothing.
    if (!fileButtons[slot].getToggleState()) return;
    // Kept as a member so that it outlives this call while the dialog is open.
    fileChooser = std::make_unique<juce::FileChooser>("Select an impulse response file...",
                                                      juce::File(dialogStartFolder()),
                                                      "*.wav;*.aif;*.aiff", true, false);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode |
                                 juce::FileBrowserComponent::canSelectFiles,
                             [panel = juce::Component::SafePointer<IRCabPanel>(this),
                              slot](const juce::FileChooser& chooser)
                             {
                                 // The SafePointer is null if the panel was deleted while the
                                 // dialog was open, and then the result is dropped.
                                 if (panel != nullptr) panel->fileChosen(slot, chooser.getResult());
                             });
}

void IRCabPanel::fileChosen(int slot, const juce::File& result)
{
    auto path = result.getFullPathName();
    // A cancelled dialog gives an empty path, and a folder or device fails the regular-file test.
    // In either case nothing loads and the label keeps its text.
    if (path.isNotEmpty() && platform::isRegularFile(path))
    {
        // The path is passed by pointer, so the callback can rewrite it and setFile shows what it
        // left. Without a callback the code is irLoadNoSuchSlot.
        const int code = callbacks.loadIr ? callbacks.loadIr(slot, &path) : irLoadNoSuchSlot;
        setFile(slot, path, code);
    }
    // Sends a click, so fileButtonClicked runs again and returns at its off test, leaving the
    // button ready for the next choice.
    fileButtons[slot].setToggleState(false, juce::sendNotificationSync);
}
