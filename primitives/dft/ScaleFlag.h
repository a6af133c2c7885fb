// The scale a transform record's head takes from its flag: 1 scales the forward result by 1/N, 2
// the inverse by 1/N, 4 both by 1/sqrt(N) (the root taken in double and rounded once), 8 neither.
// Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ScaleFlag.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
// Writes the scaled directions and the scale of flag into h for N values; false, with h as it
// was, for a flag outside 1, 2, 4 and 8.
inline bool applyScaleFlag(DspFftSpecHeader& h, int64_t n, int32_t flag)
{
    const auto count = static_cast<float>(n);
    switch (flag)
    {
    case 1:
        h.forwardScaled = 1, h.scale = 1.0f / count;
        return true;
    case 2:
        h.inverseScaled = 1, h.scale = 1.0f / count;
        return true;
    case 4:
        h.forwardScaled = h.inverseScaled = 1;
        h.scale = static_cast<float>(1.0 / DSP_LEVEL_FN(DspSqrt)(static_cast<double>(count)));
        return true;
    case 8:
        return true;
    default:
        return false;
    }
}
} // namespace dsp::DSP_LEVEL_NS
