// The SSE4.2 level's medium complex transforms, orders 6 to 17, forward and inverse, out of place
// into an aligned destination (the work stays in the destination) and in place (the work goes
// through the buffer), beside FFTW (single precision, FFTW_MEASURE, out of place) of the same size
// and direction in the same run. Then the AVX-512 level's in-cache transforms, orders 8 to 16, out
// of place and in place on aligned arrays, beside FFTW in the same placement, the SSE4.2 medium
// transform in the same placement and JUCE's fallback FFT (out of place; its inverse scales).
// Figures are ns per transform.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "BenchFftw.h"
#include "fft/FftInCacheTransform.h"
#include "fft/FftMedium.h"
#include "fftengine/FrameworkFftEngine.h"
#include "support/RunnableLevels.h"

namespace
{
// A 64-byte-aligned float block (FFTW's allocator promises only its own SIMD alignment, which may
// be less).
struct Block
{
    explicit Block(int64_t floats)
        : data(static_cast<float*>(std::aligned_alloc(
              64, (static_cast<std::size_t>(floats) * sizeof(float) + 63) & ~std::size_t{63})))
    {
    }
    ~Block() { std::free(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    float* data;
};

void ours(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const int64_t n = int64_t{1} << order;
    Block sine(n / 4 + 16), bitReverse(n / 4 + 16), twiddles(2 * n), src(2 * n), dst(2 * n),
        buffer(2 * n);
    const float* sineTable = dsp::DspFftSineTable1024;
    int sineOrder = 10;
    if (order > 10)
    {
        dsp::sse42::DspFftMakeSineTable_Sse42(order, sine.data);
        sineTable = sine.data;
        sineOrder = order;
    }
    dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, bitReverse.data);
    dsp::sse42::DspFftMakeRadixTwiddles_Sse42(order, sineTable, sineOrder, twiddles.data);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    const auto transform =
        inverse ? dsp::sse42::DspFftInverseMedium_Sse42 : dsp::sse42::DspFftForwardMedium_Sse42;
    const auto* table = reinterpret_cast<const int32_t*>(bitReverse.data);
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, n, twiddles.data, table, buffer.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void fftw(benchmark::State& state)
{
    vbench::runFftwComplex(state, static_cast<int>(state.range(0)),
                           state.range(1) != 0 ? FFTW_BACKWARD : FFTW_FORWARD, state.range(2) != 0);
}

// The in-cache transform with the AVX-512 tables of its order; aligned arrays, so the work runs in
// the destination.
void inCache(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(2))
    {
        state.SkipWithError("this processor lacks AVX-512");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const int64_t n = int64_t{1} << order;
    Block sine(n / 4 + 16), bitReverse(n / 4 + 16), twiddles(2 * n), src(2 * n), dst(2 * n),
        work(2 * n);
    const float* sineTable = dsp::DspFftSineTable1024;
    int sineOrder = 10;
    if (order > 10)
    {
        dsp::avx512::DspFftMakeSineTable_Avx512(order, sine.data);
        sineTable = sine.data;
        sineOrder = order;
    }
    dsp::avx512::DspFftMakeBitReverseTable_Avx512(order, bitReverse.data);
    dsp::avx512::DspFftMakeRadixTwiddles_Avx512(order, sineTable, sineOrder, twiddles.data);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    const auto transform = inverse ? dsp::avx512::DspFftInverseInCache_Avx512
                                   : dsp::avx512::DspFftForwardInCache_Avx512;
    const auto* table = reinterpret_cast<const int32_t*>(bitReverse.data);
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, static_cast<int32_t>(n), twiddles.data, table, work.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// JUCE's own fallback FFT, out of place.
void juceFallback(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    std::unique_ptr<juce::dsp::FFT> fft;
    {
        const fftengine::ScopedFallback fallback;
        fft = std::make_unique<juce::dsp::FFT>(order);
    }
    const std::size_t n = std::size_t{1} << order;
    const std::vector<float> signal = vbench::randomSignal(static_cast<int64_t>(2 * n));
    std::vector<juce::dsp::Complex<float>> out(n);
    const auto* in = reinterpret_cast<const juce::dsp::Complex<float>*>(signal.data());
    for (auto _ : state)
    {
        fft->perform(in, out.data(), inverse);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void registerAll()
{
    for (int order = 6; order <= 17; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail =
                std::string(inverse ? "Inverse" : "Forward") + "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Medium/OutOfPlace/" + tail).c_str(), ours)
                ->Args({order, inverse, 0});
            benchmark::RegisterBenchmark(("Medium/InPlace/" + tail).c_str(), ours)
                ->Args({order, inverse, 1});
            benchmark::RegisterBenchmark(("Fftw/" + tail).c_str(), fftw)->Args({order, inverse, 0});
        }
    // The in-cache rows: each placement beside FFTW and the SSE4.2 medium transform in the same
    // placement, then JUCE's fallback.
    for (int order = 8; order <= 16; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail =
                std::string(inverse ? "Inverse" : "Forward") + "/order:" + std::to_string(order);
            for (int inPlace = 0; inPlace < 2; ++inPlace)
            {
                const std::string placed = std::string(inPlace ? "InPlace/" : "OutOfPlace/") + tail;
                benchmark::RegisterBenchmark(("InCache/" + placed).c_str(), inCache)
                    ->Args({order, inverse, inPlace});
                benchmark::RegisterBenchmark(("InCacheFftw/" + placed).c_str(), fftw)
                    ->Args({order, inverse, inPlace});
                benchmark::RegisterBenchmark(("InCacheLevel0/" + placed).c_str(), ours)
                    ->Args({order, inverse, inPlace});
            }
            benchmark::RegisterBenchmark(("InCacheJuceFallback/OutOfPlace/" + tail).c_str(),
                                         juceFallback)
                ->Args({order, inverse});
        }
}

const int kRegistered = (registerAll(), 0);
} // namespace
