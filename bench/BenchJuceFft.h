// JUCE's own FFT as the anchor of the FFT benchmarks: its fallback engine, which our engine would
// otherwise replace for the order, timed on the same random signal as our transforms.
#pragma once

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchFftw.h"
#include "fftengine/FrameworkFftEngine.h"

namespace vbench
{
// JUCE's fallback FFT of 2^order points.
inline std::unique_ptr<juce::dsp::FFT> makeJuceFallbackFft(int order)
{
    const fftengine::ScopedFallback fallback;
    return std::make_unique<juce::dsp::FFT>(order);
}

// Times JUCE's complex transform of 2^order points, out of place.
inline void runJuceFallbackComplex(benchmark::State& state, int order, bool inverse)
{
    const auto fft = makeJuceFallbackFft(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<float> signal = randomSignal(static_cast<int64_t>(2 * n));
    std::vector<juce::dsp::Complex<float>> out(n);
    const auto* in = reinterpret_cast<const juce::dsp::Complex<float>*>(signal.data());
    for (auto _ : state)
    {
        fft->perform(in, out.data(), inverse);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// How a JUCE real row runs, in place on the 2^(order + 1) floats JUCE asks for: forward or
// inverse; refreshFloats floats copied back from the signal before each call (0: each call runs on
// the last one's output); the forward transform of the non-negative frequencies only, or of all.
struct JuceRealRow
{
    bool inverse = false;
    int64_t refreshFloats = 0;
    bool nonNegativeOnly = true;
};

// Times JUCE's real transform of 2^order points as row says.
inline void runJuceFallbackReal(benchmark::State& state, int order, JuceRealRow row)
{
    const auto fft = makeJuceFallbackFft(order);
    const std::vector<float> signal = randomSignal(int64_t{2} << order);
    std::vector<float> data = signal;
    for (auto _ : state)
    {
        std::copy(signal.begin(), signal.begin() + row.refreshFloats, data.begin());
        if (row.inverse)
            fft->performRealOnlyInverseTransform(data.data());
        else
            fft->performRealOnlyForwardTransform(data.data(), row.nonNegativeOnly);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}
} // namespace vbench
