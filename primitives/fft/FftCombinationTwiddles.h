// The combination twiddle table of one level of the large-order transform (order n, 2^split rows
// of B = 2^(n - split) points), written once over the group width kGroup. Per-level header:
// include core/DspLevel.h first.
//
// Groups in the order the combination reads them: for each column chunk f = 0, 64, .. B - 64, for
// each pass, for each group of kGroup positions k (below l, or l / 2 for the last pass), for each
// twiddle j (1 .. radix - 1, or 1 and 2 for the last pass), kGroup cosines then kGroup negated
// sines of 2 pi j p(k) / M, where M = radix B l / 64 is the length the pass builds and p(k) = f +
// (k mod 64) + B (k div 64) the column of position k. Each value is a sine-table entry with its
// sign flipped where needed (unitPair), never computed.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftCombinationTwiddles.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "fft/FftCombinationPlan.h"
#include "fft/FftRadixTwiddles.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// Writes the table at out from the quarter wave of order sineOrder (at least n); returns the end
// of what it wrote (4 2^n bytes are reserved for it).
template <int kGroup>
float* writeCombinationTwiddles(int32_t n, int32_t split, const float* sineTable, int32_t sineOrder,
                                float* out)
{
    const int64_t turn = int64_t{1} << sineOrder, quarter = turn / 4;
    const int64_t rowPoints = int64_t{1} << (n - split);
    const FftCombinationPlan plan = fftCombinationPlan(split);
    for (int64_t f = 0; f < rowPoints; f += kFftCombinationColumns)
        for (int32_t i = 0; i < plan.count; ++i)
        {
            const FftCombinationPass& pass = plan.passes[i];
            const int64_t length = pass.radix * rowPoints * pass.rowLength / kFftCombinationColumns;
            const int64_t perTurn = turn / length; // table steps per 2 pi / length
            const int64_t positions = pass.last ? pass.rowLength / 2 : pass.rowLength;
            const int twiddles = pass.last ? 2 : pass.radix - 1;
            for (int64_t k0 = 0; k0 < positions; k0 += kGroup)
                for (int j = 1; j <= twiddles; ++j, out += 2 * kGroup)
                    for (int lane = 0; lane < kGroup; ++lane)
                    {
                        const int64_t k = k0 + lane;
                        const int64_t column = f + k % kFftCombinationColumns +
                                               rowPoints * (k / kFftCombinationColumns);
                        unitPair(sineTable, quarter, j * column * perTurn, out[lane],
                                 out[kGroup + lane]);
                    }
        }
    return out;
}
} // namespace dsp::DSP_LEVEL_NS::fft
