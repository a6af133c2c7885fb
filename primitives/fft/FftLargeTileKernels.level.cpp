// The whole-array bit reversal of the AVX2, AVX-512 and APX levels, in place and as a copy: the
// tile templates of fft/FftBitReverseTiles.h, the copy of more than 65536 points at the level's
// widest vector (two units a row at 512 bits). The SSE4.2 level has the same kernels at four lanes
// under its own names (fft/FftBitReverse.level.cpp).
#include "core/DspLevel.h"

#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseTiles.h"

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspFftLargeTileKernel)(float* data, int64_t n, const int32_t* table)
{
    bitreverse::reverseInPlace(data, n, table);
    simd::endWideCode();
}

void DSP_LEVEL_FN(DspFftLargeTileKernelCopy)(const float* src, float* dst, int64_t n,
                                             const int32_t* table)
{
    bitreverse::reverseCopy<simd::VecF>(src, dst, n, table);
    simd::endWideCode();
}
} // namespace dsp::DSP_LEVEL_NS
