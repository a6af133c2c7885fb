// The square root of every code level: one body, compiled per level.
#include "core/DspLevel.h"

#include <cstdint>
#include <cstring>

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
double DSP_LEVEL_FN(DspSqrtKernel)(double x)
{
    constexpr uint64_t kPositiveInfinity = 0x7FF0000000000000u;
    constexpr uint64_t kNegativeZero = 0x8000000000000000u;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if (bits <= kPositiveInfinity)
        return simd::firstLane(
            simd::sqrtFirst(simd::zero<simd::D2>(), simd::setFirst<simd::D2>(x)));
    if (bits == kNegativeZero) return x;
    if ((bits & ~kNegativeZero) > kPositiveInfinity) return x + x; // quiets a signalling NaN
    // 0 times infinity, computed at run time so that the invalid-operation flag is raised.
    double zero = 0.0;
    asm volatile("" : "+x"(zero));
    return zero * __builtin_inf();
}

double DSP_LEVEL_FN(DspSqrt)(double x)
{
    return DSP_LEVEL_FN(DspSqrtKernel)(x);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspSqrtKernel);
DSP_LEVEL_EXPORT(DspSqrt);
