// The column passes of the large-order transforms on 8-lane rows: the combination passes of the
// SSE4.2 level (fft/FftCombinationPasses.h) at eight lanes, with the fused twiddle products of the
// narrow schedule. Built at levels 1 to 3.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftColumnPasses.h"
#include "fft/FftCombinationPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr fft::TwiddleForm kForm = fft::TwiddleForm::B;

template <int kSigma> void radix4Pass(float* data, int32_t stride, int32_t count, const float* tw)
{
    if (count == 1)
        fft::combination::lastRadix4Pass<kSigma, kForm, simd::F8>(data, stride, tw);
    else
        fft::combination::radixPass<4, kSigma, kForm, simd::F8>(data, stride, count, tw);
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardColumnRadix4Pass)(float* data, int32_t stride, int32_t count,
                                                 const float* twiddles)
{
    radix4Pass<-1>(data, stride, count, twiddles);
}
void DSP_LEVEL_FN(DspFftInverseColumnRadix4Pass)(float* data, int32_t stride, int32_t count,
                                                 const float* twiddles)
{
    radix4Pass<1>(data, stride, count, twiddles);
}
void DSP_LEVEL_FN(DspFftForwardColumnRadix8Pass)(float* data, int32_t stride, int32_t count,
                                                 const float* twiddles)
{
    fft::combination::radixPass<8, -1, kForm, simd::F8>(data, stride, count, twiddles);
}
void DSP_LEVEL_FN(DspFftInverseColumnRadix8Pass)(float* data, int32_t stride, int32_t count,
                                                 const float* twiddles)
{
    fft::combination::radixPass<8, 1, kForm, simd::F8>(data, stride, count, twiddles);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
