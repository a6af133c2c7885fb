/*
 * Checks isValidAbsolutePath and isLocalAbsolutePath against one table of paths. Drive-letter and
 * UNC forms are valid but not local, and slash-led paths are valid and local. Relative, blank or
 * space-led text fails both, as do a tab, any of ? " * < > |, a colon anywhere but after the drive
 * letter, and a digit as the drive.
 */
#include "plugin/AbsolutePath.h"

#include <gtest/gtest.h>

namespace
{

TEST(AbsolutePath, AcceptsWindowsAndPosixAbsolutePathsOnly)
{
    const struct
    {
        const char* path;
        bool valid;
        bool local;
    } cases[] = {
        {"C:\\IR\\cab.wav", true, false},
        {"\\\\server\\share\\cab.wav", true, false},
        {"C:", true, false},
        {"z:relative", true, false},
        {"/home/user/IR/cab.wav", true, true},
        {"/", true, true},
        {"/with\\backslash and space.wav", true, true},
        {"/caf\xc3\xa9/\x7f.wav", true, true},
        {"1:\\cab.wav", false, false},
        {"C:\\IR\\a:b.wav", false, false},
        {"/ir/a:b.wav", false, false},
        {" C:\\cab.wav", false, false},
        {"C:\\I\tR\\cab.wav", false, false},
        {"C:\\IR\\cab?.wav", false, false},
        {"/ir/\"cab\".wav", false, false},
        {"/ir/*.wav", false, false},
        {"/ir/<cab>.wav", false, false},
        {"/ir/a|b.wav", false, false},
        {"", false, false},
        {"   ", false, false},
        {"~/IR/cab.wav", false, false},
        {"cab.wav", false, false},
        {"IR/cab.wav", false, false},
    };
    for (const auto& c : cases)
    {
        // Each case is decoded from UTF-8 so its non-ASCII bytes reach the checks as characters.
        const juce::String path = juce::String::fromUTF8(c.path);
        EXPECT_EQ(isValidAbsolutePath(path), c.valid) << c.path;
        EXPECT_EQ(isLocalAbsolutePath(path), c.local) << c.path;
    }
}

} // namespace
