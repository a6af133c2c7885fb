// The split tile transfer of the SSE4.2 level: a tile between split arrays and the quad-split
// layout (fft/FftSwapListReverse.h). Built at level 0 only: no other level has a caller for it.
#include "core/DspLevel.h"

#include "fft/FftBitReverseTiles.h"
#include "fft/FftSwapListReverse.h"

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspFftTileGatherSplit)(const float* re, const float* im, float* tile,
                                         int64_t stride, int32_t rows, int32_t cols)
{
    if (bitreverse::splitRowsAligned(re, im, stride))
        bitreverse::gatherSplitTile<true>(re, im, tile, stride, rows, cols);
    else
        bitreverse::gatherSplitTile<false>(re, im, tile, stride, rows, cols);
}

void DSP_LEVEL_FN(DspFftTileScatterSplit)(float* re, float* im, const float* tile, int64_t stride,
                                          int32_t rows, int32_t cols)
{
    if (bitreverse::splitRowsAligned(re, im, stride))
        bitreverse::scatterSplitTile<true>(re, im, tile, stride, rows, cols);
    else
        bitreverse::scatterSplitTile<false>(re, im, tile, stride, rows, cols);
}
} // namespace dsp::DSP_LEVEL_NS
