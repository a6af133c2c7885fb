// The sizes and the plan of the large-order transform at the AVX2, AVX-512 and APX levels: the
// block bit-reverse table, the leaf's 8-lane radix twiddles and one combination twiddle table per
// level, deepest first. The three levels write the same bytes from the same sine table.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"

#include "core/AlignUp.h"
#include "fft/FftBitReverse.h"
#include "fft/FftCombinationTwiddles.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftLargeOrderWide.h"
#include "fft/FftRootPlan.h"
#include "fft/FftTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The block bit reversal's tiles are 2^6 points a side.
constexpr int32_t kTileLog2 = 6;
// The work buffer holds at least the bit reversal's two tiles.
constexpr int32_t kTwoTileWorkBytes = 65536;
// The block bit-reverse table: the tile table, the 1025-entry pair table and its alignment.
constexpr int64_t kPairTableBytes = 4160;
// The split groups of the combination are eight points wide.
constexpr int kGroup = 8;

#if DSP_LEVEL == 1
constexpr auto makeLeafTwiddles = DspFftMakeRadixTwiddles_Avx2;
#else
constexpr auto makeLeafTwiddles = DSP_FFT_LEVEL_NAME(RadixTwiddlesNarrow);
#endif

constexpr int32_t bytes32(int64_t bytes)
{
    return static_cast<int32_t>(bytes);
}

void raise(int32_t* workBytes, int64_t bytes)
{
    if (*workBytes < bytes) *workBytes = bytes32(bytes);
}

// The work buffer holds one column chunk of all rows of the level.
int64_t chunkBytes(int32_t order)
{
    return int64_t{8} << fftWideLargeOrderSplit(order).block;
}
} // namespace

void DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)(int32_t order, int32_t depth, int32_t* specBytes,
                                                int32_t* initBytes, int32_t* workBytes)
{
    const int32_t inner = order - fftWideLargeOrderSplit(order).split;
    if (inner > kFftWideLeafMaxOrder) DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)
    (inner, depth + 1, specBytes, initBytes, workBytes);
    else
    {
        *specBytes = bytes32((int64_t{8} << inner) + 64);
        *initBytes = 0;
        *workBytes = bytes32(int64_t{8} << inner);
    }
    *specBytes = bytes32(*specBytes + (int64_t{4} << order));
    raise(workBytes, chunkBytes(order));
}

void DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(int32_t order, int32_t* specBytes, int32_t* initBytes,
                                            int32_t* workBytes)
{
#if DSP_LEVEL == 3
    // Orders 9 to 18, which only direct callers pass at this level: the plan of roots of unity.
    if (order < kFftWideLargeMinOrder)
        return DspFftGetRootPlanSizes_Apx(order, specBytes, initBytes, workBytes);
#endif
    DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)(order, 0, specBytes, initBytes, workBytes);
    *specBytes = bytes32(*specBytes + (int64_t{4} << (order - 2 * kTileLog2)) + kPairTableBytes);
    raise(workBytes, kTwoTileWorkBytes);
}

void* DSP_LEVEL_FN(DspFftInitLargeOrderStep)(DspFftSpecInner* spec, int32_t order,
                                             const float* sine, int32_t sineOrder, int32_t depth,
                                             void* next)
{
    const FftLargeOrderSplit split = fftWideLargeOrderSplit(order);
    const int32_t inner = order - split.split;
    void* table;
    if (inner > kFftWideLeafMaxOrder)
        table =
            DSP_LEVEL_FN(DspFftInitLargeOrderStep)(spec, inner, sine, sineOrder, depth + 1, next);
    else
    {
        spec->twiddles = next;
        table = makeLeafTwiddles(inner, sine, sineOrder, next);
        spec->header.workSize = bytes32(alignUp(int64_t{8} << inner));
    }
    spec->levelTwiddles[depth] = table;
    fft::writeCombinationTwiddles<kGroup>(order, split.split, sine, sineOrder,
                                          static_cast<float*>(table));
    raise(&spec->header.workSize, chunkBytes(order));
    return static_cast<char*>(table) + (int64_t{4} << order);
}

void* DSP_LEVEL_FN(DspFftInitLargeOrder)(DspFftSpecInner* spec, int32_t order, const float* sine,
                                         int32_t sineOrder, void* tables)
{
#if DSP_LEVEL == 3
    if (order < kFftWideLargeMinOrder)
        return DspFftInitRootPlan_Apx(spec, order, sine, sineOrder, tables);
#endif
    void* const next = DSP_LEVEL_FN(DspFftMakeBlockBitReverseTable)(order, kTileLog2, tables);
    void* const end = DSP_LEVEL_FN(DspFftInitLargeOrderStep)(spec, order, sine, sineOrder, 0, next);
    raise(&spec->header.workSize, kTwoTileWorkBytes);
    return end;
}
} // namespace dsp::DSP_LEVEL_NS

// The sizes and the plan at the levels that have them, for the tests.
DSP_LEVEL_EXPORT_MAP(DspFftGetLargeOrderSizes, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftInitLargeOrder, N, 1, 2, 3);
