// The vector sine and cosine on 4096 floats: each slot's kernel at every code level, beside SLEEF's
// u10 (1.0 ulp) sine and cosine of the same width in the same run. Compare items per second: the
// figures that matter are slot 1 (the entry points' kernel) / SLEEF u10 at each width, and each
// slot's AVX-512 / AVX2 and APX / AVX-512 ratios.
//
// Below them, the DFT's scalar double sine and cosine at levels 1 to 3 beside glibc's sin and cos
// on the same 4096 doubles: twiddle angles 2 pi k / 4096 (the table kernel), and magnitudes from
// 10^6 to 10^300 (the x87 extended path). Compare items per second against glibc in each pair.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/DspLevelExport.h"
#include "support/RunnableLevels.h"
#include "vm/VecTrig.h"

// Makes the per-level copies of the double sine and cosine available, so that DSP_LEVEL_COPY can
// pick them below.
DSP_LEVEL_IMPORT(DspSinDouble, double(double));
DSP_LEVEL_IMPORT(DspCosDouble, double(double));

// sleef.h declares its SSE4.1, AVX2 and AVX-512 functions only where the translation unit is built
// for them; this one is built for the baseline processor.
extern "C" __m128 Sleef_sinf4_u10sse4(__m128 x);
extern "C" __m128 Sleef_cosf4_u10sse4(__m128 x);
extern "C" __m256 Sleef_sinf8_u10avx2(__m256 x);
extern "C" __m256 Sleef_cosf8_u10avx2(__m256 x);
extern "C" __m512 Sleef_sinf16_u10avx512f(__m512 x);
extern "C" __m512 Sleef_cosf16_u10avx512f(__m512 x);

namespace
{
// A multiple of 16, so the 4-, 8- and 16-wide loops cover it with no tail: 4096 / 16 = 256 steps.
constexpr int kBlock = 4096;

// Arguments of a few turns either side of zero, none large or special.
const std::vector<float>& inputs()
{
    // Built once, with a fixed seed, on the first call, and shared by every vector benchmark, so
    // each kernel and each SLEEF function sees the same values.
    static const std::vector<float> values = []
    {
        std::vector<float> v(kBlock);
        std::mt19937 random(4096);
        std::uniform_real_distribution<float> dist(-8.0f, 8.0f);
        for (float& x : v) x = dist(random);
        return v;
    }();
    return values;
}

// Items are iterations times 4096, so items per second can be compared across widths and against
// the references.
void finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}

// Checks the level before the block is ever called; otherwise it runs the block over the shared
// inputs into a private output. ClobberMemory keeps the stores from being optimized away.
template <class Block> void runBlocks(benchmark::State& state, int level, Block block)
{
    if (!vtest::codeLevelRunnable(level))
    {
        // The return is needed: after SkipWithError the timing loop must not run.
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const std::vector<float>& src = inputs();
    std::vector<float> dst(kBlock);
    for (auto _ : state)
    {
        block(src.data(), dst.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

// Calls the record's kernel in the given slot on the whole block at once. The level is used only
// for the runnability check.
void BM_Vantorix(benchmark::State& state, const dsp::DspVecMathRecord* record, int slot, int level)
{
    runBlocks(state, level,
              [&](const float* src, float* dst)
              { benchmark::DoNotOptimize(record->slot[slot](src, dst, kBlock)); });
}

// The target attribute allows SSE4.1 intrinsics in a translation unit built for the baseline. It
// is reached only after runBlocks has cleared level 0, the same level the SSE4.2 records use. The
// 8- and 16-wide wrappers use levels 1 and 2 in the same way.
__attribute__((target("sse4.1"))) void sleef4(__m128 (*f)(__m128), const float* src, float* dst)
{
    // Unaligned loads and stores, with one SLEEF call per 4 floats: 1024 calls per pass.
    for (int i = 0; i < kBlock; i += 4) _mm_storeu_ps(dst + i, f(_mm_loadu_ps(src + i)));
}

__attribute__((target("avx2,fma"))) void sleef8(__m256 (*f)(__m256), const float* src, float* dst)
{
    for (int i = 0; i < kBlock; i += 8) _mm256_storeu_ps(dst + i, f(_mm256_loadu_ps(src + i)));
}

__attribute__((target("avx512f"))) void sleef16(__m512 (*f)(__m512), const float* src, float* dst)
{
    for (int i = 0; i < kBlock; i += 16) _mm512_storeu_ps(dst + i, f(_mm512_loadu_ps(src + i)));
}

void BM_Sleef4(benchmark::State& state, __m128 (*f)(__m128))
{
    runBlocks(state, 0, [&](const float* src, float* dst) { sleef4(f, src, dst); });
}

void BM_Sleef8(benchmark::State& state, __m256 (*f)(__m256))
{
    runBlocks(state, 1, [&](const float* src, float* dst) { sleef8(f, src, dst); });
}

void BM_Sleef16(benchmark::State& state, __m512 (*f)(__m512))
{
    runBlocks(state, 2, [&](const float* src, float* dst) { sleef16(f, src, dst); });
}

using namespace dsp;
// Each group starts with its SLEEF reference, followed by slots 1, 0 and 2. The capture arguments
// are the record, the slot and the level to check.
BENCHMARK_CAPTURE(BM_Sleef4, sinf4_u10sse4, &Sleef_sinf4_u10sse4);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Sse42_slot1, &sse42::DspVecSinRecord_Sse42, 1, 0);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Sse42_slot0, &sse42::DspVecSinRecord_Sse42, 0, 0);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Sse42_slot2, &sse42::DspVecSinRecord_Sse42, 2, 0);
BENCHMARK_CAPTURE(BM_Sleef4, cosf4_u10sse4, &Sleef_cosf4_u10sse4);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Sse42_slot1, &sse42::DspVecCosRecord_Sse42, 1, 0);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Sse42_slot0, &sse42::DspVecCosRecord_Sse42, 0, 0);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Sse42_slot2, &sse42::DspVecCosRecord_Sse42, 2, 0);
BENCHMARK_CAPTURE(BM_Sleef8, sinf8_u10avx2, &Sleef_sinf8_u10avx2);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx2_slot1, &avx2::DspVecSinRecord_Avx2, 1, 1);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx2_slot0, &avx2::DspVecSinRecord_Avx2, 0, 1);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx2_slot2, &avx2::DspVecSinRecord_Avx2, 2, 1);
BENCHMARK_CAPTURE(BM_Sleef8, cosf8_u10avx2, &Sleef_cosf8_u10avx2);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx2_slot1, &avx2::DspVecCosRecord_Avx2, 1, 1);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx2_slot0, &avx2::DspVecCosRecord_Avx2, 0, 1);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx2_slot2, &avx2::DspVecCosRecord_Avx2, 2, 1);
BENCHMARK_CAPTURE(BM_Sleef16, sinf16_u10avx512f, &Sleef_sinf16_u10avx512f);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx512_slot1, &avx512::DspVecSinRecord_Avx512, 1, 2);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx512_slot0, &avx512::DspVecSinRecord_Avx512, 0, 2);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Avx512_slot2, &avx512::DspVecSinRecord_Avx512, 2, 2);
// The APX rows have no SLEEF reference of their own; they are read against the AVX-512 rows at
// level 2.
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Apx_slot1, &apx::DspVecSinRecord_Apx, 1, 3);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Apx_slot0, &apx::DspVecSinRecord_Apx, 0, 3);
BENCHMARK_CAPTURE(BM_Vantorix, Sin_Apx_slot2, &apx::DspVecSinRecord_Apx, 2, 3);
BENCHMARK_CAPTURE(BM_Sleef16, cosf16_u10avx512f, &Sleef_cosf16_u10avx512f);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx512_slot1, &avx512::DspVecCosRecord_Avx512, 1, 2);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx512_slot0, &avx512::DspVecCosRecord_Avx512, 0, 2);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Avx512_slot2, &avx512::DspVecCosRecord_Avx512, 2, 2);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Apx_slot1, &apx::DspVecCosRecord_Apx, 1, 3);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Apx_slot0, &apx::DspVecCosRecord_Apx, 0, 3);
BENCHMARK_CAPTURE(BM_Vantorix, Cos_Apx_slot2, &apx::DspVecCosRecord_Apx, 2, 3);

// ---- the double sine and cosine
// -------------------------------------------------------------------

enum class DoubleRange
{
    // Evenly spaced angles over [0, 2 pi); for example, k = 1024 gives pi / 2.
    Twiddles,
    // 10 raised to a power drawn uniformly from [6, 300], so magnitudes from 1e6 to 1e300.
    Large
};

const std::vector<double>& doubleInputs(DoubleRange range)
{
    // The Twiddles case never draws from the generator. The Large case draws one exponent per
    // element from a fixed seed.
    static const auto make = [](DoubleRange which)
    {
        std::vector<double> v(kBlock);
        std::mt19937_64 random(90112);
        std::uniform_real_distribution<double> logMagnitude(6.0, 300.0);
        for (int k = 0; k < kBlock; ++k)
            v[k] = which == DoubleRange::Twiddles ? 6.283185307179586 * k / kBlock
                                                  : std::pow(10.0, logMagnitude(random));
        return v;
    };
    // Both sets are built on the first call and shared by every double benchmark.
    static const std::vector<double> twiddles = make(DoubleRange::Twiddles);
    static const std::vector<double> large = make(DoubleRange::Large);
    return range == DoubleRange::Twiddles ? twiddles : large;
}

// Scalar, with one call per element, so the figure includes the per-call cost that glibc pays as
// well.
void BM_Double(benchmark::State& state, double (*f)(double), int level, DoubleRange range)
{
    // A null f is skipped in the same way as a level this processor cannot run.
    if (f == nullptr || !vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const std::vector<double>& src = doubleInputs(range);
    std::vector<double> dst(kBlock);
    for (auto _ : state)
    {
        for (int k = 0; k < kBlock; ++k) dst[k] = f(src[k]);
        benchmark::ClobberMemory();
    }
    finish(state);
}

// A plain wrapper gives a single double(double) address, which std::sin with its overloads does
// not.
double glibcSin(double x)
{
    return std::sin(x);
}
double glibcCos(double x)
{
    return std::cos(x);
}

// For each range, this registers the glibc reference at level 0, then the level copies from 1
// upward, first for sine and then for cosine. The names end in "/twiddles" or "/large".
void registerDoubleBenchmarks()
{
    for (DoubleRange range : {DoubleRange::Twiddles, DoubleRange::Large})
    {
        const std::string suffix = range == DoubleRange::Twiddles ? "/twiddles" : "/large";
        benchmark::RegisterBenchmark(("BM_Double/glibc_sin" + suffix).c_str(), BM_Double, &glibcSin,
                                     0, range);
        // Level 0 is taken by the glibc reference, so the level copies start at 1.
        for (int level = 1; level < vtest::kCodeLevels; ++level)
            benchmark::RegisterBenchmark(
                (std::string("BM_Double/SinDouble_") + vtest::codeLevelName(level) + suffix)
                    .c_str(),
                BM_Double, DSP_LEVEL_COPY(DspSinDouble, level), level, range);
        benchmark::RegisterBenchmark(("BM_Double/glibc_cos" + suffix).c_str(), BM_Double, &glibcCos,
                                     0, range);
        for (int level = 1; level < vtest::kCodeLevels; ++level)
            benchmark::RegisterBenchmark(
                (std::string("BM_Double/CosDouble_") + vtest::codeLevelName(level) + suffix)
                    .c_str(),
                BM_Double, DSP_LEVEL_COPY(DspCosDouble, level), level, range);
    }
}

// Initializing a namespace-scope constant runs the registration before main. The comma operator
// turns the void call into a bool.
const bool kDoubleRegistered = (registerDoubleBenchmarks(), true);
} // namespace
