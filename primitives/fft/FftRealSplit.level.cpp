// The SSE4.2 level's real split and merge passes and their two tables: a real transform of N
// points runs as a complex transform of N/2 points between them.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelWarnings.h"
#include "fft/FftMedium.h"
#include "fft/FftMediumPlan.h"
#include "fft/FftRealSplitPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::realsplit::kBlockedHalfLength;
using fft::realsplit::kFinePairs;

// Entry m of a run in table order serves k = m + 2 for even m and k = m for odd m (pairs swapped).
int64_t swappedPair(int64_t m)
{
    return m % 2 == 0 ? m + 2 : m;
}

// Writes one table; entry(k) gives the pair of floats for k (split or merge values).
template <class Entry> void* writeTable(int32_t order, float* out, Entry entry)
{
    const int64_t n = int64_t{1} << order, quarter = n / 4;
    int64_t count = quarter;
    if (n / 2 >= kBlockedHalfLength)
    {
        // Blocked: the fine twiddles W^r, r = 1 .. 1024 (pairs swapped), then the coarse ones
        // W^(1024 j) in natural order.
        count = kFinePairs + n / (4 * kFinePairs);
        for (int64_t m = 0; m < kFinePairs; ++m) entry.twiddle(swappedPair(m), out + 2 * m);
        for (int64_t j = 0; j < n / (4 * kFinePairs); ++j)
            entry.twiddle(kFinePairs * j, out + 2 * (kFinePairs + j));
    }
    else
        for (int64_t m = 0; m < quarter; ++m) entry.unblocked(swappedPair(m), out + 2 * m);
    return alignUp(out + 2 * count);
}

// The sine of 2 pi j / N read from a quarter-wave table of a finer or equal order.
struct SineReader
{
    const float* table;
    int shift;
    int64_t quarter;
    float sin(int64_t j) const { return table[j << shift]; }
    float cos(int64_t j) const { return table[(quarter - j) << shift]; }
    // W^k = (cos, -sin).
    void twiddle(int64_t k, float* out) const
    {
        out[0] = cos(k);
        out[1] = -sin(k);
    }
};

SineReader reader(int32_t order, const float* sineTable, int32_t sineOrder)
{
    return {sineTable, sineOrder - order, (int64_t{1} << order) / 4};
}

template <fft::realsplit::Pass kPass>
void runPass(const float* src, float* dst, int64_t m, const float* table)
{
    const bool aligned =
        ((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 15) == 0;
    if (aligned)
        fft::realsplit::wholePass<kPass, true>(src, dst, m, table);
    else
        fft::realsplit::wholePass<kPass, false>(src, dst, m, table);
}
} // namespace

void* DspFftMakeRealHalfTwiddles_Sse42(int32_t order, const float* sineTable, int32_t sineOrder,
                                       void* table)
{
    struct SplitEntry : SineReader
    {
        // (cos/2, 1/2 - sin/2), the second formed in double precision from the float sine.
        void unblocked(int64_t k, float* out) const
        {
            out[0] = 0.5f * cos(k);
            out[1] = static_cast<float>(0.5 - 0.5 * static_cast<double>(sin(k)));
        }
    };
    return writeTable(order, static_cast<float*>(table),
                      SplitEntry{reader(order, sineTable, sineOrder)});
}

void* DspFftMakeRealTwiddles_Sse42(int32_t order, const float* sineTable, int32_t sineOrder,
                                   void* table)
{
    struct MergeEntry : SineReader
    {
        void unblocked(int64_t k, float* out) const { twiddle(k, out); }
    };
    return writeTable(order, static_cast<float*>(table),
                      MergeEntry{reader(order, sineTable, sineOrder)});
}

void DspFftRealForwardSplit_Sse42(float* buffer, int64_t m, const float* splitTable)
{
    if (m <= 0) return;
    runPass<fft::realsplit::Pass::split>(buffer, buffer, m, splitTable);
}

void DspFftRealInverseMerge_Sse42(const float* src, float* dst, int64_t m, const float* mergeTable)
{
    if (m <= 0) return;
    runPass<fft::realsplit::Pass::merge>(src, dst, m, mergeTable);
}
DSP_LEVEL_WARNINGS_END
} // namespace dsp::DSP_LEVEL_NS
