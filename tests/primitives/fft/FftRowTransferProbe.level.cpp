// The row gather and scatter of each level, for the tests: the level's named routines (split
// groups of four at the SSE4.2 level, of eight at the others, the split width of their
// large-order transforms). The APX level gathers with the AVX-512 routine.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include <cstdint>

#include "fft/FftBitReverse.h"

namespace dsp::DSP_LEVEL_NS
{
void fftRowGatherProbe(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols)
{
#if DSP_LEVEL == 3
    avx512::DspFftGatherRows_Avx512(src, dst, stride, rows, cols);
#else
    DSP_LEVEL_FN(DspFftGatherRows)(src, dst, stride, rows, cols);
#endif
}
void fftRowScatterProbe(float* dst, const float* src, int64_t stride, int64_t rows, int64_t cols,
                        int32_t interleave)
{
    DSP_LEVEL_FN(DspFftScatterRows)(dst, src, stride, rows, cols, interleave);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftRowGatherProbe);
DSP_LEVEL_EXPORT_LOCAL(fftRowScatterProbe);
