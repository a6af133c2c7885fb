// The block kernels of the AVX2 level's large-order transform: the 8-lane block transform of
// fft/FftNarrowBlock.h, which the AVX-512 and APX levels build under their own names
// (fft/FftLargeBlocks.level.cpp). Built at the AVX2 level only.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftNarrowBlock.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{

void DSP_LEVEL_FN(DspFftForwardBlockKernel)(float* block, int64_t n, const float* twiddles,
                                            float* work)
{
    fft::narrow::blockTransform<-1>(block, n, twiddles, work);
}
void DSP_LEVEL_FN(DspFftInverseBlockKernel)(float* block, int64_t n, const float* twiddles,
                                            float* work)
{
    fft::narrow::blockTransform<1>(block, n, twiddles, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
