// The impulse-response cabinet's file checks: every answer of loadFile on files written here.
#include "CabinetRig.h"

#include "models/IRCabProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace
{
using cabtest::TempFolder;

// An 8-bit mono WAV file of exactly `bytes` bytes. One sample is one byte, so the sample count
// follows from the header size of a first, short file; a RIFF file's length is even, so an odd
// size gets one trailing byte after the RIFF data.
juce::File wavOfExactSize(const TempFolder& folder, const juce::String& name, juce::int64 bytes)
{
    const juce::File file = folder.file(name);
    const int probe = 1000;
    EXPECT_TRUE(cabtest::writeWav(file, vtest::whiteNoise(probe, 0.5f, 1), 48000.0, 8));
    const juce::int64 header = file.getSize() - probe;
    // Clearing the low bit makes 2,000,001 ask for the same sample count as 2,000,000; the odd
    // byte is appended below, outside the RIFF data.
    const auto samples = static_cast<int>((bytes & ~juce::int64{1}) - header);
    EXPECT_TRUE(cabtest::writeWav(file, vtest::whiteNoise(samples, 0.5f, 1), 48000.0, 8));
    if ((bytes & 1) != 0)
    {
        const char trailing = 0;
        file.appendData(&trailing, 1);
    }
    // This confirms the rewritten file kept the probe's header length, so the size is exact.
    EXPECT_EQ(file.getSize(), bytes);
    return file;
}

struct LoadCase
{
    const char* what;
    // Makes the fixture in the folder and returns the path handed to loadFile.
    std::function<juce::String(const TempFolder&)> make;
    // The slot handed to loadFile along with the path.
    int slot;
    // The answer code that loadFile must return.
    int expected;
};

juce::String writeText(const TempFolder& folder, const char* name, const char* text)
{
    // The full path is returned so this helper can serve directly as a case's maker.
    const juce::File file = folder.file(name);
    file.replaceWithText(text);
    return file.getFullPathName();
}

juce::String validWav(const TempFolder& folder)
{
    const juce::File file = folder.file("cab.wav");
    // A 300-sample, 24-bit response at 48 kHz; the last test waits for exactly this length.
    cabtest::writeWav(file, cabtest::decayingNoise(300, 2), 48000.0, 24);
    return file.getFullPathName();
}

// A WAV whose data chunk promises far more samples than the file holds.
juce::String truncatedWav(const TempFolder& folder)
{
    const juce::File file = folder.file("truncated.wav");
    // 100,000 16-bit mono samples are cut to the first 200 bytes, so the header still announces
    // 200,000 bytes of data.
    cabtest::writeWav(file, vtest::whiteNoise(100000, 0.5f, 3), 48000.0, 16);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    bytes.setSize(200);
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file.getFullPathName();
}

// The size limit is inclusive: exactly 2,000,000 bytes is accepted, and one byte more is too
// large. Missing files, folders and FIFOs all count as invalid paths, and so do relative,
// home-relative and Windows-style paths. A blank path is accepted; the last test shows that it
// stops the playing response.
const LoadCase loadCases[] = {
    {"valid 24-bit WAV", validWav, 0, irLoadAccepted},
    {"valid WAV under doubled separators",
     [](const TempFolder& f)
     {
         validWav(f);
         // Appending "//cab.wav" to the root gives a doubled separator in an otherwise valid path.
         return f.root.getFullPathName() + "//cab.wav";
     },
     0, irLoadAccepted},
    {"2,000,000-byte WAV",
     [](const TempFolder& f) { return wavOfExactSize(f, "limit.wav", 2000000).getFullPathName(); },
     0, irLoadAccepted},
    {"2,000,001-byte WAV",
     [](const TempFolder& f) { return wavOfExactSize(f, "over.wav", 2000001).getFullPathName(); },
     0, irLoadTooLarge},
    {"empty file", [](const TempFolder& f) { return writeText(f, "empty.wav", ""); }, 0,
     irLoadUnreadable},
    {"text named .wav",
     [](const TempFolder& f) { return writeText(f, "text.wav", "not a wave file\n"); }, 0,
     irLoadUnreadable},
    {"Windows Media file, which no reader here reads",
     [](const TempFolder& f)
     {
         return writeText(f, "cab.wma",
                          "0&\xb2u"
                          "\x8e"
                          "f\xcf\x11");
     },
     0, irLoadUnreadable},
    {"missing file", [](const TempFolder& f) { return f.file("none.wav").getFullPathName(); }, 0,
     irLoadInvalidPath},
    {"folder", [](const TempFolder& f) { return f.root.getFullPathName(); }, 0, irLoadInvalidPath},
    {"FIFO",
     [](const TempFolder& f)
     {
         const juce::String path = f.file("pipe.wav").getFullPathName();
         // Mode 0600 gives the owner read and write; the pipe exists on disk but is not a regular
         // file.
         EXPECT_EQ(::mkfifo(path.toRawUTF8(), 0600), 0);
         return path;
     },
     0, irLoadInvalidPath},
    {"relative path", [](const TempFolder&) { return juce::String("cab.wav"); }, 0,
     irLoadInvalidPath},
    {"wildcard", [](const TempFolder& f) { return f.file("c?b.wav").getFullPathName(); }, 0,
     irLoadInvalidPath},
    {"path absolute only by the Windows rules",
     [](const TempFolder&) { return juce::String("C:\\IR\\cab.wav"); }, 0, irLoadInvalidPath},
    {"home-relative path", [](const TempFolder&) { return juce::String("~/cab.wav"); }, 0,
     irLoadInvalidPath},
    {"slot 1", validWav, 1, irLoadNoSuchSlot},
    {"slot -1", validWav, -1, irLoadNoSuchSlot},
    {"blank path", [](const TempFolder&) { return juce::String(" \t "); }, 0, irLoadAccepted},
};

TEST(IRCabLoadFile, AnswersEachKindOfPath)
{
    for (const LoadCase& c : loadCases)
    {
        SCOPED_TRACE(c.what);
        // A new folder and cabinet for each case, so no file or load state carries between rows.
        TempFolder folder;
        IRCabProcessor cab;
        EXPECT_EQ(cab.loadFile(c.slot, c.make(folder)), c.expected);
    }
}

TEST(IRCabLoadFile, TheOtherReadableFormatsPass)
{
    TempFolder folder;
    const std::vector<float> response = cabtest::decayingNoise(400, 4);
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const std::pair<juce::AudioFormat*, const char*> formats[] = {
        {&aiff, "cab.aiff"}, {&flac, "cab.flac"}, {&ogg, "cab.ogg"}};
    for (const auto& [format, name] : formats)
    {
        SCOPED_TRACE(name);
        const juce::File file = folder.file(name);
        // All three formats are written at 44.1 kHz and 16 bits, a rate unlike the 48 kHz of the
        // other fixtures.
        ASSERT_TRUE(cabtest::writeAudioFile(*format, file, response, 44100.0, 16));
        IRCabProcessor cab;
        EXPECT_EQ(cab.loadFile(0, file.getFullPathName()), irLoadAccepted);
    }
}

TEST(IRCabLoadFile, UnreadableFileAnswersThree)
{
    // Root ignores permission bits, so the check would not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    const juce::String path = validWav(folder);
    // Mode 0 removes every permission, so the file exists but cannot be opened for reading.
    ASSERT_EQ(::chmod(path.toRawUTF8(), 0), 0);
    IRCabProcessor cab;
    EXPECT_EQ(cab.loadFile(0, path), irLoadUnreadable);
}

// A header that promises more than the file holds gets an answer; playing it is safe.
TEST(IRCabLoadFile, TruncatedWavIsSafeToPlay)
{
    TempFolder folder;
    IRCabProcessor cab;
    const int result = cab.loadFile(0, truncatedWav(folder));
    // Both answers are allowed; the test checks what playing does next.
    EXPECT_TRUE(result == irLoadAccepted || result == irLoadUnreadable) << result;

    cabtest::CabRig rig(512);
    rig.prepare(cab, 48000.0, 512);
    // Button 0 runs the convolution and button 1 the high-cut, so both stages play the loaded
    // data.
    rig.buttons = {true, true};
    std::vector<float> block = vtest::whiteNoise(512, 0.5f, 5);
    // The same buffer is processed in place 50 times, so each block's output is the next block's
    // input.
    for (int b = 0; b < 50; ++b) rig.run(cab, block.data(), 512);
    // Only finiteness is checked: no NaN or infinity may come out of the short data.
    for (float x : block) ASSERT_TRUE(std::isfinite(x));
}

TEST(IRCabLoadFile, FailuresStopThePlayingResponseExceptAWrongSlot)
{
    struct Follow
    {
        const char* what;
        std::function<juce::String(const TempFolder&)> make;
        int slot;
        // Whether the response loaded first is still heard after the follow-up load.
        bool keepsPlaying;
    };
    const Follow follows[] = {
        {"slot 1", validWav, 1, true},
        {"blank path", [](const TempFolder&) { return juce::String(" "); }, 0, false},
        {"missing file", [](const TempFolder& f) { return f.file("none.wav").getFullPathName(); },
         0, false},
        {"too large",
         [](const TempFolder& f)
         { return wavOfExactSize(f, "big.wav", 2000001).getFullPathName(); },
         0, false},
        {"text named .wav", [](const TempFolder& f) { return writeText(f, "text.wav", "text"); }, 0,
         false},
    };
    for (const Follow& follow : follows)
    {
        SCOPED_TRACE(follow.what);
        TempFolder folder;
        IRCabProcessor cab;
        cabtest::CabRig rig(512);
        rig.prepare(cab, 48000.0, 512);
        ASSERT_EQ(cab.loadFile(0, validWav(folder)), irLoadAccepted);
        // This waits until the 300-sample response plays and its cross-fade has ended, so the
        // follow-up starts from a steady state.
        ASSERT_TRUE(cabtest::waitForResponse(cab, rig, 300));

        // The return value is not checked here; the first test covers each answer.
        cab.loadFile(follow.slot, follow.make(folder));
        EXPECT_EQ(cab.responseHandedOver(), follow.keepsPlaying);
        // After each of these follow-ups, nothing is left pending once loadFile returns.
        EXPECT_FALSE(cab.loadIsPending());

        std::vector<float> block = vtest::whiteNoise(512, 0.5f, 6);
        const std::vector<float> input = block;
        rig.run(cab, block.data(), 512);
        // A dropped response leaves the block equal to its input; a kept one changes it.
        EXPECT_EQ(block == input, !follow.keepsPlaying);
    }
}
} // namespace
