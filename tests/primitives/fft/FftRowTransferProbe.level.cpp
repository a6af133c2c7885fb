// The row gather and scatter of each level, for the tests: the SSE4.2 level's named routines
// (split groups of four), and at the other levels the same templates at eight lanes, the split
// width of their large-order transforms.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include <cstdint>

#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseTiles.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL == 0
void fftRowGatherProbe(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols)
{
    DspFftGatherRows_Sse42(src, dst, stride, rows, cols);
}
void fftRowScatterProbe(float* dst, const float* src, int64_t stride, int64_t rows, int64_t cols,
                        int32_t interleave)
{
    DspFftScatterRows_Sse42(dst, src, stride, rows, cols, interleave);
}
#else
void fftRowGatherProbe(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols)
{
    bitreverse::gatherRows<simd::F8>(src, dst, stride, rows, cols);
    simd::endWideCode();
}
void fftRowScatterProbe(float* dst, const float* src, int64_t stride, int64_t rows, int64_t cols,
                        int32_t interleave)
{
    bitreverse::scatterRows<simd::F8>(dst, src, stride, rows, cols, interleave == 1);
    simd::endWideCode();
}
#endif
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftRowGatherProbe);
DSP_LEVEL_EXPORT_LOCAL(fftRowScatterProbe);
