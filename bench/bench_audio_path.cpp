// The processor's block processing on stereo 512-sample blocks at 48 kHz, with level-only
// amplifier stand-ins and the cabinet buttons off, beside the same steps written with JUCE's
// FloatVectorOperations in the same run: input gain, input peak, the model's level, output peak.
// In the same run, the whole processor with each circuit model and the impulse-response cabinet
// on (button 1, a one-second response): its figure is the real-time factor, seconds of audio per
// second of CPU.
//
// Input gain 2 and model level 0.5 leave the signal unchanged, so millions of passes over the
// same block neither drift nor reach denormals, and no step is a multiplication by exactly 1.
#include <benchmark/benchmark.h>

#include "BenchResponseFile.h"
#include "dsp/Dsp.h"
#include "models/IRCabProcessor.h"
#include "plugin/PelmorAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr float kModelLevel = 0.5f;

// The level-only model's work: one multiplication of the block by its output level.
class LevelOnlyAmp : public AmpProcessor
{
public:
    juce::String getName() const override { return "Level"; }
    int getNumKnobs() const override { return 1; }
    int oversamplingFactor(double, bool) const override { return 1; }
    void prepare(double, int, bool, const float*, float**) override {}
    void process(float* samples, double, int n, bool, const float*, float**) override
    {
        DspMulScalarInPlace(kModelLevel, samples, n);
    }
    void hook() override {}
};

// A cabinet with both buttons off leaves the block as it is.
class PassingCab : public CabProcessor
{
public:
    juce::String getName() const override { return "Pass"; }
    int getNumKnobs() const override { return 1; }
    int getNumButtons() const override { return 2; }
    int getNumFiles() const override { return 1; }
    int loadFile(int, const juce::String&) override { return 0; }
    void prepare(double, int, const float*, float**) override {}
    void process(float*, double, int, const bool*, const float*, float**) override {}
    void hook() override {}
};

juce::AudioBuffer<float> testBlock()
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            buffer.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(i * (ch + 1))));
    return buffer;
}

void ProcessBlock(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    auto processor = std::make_unique<PelmorAudioProcessor>();
    for (auto& row : processor->amps)
        for (auto& amp : row) amp = std::make_unique<LevelOnlyAmp>();
    for (auto& row : processor->cabs)
        for (auto& cab : row) cab = std::make_unique<PassingCab>();
    processor->inLevel = 2.0f / 3.0f; // input gain 3 * level = 2
    processor->previousInLevel = processor->inLevel.load();
    processor->setPlayConfigDetails(2, 2, kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);

    auto buffer = testBlock();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getWritePointer(0));
    }
    processor->releaseResources();
}

void FloatVectorOperationsAnchor(benchmark::State& state)
{
    auto buffer = testBlock();
    float inPeak[2] = {}, outPeak[2] = {};
    for (auto _ : state)
    {
        const juce::ScopedNoDenormals noDenormals;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = buffer.getWritePointer(ch);
            juce::FloatVectorOperations::multiply(x, 2.0f, kBlock);
            inPeak[ch] = std::max(inPeak[ch], buffer.getMagnitude(ch, 0, kBlock));
            juce::FloatVectorOperations::multiply(x, kModelLevel, kBlock);
            outPeak[ch] = std::max(outPeak[ch], buffer.getMagnitude(ch, 0, kBlock));
        }
        benchmark::DoNotOptimize(buffer.getWritePointer(0));
        benchmark::DoNotOptimize(inPeak);
        benchmark::DoNotOptimize(outPeak);
    }
}

// Model 1 Tovel, 2 Brakk, 3 Murgo on both channels at default knobs, cabinet 1 with button 1 on,
// timed once the response plays and the convolution's cross-fade has ended.
void ProcessBlockWithModelAndCabinet(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    const juce::ScopedNoDenormals noDenormals;
    auto processor = std::make_unique<PelmorAudioProcessor>();
    const int model = static_cast<int>(state.range(0));
    const int c = processor->channel.load();
    processor->selectedAmp[c] = model;
    processor->currentAmp = model;
    processor->previousAmp = model;
    processor->selectedCab[c] = 1;
    processor->currentCab = 1;
    processor->previousCab = 1;
    processor->cabButtons[c][0] = true;
    processor->setPlayConfigDetails(2, 2, kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    for (auto& cab : processor->cabs[1])
        cab->loadFile(0, vbench::responseFile().file.getFullPathName());

    const auto source = testBlock();
    auto buffer = testBlock();
    juce::MidiBuffer midi;
    const auto playing = [&]
    {
        for (auto& cab : processor->cabs[1])
            if (static_cast<IRCabProcessor*>(cab.get())->playingResponseLength() != kRate)
                return false;
        return true;
    };
    for (int wait = 0; wait < 5000 && !playing(); ++wait)
    {
        processor->processBlock(buffer, midi);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!playing()) state.SkipWithError("the cabinet's response did not load");
    for (int b = 0; b < 20; ++b) processor->processBlock(buffer, midi);

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch) // a fresh block each time, as from the host
            buffer.copyFrom(ch, 0, source, ch, 0, kBlock);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getWritePointer(0));
    }
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
    processor->releaseResources();
}

BENCHMARK(ProcessBlock);
BENCHMARK(FloatVectorOperationsAnchor);
BENCHMARK(ProcessBlockWithModelAndCabinet)
    ->DenseRange(1, 3)
    ->ArgName("model")
    ->Unit(benchmark::kMicrosecond);
} // namespace
