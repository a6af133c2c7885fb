// The SSE4.2 level's medium complex transforms.
#include "core/DspLevel.h"

#if DSP_LEVEL == 0
#include "fft/FftMedium.h"

namespace dsp::DSP_LEVEL_NS
{
void DspFftForwardMedium_Sse42(const float*, float*, int64_t, const float*, const int32_t*, float*)
{
}
void DspFftInverseMedium_Sse42(const float*, float*, int64_t, const float*, const int32_t*, float*)
{
}
void* DspFftMakeRealHalfTwiddles_Sse42(int32_t, const float*, int32_t, void* table)
{
    return table;
}
void* DspFftMakeRealTwiddles_Sse42(int32_t, const float*, int32_t, void* table)
{
    return table;
}
void DspFftRealForwardSplit_Sse42(float*, int64_t, const float*) {}
void DspFftRealInverseMerge_Sse42(const float*, float*, int64_t, const float*) {}
} // namespace dsp::DSP_LEVEL_NS
#endif
