// The plan of the SSE4.2 level's large-order transform, built into the record's table area: the
// bit-reverse table, the leaf's radix twiddles and one combination twiddle table per level. Built
// at level 0 only.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "fft/FftBitReverse.h"
#include "fft/FftCombinationTwiddles.h"
#include "fft/FftLargeOrder.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The block bit reversal's tiles are 2^6 points a side.
constexpr int32_t kTileLog2 = 6;
// From this order on the work buffer holds the bit reversal's two tiles.
constexpr int32_t kTwoTileWorkBytes = 65536;
} // namespace

void* DspFftInitLargeOrderStep_Sse42(DspFftLevel0Record* record, int32_t order,
                                     const float* sineTable, int32_t sineOrder, int32_t depth,
                                     void* dst)
{
    const FftLargeOrderSplit split = fftLargeOrderSplit(order);
    const int32_t inner = order - split.split;
    void* table;
    if (inner >= kFftLargeSplitAgainOrder)
        table = DspFftInitLargeOrderStep_Sse42(record, inner, sineTable, sineOrder, depth + 1, dst);
    else
    {
        record->twiddles = static_cast<const float*>(dst);
        record->header.workSize = static_cast<int32_t>(int64_t{8} << inner);
        table = DspFftMakeRadixTwiddles_Sse42(inner, sineTable, sineOrder, dst);
    }
    record->combinationTwiddles[depth] = table;
    fft::writeCombinationTwiddles<4>(order, split.split, sineTable, sineOrder,
                                     static_cast<float*>(table));
    return static_cast<char*>(table) + (int64_t{4} << order);
}

void* DspFftInitLargeOrder_Sse42(DspFftLevel0Record* record, int32_t order, const float* sineTable,
                                 int32_t sineOrder, void* area)
{
    record->bitReverse = static_cast<const int32_t*>(area);
    void* end = order == kFftLargeMinOrder
                    ? DspFftMakeBitReverseTable_Sse42(order, area)
                    : DspFftMakeBlockBitReverseTable_Sse42(order, kTileLog2, area);
    end = DspFftInitLargeOrderStep_Sse42(record, order, sineTable, sineOrder, 0, end);
    if (order > kFftLargeMinOrder && record->header.workSize < kTwoTileWorkBytes)
        record->header.workSize = kTwoTileWorkBytes;
    return end;
}
} // namespace dsp::DSP_LEVEL_NS
