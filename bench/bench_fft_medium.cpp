// The SSE4.2 level's medium complex transforms, orders 6 to 17, forward and inverse, out of place
// into an aligned destination (the work stays in the destination) and in place (the work goes
// through the buffer), beside FFTW (single precision, FFTW_MEASURE, out of place) of the same size
// and direction in the same run. Then the AVX-512 level's in-cache transforms, orders 8 to 16, out
// of place and in place on aligned arrays, beside FFTW in the same placement, the SSE4.2 medium
// transform in the same placement and JUCE's fallback FFT (out of place; its inverse scales).
// Then the AVX2 level's medium transforms, orders 7 to 18, out of place into an aligned
// destination, beside FFTW, the SSE4.2 medium transform (orders 7 to 17) and JUCE's fallback; and
// the AVX2 block kernel, orders 12 to 18, in place on an aligned block, beside the AVX2 medium
// transform of the same length. Then the AVX-512 and APX levels' medium transforms, orders 17 and
// 18, in and out of place, beside FFTW in the same placement, JUCE's fallback and the in-cache
// transform of order 16, also per point and radix-2 stage. Last, the APX level's drivers, orders 8
// to 18, forward, in place, beside the AVX-512 ones, FFTW in place and JUCE's fallback. Then the
// SSE4.2 and AVX2 levels' split-array kernels beside their interleaved twins and FFTW's split-array
// transform. Figures are ns per transform.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "BenchJuceFft.h"
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftInCacheTransform.h"
#include "fft/FftMedium.h"
#include "fft/FftMediumNarrow.h"
#include "fft/FftMediumSplit16.h"
#include "fft/FftTables.h"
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

// The sine, bit-reverse and radix twiddle tables of one order from one level's builders, the
// stored sine table up to order 10.
struct LevelTables
{
    using MakeTable = void* (*)(int32_t order, void* table);
    using MakeTwiddles = void* (*)(int32_t order, const float* sine, int32_t sineOrder, void* out);
    LevelTables(int order, MakeTable makeSine, MakeTable makeBitReverse, MakeTwiddles makeTwiddles)
        : sine((int64_t{1} << order) / 4 + 16), bitReverseBlock((int64_t{1} << order) / 4 + 16),
          twiddles(int64_t{2} << order)
    {
        const float* sineTable = dsp::DspFftSineTable1024;
        int sineOrder = 10;
        if (order > 10)
        {
            makeSine(order, sine.data);
            sineTable = sine.data;
            sineOrder = order;
        }
        makeBitReverse(order, bitReverseBlock.data);
        makeTwiddles(order, sineTable, sineOrder, twiddles.data);
    }
    const int32_t* bitReverse() const
    {
        return reinterpret_cast<const int32_t*>(bitReverseBlock.data);
    }
    Block sine, bitReverseBlock, twiddles;
};

using MediumTransform = void (*)(const float*, float*, int64_t, const float*, const int32_t*,
                                 float*);

// Times one medium transform on the random signal: out of place into an aligned destination, or in
// place.
void runMedium(benchmark::State& state, const LevelTables& tables, MediumTransform transform,
               int64_t n, bool inPlace)
{
    Block src(2 * n), dst(2 * n), buffer(2 * n);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, n, tables.twiddles.data, tables.bitReverse(), buffer.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void ours(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const LevelTables tables(order, dsp::sse42::DspFftMakeSineTable_Sse42,
                             dsp::sse42::DspFftMakeBitReverseTable_Sse42,
                             dsp::sse42::DspFftMakeRadixTwiddles_Sse42);
    runMedium(state, tables,
              inverse ? dsp::sse42::DspFftInverseMedium_Sse42
                      : dsp::sse42::DspFftForwardMedium_Sse42,
              int64_t{1} << order, inPlace);
}

// The AVX2 medium transform with its level's tables.
void narrow(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(1))
    {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const LevelTables tables(order, dsp::avx2::DspFftMakeSineTable_Avx2,
                             dsp::avx2::DspFftMakeBitReverseTable_Avx2,
                             dsp::avx2::DspFftMakeRadixTwiddles_Avx2);
    runMedium(state, tables,
              inverse ? dsp::avx2::DspFftInverseMedium_Avx2 : dsp::avx2::DspFftForwardMedium_Avx2,
              int64_t{1} << order, inPlace);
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
    const LevelTables tables(order, dsp::avx512::DspFftMakeSineTable_Avx512,
                             dsp::avx512::DspFftMakeBitReverseTable_Avx512,
                             dsp::avx512::DspFftMakeRadixTwiddles_Avx512);
    Block src(2 * n), dst(2 * n), work(2 * n);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    const auto transform = inverse ? dsp::avx512::DspFftInverseInCache_Avx512
                                   : dsp::avx512::DspFftForwardInCache_Avx512;
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, static_cast<int32_t>(n), tables.twiddles.data, tables.bitReverse(),
                  work.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// JUCE's own fallback FFT, out of place.
void juceFallback(benchmark::State& state)
{
    vbench::runJuceFallbackComplex(state, static_cast<int>(state.range(0)), state.range(1) != 0);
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

// The AVX2 block kernel on an aligned block in place (its own work area), the block's values in
// bit-reversed order; each call transforms the previous call's output.
void narrowBlock(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(1))
    {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    const int64_t n = int64_t{1} << order;
    const LevelTables tables(order, dsp::avx2::DspFftMakeSineTable_Avx2,
                             dsp::avx2::DspFftMakeBitReverseTable_Avx2,
                             dsp::avx2::DspFftMakeRadixTwiddles_Avx2);
    Block block(2 * n), work(2 * n);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), block.data);
    const auto kernel = inverse ? dsp::avx2::DspFftInverseBlockKernel_Avx2
                                : dsp::avx2::DspFftForwardBlockKernel_Avx2;
    for (auto _ : state)
    {
        kernel(block.data, n, tables.twiddles.data, work.data);
        benchmark::DoNotOptimize(block.data);
        benchmark::ClobberMemory();
    }
}

// The AVX2 medium rows, out of place into an aligned destination: beside FFTW, the SSE4.2 medium
// transform (up to its last order, 17) and JUCE's fallback.
void registerNarrow()
{
    for (int order = 7; order <= 18; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail = std::string("OutOfPlace/") +
                                     (inverse ? "Inverse" : "Forward") +
                                     "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Avx2Medium/" + tail).c_str(), narrow)
                ->Args({order, inverse, 0});
            benchmark::RegisterBenchmark(("Avx2MediumFftw/" + tail).c_str(), fftw)
                ->Args({order, inverse, 0});
            if (order <= 17)
                benchmark::RegisterBenchmark(("Avx2MediumSse42/" + tail).c_str(), ours)
                    ->Args({order, inverse, 0});
            benchmark::RegisterBenchmark(("Avx2MediumJuceFallback/" + tail).c_str(), juceFallback)
                ->Args({order, inverse});
        }
    // The block kernel beside the medium transform of the same length (the block orders: even
    // from 12, odd from 13).
    for (int order = 12; order <= 18; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail =
                std::string(inverse ? "Inverse" : "Forward") + "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Avx2BlockKernel/InPlace/" + tail).c_str(), narrowBlock)
                ->Args({order, inverse});
            benchmark::RegisterBenchmark(("Avx2BlockKernelMedium/OutOfPlace/" + tail).c_str(),
                                         narrow)
                ->Args({order, inverse, 0});
        }
}

const int kRegistered = (registerAll(), registerNarrow(), 0);

// ---- the AVX-512 levels' medium transforms of 2^17 and 2^18 points ------------------------------
// Each beside FFTW (single precision, FFTW_MEASURE) in the same placement, JUCE's fallback (out of
// place) and the in-cache transform of 2^16 points; every row also reports its time per point and
// radix-2 stage (n log2 n), which puts the in-cache anchor on the medium transforms' scale.

void perPointStage(benchmark::State& state, int order)
{
    state.counters["perPointStage"] = benchmark::Counter(
        static_cast<double>((int64_t{1} << order) * order),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: order, inverse, in place, level (2 or 3); aligned arrays, so the work runs in the
// destination.
void mediumSplit16(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(3));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run this code level");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const int64_t n = int64_t{1} << order;
    const LevelTables tables(order, dsp::avx512::DspFftMakeSineTable_Avx512,
                             dsp::avx512::DspFftMakeBitReverseTable_Avx512,
                             dsp::avx512::DspFftMakeRadixTwiddlesNarrow_Avx512);
    Block src(2 * n), dst(2 * n), buffer(2 * n);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    using Transform = void (*)(const float*, float*, int32_t, const float*, const int32_t*, float*);
    const Transform transforms[2][2] = {
        {dsp::avx512::DspFftForwardMedium_Avx512, dsp::avx512::DspFftInverseMedium_Avx512},
        {dsp::apx::DspFftForwardMedium_Apx, dsp::apx::DspFftInverseMedium_Apx}};
    const Transform transform = transforms[level == 3][inverse];
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, static_cast<int32_t>(n), tables.twiddles.data, tables.bitReverse(),
                  buffer.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    perPointStage(state, order);
}

void mediumSplit16Fftw(benchmark::State& state)
{
    fftw(state);
    perPointStage(state, static_cast<int>(state.range(0)));
}
void mediumSplit16Juce(benchmark::State& state)
{
    juceFallback(state);
    perPointStage(state, static_cast<int>(state.range(0)));
}
void mediumSplit16InCache(benchmark::State& state)
{
    inCache(state);
    perPointStage(state, static_cast<int>(state.range(0)));
}

void registerMediumSplit16()
{
    for (int order = 17; order <= 18; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail =
                std::string(inverse ? "Inverse" : "Forward") + "/order:" + std::to_string(order);
            for (int inPlace = 0; inPlace < 2; ++inPlace)
            {
                const std::string placed = std::string(inPlace ? "InPlace/" : "OutOfPlace/") + tail;
                for (int level = 2; level <= 3; ++level)
                    benchmark::RegisterBenchmark(
                        ("MediumSplit16/" + std::string(level == 2 ? "Avx512/" : "Apx/") + placed)
                            .c_str(),
                        mediumSplit16)
                        ->Args({order, inverse, inPlace, level});
                benchmark::RegisterBenchmark(("MediumSplit16Fftw/" + placed).c_str(),
                                             mediumSplit16Fftw)
                    ->Args({order, inverse, inPlace});
            }
            benchmark::RegisterBenchmark(("MediumSplit16JuceFallback/OutOfPlace/" + tail).c_str(),
                                         mediumSplit16Juce)
                ->Args({order, inverse});
        }
    for (int inverse = 0; inverse < 2; ++inverse)
        for (int inPlace = 0; inPlace < 2; ++inPlace)
            benchmark::RegisterBenchmark(("MediumSplit16InCache/" +
                                          std::string(inPlace ? "InPlace/" : "OutOfPlace/") +
                                          (inverse ? "Inverse" : "Forward") + "/order:16")
                                             .c_str(),
                                         mediumSplit16InCache)
                ->Args({16, inverse, inPlace});
}

const int kRegisteredMediumSplit16 = (registerMediumSplit16(), 0);

// ---- the APX level's drivers beside the AVX-512 ones -------------------------------------------
// Orders 8 to 16 through the in-cache driver, 17 and 18 through the medium driver, forward, in
// place on an aligned array, each level with its own builders; beside FFTW (single precision,
// FFTW_MEASURE, in place) and JUCE's fallback (out of place). The two levels run the same source,
// so an APX/AVX-512 ratio away from 1 points at a build difference.

using Driver = void (*)(const float*, float*, int32_t, const float*, const int32_t*, float*);

// The tables and forward driver of one AVX-512 level (2 or 3) for one order.
struct LevelDriver
{
    LevelTables::MakeTable sine, bitReverse;
    LevelTables::MakeTwiddles twiddles;
    Driver forward;
};
LevelDriver levelDriver(int level, int order)
{
    const bool medium = order > 16;
    if (level == 2)
        return {dsp::avx512::DspFftMakeSineTable_Avx512,
                dsp::avx512::DspFftMakeBitReverseTable_Avx512,
                medium ? dsp::avx512::DspFftMakeRadixTwiddlesNarrow_Avx512
                       : dsp::avx512::DspFftMakeRadixTwiddles_Avx512,
                medium ? dsp::avx512::DspFftForwardMedium_Avx512
                       : dsp::avx512::DspFftForwardInCache_Avx512};
    return {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
            medium ? dsp::apx::DspFftMakeRadixTwiddlesLarge_Apx
                   : dsp::apx::DspFftMakeRadixTwiddles_Apx,
            medium ? dsp::apx::DspFftForwardMedium_Apx : dsp::apx::DspFftForwardInCache_Apx};
}

// Args: order, level (2 or 3).
void upperLevelDriver(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(1));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run this code level");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const int64_t n = int64_t{1} << order;
    const LevelDriver driver = levelDriver(level, order);
    const LevelTables tables(order, driver.sine, driver.bitReverse, driver.twiddles);
    Block data(2 * n);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), data.data);
    for (auto _ : state)
    {
        driver.forward(data.data, data.data, static_cast<int32_t>(n), tables.twiddles.data,
                       tables.bitReverse(), nullptr);
        benchmark::DoNotOptimize(data.data);
        benchmark::ClobberMemory();
    }
}

void registerUpperLevelDrivers()
{
    for (int order = 8; order <= 18; ++order)
    {
        const std::string tail = "InPlace/Forward/order:" + std::to_string(order);
        benchmark::RegisterBenchmark(("ApxDriver/Apx/" + tail).c_str(), upperLevelDriver)
            ->Args({order, 3});
        benchmark::RegisterBenchmark(("ApxDriver/Avx512/" + tail).c_str(), upperLevelDriver)
            ->Args({order, 2});
        benchmark::RegisterBenchmark(("ApxDriverFftw/" + tail).c_str(), fftw)->Args({order, 0, 1});
        benchmark::RegisterBenchmark(
            ("ApxDriverJuceFallback/OutOfPlace/Forward/order:" + std::to_string(order)).c_str(),
            juceFallback)
            ->Args({order, 0});
    }
}

const int kRegisteredUpperLevelDrivers = (registerUpperLevelDrivers(), 0);

// ---- the SSE4.2 level's split-array kernels -----------------------------------------------------
// Out of place between aligned split arrays: the medium transform (orders 6 to 17), and two
// four-lane calls with the split last pass (orders 9 to 17, lanes of 2^(order - 3) points), beside
// the interleaved medium transform out of place (their twin; its work runs in the destination), the
// twin in place (its work goes through the buffer, as the split kernels' always does) and FFTW's
// split-array transform (single precision, FFTW_MEASURE; its inverse by exchanging the real and
// imaginary arrays) in the same run.

// Source and destination arrays, real and imaginary, and the work buffer of n points, the source
// filled with the random signal.
struct SplitBlocks
{
    explicit SplitBlocks(int64_t n) : srcRe(n), srcIm(n), dstRe(n), dstIm(n), work(2 * n)
    {
        const std::vector<float> signal = vbench::randomSignal(2 * n);
        for (int64_t p = 0; p < n; ++p)
        {
            srcRe.data[p] = signal[2 * p];
            srcIm.data[p] = signal[2 * p + 1];
        }
    }
    Block srcRe, srcIm, dstRe, dstIm, work;
};

LevelTables level0Tables(int order)
{
    return LevelTables(order, dsp::sse42::DspFftMakeSineTable_Sse42,
                       dsp::sse42::DspFftMakeBitReverseTable_Sse42,
                       dsp::sse42::DspFftMakeRadixTwiddles_Sse42);
}

void splitMedium(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    const int64_t n = int64_t{1} << order;
    const LevelTables tables = level0Tables(order);
    SplitBlocks b(n);
    const auto transform = inverse ? dsp::sse42::DspFftInverseMediumSplit_Sse42
                                   : dsp::sse42::DspFftForwardMediumSplit_Sse42;
    for (auto _ : state)
    {
        transform(b.srcRe.data, b.srcIm.data, b.dstRe.data, b.dstIm.data, static_cast<int32_t>(n),
                  tables.twiddles.data, tables.bitReverse(), b.work.data);
        benchmark::DoNotOptimize(b.dstRe.data);
        benchmark::ClobberMemory();
    }
}

// Where the last pass's section starts in the radix twiddle table of an order, in floats.
int64_t lastSectionFloats(int order)
{
    int64_t floats = 0;
    for (int done = 2; done < order;)
    {
        const int bits = (order - done) % 3 != 0 ? 2 : 3;
        done += bits;
        if (done < order) floats += (bits == 2 ? 24 : 56) * ((int64_t{1} << done) >> (bits + 2));
    }
    return floats;
}

void splitFourLaneLast(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    const int64_t n = int64_t{1} << order, a = n / 8;
    const LevelTables whole = level0Tables(order);
    // The lanes' tables read the sine table of the whole transform.
    const float* sine = order > 10 ? whole.sine.data : dsp::DspFftSineTable1024;
    LevelTables lanes = level0Tables(order - 3);
    dsp::sse42::DspFftMakeRadixTwiddles_Sse42(order - 3, sine, order > 10 ? order : 10,
                                              lanes.twiddles.data);
    const float* lastTwiddles = whole.twiddles.data + lastSectionFloats(order);
    SplitBlocks b(n);
    const auto fourLane =
        inverse ? dsp::sse42::DspFftInverseFourLane_Sse42 : dsp::sse42::DspFftForwardFourLane_Sse42;
    const auto last = inverse ? dsp::sse42::DspFftInverseLastRadix8Split_Sse42
                              : dsp::sse42::DspFftForwardLastRadix8Split_Sse42;
    for (auto _ : state)
    {
        fourLane(b.srcRe.data, b.srcIm.data, b.work.data, a, lanes.twiddles.data,
                 lanes.bitReverse());
        fourLane(b.srcRe.data + 4, b.srcIm.data + 4, b.work.data + 8 * a, a, lanes.twiddles.data,
                 lanes.bitReverse());
        last(b.work.data, b.dstRe.data, b.dstIm.data, a, static_cast<int32_t>(a), lastTwiddles);
        benchmark::DoNotOptimize(b.dstRe.data);
        benchmark::ClobberMemory();
    }
}

void fftwSplit(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    const int n = 1 << order;
    float* re = fftwf_alloc_real(n);
    float* im = fftwf_alloc_real(n);
    float* outRe = fftwf_alloc_real(n);
    float* outIm = fftwf_alloc_real(n);
    fftwf_iodim dim = {n, 1, 1};
    // The split interface computes the forward transform; with the arrays exchanged, the inverse.
    const fftwf_plan plan =
        inverse
            ? fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, outIm, outRe, FFTW_MEASURE)
            : fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, outRe, outIm, FFTW_MEASURE);
    const std::vector<float> signal = vbench::randomSignal(2 * int64_t{n});
    for (int p = 0; p < n; ++p)
    {
        re[p] = signal[2 * p];
        im[p] = signal[2 * p + 1];
    }
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(outRe);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    for (float* p : {re, im, outRe, outIm}) fftwf_free(p);
}

void registerSplit()
{
    for (int order = 6; order <= 17; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail = std::string("OutOfPlace/") +
                                     (inverse ? "Inverse" : "Forward") +
                                     "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Split/Medium/" + tail).c_str(), splitMedium)
                ->Args({order, inverse});
            if (order >= 9)
                benchmark::RegisterBenchmark(("Split/FourLaneLast/" + tail).c_str(),
                                             splitFourLaneLast)
                    ->Args({order, inverse});
            benchmark::RegisterBenchmark(("Split/InterleavedTwin/" + tail).c_str(), ours)
                ->Args({order, inverse, 0});
            benchmark::RegisterBenchmark(("Split/InterleavedTwinInPlace/" + tail).c_str(), ours)
                ->Args({order, inverse, 1});
            benchmark::RegisterBenchmark(("Split/FftwSplit/" + tail).c_str(), fftwSplit)
                ->Args({order, inverse});
        }
}

const int kRegisteredSplit = (registerSplit(), 0);

// ---- the AVX2 level's split-array kernels -------------------------------------------------------
// Out of place between aligned split arrays, the medium transform (orders 6 to 18) beside its
// interleaved twin out of place into an aligned destination (its work runs there), the twin in
// place (its work goes through the buffer, as the split kernel's always does) and FFTW's
// split-array transform, in the same run; the forward block kernel on split arrays (orders 12 to
// 18) beside the interleaved block kernel in place.

LevelTables level1Tables(int order)
{
    return LevelTables(order, dsp::avx2::DspFftMakeSineTable_Avx2,
                       dsp::avx2::DspFftMakeBitReverseTable_Avx2,
                       dsp::avx2::DspFftMakeRadixTwiddles_Avx2);
}

void splitMediumNarrow(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(1))
    {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    const int64_t n = int64_t{1} << order;
    const LevelTables tables = level1Tables(order);
    SplitBlocks b(n);
    const auto transform = inverse ? dsp::avx2::DspFftInverseMediumSplit_Avx2
                                   : dsp::avx2::DspFftForwardMediumSplit_Avx2;
    for (auto _ : state)
    {
        transform(b.srcRe.data, b.srcIm.data, b.dstRe.data, b.dstIm.data, static_cast<int32_t>(n),
                  tables.twiddles.data, tables.bitReverse(), b.work.data);
        benchmark::DoNotOptimize(b.dstRe.data);
        benchmark::ClobberMemory();
    }
}

// In place on the source arrays; each call transforms the previous call's output.
void splitBlockNarrow(benchmark::State& state)
{
    if (!vtest::codeLevelRunnable(1))
    {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    const int order = static_cast<int>(state.range(0));
    const int64_t n = int64_t{1} << order;
    const LevelTables tables = level1Tables(order);
    SplitBlocks b(n);
    for (auto _ : state)
    {
        dsp::avx2::DspFftForwardBlockKernelSplit_Avx2(b.srcRe.data, b.srcIm.data, n,
                                                      tables.twiddles.data, b.work.data);
        benchmark::DoNotOptimize(b.srcRe.data);
        benchmark::ClobberMemory();
    }
}

void registerSplitNarrow()
{
    for (int order = 6; order <= 18; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail = std::string("OutOfPlace/") +
                                     (inverse ? "Inverse" : "Forward") +
                                     "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Avx2Split/Medium/" + tail).c_str(), splitMediumNarrow)
                ->Args({order, inverse});
            if (order >= 7)
            {
                benchmark::RegisterBenchmark(("Avx2Split/InterleavedTwin/" + tail).c_str(), narrow)
                    ->Args({order, inverse, 0});
                benchmark::RegisterBenchmark(("Avx2Split/InterleavedTwinInPlace/" + tail).c_str(),
                                             narrow)
                    ->Args({order, inverse, 1});
            }
            benchmark::RegisterBenchmark(("Avx2Split/FftwSplit/" + tail).c_str(), fftwSplit)
                ->Args({order, inverse});
        }
    for (int order = 12; order <= 18; ++order)
    {
        const std::string tail = "InPlace/Forward/order:" + std::to_string(order);
        benchmark::RegisterBenchmark(("Avx2Split/BlockKernel/" + tail).c_str(), splitBlockNarrow)
            ->Arg(order);
        benchmark::RegisterBenchmark(("Avx2Split/InterleavedBlockKernel/" + tail).c_str(),
                                     narrowBlock)
            ->Args({order, 0});
    }
}

const int kRegisteredSplitNarrow = (registerSplitNarrow(), 0);
} // namespace
