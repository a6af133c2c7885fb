// The division kernels whose blocks avoid division instructions (doubles, complex floats, scaled
// signed 16-bit) on 6144 elements, beside a plain loop of IEEE divisions of the same element type
// in the same run: the ratio of the two is the figure to read.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstdint>
#include <vector>

#include "core/DspLevelExport.h"
#include "support/RunnableLevels.h"

// The complex kernel is reached through its level copies, so the benchmark can run levels 0 to 3;
// the double and int16 kernels are declared per level below and chosen by hand.
DSP_LEVEL_IMPORT(DspDivComplexKernel, int(const float*, const float*, float*, int32_t));

namespace dsp::sse42
{
int DspDivDoubleKernel_Sse42(const double*, const double*, double*, int32_t);
int DspDiv16sScaledKernel_Sse42(const int16_t*, const int16_t*, int16_t*, int32_t, int32_t);
} // namespace dsp::sse42
namespace dsp::avx2
{
int DspDivDoubleKernel_Avx2(const double*, const double*, double*, int32_t);
int DspDiv16sScaledKernel_Avx2(const int16_t*, const int16_t*, int16_t*, int32_t, int32_t);
} // namespace dsp::avx2

namespace
{
constexpr int kLength = 6144;

// Signs alternate and magnitudes are 1 + (13 i) % 151, from 1 to 151, never zero: i = 0 gives 1, i
// = 1 gives -14, i = 12 gives 7.
template <class T> std::vector<T> divisors(int n)
{
    std::vector<T> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = T((i % 2 ? -1 : 1) * (1 + (i * 13) % 151));
    return v;
}

// Marks the run as skipped rather than failing when the processor cannot run the level, so one run
// can hold every level.
bool runnable(benchmark::State& state, int level)
{
    if (vtest::codeLevelRunnable(level)) return true;
    state.SkipWithError("this processor cannot run the level");
    return false;
}

void DivDoubleKernel(benchmark::State& state)
{
    const int level = int(state.range(0));
    if (!runnable(state, level)) return;
    const auto kernel =
        level == 0 ? dsp::sse42::DspDivDoubleKernel_Sse42 : dsp::avx2::DspDivDoubleKernel_Avx2;
    // The numerators come from a longer copy of the same pattern read from offset 7, so each
    // quotient pairs values seven positions apart and the numerator pointer sits 56 bytes past its
    // buffer's start.
    const auto d = divisors<double>(kLength), x = divisors<double>(kLength + 7);
    std::vector<double> out(kLength);
    for (auto _ : state)
        benchmark::DoNotOptimize(kernel(d.data(), x.data() + 7, out.data(), kLength));
    // Items per second per element lets each kernel be read against its plain loop directly.
    state.SetItemsProcessed(state.iterations() * kLength);
}
void DivDoublePlainLoop(benchmark::State& state)
{
    const auto d = divisors<double>(kLength), x = divisors<double>(kLength + 7);
    std::vector<double> out(kLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i) out[size_t(i)] = x[size_t(i) + 7] / d[size_t(i)];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}

void DivComplexKernel(benchmark::State& state)
{
    const int level = int(state.range(0));
    if (!runnable(state, level)) return;
    const auto d = divisors<float>(2 * kLength), x = divisors<float>(2 * kLength + 6);
    std::vector<float> out(2 * kLength);
    // The level copy is looked up only after runnable has confirmed the level, with levels 0 to 3
    // from DenseRange.
    const auto kernel = DSP_LEVEL_COPY(DspDivComplexKernel, level);
    for (auto _ : state)
        benchmark::DoNotOptimize(kernel(d.data(), x.data() + 6, out.data(), kLength));
    state.SetItemsProcessed(state.iterations() * kLength);
}
void DivComplexPlainLoop(benchmark::State& state)
{
    const auto d = divisors<float>(2 * kLength), x = divisors<float>(2 * kLength + 6);
    std::vector<float> out(2 * kLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
        {
            const float a = d[2 * size_t(i)], b = d[2 * size_t(i) + 1];
            const float c = x[2 * size_t(i) + 6], e = x[2 * size_t(i) + 7];
            // m is never zero because each divisor value is nonzero: with d = 1 - 14i and x = 79 -
            // 92i, m = 197 and the quotient is 1367/197 + 1014i/197.
            const float m = a * a + b * b;
            out[2 * size_t(i)] = (a * c + b * e) / m;
            out[2 * size_t(i) + 1] = (a * e - b * c) / m;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}

void Div16sScaledKernel(benchmark::State& state)
{
    const int level = int(state.range(0));
    if (!runnable(state, level)) return;
    const auto kernel = level == 0 ? dsp::sse42::DspDiv16sScaledKernel_Sse42
                                   : dsp::avx2::DspDiv16sScaledKernel_Avx2;
    const auto d = divisors<int16_t>(kLength), x = divisors<int16_t>(kLength + 3);
    std::vector<int16_t> out(kLength);
    for (auto _ : state)
        benchmark::DoNotOptimize(kernel(d.data(), x.data() + 3, out.data(), kLength, -2));
    state.SetItemsProcessed(state.iterations() * kLength);
}
void Div16sPlainLoop(benchmark::State& state)
{
    const auto d = divisors<int16_t>(kLength), x = divisors<int16_t>(kLength + 3);
    std::vector<int16_t> out(kLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
        {
            // The magnitude of x is at most 151 and d is at least 1 in magnitude, so q stays
            // within 604 and the clamps are never taken on these inputs; the cast truncates toward
            // zero, so x = -40, d = 1 gives -160.
            const float q = float(x[size_t(i) + 3]) * 4.0f / float(d[size_t(i)]);
            out[size_t(i)] = int16_t(q > 32767.0f ? 32767.0f : q < -32768.0f ? -32768.0f : q);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
} // namespace

BENCHMARK(DivDoublePlainLoop);
BENCHMARK(DivDoubleKernel)->DenseRange(0, 1);
BENCHMARK(DivComplexPlainLoop);
BENCHMARK(DivComplexKernel)->DenseRange(0, 3);
BENCHMARK(Div16sPlainLoop);
BENCHMARK(Div16sScaledKernel)->DenseRange(0, 1);
