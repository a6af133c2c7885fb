// The vector exponential at the AVX-512 level on one 6144-float block (a 512-sample block at
// twelve times oversampling), beside SLEEF's 16-lane exponential (1.0 ulp) and glibc's scalar expf
// on the same inputs in the same run. Compare items per second: the figures that matter are
// Vantorix / SLEEF and Vantorix / glibc. Without AVX-512 the vector benchmarks skip themselves.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <sleef.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/RunnableLevels.h"
#include "vm/VecExp.h"

// sleef.h declares its AVX-512 functions only where the whole translation unit is built for
// AVX-512; this one is built for the baseline processor so that it can skip without AVX-512.
extern "C" __m512 Sleef_expf16_u10(__m512 x);

namespace
{
constexpr int kBlock = 6144;

// Inputs of the size a valve stage feeds the exponential, none special.
const std::vector<float>& inputs()
{
    static const std::vector<float> values = []
    {
        std::vector<float> v(kBlock);
        std::mt19937 random(6144);
        std::uniform_real_distribution<float> dist(-20.0f, 20.0f);
        for (float& x : v) x = dist(random);
        return v;
    }();
    return values;
}

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}

void BM_VantorixExpAvx512(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(2))
    {
        state.SkipWithError("this processor has no AVX-512: the level-2 exponential cannot run");
        return;
    }
    const std::vector<float>& src = inputs();
    std::vector<float> dst(kBlock);
    for (auto _ : state)
    {
        // The entry stub of DspExpInPlace's level-2 body, out of place so every pass sees the
        // same inputs.
        benchmark::DoNotOptimize(dsp::avx512::DspVecExp_Avx512(src.data(), dst.data(), kBlock));
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_VantorixExpAvx512);

__attribute__((target("avx512f"))) void sleefExpBlock(const float* src, float* dst)
{
    for (int i = 0; i < kBlock; i += 16)
        _mm512_storeu_ps(dst + i, Sleef_expf16_u10(_mm512_loadu_ps(src + i)));
}

void BM_SleefExpf16U10(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(2))
    {
        state.SkipWithError(
            "this processor has no AVX-512: SLEEF's 16-lane exponential cannot run");
        return;
    }
    const std::vector<float>& src = inputs();
    std::vector<float> dst(kBlock);
    for (auto _ : state)
    {
        sleefExpBlock(src.data(), dst.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_SleefExpf16U10);

void BM_GlibcExpf(benchmark::State& state)
{
    const std::vector<float>& src = inputs();
    std::vector<float> dst(kBlock);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            dst[static_cast<size_t>(i)] = expf(src[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
    }
    finish(state);
}
BENCHMARK(BM_GlibcExpf);
} // namespace
