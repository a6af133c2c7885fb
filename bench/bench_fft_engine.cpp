// juce::dsp::FFT and juce::dsp::Convolution on the FFT engine that calls our library, beside the
// same objects on JUCE's own fallback engine, in the same run. The transforms: complex forward and
// inverse, real-only forward (all N values, as the convolution asks) and inverse, orders 5 to 17,
// in ns per transform. The convolution: a one-second response on a stereo pair of 512-sample
// blocks at 48 kHz, in µs per stereo block, with our engine at code levels 0, 1 and 2.
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "BenchJuceFft.h"
#include "fftengine/FrameworkFftEngine.h"
#include "support/RunnableLevels.h"

namespace
{
enum class Transform
{
    ComplexForward,
    ComplexInverse,
    RealForward,
    RealInverse
};
constexpr const char* kTransformNames[] = {"ComplexForward", "ComplexInverse", "RealForward",
                                           "RealInverse"};

// An FFT on our engine or, with onFallback, on JUCE's.
std::unique_ptr<juce::dsp::FFT> makeFft(int order, bool onFallback)
{
    return onFallback ? vbench::makeJuceFallbackFft(order)
                      : std::make_unique<juce::dsp::FFT>(order);
}

void fftTransform(benchmark::State& state, int order, Transform transform, bool onFallback)
{
    const std::size_t n = std::size_t{1} << order;
    const auto fft = makeFft(order, onFallback);

    // The real transforms work in place, so each call starts again from the same input (a
    // transform's own output would grow or shrink from call to call); both engines' figures
    // include that copy.
    const std::vector<float> signal = vbench::randomSignal(static_cast<int64_t>(2 * n));
    std::vector<float> data(signal);
    std::vector<juce::dsp::Complex<float>> out(n);
    const auto* in = reinterpret_cast<const juce::dsp::Complex<float>*>(signal.data());
    for (auto _ : state)
    {
        switch (transform)
        {
        case Transform::ComplexForward:
            fft->perform(in, out.data(), false);
            break;
        case Transform::ComplexInverse:
            fft->perform(in, out.data(), true);
            break;
        case Transform::RealForward:
            std::copy(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(n),
                      data.begin());
            fft->performRealOnlyForwardTransform(data.data());
            break;
        case Transform::RealInverse:
            std::copy(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(n + 2),
                      data.begin());
            fft->performRealOnlyInverseTransform(data.data());
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}

void convolution(benchmark::State& state, bool onFallback, int codeLevel)
{
    if (!vtest::codeLevelRunnable(codeLevel)) return state.SkipWithError("level not runnable here");
    const vtest::ScopedCodeLevel level(codeLevel);
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    const juce::ScopedNoDenormals noDenormals;

    std::vector<float> response = vbench::randomSignal(static_cast<int64_t>(kRate));
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] *= std::exp(-8.0f * static_cast<float>(i) / static_cast<float>(kRate));
    juce::AudioBuffer<float> responseBuffer(1, static_cast<int>(response.size()));
    std::copy(response.begin(), response.end(), responseBuffer.getWritePointer(0));

    // A response loaded before prepare is built during prepare, on this thread, so the switch
    // reaches every FFT of the convolution.
    juce::dsp::Convolution conv;
    conv.loadImpulseResponse(std::move(responseBuffer), kRate, juce::dsp::Convolution::Stereo::no,
                             juce::dsp::Convolution::Trim::no,
                             juce::dsp::Convolution::Normalise::yes);
    {
        const bool previous = fftengine::setDeclines(onFallback);
        conv.prepare({kRate, static_cast<juce::uint32>(kBlock), 2});
        fftengine::setDeclines(previous);
    }

    juce::AudioBuffer<float> block(2, kBlock);
    const std::vector<float> noise = vbench::randomSignal(2 * kBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            block.setSample(c, i, 0.1f * noise[static_cast<std::size_t>(c * kBlock + i)]);
    juce::dsp::AudioBlock<float> audio(block);
    for (auto _ : state)
    {
        conv.process(juce::dsp::ProcessContextReplacing<float>(audio));
        benchmark::DoNotOptimize(block.getReadPointer(0));
        benchmark::ClobberMemory();
    }
}

void registerAll()
{
    for (int order = 5; order <= 17; ++order)
        for (int t = 0; t < 4; ++t)
            for (const bool onFallback : {false, true})
                benchmark::RegisterBenchmark(
                    (std::string("JuceFft/") + kTransformNames[t] +
                     (onFallback ? "/Fallback" : "/Ours") + "/order:" + std::to_string(order))
                        .c_str(),
                    [=](benchmark::State& state)
                    { fftTransform(state, order, static_cast<Transform>(t), onFallback); });
    for (int level = 0; level <= 2; ++level)
        benchmark::RegisterBenchmark(("Convolution/Ours/level:" + std::to_string(level)).c_str(),
                                     [=](benchmark::State& state)
                                     { convolution(state, false, level); })
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Convolution/Fallback",
                                 [=](benchmark::State& state) { convolution(state, true, 0); })
        ->Unit(benchmark::kMicrosecond);
}

const int kRegistered = (registerAll(), 0);
} // namespace
