// Reaching the level-0 FFT record inside caller memory. Per-level header (level 0): include
// core/DspLevel.h first.
#pragma once

#include <cstdint>

#include "core/AlignUp.h"
#include "dsp/Dsp.h"
#include "fft/FftRecordLevel0.h"

namespace dsp::DSP_LEVEL_NS
{
// The four flags: 1 scales the forward transform by 1/N, 2 the inverse, 4 both by 1/sqrt(N), 8
// neither.
inline bool isValidFftFlag(int32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8;
}

inline const DspFftLevel0Record* level0Record(const DspFftSpec* spec)
{
    return reinterpret_cast<const DspFftLevel0Record*>(spec);
}
} // namespace dsp::DSP_LEVEL_NS
