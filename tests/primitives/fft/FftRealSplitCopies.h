// Every level's copy of the real split and merge passes with their table builders, and what the
// tests, the benchmark and the output dump need to know of each: one table, the level column of
// their cases. The Large copies run the 8-float passes of levels 2 and 3 over the same tables.
#pragma once

#include <cstdint>

#include "fft/FftRealSplit.h"

namespace ffttest
{
struct RealSplitCopy
{
    const char* name;
    int level;
    void* (*makeHalf)(int32_t order, const float* sineTable, int32_t sineOrder, void* table);
    void* (*makeRaw)(int32_t order, const float* sineTable, int32_t sineOrder, void* table);
    void (*split)(float* buffer, int64_t m, const float* splitTable);
    void (*merge)(const float* src, float* dst, int64_t m, const float* mergeTable);
    int firstOrder, lastOrder; // the orders it serves (up to 22, as far as the tests go)
    int firstBlockedOrder;     // from here its tables are blocked
    bool pairSwapped;          // a run's entries k + 1, k, k + 3, k + 2, ... (else k, k + 1, ...)
    int vectorValues;          // complex values a vector: its passes need 4 times as many at least
    bool large;                // the 8-float passes of levels 2 and 3 (the level's tables)
    // The smallest order its passes run at: N/2 >= 4 vectorValues.
    int smallestOrder() const
    {
        int order = 1;
        while ((1 << (order - 1)) < 4 * vectorValues) ++order;
        return order;
    }
};

constexpr int kNeverBlocked = 99;

// clang-format off
inline const RealSplitCopy kRealSplitCopies[] = {
    {"Sse42", 0, dsp::sse42::DspFftMakeRealHalfTwiddles_Sse42, dsp::sse42::DspFftMakeRealTwiddles_Sse42,
     dsp::sse42::DspFftRealForwardSplit_Sse42, dsp::sse42::DspFftRealInverseMerge_Sse42, 5, 22, 21, true, 2, false},
    {"Avx2", 1, dsp::avx2::DspFftMakeRealHalfTwiddles_Avx2, dsp::avx2::DspFftMakeRealTwiddles_Avx2,
     dsp::avx2::DspFftRealForwardSplit_Avx2, dsp::avx2::DspFftRealInverseMerge_Avx2, 5, 22, 19, true, 4, false},
    {"Avx512", 2, dsp::avx512::DspFftMakeRealHalfTwiddles_Avx512, dsp::avx512::DspFftMakeRealTwiddles_Avx512,
     dsp::avx512::DspFftRealForwardSplit_Avx512, dsp::avx512::DspFftRealInverseMerge_Avx512, 6, 19, kNeverBlocked, false, 8, false},
    {"Avx512Large", 2, dsp::avx512::DspFftMakeRealHalfTwiddles_Avx512, dsp::avx512::DspFftMakeRealTwiddles_Avx512,
     dsp::avx512::DspFftRealForwardSplitLarge_Avx512, dsp::avx512::DspFftRealInverseMergeLarge_Avx512, 20, 22, kNeverBlocked, false, 4, true},
    {"Apx", 3, dsp::apx::DspFftMakeRealHalfTwiddles_Apx, dsp::apx::DspFftMakeRealTwiddles_Apx,
     dsp::apx::DspFftRealForwardSplit_Apx, dsp::apx::DspFftRealInverseMerge_Apx, 6, 19, kNeverBlocked, false, 8, false},
    {"ApxLarge", 3, dsp::apx::DspFftMakeRealHalfTwiddles_Apx, dsp::apx::DspFftMakeRealTwiddles_Apx,
     dsp::apx::DspFftRealForwardSplitLarge_Apx, dsp::apx::DspFftRealInverseMergeLarge_Apx, 20, 22, kNeverBlocked, false, 4, true},
};
// clang-format on
} // namespace ffttest
