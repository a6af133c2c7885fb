// The drivers of the odd-length real mixed-radix transform at levels 1 to 3 (declared in
// dft/RealMixedDrivers.h): each routine one instance of the driver template of
// dft/RealMixedDriver.h over this level's real butterflies.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "dft/RealMixedDriver.h"
#include "dft/RealMixedDrivers.h"

namespace dsp::DSP_LEVEL_NS
{
using realdriver::RealMixedDriver;

void DSP_LEVEL_FN(DspDftRealMixedForward)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                          uint8_t* buffer)
{
    RealMixedDriver<true>(*spec).run(src, dst, reinterpret_cast<float*>(buffer));
}

void DSP_LEVEL_FN(DspDftRealMixedInverse)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                          uint8_t* buffer)
{
    RealMixedDriver<false>(*spec).run(src, dst, reinterpret_cast<float*>(buffer));
}

void DSP_LEVEL_FN(DspDftRealMixedForwardRecurse)(const DspDftSpecMixed* spec, const float* src,
                                                 float* dst, int32_t depth, float* work)
{
    RealMixedDriver<true>(*spec).step(depth, src, dst, work);
}

void DSP_LEVEL_FN(DspDftRealMixedInverseRecurse)(const DspDftSpecMixed* spec, float* src,
                                                 float* dst, int32_t depth, float* work)
{
    RealMixedDriver<false>(*spec).step(depth, src, dst, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftRealMixedForward, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealMixedInverse, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealMixedForwardRecurse, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealMixedInverseRecurse, N, 1, 2, 3);
