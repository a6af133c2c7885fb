// The split tables and the merge of the even-length real path at levels 1 to 3. The merge runs the
// power-of-two merge's pair steps over the pairs (k, N/2 - k) with the twiddles in natural order;
// its vector steps, its one-value steps and every level give the same bits for a value.
#include "core/DspLevel.h"

#include <cstring>

#include "core/AlignUp.h"
#include "core/DspLevelWarnings.h"
#include "dft/DftRealEven.h"
#include "fft/FftRealSplitPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::realsplit::Pass;
using fft::realsplit::TableOrder;

// The bin that entry 0 serves: level 1's tables start at k = 1, those of levels 2 and 3 at 0.
constexpr int32_t kFirstBin = kLevel == 1 ? 1 : 0;

int32_t entryCount(int32_t n)
{
    return (n + 3) / 4;
}
} // namespace

void* DSP_LEVEL_FN(DspDftMakeRealHalfTwiddles)(int32_t n, const float* tw, void* table)
{
    float* out = alignUp(static_cast<float*>(table));
    const float* in = tw + 2 * kFirstBin;
    for (int32_t j = 0; j < entryCount(n); ++j)
    {
        out[2 * j] = 0.5f * in[2 * j];
        out[2 * j + 1] = static_cast<float>(0.5 + 0.5 * static_cast<double>(in[2 * j + 1]));
    }
    return out + 2 * entryCount(n);
}

void* DSP_LEVEL_FN(DspDftMakeRealTwiddles)(int32_t n, const float* tw, void* table)
{
    float* out = alignUp(static_cast<float*>(table));
    std::memcpy(out, tw + 2 * kFirstBin, sizeof(float) * 2 * static_cast<size_t>(entryCount(n)));
    return out + 2 * entryCount(n);
}

void DSP_LEVEL_FN(DspDftRealInverseMerge)(const float* src, float* dst, int32_t m,
                                          const float* rawTable)
{
    using V = simd::VecF;
    constexpr int64_t kLanes = simd::kLanes<V>, kStepPairs = kLanes; // two vectors of W/2 a step
    const float x0 = src[0], xHalf = src[1];
    // The pairs k = 1 .. (m - 1)/2, their twiddles from k = 1 on.
    const int64_t pairs = (m - 1) / 2, steps = pairs / kStepPairs;
    const float* twiddles = rawTable + 2 * (1 - kFirstBin);
    fft::realsplit::runSteps<Pass::merge, V, TableOrder::natural, false>(
        src, dst, m, 1, steps,
        [twiddles](int64_t step, V& t0, V& t1)
        {
            t0 = simd::loadu<V>(twiddles + 2 * kLanes * step);
            t1 = simd::loadu<V>(twiddles + 2 * kLanes * step + kLanes);
        });
    const int64_t done = kStepPairs * steps;
    fft::realsplit::runSingles<Pass::merge>(src, dst, m, 1 + done, pairs, twiddles + 2 * done);
    // The middle bin of an even m is its own partner: twice its conjugate, no twiddle.
    if (m % 2 == 0)
    {
        const float re = src[m], im = src[m + 1];
        dst[m] = 2.0f * re;
        dst[m + 1] = -2.0f * im;
    }
    dst[0] = x0 + xHalf;
    dst[1] = x0 - xHalf;
}
DSP_LEVEL_WARNINGS_END
} // namespace dsp::DSP_LEVEL_NS
