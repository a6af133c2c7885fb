// The even-length real forward split at levels 1 to 3, one body over the level's vector: the pair
// steps of the power-of-two split (fft/FftRealSplitPasses.h) over the pairs (k, n - k), k < n/2,
// then the middle value and value 0. Every value is the same operations wherever it falls, so the
// levels agree bit for bit.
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

constexpr int32_t kFirstBin = kDspDftRealTableFirstBin[kLevel];
} // namespace

void DSP_LEVEL_FN(DspDftRealForwardSplit)(float* data, int32_t n, const float* table)
{
    if (n <= 0) return;
    const float re0 = data[0], im0 = data[1];
    const int64_t m = n;
    fft::realsplit::runPairs<Pass::split, simd::VecF>(data, data, m, table + 2 * (1 - kFirstBin));
    // The middle value of an even n is its own partner: its conjugate.
    if (m % 2 == 0) data[m + 1] = -data[m + 1];
    data[0] = re0 + im0;
    data[1] = re0 - im0;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftRealForwardSplit, N, 1, 2, 3);
