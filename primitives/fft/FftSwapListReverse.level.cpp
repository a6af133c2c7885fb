// The swap-list reversals of every level: the block walk of fft/FftBitReverseTiles.h with the
// element size and the width of its moves as parameters.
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

// Two neighbours as one 8-byte move where data allows it, else element by element.
void DSP_LEVEL_FN(DspFftBitReverseSwapPairsFloat)(float* data, int64_t n, const int32_t* list)
{
    if (bitreverse::alignedTo<8>(data))
        bitreverse::reverseInPlaceBySwapList<bitreverse::FloatPairBlocks>(data, n, list);
    else
        bitreverse::reverseInPlaceBySwapList<bitreverse::ElementBlocks<1>>(data, n, list);
    endOfKernel();
}

// Element by element, 8-byte moves (the processor takes them at any address).
void DSP_LEVEL_FN(DspFftBitReverseSwapPairsBy8)(float* data, int64_t n, const int32_t* list)
{
    bitreverse::reverseInPlaceBySwapList<bitreverse::ElementBlocks<2>>(data, n, list);
    endOfKernel();
}

void DSP_LEVEL_FN(DspFftBitReverseSwapPairsCopyFloat)(const float* src, float* dst, int64_t n,
                                                      const int32_t* list)
{
    bitreverse::reverseCopyBySwapList<1>(src, dst, n, list);
    endOfKernel();
}

void DSP_LEVEL_FN(DspFftBitReverseSwapPairsCopy)(const float* src, float* dst, int64_t n,
                                                 const int32_t* list)
{
    bitreverse::reverseCopyBySwapList<2>(src, dst, n, list);
    endOfKernel();
}
} // namespace dsp::DSP_LEVEL_NS
