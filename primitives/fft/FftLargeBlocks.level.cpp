// The AVX-512 and APX levels' block transforms and their streamed radix-4 pass: the 8-lane block
// transform of fft/FftNarrowBlock.h, the same body as the AVX2 level's block kernel. Built at
// levels 2 and 3; the AVX2 level names its copy a block kernel
// (fft/FftBlockKernelNarrow.level.cpp).
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftLargeBlocks.h"
#include "fft/FftNarrowBlock.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspFftForwardBlock)(float* data, int64_t n, const float* twiddles, float* work)
{
    fft::narrow::blockTransform<-1>(data, n, twiddles, work);
}
void DSP_LEVEL_FN(DspFftInverseBlock)(float* data, int64_t n, const float* twiddles, float* work)
{
    fft::narrow::blockTransform<1>(data, n, twiddles, work);
}

void DSP_LEVEL_FN(DspFftForwardBlockRadix4Pass)(float* src, float* dst, const float** twiddles,
                                                int32_t stride, int32_t count)
{
    fft::narrow::blockRadix4Pass<-1>(src, dst, twiddles, stride, count);
}
void DSP_LEVEL_FN(DspFftInverseBlockRadix4Pass)(float* src, float* dst, const float** twiddles,
                                                int32_t stride, int32_t count)
{
    fft::narrow::blockRadix4Pass<1>(src, dst, twiddles, stride, count);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
