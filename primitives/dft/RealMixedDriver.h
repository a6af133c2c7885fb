// The scheme of the odd-length real mixed-radix transform, one template over the direction; the
// arithmetic is the level's real butterflies (dft/RealButterflies.h). Per-level header: include
// core/DspLevel.h first.
//
// A plan has twiddle stages 0 .. L (record i: radix c, sub-length d, stride t, block count b) and
// an edge stage of radix r = d_L: the forward transform runs the edge first (the length-r real
// DFTs of the samples read through the permutation) and then stages L down to 0; the inverse runs
// stages 0 up to L and then the edge (the length-r real inverse DFTs, written through the
// permutation). Between passes every block of c d floats holds packed half-spectra.
//
// Breadth-first, while a sub-problem holds at most 2000 floats: every pass runs over all b blocks
// of its stage, the passes alternating between two areas A and B, pass 0 reading the source and
// the last pass writing the destination by rule. Depth-first above that: the stage of the
// sub-problem runs on its one block in the sub-problem's own work area, and each of its c children
// is a step of its own, its work area just behind its parent's.
//
// Work buffer of N floats at least 2N + 2g + 32 (g the plan's largest generic radix): the top
// area at 0 .. N - 1, the second breadth-first area or the depth-first areas after it, the
// generic butterflies' scratch after the area in use, raised to 64 bytes (their pair loads are
// aligned). In place with L odd, A cannot be the destination (pass 0 would overwrite the source it
// reads), so A moves behind the primary area and the scratch behind A.
#pragma once

#ifndef DSP_LEVEL_NS
#error "RealMixedDriver.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "core/AlignUp.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedDriver.h"
#include "dft/MixedPlanRules.h"
#include "dft/RealButterflies.h"

namespace dsp::DSP_LEVEL_NS::realdriver
{
// Blocks and children are called eight at a time, then the rest, as the complex driver does.
using mixeddriver::inEights;

// The row of a fixed radix in the butterfly tables; -1 sends the radix to the generic butterflies.
inline int fixedRow(int32_t radix)
{
    switch (radix)
    {
    case 3:
        return 0;
    case 5:
        return 1;
    case 7:
        return 2;
    case 11:
        return 3;
    case 13:
        return 4;
    default:
        return -1;
    }
}
static_assert(kRealButterflyRadices[0] == 3 && kRealButterflyRadices[1] == 5 &&
                  kRealButterflyRadices[2] == 7 && kRealButterflyRadices[3] == 11 &&
                  kRealButterflyRadices[4] == 13,
              "fixedRow follows the rows of the butterfly table");

// The generic butterflies' scratch behind `floats` floats at `area`.
inline float* scratchBehind(float* area, int64_t floats)
{
    return alignUp(area + floats);
}

// The driver of one direction over one plan. Src is what a depth-first step reads its sub-problem
// from: the caller's samples (forward, read only) or a work area it may reuse (inverse).
template <bool kForward> class RealMixedDriver
{
public:
    using Src = std::conditional_t<kForward, const float*, float*>;

    explicit RealMixedDriver(const DspDftSpecMixed& spec)
        : stages_(spec.stages), perm_(spec.permutation), last_(spec.lastStage),
          butterflies_(DSP_LEVEL_FN(DspDftRealButterflies)())
    {
    }

    // The whole transform of N floats, src to dst (the same array allowed).
    void run(const float* src, float* dst, float* buffer) const
    {
        assert(last_ >= 0 && "an odd real plan has no fold that empties it");
        if (last_ < 0) return;
        const int32_t n = stages_[0].radix * stages_[0].subLength;
        float* const second = buffer + n;
        if (n > mixedplan::kBreadthFirstValues || last_ == 0)
        {
            depthFirst(0, src, dst, buffer);
            return;
        }
        // Pass L writes `buffer`; the last pass reads it and writes dst.
        const bool lOdd = last_ % 2 != 0;
        const bool inPlace = src == dst;
        float* const a = !lOdd ? buffer : inPlace ? second : dst;
        float* const b = lOdd ? buffer : dst;
        breadthFirst(0, src, dst, a, b, scratchBehind(lOdd && inPlace ? second : buffer, n));
    }

    // The sub-problem of stage k (1 .. L): see DspDftRealMixed{Forward,Inverse}Recurse. A stage
    // outside the plan runs nothing.
    void step(int32_t k, Src src, float* dst, float* work) const
    {
        if (k < 0 || k > last_) return;
        const int32_t m = stages_[k].radix * stages_[k].subLength;
        if (m > mixedplan::kBreadthFirstValues || k == last_)
        {
            depthFirst(k, src, dst, work);
            return;
        }
        float* const scratch = scratchBehind(work, m);
        if constexpr (kForward)
        {
            // The first area is dst when L - k is odd, so that stage k lands in dst.
            const bool odd = (last_ - k) % 2 != 0;
            breadthFirst(k, src, dst, odd ? dst : work, odd ? work : dst, scratch);
        }
        else
        {
            // The sub-problem's own input is the second area.
            breadthFirst(k, src, dst, work, src, scratch);
        }
    }

private:
    // Passes of a breadth-first run from stage k: the L - k + 1 twiddle stages and the edge.
    int32_t passesFrom(int32_t k) const { return last_ - k + 2; }

    // Pass p (0 .. L - k + 1) of the breadth-first run from stage k, in to out.
    void pass(int32_t k, int32_t p, const float* in, float* out, float* scratch) const
    {
        const int32_t passes = passesFrom(k);
        const bool edgePass = kForward ? p == 0 : p == passes - 1;
        if (edgePass)
        {
            edge(in, out, stages_[last_].blockCount, scratch);
            return;
        }
        const int32_t i = kForward ? last_ + 1 - p : k + p;
        stage(i, in, out, stages_[i].blockCount, scratch);
    }

    // The passes from stage k: pass 0 reads src, pass p writes a (p even) or b (p odd), the last
    // one dst.
    void breadthFirst(int32_t k, const float* src, float* dst, float* a, float* b,
                      float* scratch) const
    {
        const int32_t passes = passesFrom(k);
        const float* in = src;
        for (int32_t p = 0; p < passes; ++p)
        {
            float* const out = p == passes - 1 ? dst : p % 2 == 0 ? a : b;
            pass(k, p, in, out, scratch);
            in = out;
        }
    }

    // The sub-problem of stage k on its one block in work: forward, the children (or the edge at
    // k = L) fill work and stage k turns it into dst; inverse, stage k turns src into work and the
    // children (or the edge) take it apart into dst.
    void depthFirst(int32_t k, const float* src, float* dst, float* work) const
    {
        const DspDftMixedStage& s = stages_[k];
        float* const next = work + int64_t{s.radix} * s.subLength;
        float* const scratch = scratchBehind(next, 0);
        if constexpr (kForward)
        {
            if (k == last_)
                edge(src, work, 1, scratch);
            else
                children(k, src, work, next);
            stage(k, work, dst, 1, scratch);
        }
        else
        {
            stage(k, src, work, 1, scratch);
            if (k == last_)
                edge(work, dst, 1, scratch);
            else
                children(k, dst, work, next);
        }
    }

    // The c children of stage k, each a step of stage k + 1 over its half-spectrum at j d in work
    // and its samples at j t of `samples` (the source forward, the destination inverse); their
    // own work areas start at next.
    template <class Samples>
    void children(int32_t k, Samples samples, float* work, float* next) const
    {
        const DspDftMixedStage& s = stages_[k];
        inEights(s.radix,
                 [&](int32_t j)
                 {
                     const Samples own = samples + int64_t{j} * s.stride;
                     float* const spectrum = work + int64_t{j} * s.subLength;
                     if constexpr (kForward)
                         step(k + 1, own, spectrum, next);
                     else
                         step(k + 1, spectrum, own, next);
                 });
    }

    // Twiddle stage i over `blocks` blocks of c d floats, in to out (never in place).
    void stage(int32_t i, const float* in, float* out, int32_t blocks, float* scratch) const
    {
        const DspDftMixedStage& s = stages_[i];
        const auto* twiddles = reinterpret_cast<const float*>(s.twiddles);
        const int row = fixedRow(s.radix);
        if (row >= 0)
        {
            const auto& fixed = kForward ? butterflies_.twiddleFwd : butterflies_.twiddleInv;
            fixed[row](in, out, s.subLength, blocks, twiddles);
            return;
        }
        const DspDftRealTwiddleGenericFn generic =
            kForward ? butterflies_.twiddleGenericFwd : butterflies_.twiddleGenericInv;
        const int64_t size = int64_t{s.radix} * s.subLength;
        inEights(blocks,
                 [&](int32_t j)
                 {
                     generic(in + j * size, out + j * size, s.radix, s.subLength, s.genericTable,
                             twiddles, scratch);
                 });
    }

    // The edge over `blocks` blocks: radix d_L, stride t_L, count c_L, the strided side (forward
    // in, inverse out) through the permutation.
    void edge(const float* in, float* out, int32_t blocks, float* scratch) const
    {
        const DspDftMixedStage& s = stages_[last_];
        const int32_t r = s.subLength;
        const int row = fixedRow(r);
        if (row >= 0)
        {
            const auto& fixed = kForward ? butterflies_.firstFwd : butterflies_.lastInv;
            fixed[row](in, s.stride, out, s.radix, blocks, perm_);
            return;
        }
        const void* table = stages_[last_ + 1].genericTable;
        const int64_t size = int64_t{r} * s.radix;
        inEights(blocks,
                 [&](int32_t j)
                 {
                     if constexpr (kForward)
                         butterflies_.firstGenericFwd(in + perm_[j], s.stride, out + j * size, r,
                                                      s.radix, table, scratch);
                     else
                         butterflies_.lastGenericInv(in + j * size, s.stride, out + perm_[j], r,
                                                     s.radix, table, scratch);
                 });
    }

    const DspDftMixedStage* stages_;
    const int32_t* perm_;
    int32_t last_;
    const DspDftRealButterflyKernels& butterflies_;
};
} // namespace dsp::DSP_LEVEL_NS::realdriver
