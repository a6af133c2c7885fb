// The impulse-response cabinet's hand-over of files to the convolution, and what it plays.
#include "CabinetRig.h"

#include "models/IRCabProcessor.h"
#include "models/NoCabProcessor.h"
#include "plugin/ParameterIds.h"
#include "support/AllocationCounter.h"

#include "core/DspTestSeams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
using cabtest::CabRig;
using cabtest::TempFolder;

constexpr int kResponseLength = 300;

juce::File writeResponse(const TempFolder& folder, const char* name, int length = kResponseLength,
                         double rate = 48000.0)
{
    const juce::File file = folder.file(name);
    EXPECT_TRUE(cabtest::writeWav(file, cabtest::decayingNoise(length, 7), rate));
    return file;
}

// Runs one block of noise through the cabinet; true when it came out unchanged.
bool leavesNoiseUnchanged(CabProcessor& cab, CabRig& rig, std::uint32_t seed)
{
    std::vector<float> block = vtest::whiteNoise(rig.blockSize, 0.5f, seed);
    const std::vector<float> input = block;
    rig.run(cab, block.data(), rig.blockSize);
    return block == input;
}

// The response as the framework normalises it (0.125 over its root sum of squares), times 2.5,
// convolved directly with the input in double precision.
std::vector<double> directConvolution(const std::vector<float>& input,
                                      const std::vector<float>& response)
{
    double energy = 0.0;
    for (float h : response) energy += static_cast<double>(h) * h;
    const double scale = IRCabProcessor::kConvolutionGain * 0.125 / std::sqrt(energy);
    std::vector<double> out(input.size(), 0.0);
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        double sum = 0.0;
        for (std::size_t k = 0; k < response.size() && k <= n; ++k)
            sum += static_cast<double>(response[k]) * input[n - k];
        out[n] = scale * sum;
    }
    return out;
}

TEST(CabinetModels, NamesAndCounts)
{
    NoCabProcessor none;
    IRCabProcessor ir;
    EXPECT_EQ(none.getName(), cabModelNames[0].toString());
    EXPECT_EQ(ir.getName(), cabModelNames[1].toString());
    EXPECT_EQ(ir.getName(), "irCab");
    EXPECT_EQ((std::array{none.getNumKnobs(), none.getNumButtons(), none.getNumFiles()}),
              (std::array{0, 0, 0}));
    EXPECT_EQ((std::array{ir.getNumKnobs(), ir.getNumButtons(), ir.getNumFiles()}),
              (std::array{1, 2, 1}));
}

TEST(CabinetModels, EmptyCabinetLeavesEverythingAsItIs)
{
    TempFolder folder;
    NoCabProcessor cab;
    for (int slot : {0, 1, -1})
        EXPECT_EQ(cab.loadFile(slot, writeResponse(folder, "cab.wav").getFullPathName()),
                  irLoadNoSuchSlot);
    CabRig rig(256);
    rig.prepare(cab, 48000.0, 256);
    rig.buttons = {true, true};
    rig.knob = 0.1f;
    EXPECT_TRUE(leavesNoiseUnchanged(cab, rig, 1));
}

// An impulse-response cabinet prepared for 512-sample blocks at 48 kHz, with a folder for its
// files.
class IRCab : public ::testing::Test
{
protected:
    IRCab() { rig.prepare(cab, 48000.0, 512); }

    // Writes a response file and hands it to the cabinet.
    juce::File accept(const char* name = "cab.wav", int length = kResponseLength)
    {
        const juce::File file = writeResponse(folder, name, length);
        EXPECT_EQ(cab.loadFile(0, file.getFullPathName()), irLoadAccepted);
        return file;
    }

    TempFolder folder;
    IRCabProcessor cab;
    CabRig rig{2048};
};

// With both buttons off the cabinet never touches the signal, whatever its file and knob.
TEST_F(IRCab, BothButtonsOffPassBitForBit)
{
    accept();
    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));
    rig.buttons = {false, false};
    for (float knob : {0.5f, 0.9f, 0.1f})
    {
        rig.knob = knob;
        EXPECT_TRUE(leavesNoiseUnchanged(cab, rig, 2));
    }
}

TEST_F(IRCab, ButtonOnWithoutFilePassesWithoutGain)
{
    rig.buttons = {true, false};
    EXPECT_TRUE(leavesNoiseUnchanged(cab, rig, 3));
}

// Once the convolution's fade has ended the cabinet plays the direct convolution with the response
// as the framework normalises it (0.125 over its root sum of squares), times 2.5.
TEST_F(IRCab, PlaysTheNormalisedResponseTimesTwoAndAHalf)
{
    accept();
    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));

    const std::vector<float> response = cabtest::decayingNoise(kResponseLength, 7);
    double energy = 0.0;
    for (float h : response) energy += static_cast<double>(h) * h;
    const double scale = 2.5 * 0.125 / std::sqrt(energy);

    const int length = 8 * 512;
    const std::vector<float> input = vtest::whiteNoise(length, 0.5f, 8);
    std::vector<float> output = input;
    for (int at = 0; at < length; at += 512) rig.run(cab, output.data() + at, 512);

    for (int n = 0; n < length; ++n)
    {
        double expected = 0.0;
        for (int k = 0; k < kResponseLength && k <= n; ++k)
            expected += static_cast<double>(response[static_cast<std::size_t>(k)]) *
                        input[static_cast<std::size_t>(n - k)];
        ASSERT_NEAR(output[static_cast<std::size_t>(n)], scale * expected, 2e-5) << n;
    }
}

void processBare(juce::dsp::Convolution& convolution, float* samples, int n)
{
    juce::dsp::AudioBlock<float> block(&samples, 1, static_cast<std::size_t>(n));
    convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
}

// With button 1 off the output is the convolution's, raised by 2.5, to the bit.
TEST_F(IRCab, HighCutOffGivesTheConvolutionStageExactly)
{
    const juce::File file = accept();
    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));

    juce::dsp::Convolution bare;
    bare.prepare({48000.0, 512, 1});
    bare.loadImpulseResponse(file, juce::dsp::Convolution::Stereo::no,
                             juce::dsp::Convolution::Trim::no, 0,
                             juce::dsp::Convolution::Normalise::yes);
    std::vector<float> silence(512, 0.0f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (bare.getCurrentIRSize() != kResponseLength)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        processBare(bare, silence.data(), 512);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int b = 0; b < 10; ++b) processBare(bare, silence.data(), 512);

    rig.buttons = {true, false};
    for (int b = 0; b < 6; ++b)
    {
        rig.knob = 0.1f * static_cast<float>(b); // would start high-cut fades if it ran
        std::vector<float> ours = vtest::whiteNoise(512, 0.5f, 20u + static_cast<unsigned>(b));
        std::vector<float> reference = ours;
        rig.run(cab, ours.data(), 512);
        processBare(bare, reference.data(), 512);
        DspMulScalarInPlace(2.5f, reference.data(), 512);
        ASSERT_EQ(ours, reference) << "block " << b;
    }
}

TEST_F(IRCab, FileAcceptedWhileButtonOffIsHeardOnceItTurnsOn)
{
    accept();
    rig.buttons = {false, true};
    rig.runSilence(cab, 20);
    EXPECT_TRUE(cab.loadIsPending());
    EXPECT_FALSE(cab.responseHandedOver());

    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));
    EXPECT_FALSE(cab.loadIsPending());
    EXPECT_FALSE(leavesNoiseUnchanged(cab, rig, 9));
}

TEST_F(IRCab, EmptyBlockLeavesThePendingLoadAlone)
{
    accept();
    rig.buttons = {true, true};
    float sample = 0.25f;
    for (int n : {0, -1})
    {
        rig.run(cab, &sample, n);
        EXPECT_TRUE(cab.loadIsPending());
        EXPECT_FALSE(cab.responseHandedOver());
    }
    EXPECT_EQ(sample, 0.25f);
}

// Prepare at another rate loads the file again before the first block: here the file changed on
// disk meanwhile, so the new response is what plays, from the start.
TEST_F(IRCab, PrepareReloadsTheFile)
{
    accept();
    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));

    writeResponse(folder, "cab.wav", 441, 44100.0);
    rig.prepare(cab, 44100.0, 256);
    EXPECT_FALSE(cab.loadIsPending());
    EXPECT_TRUE(cab.responseHandedOver());
    EXPECT_EQ(cab.playingResponseLength(), 441);
    EXPECT_TRUE(cab.responseIsLive());
    EXPECT_TRUE(cabtest::waitForResponse(cab, rig, 441));
}

// How the file came before the prepare whose first block is checked.
struct PrepareCase
{
    const char* name;
    double rate;
    int block;
    bool playedBefore; // the file was heard before the prepare, which re-arms it
    int prepares;      // prepares in a row, with no block between
};

// The first block after prepare is already the convolution with the accepted file: the
// convolution's prepare built it, so nothing passes through unconvolved with the gain on it.
TEST_F(IRCab, FirstBlockAfterPrepareConvolvesWithTheFile)
{
    const PrepareCase cases[] = {
        {"accepted, then prepared", 48000.0, 512, false, 1},
        {"accepted, then prepared twice", 48000.0, 512, false, 2},
        {"heard, then prepared at another rate", 44100.0, 256, true, 1},
        {"heard, then prepared twice, long blocks", 48000.0, 2048, true, 2},
    };
    for (const PrepareCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        IRCabProcessor fresh;
        rig.prepare(fresh, 48000.0, 512);
        const std::vector<float> response = cabtest::decayingNoise(kResponseLength, 31);
        const juce::File file = folder.file("first.wav");
        ASSERT_TRUE(cabtest::writeWav(file, response, c.rate));
        ASSERT_EQ(fresh.loadFile(0, file.getFullPathName()), irLoadAccepted);
        if (c.playedBefore)
        {
            // Heard resampled to 48 kHz, so the prepare for c.rate must build it anew.
            const int heardLength =
                static_cast<int>(std::lround(kResponseLength * 48000.0 / c.rate));
            ASSERT_TRUE(cabtest::waitForResponse(fresh, rig, heardLength));
        }
        for (int p = 0; p < c.prepares; ++p) rig.prepare(fresh, c.rate, c.block);
        EXPECT_TRUE(fresh.responseIsLive());

        rig.buttons = {true, false};
        const std::vector<float> input = vtest::whiteNoise(c.block, 0.5f, 40);
        std::vector<float> output = input;
        rig.run(fresh, output.data(), c.block);
        const std::vector<double> expected = directConvolution(input, response);
        for (int n = 0; n < c.block; ++n)
            ASSERT_NEAR(output[static_cast<std::size_t>(n)], expected[static_cast<std::size_t>(n)],
                        2e-5)
                << n;
    }
}

// A first file accepted after prepare reaches a convolution that still passes its input through.
// Until its response has replaced that the channel plays as with button 0 off, bit for bit; one
// block then fades from the dry signal to the convolved one, which plays from then on.
TEST_F(IRCab, FirstResponseAfterPrepareComesInFromTheDrySignal)
{
    accept();
    rig.buttons = {true, false};
    const int n = rig.blockSize;
    std::vector<float> input, output;
    int fadeBlock = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int b = 0; fadeBlock < 0 || b < fadeBlock + 4; ++b)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        const std::vector<float> block =
            vtest::whiteNoise(n, 0.5f, 100u + static_cast<unsigned>(b));
        std::vector<float> heard = block;
        rig.run(cab, heard.data(), n);
        input.insert(input.end(), block.begin(), block.end());
        output.insert(output.end(), heard.begin(), heard.end());
        if (fadeBlock < 0)
        {
            if (cab.responseIsLive())
                fadeBlock = b;
            else
                ASSERT_EQ(heard, block) << "block " << b;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The convolution ran on every block since the hand-over, so its output is the direct
    // convolution of the whole input.
    const std::vector<double> wet =
        directConvolution(input, cabtest::decayingNoise(kResponseLength, 7));
    for (std::size_t at = static_cast<std::size_t>(fadeBlock) * n; at < output.size(); ++at)
    {
        const std::size_t k = at - static_cast<std::size_t>(fadeBlock) * n;
        const double t = k < static_cast<std::size_t>(n) ? static_cast<double>(k) / n : 1.0;
        ASSERT_NEAR(output[at], input[at] * (1.0 - t) + wet[at] * t, 2e-5) << at;
    }
}

TEST_F(IRCab, PrepareForgetsAFileThatVanished)
{
    ASSERT_TRUE(accept().deleteFile());
    rig.prepare(cab, 48000.0, 512);
    EXPECT_FALSE(cab.loadIsPending());
    EXPECT_FALSE(cab.responseHandedOver());
}

TEST_F(IRCab, FileDeletedBeforeHandOverLeavesTheSignalAlone)
{
    ASSERT_TRUE(accept().deleteFile());
    rig.buttons = {true, false};
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_TRUE(leavesNoiseUnchanged(cab, rig, 10));
        EXPECT_FALSE(cab.responseHandedOver());
        EXPECT_FALSE(cab.loadIsPending());
    }
    EXPECT_EQ(cab.playingResponseLength(), 1); // the convolution never saw the file
}

// The convolution is given at most ten seconds of a response: a 15-second file at 1 kHz plays
// 10 seconds, resampled to the 8 kHz it runs at.
TEST_F(IRCab, UsesAtMostTenSecondsOfAResponse)
{
    const juce::File file = folder.file("long.wav");
    ASSERT_TRUE(cabtest::writeWav(file, cabtest::decayingNoise(15000, 11), 1000.0, 8));
    rig.prepare(cab, 8000.0, 512);
    ASSERT_EQ(cab.loadFile(0, file.getFullPathName()), irLoadAccepted);
    EXPECT_TRUE(cabtest::waitForResponse(cab, rig, 80000));
}

// Blocks four times the prepared size, while a new response fades in, go through the
// convolution in prepared-size pieces (the sanitizer build would see an overrun).
TEST_F(IRCab, LongBlocksWhileANewResponseFadesIn)
{
    accept("a.wav");
    ASSERT_TRUE(cabtest::waitForResponse(cab, rig, kResponseLength));
    accept("b.wav", 500);

    rig.buttons = {true, true};
    rig.knob = 0.9f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int blocksAfterSwitch = 0;
    while (blocksAfterSwitch < 10)
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::vector<float> block = vtest::whiteNoise(2048, 0.5f, 12);
        rig.run(cab, block.data(), 2048);
        for (float x : block) ASSERT_TRUE(std::isfinite(x));
        if (cab.playingResponseLength() == 500) ++blocksAfterSwitch;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Library allocations on the thread that runs process. The convolution's loader thread allocates
// through the library too, for the FFTs of the response it prepares, and may.
std::atomic<int> libraryAllocations{0};
std::atomic<std::thread::id> processThread{};
void* countingMalloc(std::size_t size)
{
    if (std::this_thread::get_id() == processThread.load()) libraryAllocations.fetch_add(1);
    return std::malloc(size);
}

// After prepare nothing in process allocates: not the hand-over of a file, not the convolution's
// switch to the new response, not the high-cut's fades.
TEST_F(IRCab, ProcessAllocatesNothingAfterPrepare)
{
    accept();
    libraryAllocations = 0;
    processThread = std::this_thread::get_id();
    dsp::test::setAllocator(countingMalloc, std::free);
    {
        vtest::ScopedAllocationCounter counter;
        rig.buttons = {true, true};
        rig.knob = 0.8f; // starts a high-cut fade with the hand-over block
        const bool loaded = cabtest::waitForResponse(cab, rig, kResponseLength);
        rig.knob = 0.2f;
        rig.runSilence(cab, 50); // a second fade, to its end
        EXPECT_TRUE(loaded);
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_EQ(counter.deallocations(), 0u);
    }
    dsp::test::setAllocator(nullptr, nullptr);
    EXPECT_EQ(libraryAllocations.load(), 0);
}
} // namespace
