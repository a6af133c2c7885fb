// The small complex FFT kernels, forward without scale, out of place, at every code level and
// order from 4 up to the level's largest, beside FFTW (single precision, FFTW_MEASURE) and JUCE's
// fallback juce::dsp::FFT of the same size, in the same run. The small real kernels of levels 1 to
// 3 likewise, forward without scale through their tables, every length 2 to 16 and 32 points,
// beside FFTW's real forward transform and (powers of two) JUCE's real-only forward transform.
// Figures are ns per transform.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "BenchFftw.h"
#include "BenchJuceFft.h"
#include "fft/FftKernelTables.h"
#include "fft/FftRealKernelTables.h"
#include "primitives/fft/FftKernelCases.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Kind;

// The forward unscaled kernel of an order at a level, from the kernel registry's tables.
dsp::DspFftKernel forwardKernel(int level, int order)
{
    return ffttest::kernelOf(Kind::ComplexPow2, level, order, -1, false);
}

void ours(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0)), order = static_cast<int>(state.range(1));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const dsp::DspFftKernel kernel = forwardKernel(level, order);
    alignas(64) float src[256], dst[256];
    const std::vector<float> signal = vbench::randomSignal(2 << order);
    std::copy(signal.begin(), signal.end(), src);
    for (auto _ : state)
    {
        kernel(src, dst, 1.0f);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
}

void fftw(benchmark::State& state)
{
    vbench::runFftwComplex(state, static_cast<int>(state.range(0)), FFTW_FORWARD);
}

void juceFft(benchmark::State& state)
{
    vbench::runJuceFallbackComplex(state, static_cast<int>(state.range(0)), false);
}

// The forward unscaled real kernel of n floats at level 1, 2 or 3 (n up to 16, or 32).
dsp::DspFftKernel realForwardKernel(int level, int n)
{
    const ffttest::RealTables t = ffttest::realTables(level);
    const int forward = 1; // the forward paired record
    return n == 32 ? t.byOrder[forward].real[5] : t.byLength[forward].real[n - 1];
}

void oursReal(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const dsp::DspFftKernel kernel = realForwardKernel(level, n);
    alignas(64) float src[32], dst[32];
    const std::vector<float> signal = vbench::randomSignal(n);
    std::copy(signal.begin(), signal.end(), src);
    for (auto _ : state)
    {
        kernel(src, dst, 1.0f);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
}

void fftwReal(benchmark::State& state)
{
    vbench::runFftwRealPoints(state, static_cast<int>(state.range(0)));
}

// Powers of two only: n floats from the signal before each call, the non-negative frequencies.
void juceRealFft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    int order = 0;
    while ((1 << order) < n) ++order;
    vbench::runJuceFallbackReal(state, order, {false, n, true});
}

void registerReal()
{
    std::vector<int> lengths;
    for (int n = 2; n <= 16; ++n) lengths.push_back(n);
    lengths.push_back(32);
    for (int n : lengths)
    {
        const std::string size = "/n:" + std::to_string(n);
        for (int level = 1; level < 4; ++level)
            benchmark::RegisterBenchmark(
                ("FftRealKernel/" + std::string(vtest::codeLevelName(level)) + size).c_str(),
                oursReal)
                ->Args({level, n});
        benchmark::RegisterBenchmark(("FftwReal" + size).c_str(), fftwReal)->Arg(n);
        if ((n & (n - 1)) == 0)
            benchmark::RegisterBenchmark(("JuceRealFft" + size).c_str(), juceRealFft)->Arg(n);
    }
}

void registerAll()
{
    registerReal();
    int orders = 0; // beyond the largest order of any level
    for (int level = 0; level < 4; ++level)
        orders = std::max(orders, ffttest::entriesOf(Kind::ComplexPow2, level));
    for (int order = 4; order < orders; ++order)
    {
        for (int level = 0; level < 4; ++level)
            if (order < ffttest::entriesOf(Kind::ComplexPow2, level))
                benchmark::RegisterBenchmark(("FftKernel/" +
                                              std::string(vtest::codeLevelName(level)) +
                                              "/order:" + std::to_string(order))
                                                 .c_str(),
                                             ours)
                    ->Args({level, order});
        benchmark::RegisterBenchmark(("Fftw/order:" + std::to_string(order)).c_str(), fftw)
            ->Arg(order);
        benchmark::RegisterBenchmark(("JuceFft/order:" + std::to_string(order)).c_str(), juceFft)
            ->Arg(order);
    }
}

const int kRegistered = (registerAll(), 0);
} // namespace
