// The APX level's moves between the packed and paired real layouts, as routines of their own (the
// other levels' entries make the same moves inline). Built at level 3 only.
#include "core/DspLevel.h"

#include "fft/FftRealLayoutMoves.h"
#include "fft/FftRealSplit.h"

namespace dsp::DSP_LEVEL_NS
{
void DspFftRealPackedToPaired_Apx(const float* src, float* dst, int32_t n)
{
    fft::packedToPaired(src, dst, n);
}

void DspFftRealPairedToPacked_Apx(float* buffer, int32_t n)
{
    fft::pairedToPacked(buffer, n);
}
} // namespace dsp::DSP_LEVEL_NS
