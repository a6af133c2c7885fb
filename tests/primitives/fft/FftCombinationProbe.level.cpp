// This level's copies of the large-order combination (its twiddle table and the passes over one
// gathered column chunk), at 4 lanes and (from level 1) at 8, for the test that compares every
// width and level bit for bit (FftCombinationWidthTest.cpp).
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include <cstdint>

#include "fft/FftCombinationPasses.h"
#include "fft/FftCombinationTwiddles.h"
#include "fft/FftLargeOrderSplit.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
template <int kLanes, class V>
void combineFirstChunk(float* points, int32_t order, const float* sine, int32_t sineOrder,
                       float* table, float* work, int sigma)
{
    const int32_t split = fftLargeOrderSplit(order).split;
    const int64_t count = kFftCombinationColumns << split;
    fft::writeCombinationTwiddles<kLanes>(order, split, sine, sineOrder, table);
    // Interleaved points into split blocks of kLanes, and back after the passes.
    for (int64_t p = 0; p < count; ++p)
    {
        float* block = work + 2 * kLanes * (p / kLanes);
        block[p % kLanes] = points[2 * p];
        block[kLanes + p % kLanes] = points[2 * p + 1];
    }
    if (sigma < 0)
        fft::combination::combineChunk<-1, fft::TwiddleForm::A, V>(work, split, table);
    else
        fft::combination::combineChunk<1, fft::TwiddleForm::A, V>(work, split, table);
    for (int64_t p = 0; p < count; ++p)
    {
        const float* block = work + 2 * kLanes * (p / kLanes);
        points[2 * p] = block[p % kLanes];
        points[2 * p + 1] = block[kLanes + p % kLanes];
    }
}
} // namespace

// The combination of the first column chunk of a transform of 2^order points: points holds the
// chunk's rows (2^split rows of 64 interleaved points) and receives the result; table (4 2^order
// bytes) and work (the chunk) are 64-byte aligned scratch. False when this level has no vectors
// of `lanes` floats.
bool combinationProbe(float* points, int32_t order, const float* sine, int32_t sineOrder,
                      float* table, float* work, int sigma, int lanes)
{
    if (lanes == 4)
    {
        combineFirstChunk<4, simd::F4>(points, order, sine, sineOrder, table, work, sigma);
        return true;
    }
#if DSP_LEVEL >= 1
    if (lanes == 8)
    {
        combineFirstChunk<8, simd::F8>(points, order, sine, sineOrder, table, work, sigma);
        return true;
    }
#endif
    return false;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(combinationProbe);
