/*
 * Checks the cabinet panels of the editor. The empty cabinet has no controls and paints only its
 * reference image. The impulse-response panel has switches, a file button, a label and a knob at
 * fixed places, and its pixels must match the embedded images. A fixture builds that panel with a
 * loadIr callback that records each slot and path and returns a preset result code. Tests then
 * drive fileChosen and setFile and read back the label, the stored path, the last file and the
 * dialog start folder. The path-splitting helpers are checked on both Unix and Windows forms.
 */
#include "editor/CabPanels.h"
#include "EditorTestSupport.h"
#include "editor/EditorTexts.h"
#include "plugin/Folders.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// An impulse-response panel at the main panel's place whose loadIr answers `answer` and records
// its calls.
struct IrPanelFixture : ::testing::Test
{
    // The result loadIr returns; tests set it before each fileChosen to choose which label text
    // the panel must show.
    int answer = 0;
    // One entry per loadIr call, in order, holding the slot and the dereferenced path; staying
    // empty proves the callback was never reached.
    std::vector<std::pair<int, juce::String>> calls;
    std::unique_ptr<IRCabPanel> panel;
    // Used only for its unique name: SetUp turns that name into a directory and TearDown deletes
    // it with everything written inside.
    juce::TemporaryFile tempFolder;

    void SetUp() override
    {
        EditorCallbacks cb;
        // The path pointer is dereferenced without a check, so this relies on the panel always
        // handing over a non-null path.
        cb.loadIr = [this](int slot, juce::String* path)
        {
            calls.emplace_back(slot, *path);
            return answer;
        };
        panel = std::make_unique<IRCabPanel>(cb);
        // The size 672 x 46 matches the reference images; the control rectangles checked later are
        // relative to the panel's own origin, not to this position.
        panel->setBounds(156, 348, 672, 46);
        tempFolder.getFile().createDirectory();
    }
    void TearDown() override { tempFolder.getFile().deleteRecursively(); }

    juce::String label() const { return panel->fileLabels[0].getText(); }
    juce::File file(const char* name, int bytes)
    {
        auto f = tempFolder.getFile().getChildFile(name);
        // Writes a zero-filled file of the given length, e.g. 44 bytes for the good file and
        // 3000000 for the one the callback answers as too large.
        f.replaceWithData(juce::MemoryBlock((size_t)bytes, true).getData(), (size_t)bytes);
        return f;
    }
};
} // namespace

TEST(CabPanels, EmptyCabinetHasNoControls)
{
    NoCabPanel panel;
    // The empty cabinet takes its name from entry 0 of cabModelNames.
    EXPECT_EQ(panel.getName(), cabModelNames[0].toString());
    EXPECT_EQ(panel.getNumKnobs() + panel.getNumButtons() + panel.getNumFiles(), 0);
    EXPECT_EQ(panel.getButton(0), nullptr);
    EXPECT_EQ(panel.getKnob(0), nullptr);
    EXPECT_TRUE(panel.getFile(0).isEmpty());
    EXPECT_TRUE(panel.getLastFile().isEmpty());
    // No child components at all, so the snapshot holds only what the panel paints itself.
    EXPECT_EQ(panel.getNumChildComponents(), 0);
    panel.setSize(672, 46);
    const auto shot = editortest::snapshot(panel);
    // The whole 672 x 46 snapshot must equal the embedded reference, with zero differing pixels.
    EXPECT_EQ(editortest::differingPixels(editortest::embedded("cab_none_png"), {0, 0, 672, 46},
                                          shot, {0, 0}),
              0);
    // Written after the comparison so a person can check the result by eye.
    editortest::writeSnapshot(shot, "cab_none");
}

TEST_F(IrPanelFixture, ControlsSitAtTheirEditorPlaces)
{
    EXPECT_EQ(panel->getName(), cabModelNames[1].toString());
    EXPECT_EQ(panel->getNumKnobs(), 1);
    EXPECT_EQ(panel->getNumButtons(), 2);
    EXPECT_EQ(panel->getNumFiles(), 1);
    EXPECT_EQ(panel->getButton(0)->getBounds(), juce::Rectangle<int>(80, 11, 48, 25));
    EXPECT_EQ(panel->fileButtons[0].getBounds(), juce::Rectangle<int>(144, 11, 48, 25));
    EXPECT_EQ(panel->fileLabels[0].getBounds(), juce::Rectangle<int>(212, 13, 310, 25));
    EXPECT_EQ(panel->getButton(1)->getBounds(), juce::Rectangle<int>(552, 11, 48, 25));
    EXPECT_EQ(panel->getKnob(0)->getBounds(), juce::Rectangle<int>(615, 12, 23, 23));
    // Nothing has been chosen yet, so the label starts empty.
    EXPECT_TRUE(label().isEmpty());

    // Pixels: convolution on, high-cut off, knob at its starting 0.5 (frame 30).
    panel->getButton(0)->setToggleState(true, juce::dontSendNotification);
    const auto shot = editortest::snapshot(*panel);
    juce::Image expected = editortest::embedded("cab_ir_png").createCopy();
    {
        juce::Graphics g(expected);
        // Each strip stacks 25-pixel rows; the convolution switch is on, so its image is copied
        // from source y 25, while the file and high-cut switches are off and use row 0.
        g.drawImage(editortest::embedded("convolution_button_png"), 80, 11, 48, 25, 0, 25, 48, 25);
        g.drawImage(editortest::embedded("file_button_png"), 144, 11, 48, 25, 0, 0, 48, 25);
        g.drawImage(editortest::embedded("highcut_button_png"), 552, 11, 48, 25, 0, 0, 48, 25);
        // Knob frames are 23 pixels high and stacked vertically, so frame 30 starts at source y 30
        // * 23 = 690.
        g.drawImage(editortest::embedded("highcut_knob_png"), 615, 12, 23, 23, 0, 30 * 23, 23, 23);
    }
    // The label's span from x 212 to 522 (212 + 310) is left out; only the areas to its left and
    // right must match the expected image.
    EXPECT_EQ(editortest::differingPixels(shot, {0, 0, 212, 46}, expected, {0, 0}), 0);
    EXPECT_EQ(editortest::differingPixels(shot, {522, 0, 150, 46}, expected, {522, 0}), 0);
}

TEST_F(IrPanelFixture, SwitchesFlipOnMouseDown)
{
    // All three switches, the file button included, must toggle on a click and act on mouse down
    // rather than on release.
    for (auto* b : {panel->getButton(0), panel->getButton(1), &panel->fileButtons[0]})
    {
        EXPECT_TRUE(b->getClickingTogglesState());
        EXPECT_TRUE(b->getTriggeredOnMouseDown());
    }
}

TEST_F(IrPanelFixture, LabelShowsNameOrMessagePerResult)
{
    const juce::String path = "/data/ir/Room A.wav";
    struct Case
    {
        juce::String path;
        int code;
        juce::String label;
        bool storesPath;
    };
    // Codes 1 to 4 each have their own message, and any other nonzero code such as -7 falls back
    // to the other-error one. Each message is followed by the file name and a closing quote.
    // Relative paths, a colon past a Windows drive, an empty path and a path with no name part all
    // show the no-file message instead.
    const Case cases[] = {
        {path, 0, "Room A.wav", true},
        {path, 1, editorTexts::invalidPathMessage() + "Room A.wav\"", true},
        {path, 2, editorTexts::tooLargeMessage() + "Room A.wav\"", true},
        {path, 3, editorTexts::unreadableMessage() + "Room A.wav\"", true},
        {path, 4, editorTexts::otherErrorMessage() + "Room A.wav\"", true},
        {path, -7, editorTexts::otherErrorMessage() + "Room A.wav\"", true},
        {"ir/Room A.wav", 0, editorTexts::noFileMessage(), false}, // relative
        {"C:\\IR\\Room A.wav", 0, "Room A.wav", true},             // kept from a Windows document
        {"C:\\IR\\Room:A.wav", 0, editorTexts::noFileMessage(), false}, // a colon past the drive
        {"", 0, editorTexts::noFileMessage(), false},
        {"/data/ir/", 0, editorTexts::noFileMessage(), true}, // no name part
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path + " code " + juce::String(c.code));
        // The last file is reset before every case, so the check below shows whether this case
        // replaced it.
        panel->setLastFile("/before/keep.wav");
        panel->setFile(0, c.path, c.code);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(panel->getFile(0), c.storesPath ? c.path : juce::String());
        // Only an accepted load, seen as a label equal to the bare name, replaces the last file;
        // error codes and unusable paths keep the earlier one.
        const bool accepted = c.label == "Room A.wav";
        EXPECT_EQ(panel->getLastFile(), accepted ? c.path : juce::String("/before/keep.wav"));
    }
}

TEST(CabPanels, NamesAndFoldersSplitAtTheLastSeparatorOfTheirForm)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* folder;
    };
    // A path that starts like Windows (drive letter or double backslash) splits at the last slash
    // or backslash. A Unix path splits only at '/', so a backslash stays in the name. The folder
    // keeps its trailing separator and is empty when there is none.
    const Case cases[] = {
        {"/home/u/IR/cab.wav", "cab.wav", "/home/u/IR/"},
        {"/home/u/odd\\name.wav", "odd\\name.wav", "/home/u/"}, // a backslash is a name character
        {"C:\\Users\\u\\IR\\cab.wav", "cab.wav", "C:\\Users\\u\\IR\\"},
        {"C:\\Users/u\\IR/cab.wav", "cab.wav", "C:\\Users/u\\IR/"},
        {"\\\\server\\share\\cab.wav", "cab.wav", "\\\\server\\share\\"},
        {"cab.wav", "cab.wav", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fileNamePart(c.path), juce::String(c.name)) << c.path;
        EXPECT_EQ(folderPart(c.path), juce::String(c.folder)) << c.path;
    }
}

TEST_F(IrPanelFixture, ChosenFileGoesToTheCallbackAndItsResultToTheLabel)
{
    const auto good = file("good.wav", 44);
    const auto big = file("big.wav", 3000000);
    // The file button is switched on as a click would leave it; fileChosen must switch it off
    // whatever the result.
    panel->fileButtons[0].setToggleState(true, juce::dontSendNotification);
    answer = 0;
    panel->fileChosen(0, good);
    ASSERT_EQ(calls.size(), 1u);
    // The callback receives slot 0 and the full path of the chosen file.
    EXPECT_EQ(calls[0], std::make_pair(0, good.getFullPathName()));
    EXPECT_EQ(label(), "good.wav");
    EXPECT_EQ(panel->getLastFile(), good.getFullPathName());
    // After a successful load the dialog starts in the file's parent folder, written with a
    // trailing '/'.
    EXPECT_EQ(panel->dialogStartFolder(), good.getParentDirectory().getFullPathName() + "/");
    EXPECT_FALSE(panel->fileButtons[0].getToggleState());

    panel->fileButtons[0].setToggleState(true, juce::dontSendNotification);
    // Code 2 shows the too-large message, and the last file stays the good one because a failed
    // load does not replace it.
    answer = 2;
    panel->fileChosen(0, big);
    EXPECT_EQ(label(), editorTexts::tooLargeMessage() + "big.wav\"");
    EXPECT_EQ(panel->getLastFile(), good.getFullPathName());
    EXPECT_FALSE(panel->fileButtons[0].getToggleState());
    editortest::writeSnapshot(editortest::snapshot(*panel), "cab_ir");
}

TEST_F(IrPanelFixture, NothingUsableChosenOnlyResetsTheFileButton)
{
    // A FIFO is a file-system entry that is not a regular file; if mkfifo fails the test stops
    // here.
    const auto fifo = tempFolder.getFile().getChildFile("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File nothing = tempFolder.getFile().getChildFile("missing.wav");
    // Four unusable choices: an empty File, a path that does not exist, a directory and the FIFO.
    // None reaches loadIr or changes the label, yet each resets the button.
    for (const auto& chosen : {juce::File(), nothing, tempFolder.getFile(), fifo})
    {
        SCOPED_TRACE(chosen.getFullPathName());
        panel->fileButtons[0].setToggleState(true, juce::dontSendNotification);
        panel->fileChosen(0, chosen);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(label().isEmpty());
        EXPECT_FALSE(panel->fileButtons[0].getToggleState());
    }
}

TEST(CabPanels, WithoutCallbackTheResultShownIsNoSuchSlot)
{
    // With empty callbacks loadIr is unset, and the label shows the same other-error message as an
    // unknown result code.
    IRCabPanel panel{EditorCallbacks{}};
    juce::TemporaryFile temp(".wav");
    // Gives the temporary file content so that it exists as a regular file, unlike every choice
    // rejected in the previous test.
    ASSERT_TRUE(temp.getFile().replaceWithText("x"));
    panel.fileChosen(0, temp.getFile());
    EXPECT_EQ(panel.fileLabels[0].getText(),
              editorTexts::otherErrorMessage() + temp.getFile().getFileName() + "\"");
}

TEST_F(IrPanelFixture, DialogStartsInTheIrFolderUntilAFileLoadsAndAnOffClickOpensNone)
{
    // Before any load the dialog opens in userIrFolder.
    EXPECT_EQ(panel->dialogStartFolder(), userIrFolder());
    // Only a path of this machine can open the dialog; a Windows one from an imported document
    // cannot.
    for (const char* unusable : {"relative/cab.wav", "C:\\IR\\cab.wav"})
    {
        // Relative and Windows paths stored as the last file still leave the start folder at
        // userIrFolder.
        panel->setLastFile(unusable);
        EXPECT_EQ(panel->dialogStartFolder(), userIrFolder());
    }
    panel->fileButtons[0].setToggleState(true, juce::dontSendNotification);
    editortest::pressMouse(panel->fileButtons[0]); // turns it off
    EXPECT_FALSE(panel->fileButtons[0].getToggleState());
    // Pressing a button that is already on only turns it off, so no file chooser is created.
    EXPECT_EQ(panel->fileChooser, nullptr);
}
