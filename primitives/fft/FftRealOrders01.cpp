// The real transforms of one and two floats: one routine each for every level and both directions
// (for two floats the forward and the inverse transform are the same sums), built once for the
// baseline processor. The scaled kernels multiply each result once. The floats may lie at any byte
// address, so each moves as bytes.
#include <cstring>

#include "fft/FftRealKernelTables.h"

namespace dsp
{
namespace
{
float loadFloat(const float* p)
{
    float x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
void storeFloat(float* p, float x)
{
    std::memcpy(p, &x, sizeof x);
}
} // namespace

void DspFftRealOrder0Scaled(const float* src, float* dst, float scale)
{
    storeFloat(dst, loadFloat(src) * scale);
}
void DspFftRealOrder0(const float* src, float* dst, float)
{
    storeFloat(dst, loadFloat(src));
}
void DspFftRealOrder1Scaled(const float* src, float* dst, float scale)
{
    const float x0 = loadFloat(src), x1 = loadFloat(src + 1);
    storeFloat(dst, (x0 + x1) * scale);
    storeFloat(dst + 1, (x0 - x1) * scale);
}
void DspFftRealOrder1(const float* src, float* dst, float)
{
    const float x0 = loadFloat(src), x1 = loadFloat(src + 1);
    storeFloat(dst, x0 + x1);
    storeFloat(dst + 1, x0 - x1);
}
} // namespace dsp
