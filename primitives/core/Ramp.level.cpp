// DspRamp: dst[i] = offset + slope x i, by the single-precision running sums of core/RampSums.h,
// so every level writes the same bits.
#include "core/DspLevel.h"
#include "core/RampSums.h"
#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Floats are stored as summed.
struct StoreFloat
{
    static void one(float* dst, float v) { simd::storeElement(dst, v); }
    static void block(float* dst, const simd::F4 v[4])
    {
        for (int k = 0; k < 4; ++k) simd::storeu(dst + 4 * k, v[k]);
    }
};
} // namespace

DspStatus DSP_LEVEL_FN(DspRamp)(float* dst, int32_t len, float offset, float slope)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    ramp::rampSums<StoreFloat>(dst, len, offset, slope);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
