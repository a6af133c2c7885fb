// In-place scaling of double arrays: DspMulScalarDoubleInPlace, and DspDivScalarDoubleInPlace,
// which multiplies by the reciprocal of its divisor.
#include <cstring>

#include "core/DspLevel.h"

#include "core/DoubleMapLoop.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/simd/Simd.h"
#include "extra/ExtraKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

inline uint64_t exponentField(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return (bits >> 52) & 0x7ff;
}

// Whether value is finite while 1 / value is not a normal number (zero, denormal or infinite):
// |value| above 2^1022 or below about 5.6e-309.
inline bool reciprocalLeavesNormalRange(double value)
{
    const uint64_t reciprocal = exponentField(1.0 / value);
    return exponentField(value) != 0x7ff && (reciprocal == 0 || reciprocal == 0x7ff);
}
} // namespace

DspStatus DSP_LEVEL_FN(DspMulScalarDoubleInPlace)(double value, double* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (value == 1.0) return DspOk;
    if (value == 0.0) return DSP_LEVEL_FN(DspZeroDouble)(srcDst, len);
    const VecD factor = set1<VecD>(value);
    mapDoubles(srcDst, srcDst, len, [factor](VecD x) { return mul(x, factor); });
    return DspOk;
}

// A divisor whose reciprocal is not a normal number divides every element: x * (1 / value) would
// be infinite or lose its low bits. Every other divisor, infinities and NaN included, multiplies
// by the rounded reciprocal.
DspStatus DSP_LEVEL_FN(DspDivScalarDoubleInPlace)(double value, double* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (value == 0.0) return DspErrZeroDivisor;
    if (reciprocalLeavesNormalRange(value))
    {
        const VecD divisor = set1<VecD>(value);
        mapDoubles(srcDst, srcDst, len, [divisor](VecD x) { return div(x, divisor); });
        return DspOk;
    }
    return DSP_LEVEL_FN(DspMulScalarDoubleInPlace)(1.0 / value, srcDst, len);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspMulScalarDoubleInPlace);
