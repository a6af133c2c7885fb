// The real split and merge passes and their two tables at every level: a real transform of N
// points runs as a complex transform of N/2 points between them. One body for the four levels;
// the level picks the vector, the order of the table entries and where the tables are blocked.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelWarnings.h"
#include "fft/FftRealSplit.h"
#include "fft/FftRealSplitPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::realsplit::kFinePairs;
using fft::realsplit::Pass;
using fft::realsplit::TableOrder;

// Levels 0 and 1 keep a run's entries pair-swapped and block their tables from half length 2^20
// (level 0) or 2^18 (level 1, whose plain table would reach 1 GB at order 29); levels 2 and 3 keep
// them in natural order and never block (order 27 at most: 256 MB).
constexpr TableOrder kTableOrder = kLevel <= 1 ? TableOrder::pairSwapped : TableOrder::natural;
constexpr int64_t kBlockedHalfLength = kLevel == 0   ? int64_t{1} << 20
                                       : kLevel == 1 ? int64_t{1} << 18
                                                     : fft::realsplit::kNeverBlocked;

// The k that table entry j serves.
int64_t kOfEntry(int64_t j)
{
    if constexpr (kTableOrder == TableOrder::pairSwapped)
        return j % 2 == 0 ? j + 2 : j;
    else
        return j + 1;
}

// Writes one table; entry(k) gives the pair of floats for k (split or merge values).
template <class Entry> void* writeTable(int32_t order, float* out, Entry entry)
{
    const int64_t n = int64_t{1} << order, quarter = n / 4;
    int64_t count = quarter;
    if (n / 2 >= kBlockedHalfLength)
    {
        // Blocked: the fine twiddles W^r, r = 1 .. 1024 (in table order), then the coarse ones
        // W^(1024 j) in natural order.
        count = kFinePairs + n / (4 * kFinePairs);
        for (int64_t j = 0; j < kFinePairs; ++j) entry.twiddle(kOfEntry(j), out + 2 * j);
        for (int64_t j = 0; j < n / (4 * kFinePairs); ++j)
            entry.twiddle(kFinePairs * j, out + 2 * (kFinePairs + j));
    }
    else
        for (int64_t j = 0; j < quarter; ++j) entry.unblocked(kOfEntry(j), out + 2 * j);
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

// One pass at vector type V over this level's tables.
template <Pass kPass, class V> void runPass(const float* src, float* dst, int64_t m, const float* t)
{
    if (m <= 0) return;
    fft::realsplit::runPass<kPass, V, kTableOrder, kBlockedHalfLength>(src, dst, m, t);
}
} // namespace

void* DSP_LEVEL_FN(DspFftMakeRealHalfTwiddles)(int32_t order, const float* sineTable,
                                               int32_t sineOrder, void* table)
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

void* DSP_LEVEL_FN(DspFftMakeRealTwiddles)(int32_t order, const float* sineTable, int32_t sineOrder,
                                           void* table)
{
    struct MergeEntry : SineReader
    {
        void unblocked(int64_t k, float* out) const { twiddle(k, out); }
    };
    return writeTable(order, static_cast<float*>(table),
                      MergeEntry{reader(order, sineTable, sineOrder)});
}

void DSP_LEVEL_FN(DspFftRealForwardSplit)(float* buffer, int64_t m, const float* splitTable)
{
    runPass<Pass::split, simd::VecF>(buffer, buffer, m, splitTable);
}

void DSP_LEVEL_FN(DspFftRealInverseMerge)(const float* src, float* dst, int64_t m,
                                          const float* mergeTable)
{
    runPass<Pass::merge, simd::VecF>(src, dst, m, mergeTable);
}

#if DSP_LEVEL >= 2
// The large orders at 8 floats a vector, over the same tables and with the same bits: a front run
// starts 8 bytes past a vector boundary, so at 16 floats every one of its loads and stores spans
// two cache lines, at 8 floats every other one.
void DSP_LEVEL_FN(DspFftRealForwardSplitLarge)(float* buffer, int64_t m, const float* splitTable)
{
    runPass<Pass::split, simd::F8>(buffer, buffer, m, splitTable);
}

void DSP_LEVEL_FN(DspFftRealInverseMergeLarge)(const float* src, float* dst, int64_t m,
                                               const float* mergeTable)
{
    runPass<Pass::merge, simd::F8>(src, dst, m, mergeTable);
}
#endif
DSP_LEVEL_WARNINGS_END
} // namespace dsp::DSP_LEVEL_NS
