// The SSE4.2 level's bit-reversal kernels: the whole-array reversal, the 12-bit reversal of one
// gathered tile, and the row gather and scatter of the large-order transform. Built at level 0
// only: the other levels reverse through their own tile kernels (fft/FftLargeTileKernels.level.cpp)
// from the same templates.
#include "core/DspLevel.h"

#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseTiles.h"

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspFftBitReverseInPlace)(float* data, int64_t n, const int32_t* bitReverse)
{
    bitreverse::reverseInPlace(data, n, bitReverse);
}

void DSP_LEVEL_FN(DspFftBitReverseCopy)(const float* src, float* dst, int64_t n,
                                        const int32_t* bitReverse)
{
    bitreverse::reverseCopy<simd::F4>(src, dst, n, bitReverse);
}

void DSP_LEVEL_FN(DspFftBitReverseSwapPairs)(float* data, int64_t n, const int32_t* pairs)
{
    using bitreverse::PointPairBlocks;
    if (bitreverse::alignedTo<16>(data))
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<true>>(data, n, pairs);
    else
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<false>>(data, n, pairs);
}

void DSP_LEVEL_FN(DspFftGatherRows)(const float* src, float* dst, int64_t stride, int64_t rows,
                                    int64_t cols)
{
    bitreverse::gatherRows<simd::F4>(src, dst, stride, rows, cols);
}

void DSP_LEVEL_FN(DspFftScatterRows)(float* dst, const float* src, int64_t stride, int64_t rows,
                                     int64_t cols, int32_t interleave)
{
    bitreverse::scatterRows<simd::F4>(dst, src, stride, rows, cols, interleave == 1);
}
} // namespace dsp::DSP_LEVEL_NS
