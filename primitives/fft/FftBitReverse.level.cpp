// The bit-reversal kernels of the large-order transforms: the 12-bit reversal of one gathered
// tile, and the row gather and scatter that carry tiles and column chunks between the array and
// the work buffer, at every level; at the SSE4.2 level also the whole-array reversal (the other
// levels reverse whole arrays through their tile kernels, fft/FftLargeTileKernels.level.cpp, from
// the same templates). The scatter's split groups are as wide as the level's large-order
// transform: 4 points at the SSE4.2 level, 8 at the others. The APX level gathers with the AVX-512
// routine.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"

#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseTiles.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
#if DSP_LEVEL == 0
using SplitGroup = simd::F4;
#else
using SplitGroup = simd::F8;
#endif
} // namespace

#if DSP_LEVEL == 0
void DSP_LEVEL_FN(DspFftBitReverseInPlace)(float* data, int64_t n, const int32_t* bitReverse)
{
    bitreverse::reverseInPlace(data, n, bitReverse);
}

void DSP_LEVEL_FN(DspFftBitReverseCopy)(const float* src, float* dst, int64_t n,
                                        const int32_t* bitReverse)
{
    bitreverse::reverseCopy<simd::F4>(src, dst, n, bitReverse);
}
#endif

void DSP_LEVEL_FN(DspFftBitReverseSwapPairs)(float* data, int64_t n, const int32_t* pairs)
{
    using bitreverse::PointPairBlocks;
    if (bitreverse::alignedTo<16>(data))
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<true>>(data, n, pairs);
    else if (DSP_LEVEL >= 1 && bitreverse::alignedTo<8>(data))
        // A tile on a point boundary: each pair of points is stored as its two points.
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<false, true>>(data, n, pairs);
    else
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<false>>(data, n, pairs);
}

#if DSP_LEVEL != 3
void DSP_LEVEL_FN(DspFftGatherRows)(const float* src, float* dst, int64_t stride, int64_t rows,
                                    int64_t cols)
{
    bitreverse::gatherRows<simd::VecF>(src, dst, stride, rows, cols);
}
#endif

void DSP_LEVEL_FN(DspFftScatterRows)(float* dst, const float* src, int64_t stride, int64_t rows,
                                     int64_t cols, int32_t interleave)
{
    bitreverse::scatterRows<SplitGroup>(dst, src, stride, rows, cols, interleave == 1);
}
} // namespace dsp::DSP_LEVEL_NS

// The blocked reversal's kernels at every level, for the tests.
DSP_LEVEL_EXPORT(DspFftBitReverseSwapPairs);
DSP_LEVEL_EXPORT(DspFftScatterRows);
