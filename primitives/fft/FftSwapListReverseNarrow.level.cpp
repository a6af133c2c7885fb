// The swap-list reversals that only the SSE4.2 and AVX2 levels hold: complex floats two to a
// 16-byte move, and complex doubles. Built at levels 0 and 1.
#include "core/DspLevel.h"

#include "fft/FftBitReverseTiles.h"
#include "fft/FftSwapListReverse.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
inline void endOfKernel()
{
#if DSP_LEVEL > 0
    simd::endWideCode();
#endif
}
} // namespace

// Aligned: 16-byte moves. Otherwise unaligned 16-byte loads and 8-byte stores.
void DSP_LEVEL_FN(DspFftBitReverseSwapPairsBy16)(float* data, int64_t n, const int32_t* list)
{
    using bitreverse::PointPairBlocks;
    if (bitreverse::alignedTo<16>(data))
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<true>>(data, n, list);
    else
        bitreverse::reverseInPlaceBySwapList<PointPairBlocks<false, true>>(data, n, list);
    endOfKernel();
}

void DSP_LEVEL_FN(DspFftBitReverseSwapPairsComplexDouble)(double* data, int64_t n,
                                                          const int32_t* list)
{
    using bitreverse::ComplexDoubleBlocks;
    float* const floats = reinterpret_cast<float*>(data);
    if (bitreverse::alignedTo<16>(data))
        bitreverse::reverseInPlaceBySwapList<ComplexDoubleBlocks<true>>(floats, n, list);
    else
        bitreverse::reverseInPlaceBySwapList<ComplexDoubleBlocks<false>>(floats, n, list);
    endOfKernel();
}
} // namespace dsp::DSP_LEVEL_NS
