// How the large-order complex transform of code level 0 (orders 18 to 28) splits a transform of
// order n (the other levels' split is at the end): into 2^split rows of a transform of the inner
// order n - split, which is a leaf (orders 12 to 17, run by the block kernels) or is split once
// more. Columns are walked in chunks of 64 points, so one chunk of all rows is 2^block points: the
// work buffer holds one such chunk.
#pragma once

#include <cstdint>

namespace dsp
{
struct FftLargeOrderSplit
{
    int32_t split; // log2 of the rows
    int32_t block; // log2 of the points of one column chunk of all rows
};

constexpr int32_t kFftLargeMinOrder = 18;
constexpr int32_t kFftLargeMaxOrder = 28;
// Inner orders from this one up are split again; at most two levels occur.
constexpr int32_t kFftLargeSplitAgainOrder = 18;

// Entry n - 18 for a transform of order n, 18 to 28.
constexpr FftLargeOrderSplit kFftLargeOrderSplits[] = {
    {4, 10}, {4, 10},                                     // 18, 19
    {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, {8, 14}, // 20 to 25
    {8, 14}, {8, 14}, {8, 14},                            // 26 to 28: inner 18 to 20
};
static_assert(sizeof(kFftLargeOrderSplits) / sizeof(kFftLargeOrderSplits[0]) ==
              kFftLargeMaxOrder - kFftLargeMinOrder + 1);

constexpr FftLargeOrderSplit fftLargeOrderSplit(int32_t order)
{
    return kFftLargeOrderSplits[order - kFftLargeMinOrder];
}

// The AVX2, AVX-512 and APX levels split later: their leaves reach order 18 (2 MB), so orders 19
// to 22 take 16 rows, 23 and up 256 rows, and only inner orders from 19 (orders 27 and 28) are
// split again. The chunk of all rows is 64 columns, as above.
constexpr int32_t kFftWideLargeMinOrder = 19;
constexpr int32_t kFftWideLargeMaxOrder = 28;
constexpr int32_t kFftWideLeafMaxOrder = 18;

constexpr FftLargeOrderSplit fftWideLargeOrderSplit(int32_t order)
{
    return order <= 22 ? FftLargeOrderSplit{4, 10} : FftLargeOrderSplit{8, 14};
}
} // namespace dsp
