// Kernels for further element types on 6144 elements (a 512-sample block at twelve-fold
// oversampling), each beside an anchor in the same run: the double clip beside JUCE's
// FloatVectorOperations::clip, the 16-bit ramp and the float magnitude floor beside plain loops.
// The level-0 copies run here; the ramp is the same code at every level.
// The data movement of further element sizes, each beside its anchor: the 8-byte bit reversals
// beside the complex-float kernels they are an instance of, the 4- and 16-byte ones and the swap
// lists beside a plain loop over a reversed-index table, the conjugations (level 1) beside plain
// loops, and the float square root beside std::sqrt on the same patterns.
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DspLevelExport.h"
#include "dft/ComplexConjugate.h"
#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseElements.h"
#include "fft/FftSwapListReverse.h"

// Each import names a kernel and its signature; DSP_LEVEL_COPY(name, level) further down takes the
// copy of one level, and every use in this file asks for level 0.
DSP_LEVEL_IMPORT(DspClipSymmetricDoubleKernel,
                 void(const double*, double*, int32_t, const double*));
DSP_LEVEL_IMPORT(DspRamp16sKernel, void(int16_t*, int32_t, const float*, const float*));
DSP_LEVEL_IMPORT(DspThresholdLtAbsKernel, void(const float*, float*, int32_t, const float*));
DSP_LEVEL_IMPORT(DspSqrtFloatKernel, float(float x));

namespace
{
constexpr int kLength = 6144;

// Values run from -2.0 to 2.0 in steps of 0.01, in a scattered order: i = 0 gives -2.0, i = 1
// gives 37 / 100 - 2 = -1.63, i = 11 gives (407 % 401) / 100 - 2 = -1.94.
template <typename T> std::vector<T> wave()
{
    std::vector<T> v(kLength);
    for (int i = 0; i < kLength; ++i) v[i] = static_cast<T>(((i * 37) % 401) / 100.0 - 2.0);
    return v;
}

void ClipDouble_Ours(benchmark::State& state)
{
    const auto src = wave<double>();
    std::vector<double> dst(kLength);
    const double level = 1.0;
    // The kernel takes its level by pointer; 1.0 matches the anchor's clip to [-1, 1], and since
    // the inputs span plus and minus 2 many of them land outside it.
    const auto clip = DSP_LEVEL_COPY(DspClipSymmetricDoubleKernel, 0);
    for (auto _ : state)
    {
        clip(src.data(), dst.data(), kLength, &level);
        benchmark::DoNotOptimize(dst.data());
    }
}
void ClipDouble_Juce(benchmark::State& state)
{
    const auto src = wave<double>();
    std::vector<double> dst(kLength);
    for (auto _ : state)
    {
        juce::FloatVectorOperations::clip(dst.data(), src.data(), -1.0, 1.0, kLength);
        benchmark::DoNotOptimize(dst.data());
    }
}

void Ramp16s_Ours(benchmark::State& state)
{
    std::vector<int16_t> dst(kLength);
    const float offset = -3000.0f, slope = 0.75f;
    const auto ramp = DSP_LEVEL_COPY(DspRamp16sKernel, 0);
    for (auto _ : state)
    {
        ramp(dst.data(), kLength, &offset, &slope);
        benchmark::DoNotOptimize(dst.data());
    }
}
void Ramp16s_PlainLoop(benchmark::State& state)
{
    std::vector<int16_t> dst(kLength);
    const float offset = -3000.0f, slope = 0.75f;
    for (auto _ : state)
    {
        // The ramp is offset + slope * i rounded by lrint: i = 0 gives -3000 and i = 6143 gives
        // -3000 + 4607.25, so 1607, so every value fits in int16 and the cast never wraps.
        for (int i = 0; i < kLength; ++i)
            dst[i] = static_cast<int16_t>(std::lrint(offset + slope * static_cast<float>(i)));
        benchmark::DoNotOptimize(dst.data());
    }
}

void MagnitudeFloor_Ours(benchmark::State& state)
{
    const auto src = wave<float>();
    std::vector<float> dst(kLength);
    const float level = 0.5f;
    const auto floor = DSP_LEVEL_COPY(DspThresholdLtAbsKernel, 0);
    for (auto _ : state)
    {
        floor(src.data(), dst.data(), kLength, &level);
        benchmark::DoNotOptimize(dst.data());
    }
}
void MagnitudeFloor_PlainLoop(benchmark::State& state)
{
    const auto src = wave<float>();
    std::vector<float> dst(kLength);
    const float level = 0.5f;
    for (auto _ : state)
    {
        // Raises each magnitude to at least the level and keeps the sign: -0.3 becomes -0.5, 1.63
        // stays, and an input of +0.0 becomes +0.5.
        for (int i = 0; i < kLength; ++i)
            dst[i] = std::copysign(std::fabs(src[i]) > level ? std::fabs(src[i]) : level, src[i]);
        benchmark::DoNotOptimize(dst.data());
    }
}

// ---- bit reversal of further element sizes
// --------------------------------------------------------

int orderOf(int64_t n)
{
    // Smallest order with 2^order >= n: 65536 gives 16, and a non-power such as 5 gives 3.
    int order = 0;
    while ((int64_t{1} << order) < n) ++order;
    return order;
}
int64_t reversedIndex(int64_t i, int bits)
{
    int64_t r = 0;
    // Reverses the low bits bits of i: with bits = 4, i = 1 becomes 8 and i = 3 (0011) becomes 12
    // (1100), while i = 6 (0110) maps to itself.
    for (int k = 0; k < bits; ++k) r |= ((i >> k) & 1) << (bits - 1 - k);
    return r;
}
// The bit-reverse table's first n / 16 entries, 8 rev(j).
std::vector<int32_t> indexTable(int64_t n)
{
    // The table has n / 16 + 1 entries and the last one stays 0; for n = 65536 the reversal uses
    // 12 bits, so j = 1 becomes 8 * 2048 = 16384.
    std::vector<int32_t> table(n / 16 + 1, 0);
    for (int64_t j = 0; j < n / 16; ++j)
        table[j] = static_cast<int32_t>(8 * reversedIndex(j, orderOf(n) - 4));
    return table;
}
// The anchor's table: the reversed index of every element.
std::vector<int32_t> fullTable(int64_t n)
{
    std::vector<int32_t> table(n);
    // Each reversed index fits int32 for the sizes used here, 65536 at most for the plain loops.
    for (int64_t i = 0; i < n; ++i) table[i] = static_cast<int32_t>(reversedIndex(i, orderOf(n)));
    return table;
}
// The swap list of a 4096-element tile, as the block table of 2^19 points holds it.
std::vector<int32_t> tileSwapList()
{
    std::vector<int32_t> table(8192);
    // Fills a table of 8192 entries for 2^19 points and then copies the 1025 entries that start at
    // offset 128.
    dsp::sse42::DspFftMakeBlockBitReverseTable_Sse42(19, 6, table.data());
    return std::vector<int32_t>(table.begin() + 128, table.begin() + 128 + 1025);
}

// dst[rev(i)] = src[i] by a full index table: the plain loop.
template <int kBytes> void reversePlain(const void* src, void* dst, const int32_t* rev, int64_t n)
{
    // Offsets are widened to int64 before scaling by kBytes, so the byte offset is not formed in
    // int32.
    for (int64_t i = 0; i < n; ++i)
        std::memcpy(static_cast<char*>(dst) + int64_t{rev[i]} * kBytes,
                    static_cast<const char*>(src) + i * kBytes, kBytes);
}

template <class T, void (*F)(T*, int64_t, const int32_t*)>
void ReverseInPlace(benchmark::State& state)
{
    const int64_t n = state.range(0);
    // The vector is zero-filled and its contents are never checked; only the time of F counts.
    std::vector<T> data(n * 4); // room for the widest element
    const auto table = indexTable(n);
    for (auto _ : state)
    {
        F(data.data(), n, table.data());
        benchmark::DoNotOptimize(data.data());
    }
}
template <class T, void (*F)(const T*, T*, int64_t, const int32_t*)>
void ReverseCopy(benchmark::State& state)
{
    const int64_t n = state.range(0);
    std::vector<T> src(n * 4), dst(n * 4);
    // Both buffers share one index table built once outside the timed loop, so table construction
    // is not timed.
    const auto table = indexTable(n);
    for (auto _ : state)
    {
        F(src.data(), dst.data(), n, table.data());
        benchmark::DoNotOptimize(dst.data());
    }
}
template <int kBytes> void ReverseCopy_PlainLoop(benchmark::State& state)
{
    const int64_t n = state.range(0);
    std::vector<char> src(n * kBytes), dst(n * kBytes);
    // The plain loop reads the full reversed-index table, n entries, where the kernels get only
    // the n / 16 + 1 entry table.
    const auto rev = fullTable(n);
    for (auto _ : state)
    {
        reversePlain<kBytes>(src.data(), dst.data(), rev.data(), n);
        benchmark::DoNotOptimize(dst.data());
    }
}
// In place, the plain loop exchanges i and rev(i) for i < rev(i).
template <int kBytes> void ReverseInPlace_PlainLoop(benchmark::State& state)
{
    const int64_t n = state.range(0);
    std::vector<char> data(n * kBytes);
    const auto rev = fullTable(n);
    for (auto _ : state)
    {
        // The i < rev[i] test swaps each pair once and leaves fixed points alone; for n = 8, i = 1
        // swaps with 4 and i = 4 is skipped, and without the test every pair would be swapped
        // back.
        for (int64_t i = 0; i < n; ++i)
            if (i < rev[i])
            {
                char a[kBytes];
                std::memcpy(a, &data[i * kBytes], kBytes);
                std::memcpy(&data[i * kBytes], &data[int64_t{rev[i]} * kBytes], kBytes);
                std::memcpy(&data[int64_t{rev[i]} * kBytes], a, kBytes);
            }
        benchmark::DoNotOptimize(data.data());
    }
}

// 8-byte elements beside the complex-float kernels (level 0 and level 1).
BENCHMARK_TEMPLATE(ReverseInPlace, double, dsp::sse42::DspFftBitReverseDouble_Sse42)->Arg(65536);
// The float kernels are timed on the same element counts as the double ones just above.
BENCHMARK_TEMPLATE(ReverseInPlace, float, dsp::sse42::DspFftBitReverseInPlace_Sse42)->Arg(65536);
BENCHMARK_TEMPLATE(ReverseCopy, double, dsp::sse42::DspFftBitReverseCopyDouble_Sse42)
    ->Arg(65536)
    ->Arg(262144);
BENCHMARK_TEMPLATE(ReverseCopy, float, dsp::sse42::DspFftBitReverseCopy_Sse42)
    ->Arg(65536)
    ->Arg(262144);
// The level-1 copy kernels are timed at the same two sizes as their level-0 counterparts above,
// 2^16 and 2^18 elements.
BENCHMARK_TEMPLATE(ReverseCopy, double, dsp::avx2::DspFftBitReverseCopyDouble_Avx2)
    ->Arg(65536)
    ->Arg(262144);
BENCHMARK_TEMPLATE(ReverseCopy, float, dsp::avx2::DspFftLargeTileKernelCopy_Avx2)
    ->Arg(65536)
    ->Arg(262144);
// 4- and 16-byte elements beside the plain loop.
BENCHMARK_TEMPLATE(ReverseInPlace, float, dsp::sse42::DspFftBitReverseFloat_Sse42)->Arg(65536);
// The plain loop at the same 65536 elements and element size gives the anchor for the kernel just
// above.
BENCHMARK_TEMPLATE(ReverseInPlace_PlainLoop, 4)->Arg(65536);
BENCHMARK_TEMPLATE(ReverseCopy, float, dsp::sse42::DspFftBitReverseCopyFloat_Sse42)->Arg(65536);
BENCHMARK_TEMPLATE(ReverseCopy_PlainLoop, 4)->Arg(65536);
BENCHMARK_TEMPLATE(ReverseInPlace, double, dsp::sse42::DspFftBitReverseComplexDouble_Sse42)
    ->Arg(65536);
BENCHMARK_TEMPLATE(ReverseInPlace_PlainLoop, 16)->Arg(65536);
BENCHMARK_TEMPLATE(ReverseCopy, double, dsp::sse42::DspFftBitReverseCopyComplexDouble_Sse42)
    ->Arg(65536);
BENCHMARK_TEMPLATE(ReverseCopy_PlainLoop, 16)->Arg(65536);

// ---- swap lists of a 4096-element tile
// ------------------------------------------------------------

template <class T, void (*F)(T*, int64_t, const int32_t*), int kBytes>
void SwapList(benchmark::State& state)
{
    // The 64 spare bytes leave room to round the start up: an address ending 0x1008 becomes
    // 0x1040, and 4096 elements still fit after at most 63 bytes of padding.
    std::vector<char> data(4096 * kBytes + 64);
    T* const at =
        reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(data.data()) + 63) & ~uintptr_t{63});
    const auto list = tileSwapList();
    for (auto _ : state)
    {
        F(at, 4096, list.data());
        benchmark::DoNotOptimize(data.data());
    }
}
// The third template argument is the element size in bytes, so these three kernels move 8-byte
// elements through a float pointer; the plain loop at 4096 right after them is their anchor.
BENCHMARK_TEMPLATE(SwapList, float, dsp::sse42::DspFftBitReverseSwapPairs_Sse42, 8);
BENCHMARK_TEMPLATE(SwapList, float, dsp::sse42::DspFftBitReverseSwapPairsBy16_Sse42, 8);
BENCHMARK_TEMPLATE(SwapList, float, dsp::sse42::DspFftBitReverseSwapPairsBy8_Sse42, 8);
BENCHMARK_TEMPLATE(ReverseInPlace_PlainLoop, 8)->Arg(4096);
// The 4- and 16-byte swap lists are each followed by a plain loop with the same element size and
// count.
BENCHMARK_TEMPLATE(SwapList, float, dsp::sse42::DspFftBitReverseSwapPairsFloat_Sse42, 4);
BENCHMARK_TEMPLATE(ReverseInPlace_PlainLoop, 4)->Arg(4096);
BENCHMARK_TEMPLATE(SwapList, double, dsp::sse42::DspFftBitReverseSwapPairsComplexDouble_Sse42, 16);
BENCHMARK_TEMPLATE(ReverseInPlace_PlainLoop, 16)->Arg(4096);

// ---- conjugation (level 1)
// ------------------------------------------------------------------------

void ConjugateFloats_Ours(benchmark::State& state)
{
    // The buffer holds kLength interleaved real and imaginary floats; the anchor negates each odd
    // slot, the imaginary part.
    std::vector<float> data(2 * kLength);
    for (auto _ : state)
    {
        dsp::avx2::DspXorMaskInPlace64_Avx2(data.data(), kLength);
        benchmark::DoNotOptimize(data.data());
    }
}
void ConjugateFloats_PlainLoop(benchmark::State& state)
{
    std::vector<float> data(2 * kLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i) data[2 * i + 1] = -data[2 * i + 1];
        benchmark::DoNotOptimize(data.data());
    }
}
void ConjugateInt16Copy_Ours(benchmark::State& state)
{
    // Every source value is INT16_MIN, so every imaginary part takes the saturating branch:
    // -(-32768) does not fit int16, so the anchor writes 32767.
    std::vector<int16_t> src(2 * kLength, -32768), dst(2 * kLength);
    for (auto _ : state)
    {
        dsp::avx2::DspConjComplexInt16Copy_Avx2(src.data(), dst.data(), kLength);
        benchmark::DoNotOptimize(dst.data());
    }
}
void ConjugateInt16Copy_PlainLoop(benchmark::State& state)
{
    std::vector<int16_t> src(2 * kLength, -32768), dst(2 * kLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
        {
            dst[2 * i] = src[2 * i];
            const int16_t im = src[2 * i + 1];
            // The saturating branch is what keeps the negation of -32768 inside int16; a bare
            // negation would overflow.
            dst[2 * i + 1] = im == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-im);
        }
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(ConjugateFloats_Ours);
BENCHMARK(ConjugateFloats_PlainLoop);
BENCHMARK(ConjugateInt16Copy_Ours);
BENCHMARK(ConjugateInt16Copy_PlainLoop);

// ---- float square root --------------------------------------------------------------------------

void SqrtFloat_Ours(benchmark::State& state)
{
    const auto x = wave<float>();
    const auto root = DSP_LEVEL_COPY(DspSqrtFloatKernel, 0);
    // The sum is never reset, so it grows across iterations; it exists only so the calls cannot be
    // dropped.
    float sum = 0;
    for (auto _ : state)
    {
        // Adding 2.0 moves the inputs to the range 0 to 4, so the square root never sees a
        // negative argument.
        for (int i = 0; i < kLength; ++i) sum += root(x[i] + 2.0f);
        benchmark::DoNotOptimize(sum);
    }
}
void SqrtFloat_StdSqrt(benchmark::State& state)
{
    const auto x = wave<float>();
    float sum = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
        {
            float r = std::sqrt(x[i] + 2.0f);
            benchmark::DoNotOptimize(r); // one call a value, as the kernel's
            sum += r;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SqrtFloat_Ours);
BENCHMARK(SqrtFloat_StdSqrt);
} // namespace

BENCHMARK(ClipDouble_Ours);
BENCHMARK(ClipDouble_Juce);
BENCHMARK(Ramp16s_Ours);
BENCHMARK(Ramp16s_PlainLoop);
BENCHMARK(MagnitudeFloor_Ours);
BENCHMARK(MagnitudeFloor_PlainLoop);
