/*
 * Test scaffolding for cabinet processors: a temporary folder deleted with its contents when it
 * goes out of scope, helpers that write mono audio files, a decaying noise source, and CabRig,
 * which keeps rate, block size, knob, buttons and a work area so prepare, run and runSilence drive
 * a CabProcessor with consistent arguments. waitForResponse presses button 0 and feeds silent
 * blocks until an IRCabProcessor reports the requested response as playing and handed over, then
 * runs extra blocks to cover the cross-fade.
 */
#include "CabinetRig.h"

#include "models/IRCabProcessor.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace cabtest
{
TempFolder::TempFolder()
    : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
               // A random name: test programs run side by side, and a name picked as "not there
               // yet" can be picked by another process too, whose clean-up then deletes this one.
               .getChildFile("vantorix-cab-" + juce::String::toHexString(juce::Random().nextInt64())))
{
    root.createDirectory();
}

TempFolder::~TempFolder()
{
    root.deleteRecursively();
}

bool writeAudioFile(juce::AudioFormat& format, const juce::File& file,
                    const std::vector<float>& samples, double rate, int bits)
{
    // Removed first because JUCE output streams on an existing file append at its end.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr) return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, 1, bits, {}, 0));
    // On failure the stream is still held here and freed on return.
    if (writer == nullptr) return false;
    stream.release(); // the writer owns it now
    const float* channels[] = {samples.data()};
    return writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()));
}

bool writeWav(const juce::File& file, const std::vector<float>& samples, double rate, int bits)
{
    juce::WavAudioFormat wav;
    return writeAudioFile(wav, file, samples, rate, bits);
}

std::vector<float> decayingNoise(int length, std::uint32_t seed)
{
    std::vector<float> out = vtest::whiteNoise(length, 0.8f, seed);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= std::exp(-6.0f * static_cast<float>(i) / static_cast<float>(length));
    return out;
}

// silence holds maxBlock samples, so runSilence needs blockSize to be at most maxBlock.
CabRig::CabRig(int maxBlock) : work(maxBlock), silence(static_cast<std::size_t>(maxBlock), 0.0f) {}

void CabRig::prepare(CabProcessor& cab, double newRate, int newBlockSize)
{
    rate = newRate;
    blockSize = newBlockSize;
    cab.prepare(rate, blockSize, &knob, work.get());
}

void CabRig::run(CabProcessor& cab, float* samples, int n)
{
    const bool flags[2] = {buttons[0], buttons[1]};
    const float knobs[1] = {knob};
    cab.process(samples, rate, n, flags, knobs, work.get());
}

void CabRig::runSilence(CabProcessor& cab, int blocks)
{
    for (int b = 0; b < blocks; ++b)
    {
        // Refilled every block because the processor writes its output over the buffer.
        std::fill(silence.begin(), silence.begin() + blockSize, 0.0f);
        run(cab, silence.data(), blockSize);
    }
}

bool waitForResponse(IRCabProcessor& cab, CabRig& rig, int length)
{
    rig.buttons[0] = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (cab.playingResponseLength() != length || !cab.responseHandedOver())
    {
        // Gives up after 60 s and reports false instead of looping forever.
        if (std::chrono::steady_clock::now() > deadline) return false;
        rig.runSilence(cab, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The convolution cross-fades to a new response over 50 ms.
    const int fadeBlocks = static_cast<int>(std::ceil(0.05 * rig.rate / rig.blockSize)) + 2;
    rig.runSilence(cab, fadeBlocks);
    return true;
}
} // namespace cabtest
