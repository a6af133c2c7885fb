// The passes that combine the rows of one level of the large-order transform: after the rows'
// own transforms, each column chunk of 64 points of all 2^split rows is gathered into the work
// buffer and combined there by radix-8 and radix-4 passes; the last pass is always a radix 4 over
// the whole chunk, which derives the twiddles of its second half from those of its first.
//
//   split 4: radix 4 (rows of 64 points), last radix 4 (rows of 256)
//   split 8: radix 8 (64), radix 8 (512), last radix 4 (4096)
#pragma once

#include <cstdint>

namespace dsp
{
// The column chunk: every level combines its rows 64 points at a time.
constexpr int64_t kFftCombinationColumns = 64;

struct FftCombinationPass
{
    int32_t radix;     // 4 or 8
    int64_t rowLength; // l: points of each row the pass combines
    int64_t groups;    // h: groups of radix rows, which share the pass's twiddles
    bool last;         // the last radix 4: one group, twiddles for its first half only
};

// The passes of a level of 2^split rows, in order (at most three).
struct FftCombinationPlan
{
    FftCombinationPass passes[3];
    int32_t count;
};

constexpr FftCombinationPlan fftCombinationPlan(int32_t split)
{
    FftCombinationPlan plan{};
    int64_t rowLength = kFftCombinationColumns, groups = int64_t{1} << split;
    for (int32_t done = 0; done < split;)
    {
        // Radix 4 when the bits left are 2, 4 or 6 (so radix 8 never leaves a single bit).
        const int32_t left = split - done;
        const int32_t radixLog2 = left == 2 || left == 4 || left == 6 ? 2 : 3;
        groups >>= radixLog2;
        plan.passes[plan.count++] = {1 << radixLog2, rowLength, groups, groups == 1};
        rowLength <<= radixLog2;
        done += radixLog2;
    }
    return plan;
}

// The twiddles (complex values) one pass reads for one column chunk: radix - 1 per position, or 2
// per position of the first half for the last pass.
constexpr int64_t fftCombinationTwiddles(const FftCombinationPass& pass)
{
    return pass.last ? pass.rowLength : (pass.radix - 1) * pass.rowLength;
}

static_assert(fftCombinationPlan(4).count == 2 && fftCombinationPlan(4).passes[1].last &&
              fftCombinationPlan(4).passes[1].rowLength == 256);
static_assert(fftCombinationPlan(8).count == 3 && fftCombinationPlan(8).passes[0].radix == 8 &&
              fftCombinationPlan(8).passes[1].radix == 8 && fftCombinationPlan(8).passes[2].last &&
              fftCombinationPlan(8).passes[2].rowLength == 4096);
} // namespace dsp
