/*
 * Runs the platform file helpers against a real file system: classifying entries, copying files,
 * resolving XDG user folders, locating the loaded module and moving items to the home trash. Each
 * test builds its own `vtest::TemporaryHome`, and its `set` calls change the environment variables
 * that the folder and trash functions read between calls. The trash tests check the `files`/`info`
 * layout and the `.trashinfo` contents used by the freedesktop.org Trash specification. They also
 * check that a failed move leaves the item where it was.
 */
#include "TemporaryHome.h"
#include "plugin/platform/FileCopy.h"
#include "plugin/platform/FileKind.h"
#include "plugin/platform/Trash.h"
#include "plugin/platform/UserFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

using platform::FileKind;

// The platform functions take path strings rather than `juce::File` objects.
juce::String pathOf(const juce::File& f)
{
    return f.getFullPathName();
}

TEST(PlatformFileKind, TellsFilesFoldersAndEverythingElseApart)
{
    const vtest::TemporaryHome home;
    const juce::File dir = home.scratch();
    const juce::File file = dir.getChildFile("a.wav");
    ASSERT_TRUE(file.replaceWithText("x"));
    const juce::File fifo = dir.getChildFile("fifo.wav");
    // A named pipe with mode 0600 gives an entry that is neither a regular file nor a folder.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File link = dir.getChildFile("link.wav");
    // The second argument replaces any existing entry. The link points at a regular file, so
    // `fileKind` must follow it and report `regularFile`.
    ASSERT_TRUE(file.createSymbolicLink(link, true));
    const juce::File dangling = dir.getChildFile("dangling.wav");
    // The link points at "gone", which is never created, so the link dangles.
    ASSERT_TRUE(dir.getChildFile("gone").createSymbolicLink(dangling, true));

    EXPECT_EQ(platform::fileKind(pathOf(file)), FileKind::regularFile);
    EXPECT_EQ(platform::fileKind(pathOf(link)), FileKind::regularFile);
    EXPECT_EQ(platform::fileKind(pathOf(dir)), FileKind::folder);
    EXPECT_EQ(platform::fileKind(pathOf(fifo)), FileKind::other);
    EXPECT_EQ(platform::fileKind("/dev/null"), FileKind::other);
    // `fileKind` follows the dangling link and finds nothing, yet `entryExists` still counts the
    // link itself as an entry.
    EXPECT_EQ(platform::fileKind(pathOf(dangling)), FileKind::missing);
    EXPECT_EQ(platform::fileKind(""), FileKind::missing);
    EXPECT_TRUE(platform::entryExists(pathOf(dangling)));
    EXPECT_FALSE(platform::entryExists(pathOf(dir.getChildFile("none"))));
    EXPECT_FALSE(platform::entryExists(""));
}

TEST(PlatformFileCopy, CopiesRegularFilesReplacingTheTargetAndNothingElse)
{
    const vtest::TemporaryHome home;
    const juce::File dir = home.scratch();
    const juce::File source = dir.getChildFile("source.wav");
    // Multiplying by 7, an odd number, visits all 256 byte values in every run of 256 bytes: for
    // example, i = 37 gives 259, which stores as 3.
    juce::MemoryBlock bytes(200000);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = static_cast<char>(i * 7); // every byte value, zero included
    ASSERT_TRUE(source.replaceWithData(bytes.getData(), bytes.getSize()));

    const juce::File target = dir.getChildFile("target.wav");
    // The target already holds shorter, different text, so matching bytes afterwards prove it was
    // replaced rather than partly overwritten.
    ASSERT_TRUE(target.replaceWithText("old contents"));
    EXPECT_TRUE(platform::copyFile(pathOf(source), pathOf(target)));
    juce::MemoryBlock copied;
    ASSERT_TRUE(target.loadFileAsData(copied));
    EXPECT_EQ(copied, bytes);

    const juce::File fifo = dir.getChildFile("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A pipe, a folder, a missing source and a target in a missing folder must all fail.
    EXPECT_FALSE(platform::copyFile(pathOf(fifo), pathOf(dir.getChildFile("f.wav"))));
    EXPECT_FALSE(platform::copyFile(pathOf(dir), pathOf(dir.getChildFile("d.wav"))));
    EXPECT_FALSE(
        platform::copyFile(pathOf(dir.getChildFile("none")), pathOf(dir.getChildFile("n.wav"))));
    EXPECT_FALSE(
        platform::copyFile(pathOf(source), pathOf(dir.getChildFile("no/such/folder.wav"))));
    // Nothing half-written is left behind.
    EXPECT_EQ(dir.findChildFiles(juce::File::findFiles, false, "*.part-*").size(), 0);
}

TEST(PlatformUserFolders, FollowTheXdgVariablesAndTheUserDirsFile)
{
    // Not const, because the test calls `set` to change environment variables.
    vtest::TemporaryHome home;
    const juce::String h = pathOf(home.home());
    EXPECT_EQ(platform::homeFolder(), h);
    // With no XDG variables and no `user-dirs.dirs`, every folder falls back to a fixed path under
    // the home folder.
    EXPECT_EQ(platform::dataHomeFolder(), h + "/.local/share");
    EXPECT_EQ(platform::configHomeFolder(), h + "/.config");
    EXPECT_EQ(platform::documentsFolder(), h + "/Documents");

    home.home().getChildFile(".config").createDirectory();
    const juce::File dirs = home.home().getChildFile(".config/user-dirs.dirs");
    // The comment line is skipped, `$HOME` inside the quotes expands to the home folder, and a
    // value containing a space is kept whole.
    ASSERT_TRUE(dirs.replaceWithText("# written by xdg-user-dirs-update\n"
                                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                     "XDG_DOCUMENTS_DIR=\"$HOME/Eigene Dateien\"\n"));
    EXPECT_EQ(platform::documentsFolder(), h + "/Eigene Dateien");
    // An absolute value is used as written, with no home prefix.
    ASSERT_TRUE(dirs.replaceWithText("XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"));
    EXPECT_EQ(platform::documentsFolder(), "/srv/docs");

    home.set("XDG_DATA_HOME", "/srv/data");
    // A relative `XDG_CONFIG_HOME` is ignored, so the config folder falls back to `$HOME/.config`,
    // while the absolute `XDG_DATA_HOME` wins.
    home.set("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(platform::dataHomeFolder(), "/srv/data");
    EXPECT_EQ(platform::configHomeFolder(), h + "/.config");

    home.set("XDG_DATA_HOME", std::nullopt);
    // Once both `XDG_DATA_HOME` and `HOME` are unset, every folder derived from the home folder
    // comes back empty instead of a guess.
    home.set("HOME", std::nullopt);
    EXPECT_EQ(platform::homeFolder(), "");
    EXPECT_EQ(platform::dataHomeFolder(), "");
    EXPECT_EQ(platform::documentsFolder(), "");
}

TEST(PlatformUserFolders, FindTheModuleThisCodeRunsIn)
{
    // Inside the test executable, the loaded module is the executable itself, compared with
    // symbolic links resolved.
    EXPECT_EQ(platform::loadedModuleFile(),
              juce::File::getSpecialLocation(juce::File::currentExecutableFile).getLinkedTarget());
}

// Each trashed item has a matching `info/<name>.trashinfo` file.
juce::String readInfo(const juce::File& trash, const juce::String& name)
{
    return trash.getChildFile("info").getChildFile(name + ".trashinfo").loadFileAsString();
}

TEST(PlatformTrash, MovesItemsInWithUniqueNamesAndRestorableInfo)
{
    const vtest::TemporaryHome home;
    // With `XDG_DATA_HOME` unset, the trash lives at `.local/share/Trash` under the home folder.
    const juce::File trash(platform::homeTrashFolder());
    EXPECT_EQ(trash, home.home().getChildFile(".local/share/Trash"));

    const juce::File folder = home.home().getChildFile("My IRs");
    folder.createDirectory();
    // The space and '%' in the name test the percent-encoding of the stored Path.
    const juce::File first = folder.getChildFile("cab 1%.wav");
    ASSERT_TRUE(first.replaceWithText("one"));
    ASSERT_TRUE(platform::moveToTrash(pathOf(first)));
    EXPECT_FALSE(first.exists());
    EXPECT_EQ(trash.getChildFile("files/cab 1%.wav").loadFileAsString(), "one");

    const juce::String info = readInfo(trash, "cab 1%.wav");
    // A space becomes %20 and '%' becomes %25, so "cab 1%.wav" is stored as "cab%201%25.wav".
    // Encoding only spaces in the folder part works because the temporary home path has no other
    // characters that need encoding.
    const juce::String expectedPath = pathOf(folder).replace(" ", "%20") + "/cab%201%25.wav";
    EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info;
    EXPECT_TRUE(info.contains("\nPath=" + expectedPath + "\n")) << info;
    const juce::String date = info.fromFirstOccurrenceOf("DeletionDate=", false, false).trim();
    // DeletionDate has the form YYYY-MM-DDThh:mm:ss, which is 19 characters, with '-' at index 4
    // and 'T' at index 10.
    EXPECT_EQ(date.length(), 19) << info;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[10], 'T');

    // A second item of the same name gets a name of its own; folders move too.
    ASSERT_TRUE(first.replaceWithText("two"));
    ASSERT_TRUE(platform::moveToTrash(pathOf(first)));
    // A name already taken in the trash gets ".2" appended after the whole name, extension
    // included.
    EXPECT_EQ(trash.getChildFile("files/cab 1%.wav.2").loadFileAsString(), "two");
    // The renamed copy still records the item's original path, so it can be restored there.
    EXPECT_TRUE(readInfo(trash, "cab 1%.wav.2").contains(expectedPath));
    ASSERT_TRUE(platform::moveToTrash(pathOf(folder)));
    EXPECT_TRUE(trash.getChildFile("files/My IRs").isDirectory());

    // A missing item and a relative path are both refused.
    EXPECT_FALSE(platform::moveToTrash(pathOf(folder))); // gone already
    EXPECT_FALSE(platform::moveToTrash("relative.wav"));
}

TEST(PlatformTrash, LeavesTheItemWhenTheTrashCannotBeMade)
{
    vtest::TemporaryHome home;
    const juce::File item = home.home().getChildFile("keep.wav");
    ASSERT_TRUE(item.replaceWithText("x"));

    // The data folder is a file, so no trash can be created under it.
    const juce::File blocker = home.scratch().getChildFile("data-is-a-file");
    ASSERT_TRUE(blocker.replaceWithText(""));
    // `XDG_DATA_HOME` now names a regular file, so the `Trash` folder beneath it cannot be
    // created.
    home.set("XDG_DATA_HOME", pathOf(blocker).toStdString());
    EXPECT_FALSE(platform::moveToTrash(pathOf(item)));
    EXPECT_TRUE(item.existsAsFile());

    home.set("XDG_DATA_HOME", std::nullopt);
    home.set("HOME", std::nullopt);
    // With no `HOME` and no `XDG_DATA_HOME`, there is no trash location at all.
    EXPECT_FALSE(platform::moveToTrash(pathOf(item)));
    EXPECT_TRUE(item.existsAsFile());
}

TEST(PlatformTrash, LeavesAnItemOnAnotherFileSystem)
{
    const vtest::TemporaryHome home;
    const juce::File shm("/dev/shm");
    struct stat homeInfo
    {
    }, shmInfo{};
    // The test needs `/dev/shm` to be a folder on a different device (`st_dev`) from the home
    // folder, and skips otherwise.
    if (!shm.isDirectory() || ::stat(pathOf(home.home()).toRawUTF8(), &homeInfo) != 0 ||
        ::stat("/dev/shm", &shmInfo) != 0 || homeInfo.st_dev == shmInfo.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";

    // `getNonexistentChildFile` picks a name that is not yet taken in `/dev/shm`.
    const juce::File item = shm.getNonexistentChildFile("vantorix-trash-test", ".wav");
    ASSERT_TRUE(item.replaceWithText("x"));
    EXPECT_FALSE(platform::moveToTrash(pathOf(item)));
    EXPECT_TRUE(item.existsAsFile());
    const juce::File info = juce::File(platform::homeTrashFolder()).getChildFile("info");
    EXPECT_EQ(info.findChildFiles(juce::File::findFiles, false).size(), 0); // reservation undone
    // `/dev/shm` lies outside the temporary home, so the test removes the item itself.
    item.deleteFile();
}

} // namespace
