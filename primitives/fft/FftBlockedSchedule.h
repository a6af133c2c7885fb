// The cache-blocked pass schedule of the medium and block transforms from 8 lanes up, written once
// over the vector type V (W lanes), the pass plan and the way a pass reads its twiddle table.
// Per-level header: include core/DspLevel.h first.
//
// The passes of the plan run on the work points in a split-block layout of width W. The passes
// whose transforms fit in a block of kBlockPoints points (16 KiB) run block by block: each block
// goes through all of them while it stays in the first-level cache, the twiddle reading starting
// again at the table's first pass for every block. The longer passes then stream over the whole
// array, their twiddles following those of the blocked passes, and the plan's last pass writes the
// result through the caller's output. Arrays of kBlockPoints points or fewer are one block.
//
// The plan's first entry is the pass that turns 4-point transforms into 16-point ones; its data
// walk changes the layout and differs from level to level, so the caller supplies it as the
// opening of each block, together with anything else a block must do first (a first pass that
// runs section by section).
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftBlockedSchedule.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftMediumPasses.h"
#include "fft/FftMediumPlan.h"
#include "fft/FftRadixTwiddles.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::blocked
{
// The points of a cache block: 2048 complex values, 16 KiB.
constexpr int64_t kBlockPoints = 2048;

// The twiddle layout of a schedule: twiddle groups of kGroup lanes, the table blocks of the
// builder of that group width (fft/FftRadixTwiddles.h).
template <int kGroup> struct TwiddleTable
{
    using Rows = medium::GroupedTwiddles<kGroup>;
    // The first float of the block of the pass after `pass`, whose block starts at t.
    static const float* after(const MediumPass& pass, const float* t)
    {
        return t + twiddleBlockFloats<kGroup>(pass);
    }
};

// One twiddled pass of the plan, radix chosen at run time, over n points at work.
template <int kSigma, TwiddleForm kForm, medium::EighthTurn kEighth, class V, class Table,
          class Out>
inline const float* planPass(const MediumPass& pass, float* work, int64_t n, const float* tw,
                             const Out& out)
{
    const int64_t sub = int64_t{1} << (pass.spanLog2 - (pass.radix == 4 ? 2 : 3));
    if (pass.radix == 4)
        return medium::twiddlePass<4, kSigma, kForm, kEighth, V, typename Table::Rows>(work, n, sub,
                                                                                       tw, out);
    return medium::twiddlePass<8, kSigma, kForm, kEighth, V, typename Table::Rows>(work, n, sub, tw,
                                                                                   out);
}

// The schedule, for one direction (kSigma: -1 forward, +1 inverse), twiddle product form and
// eighth-turn constant.
//
// run(work, n, tw, open, last): work holds the n points (a power of two, at least 64; W-lane rows
// at their vector alignment) as 4-point transforms in bit-reversed slot order, or will hold them
// once each block's opening ran; tw is the radix twiddle table of Plan for log2 n.
//   open(first, points, tw) runs the opening of the block of `points` points that starts at work
//     point `first`: at least the pass to 16-point transforms, reading its twiddles at tw (the
//     table's first block) and leaving the block in the split-block layout of width W.
//   last is the output of the plan's last pass (medium::SplitOut, medium::InterleavedOut, or any
//     type with the same put); every other pass writes back into work.
template <int kSigma, TwiddleForm kForm, medium::EighthTurn kEighth, class V, class Plan,
          class Table>
struct BlockedSchedule
{
    template <class Open, class Last>
    static void run(float* work, int64_t n, const float* tw, Open&& open, const Last& last)
    {
        const int order = __builtin_ctzll(static_cast<unsigned long long>(n));
        const Plan plan(order);
        const MediumPass* const opening = plan.begin();
        const MediumPass* const final = plan.end() - 1;
        const int64_t block = n < kBlockPoints ? n : kBlockPoints;

        // The passes after the opening whose transforms fit in a block, the last pass excepted.
        const MediumPass* blockedEnd = opening + 1;
        while (blockedEnd != final && (int64_t{1} << blockedEnd->spanLog2) <= block) ++blockedEnd;

        const float* const blockTables = Table::after(*opening, tw);
        const float* streamed = blockTables;
        for (int64_t first = 0; first < n; first += block)
        {
            open(first, block, tw);
            const float* t = blockTables;
            for (const MediumPass* p = opening + 1; p != blockedEnd; ++p)
                t = pass(*p, work + 2 * first, block, t, medium::SplitOut{});
            streamed = t;
        }
        for (const MediumPass* p = blockedEnd; p != final; ++p)
            streamed = pass(*p, work, n, streamed, medium::SplitOut{});
        pass(*final, work, n, streamed, last);
    }

private:
    template <class Out>
    static const float* pass(const MediumPass& p, float* work, int64_t n, const float* tw,
                             const Out& out)
    {
        return planPass<kSigma, kForm, kEighth, V, Table>(p, work, n, tw, out);
    }
};
} // namespace dsp::DSP_LEVEL_NS::fft::blocked

DSP_LEVEL_WARNINGS_END
