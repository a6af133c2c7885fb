// The impulse-response cabinet on a stereo pair of 512-sample blocks at 48 kHz with a one-second
// response, both buttons on, beside a bare juce::dsp::Convolution pair given the same response and
// beside the same cabinet on JUCE's own FFT engine, in the same run. The figure is microseconds per
// stereo block. Denormals are flushed, as on the plug-in's audio thread.
#include "BenchResponseFile.h"
#include "fftengine/FrameworkFftEngine.h"
#include "models/IRCabProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using vbench::responseFile;

// Runs process() on the silent channels until `ready` holds, then long enough for the
// convolution's 50 ms cross-fade to end; then times process() on noise.
template <typename Process, typename Ready>
void timeStereo(benchmark::State& state, std::vector<float> (&channels)[2], Process&& process,
                Ready&& ready)
{
    while (!ready())
    {
        process();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int b = 0; b < 10; ++b) process();

    juce::Random random(3);
    for (auto& channel : channels)
        for (float& x : channel) x = 0.1f * (2.0f * random.nextFloat() - 1.0f);
    for (auto _ : state)
    {
        process();
        benchmark::DoNotOptimize(channels[0].data());
        benchmark::DoNotOptimize(channels[1].data());
    }
}

void BM_Cabinet(benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    std::vector<float> workStorage(5 * kBlock, 0.0f);
    float* work[5];
    for (int i = 0; i < 5; ++i) work[i] = workStorage.data() + i * kBlock;
    const bool buttons[2] = {true, true};
    const float knob = 0.5f;

    IRCabProcessor cabs[2];
    std::vector<float> channels[2];
    for (int c = 0; c < 2; ++c)
    {
        cabs[c].prepare(kRate, kBlock, &knob, work);
        cabs[c].loadFile(0, responseFile().file.getFullPathName());
        channels[c].assign(kBlock, 0.0f);
    }
    const auto processBoth = [&]
    {
        for (int c = 0; c < 2; ++c)
            cabs[c].process(channels[c].data(), kRate, kBlock, buttons, &knob, work);
    };
    timeStereo(state, channels, processBoth,
               [&] { return cabs[1].playingResponseLength() == kRate; });
}
BENCHMARK(BM_Cabinet)->Unit(benchmark::kMicrosecond);

// The same cabinet with its convolution's transforms on JUCE's own FFT engine: the engine declines
// until the response has been loaded and the timing is done.
void BM_CabinetOnFallbackFft(benchmark::State& state)
{
    const fftengine::ScopedFallback fallback;
    BM_Cabinet(state);
}
BENCHMARK(BM_CabinetOnFallbackFft)->Unit(benchmark::kMicrosecond);

// Anchor: the framework's convolution alone, the same response, one per channel.
void BM_BareConvolutionAnchor(benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    juce::dsp::Convolution convolutions[2];
    std::vector<float> channels[2];
    for (int c = 0; c < 2; ++c)
    {
        convolutions[c].prepare({kRate, kBlock, 1});
        convolutions[c].loadImpulseResponse(responseFile().file, juce::dsp::Convolution::Stereo::no,
                                            juce::dsp::Convolution::Trim::no, 0,
                                            juce::dsp::Convolution::Normalise::yes);
        channels[c].assign(kBlock, 0.0f);
    }
    const auto processBoth = [&]
    {
        for (int c = 0; c < 2; ++c)
        {
            float* data = channels[c].data();
            juce::dsp::AudioBlock<float> block(&data, 1, kBlock);
            convolutions[c].process(juce::dsp::ProcessContextReplacing<float>(block));
        }
    };
    timeStereo(state, channels, processBoth,
               [&] { return convolutions[1].getCurrentIRSize() == kRate; });
}
BENCHMARK(BM_BareConvolutionAnchor)->Unit(benchmark::kMicrosecond);
} // namespace
