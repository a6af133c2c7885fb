// The bit reversal of the FFTs' input: the whole-array reversal of each code level (SSE4.2 names
// at level 0, the tile kernels above), as a copy between aligned arrays and in place, at 2^16,
// 2^17, 2^18 and 2^20 points, beside a plain scalar loop that moves one point at a time to its
// reversed index (counted by the reversed carry, no table) in the same run. Then the reversal that
// starts the SSE4.2 level's large-order transforms, on each route, beside the same scalar loop.
// Figures are ns per reversal; items are points.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fft/FftBitReverse.h"
#include "fft/FftTables.h"
#include "support/RunnableLevels.h"

namespace
{
using InPlaceFn = void (*)(float* data, int64_t n, const int32_t* table);
using CopyFn = void (*)(const float* src, float* dst, int64_t n, const int32_t* table);

const InPlaceFn kInPlace[vtest::kCodeLevels] = {
    dsp::sse42::DspFftBitReverseInPlace_Sse42, dsp::avx2::DspFftLargeTileKernel_Avx2,
    dsp::avx512::DspFftLargeTileKernel_Avx512, dsp::apx::DspFftLargeTileKernel_Apx};
const CopyFn kCopy[vtest::kCodeLevels] = {
    dsp::sse42::DspFftBitReverseCopy_Sse42, dsp::avx2::DspFftLargeTileKernelCopy_Avx2,
    dsp::avx512::DspFftLargeTileKernelCopy_Avx512, dsp::apx::DspFftLargeTileKernelCopy_Apx};

// A 64-byte-aligned block of count elements.
template <typename T> struct Block
{
    explicit Block(int64_t count)
        : data(static_cast<T*>(std::aligned_alloc(
              64, (static_cast<std::size_t>(count) * sizeof(T) + 63) & ~std::size_t{63})))
    {
        std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(T));
    }
    ~Block() { std::free(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    T* data;
};

// The anchor: dst[rev(i)] = src[i], one 8-byte point at a time.
void scalarReverse(const uint64_t* src, uint64_t* dst, int64_t n)
{
    int64_t r = 0;
    for (int64_t i = 0; i < n; ++i)
    {
        dst[r] = src[i];
        int64_t e = n / 2;
        for (; r >= e && e > 0; e /= 2) r -= e;
        r += e;
    }
}

void scalar(benchmark::State& state, int order)
{
    const int64_t n = int64_t{1} << order;
    Block<uint64_t> src(n), dst(n);
    for (int64_t i = 0; i < n; ++i) src.data[i] = static_cast<uint64_t>(i);
    for (auto _ : state)
    {
        scalarReverse(src.data, dst.data, n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The whole-array reversal of one level.
void wholeArray(benchmark::State& state, int order, int level, bool inPlace)
{
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const int64_t n = int64_t{1} << order;
    Block<int32_t> table(n / 4 + 16);
    dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, table.data);
    Block<float> src(2 * n), dst(2 * n);
    for (int64_t i = 0; i < 2 * n; ++i) src.data[i] = static_cast<float>(i);
    for (auto _ : state)
    {
        if (inPlace)
            kInPlace[level](src.data, n, table.data);
        else
            kCopy[level](src.data, dst.data, n, table.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The SSE4.2 large-order reversal.
void largeOrder(benchmark::State& state, int order, bool inPlace)
{
    const int64_t n = int64_t{1} << order;
    Block<int32_t> table((n >> 12) + 4160 / 4 + (order == 18 ? n / 4 : 0) + 16);
    if (order == 18)
        dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, table.data);
    else
        dsp::sse42::DspFftMakeBlockBitReverseTable_Sse42(order, dsp::kFftReverseTileLog2,
                                                         table.data);
    Block<float> src(2 * n), dst(2 * n), work(4 * dsp::kFftReverseTilePoints);
    for (int64_t i = 0; i < 2 * n; ++i) src.data[i] = static_cast<float>(i);
    for (auto _ : state)
    {
        dsp::sse42::DspFftLargeOrderBitReverse_Sse42(src.data, inPlace ? src.data : dst.data, order,
                                                     table.data, work.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

const bool kRegistered = []
{
    const auto addScalar = [](int order)
    { benchmark::RegisterBenchmark(("Scalar/" + std::to_string(order)).c_str(), scalar, order); };
    for (int order : {16, 17, 18, 20})
    {
        addScalar(order);
        for (bool inPlace : {false, true})
            for (int level = 0; level < vtest::kCodeLevels; ++level)
                benchmark::RegisterBenchmark((std::string(inPlace ? "InPlace/" : "Copy/") +
                                              vtest::codeLevelName(level) + "/" +
                                              std::to_string(order))
                                                 .c_str(),
                                             wholeArray, order, level, inPlace);
    }
    for (int order : {18, 19, 20, 22, 23})
    {
        if (order == 19 || order > 20) addScalar(order);
        for (bool inPlace : {false, true})
            benchmark::RegisterBenchmark((std::string("LargeOrderSse42/") +
                                          (inPlace ? "InPlace/" : "Copy/") + std::to_string(order))
                                             .c_str(),
                                         largeOrder, order, inPlace);
    }
    return true;
}();
} // namespace
