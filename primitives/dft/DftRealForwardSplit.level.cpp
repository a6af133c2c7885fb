// The even-length real forward split at levels 1 to 3, one body over the level's vector: the pair
// steps of the power-of-two split (fft/FftRealSplitPasses.h) over the pairs (k, n - k), k < n/2,
// with the table entries in natural order. Steps of two vectors from each end while they fill,
// then one vector of W/2 pairs, then one masked vector of the rest; then the middle value and
// value 0. Every value is the same operations wherever it falls, so the levels agree bit for bit.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "dft/DftRealEven.h"
#include "dft/DftRealForwardSplit.h"
#include "fft/FftRealSplitPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::realsplit::Pass;
using fft::realsplit::TableOrder;

constexpr int32_t kFirstBin = kDspDftRealTableFirstBin[kLevel];
} // namespace

void DSP_LEVEL_FN(DspDftRealForwardSplit)(float* data, int32_t n, const float* table)
{
    using V = simd::VecF;
    constexpr int64_t kLanes = simd::kLanes<V>;
    constexpr int kGroup = simd::kLanes<V> / 2; // pairs of one vector from each end
    if (n <= 0) return;
    const float re0 = data[0], im0 = data[1];
    const int64_t m = n, pairs = (m - 1) / 2; // k = 1 .. pairs, each below its partner m - k
    const float* entries = table + 2 * (1 - kFirstBin); // the entry of k = 1
    const int64_t steps = pairs / kLanes;
    fft::realsplit::runSteps<Pass::split, V, TableOrder::natural, false>(
        data, data, m, 1, steps,
        [entries](int64_t step, V& t0, V& t1)
        {
            t0 = simd::loadu<V>(entries + 2 * kLanes * step);
            t1 = simd::loadu<V>(entries + 2 * kLanes * step + kLanes);
        });
    int64_t k = 1 + kLanes * steps;
    if (pairs - k + 1 >= kGroup)
    {
        fft::realsplit::runGroup<Pass::split, V>(data, data, m, k, kGroup, entries + 2 * (k - 1));
        k += kGroup;
    }
    if (k <= pairs)
        fft::realsplit::runGroup<Pass::split, V>(data, data, m, k, static_cast<int>(pairs - k + 1),
                                                 entries + 2 * (k - 1));
    // The middle value of an even n is its own partner: its conjugate.
    if (m % 2 == 0) data[m + 1] = -data[m + 1];
    data[0] = re0 + im0;
    data[1] = re0 - im0;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftRealForwardSplit, N, 1, 2, 3);
