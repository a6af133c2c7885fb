// The real transforms of one and two floats: one routine each for every level and both directions
// (for two floats the forward and the inverse transform are the same sums), built once for the
// baseline processor. The scaled kernels multiply each result once.
#include "fft/FftRealKernelTables.h"

namespace dsp
{
void DspFftRealOrder0Scaled(const float* src, float* dst, float scale)
{
    dst[0] = src[0] * scale;
}
void DspFftRealOrder0(const float* src, float* dst, float)
{
    dst[0] = src[0];
}
void DspFftRealOrder1Scaled(const float* src, float* dst, float scale)
{
    const float x0 = src[0], x1 = src[1];
    dst[0] = (x0 + x1) * scale;
    dst[1] = (x0 - x1) * scale;
}
void DspFftRealOrder1(const float* src, float* dst, float)
{
    const float x0 = src[0], x1 = src[1];
    dst[0] = x0 + x1;
    dst[1] = x0 - x1;
}
} // namespace dsp
