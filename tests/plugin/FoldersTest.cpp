/*
 * Tests the folder helpers and prepareUserFolders, which creates the presets and user IR folders
 * and copies factory .wav files into the user IR folder. Every test runs inside a TemporaryHome,
 * so the expected paths are built from that scratch home and nothing touches the real one. The
 * FactoryCopy fixture fills a scratch factory folder with .wav and .WAV files, a text file, a .wav
 * in a sub-folder and a named pipe named like a .wav. It passes that folder's path, with a
 * trailing slash, to prepareUserFolders. The tests check which entries get copied, that entries
 * already in the user folder are kept, and that a missing, unreadable or blocked folder leads to
 * no copy.
 */
#include "plugin/Folders.h"
#include "TemporaryHome.h"
#include "plugin/DefaultIrFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

juce::String pathOf(const juce::File& f)
{
    return f.getFullPathName();
}

TEST(Folders, AreBuiltUnderTheDataAndDocumentsFolders)
{
    const vtest::TemporaryHome home;
    const juce::String h = pathOf(home.home());
    EXPECT_EQ(presetsFolder(), h + "/.local/share/Dravlen/Vantorix/Presets");
    EXPECT_EQ(userIrFolder(), h + "/Documents/Vantorix/IR/");
    EXPECT_EQ(defaultIrFileName, "Closed 4x12.wav");
    // The tests run outside a bundle, so there is no factory folder.
    EXPECT_EQ(factoryIrFolder(), "");
}

TEST(Folders, AreEmptyAndNothingIsCreatedWithoutAHome)
{
    vtest::TemporaryHome home;
    // With HOME unset both user folders come back empty, and prepareUserFolders must then create
    // nothing at all.
    home.set("HOME", std::nullopt);
    EXPECT_EQ(presetsFolder(), "");
    EXPECT_EQ(userIrFolder(), "");

    const juce::File factory = home.scratch().getChildFile("factory");
    factory.createDirectory();
    ASSERT_TRUE(factory.getChildFile("a.wav").replaceWithText("a"));
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    // The working directory is moved into scratch so that a folder made from an empty or relative
    // path would show up in the count below; it is put back right after the call.
    ASSERT_TRUE(home.scratch().setAsCurrentWorkingDirectory());
    prepareUserFolders(presetsFolder(), userIrFolder(), pathOf(factory) + "/");
    cwd.setAsCurrentWorkingDirectory();

    // Only what the test made: home, factory and its file.
    EXPECT_EQ(home.scratch().findChildFiles(juce::File::findFilesAndDirectories, true).size(), 3);
}

class FactoryCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        factory.createDirectory();
        write(factory.getChildFile("Closed 4x12.wav"), "closed");
        write(factory.getChildFile("Open 2x12.WAV"), "open");
        write(factory.getChildFile("notes.txt"), "text");
        write(factory.getChildFile("sub/deep.wav"), "deep");
        // A named pipe with a .wav name is not a regular file, so the copy must skip it; mkfifo
        // returns 0 on success.
        ASSERT_EQ(::mkfifo(pathOf(factory.getChildFile("pipe.wav")).toRawUTF8(), 0600), 0);
    }

    static void write(const juce::File& f, const char* text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE(f.replaceWithText(text));
    }

    // The factory path ends in a slash, the same form userIrFolder() returns.
    void prepare() { prepareUserFolders(presetsFolder(), userIrFolder(), pathOf(factory) + "/"); }

    juce::File user() const { return juce::File(userIrFolder()); }

    vtest::TemporaryHome home;
    juce::File factory = home.scratch().getChildFile("factory");
};

TEST_F(FactoryCopy, CreatesTheFoldersAndCopiesEveryWavFileWhateverItsCase)
{
    prepare();
    EXPECT_TRUE(juce::File(presetsFolder()).isDirectory());
    ASSERT_TRUE(user().isDirectory());
    EXPECT_EQ(user().getChildFile("Closed 4x12.wav").loadFileAsString(), "closed");
    EXPECT_EQ(user().getChildFile("Open 2x12.WAV").loadFileAsString(), "open");
    // Not a .wav, in a sub-folder, or not a regular file: left alone.
    EXPECT_EQ(user().findChildFiles(juce::File::findFilesAndDirectories, true).size(), 2);
}

TEST_F(FactoryCopy, KeepsWhatTheUserFolderHoldsAndRestoresWhatWasDeleted)
{
    user().createDirectory();
    write(user().getChildFile("Closed 4x12.wav"), "mine");
    user().getChildFile("Open 2x12.WAV").createDirectory(); // any kind of entry counts
    prepare();
    EXPECT_EQ(user().getChildFile("Closed 4x12.wav").loadFileAsString(), "mine");
    EXPECT_TRUE(user().getChildFile("Open 2x12.WAV").isDirectory());

    user().getChildFile("Closed 4x12.wav").deleteFile();
    // Once the user's copy is deleted, the next prepare puts the factory version back.
    prepare();
    EXPECT_EQ(user().getChildFile("Closed 4x12.wav").loadFileAsString(), "closed");
}

TEST_F(FactoryCopy, CopiesNothingFromAMissingOrUnreadableFactoryFolder)
{
    prepareUserFolders(presetsFolder(), userIrFolder(),
                       pathOf(home.scratch().getChildFile("none")) + "/");
    ASSERT_TRUE(user().isDirectory());
    EXPECT_EQ(user().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    // Root ignores directory permissions, so only the missing-folder half above can run for root.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    ASSERT_EQ(::chmod(pathOf(factory).toRawUTF8(), 0), 0);
    // The mode-0 folder cannot be listed; its mode is put back before the check so the scratch
    // folder can still be removed.
    prepare();
    ::chmod(pathOf(factory).toRawUTF8(), 0755);
    EXPECT_EQ(user().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FactoryCopy, FailsSilentlyIntoAnUnwritableUserFolder)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    user().createDirectory();
    // 0555 lets the folder be listed but not written, so no copy into it succeeds; prepare only
    // has to return.
    ASSERT_EQ(::chmod(userIrFolder().toRawUTF8(), 0555), 0);
    prepare();
    ::chmod(userIrFolder().toRawUTF8(), 0755);
    EXPECT_EQ(user().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FactoryCopy, CopiesNothingWhenTheUserFolderIsAFile)
{
    user().getParentDirectory().createDirectory();
    // userIrFolder() ends in a slash, so dropping one character names the folder itself, and a
    // plain file is put in its place.
    ASSERT_TRUE(juce::File(userIrFolder().dropLastCharacters(1)).replaceWithText("in the way"));
    prepare();
    // The blocking file stays a file; prepare does not replace it with a folder.
    EXPECT_TRUE(juce::File(userIrFolder().dropLastCharacters(1)).existsAsFile());
}

} // namespace
