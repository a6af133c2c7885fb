// The driver of a factorised complex transform: one template over the direction and a level's
// kernel policy, shared by every level that runs mixed-radix plans. Per-level header: include
// core/DspLevel.h first.
//
// The plan (dft/DftTransformRecords.h) holds stages 0 .. L, stage i of radix c(i), sub-length
// d(i), stride t(i) and block count b(i); record L+1 carries the first stage's generic table. The
// driver runs it as a decimation in time: the first-stage butterflies (DFTs of length d(L), read
// through the plan's permutation), then the twiddle stages L down to 0.
//
//   where       in place the work area is the work buffer (N values) and the generic kernels'
//               scratch starts at the first 64-byte boundary behind it; out of place the work
//               area is the destination and the scratch is the work buffer. The first stage reads
//               the source into the work area, every later stage works there in place, and stage
//               0 reads the work area and writes the destination.
//   order       a transform of at most 2000 values runs breadth-first, stage by stage over all
//               its blocks; a longer one is split depth-first into its c(0) sub-transforms, and
//               those again, until a piece of at most 2000 values remains. A plan of one stage
//               runs its first stage once and then stage 0.
//   calls       every loop over blocks or sub-transforms issues its calls eight at a time, then
//               the rest one by one, in natural order.
//   quad-split  at a level whose kernels keep groups of four values as four real parts and four
//               imaginary parts (the policy's kQuadSplit), every result between stages is in that
//               layout when N is a multiple of 4: stage 0 is then asked (block count 0) to write
//               interleaved, and after a generic stage 0 the policy's re-interleave runs.
//
// A level policy supplies, for Forward = true or false:
//   static constexpr bool kQuadSplit;
//   static DspDftFirstStage first<Forward>(int32_t length);   // null: the generic kernel
//   static DspDftTwiddleStage twiddle<Forward>(int32_t radix); // null: the generic kernel
//   static void firstGeneric<Forward>(src, stride, dst, length, count, table, scratch);
//   static void twiddleGeneric<Forward>(src, dst, radix, subLength, table, twiddles, scratch);
//   static void reinterleave(float* data, int32_t n); // read only when kQuadSplit
//
// Nothing here allocates; the recursion is as deep as the plan has stages. A count or radix of 0
// or less in a damaged plan runs nothing.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MixedDriver.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/AlignUp.h"
#include "dft/ComplexButterflies.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedPlanRules.h"

namespace dsp::DSP_LEVEL_NS::mixeddriver
{
// Values of a transform or sub-transform up to which it runs breadth-first.
constexpr int64_t kBreadthFirstLimit = 2000;

// call(k) for k = 0 .. count - 1: eight calls from one value of the counter at a time, then the
// remaining ones; nothing for a count of 0 or less.
template <class Call> inline void inEights(int32_t count, const Call& call)
{
    int32_t k = 0;
    for (; k + 8 <= count; k += 8)
    {
        call(k), call(k + 1), call(k + 2), call(k + 3);
        call(k + 4), call(k + 5), call(k + 6), call(k + 7);
    }
    for (; k < count; ++k) call(k);
}

// Complex element i of an interleaved array.
inline const float* element(const float* p, int64_t i)
{
    return p + 2 * i;
}
inline float* element(float* p, int64_t i)
{
    return p + 2 * i;
}

// A level's stage kernels by radix (index = radix); null where the generic kernel serves. A
// level's driver fills one table of first stages and one of twiddle stages in a constexpr
// function with the row macros below and checks `served` against the planner's rules.
constexpr int kRadixSlots = 17;
template <class Fn> struct ByRadix
{
    Fn inv[kRadixSlots];
    Fn fwd[kRadixSlots];
    mixedplan::RadixSet served; // bit r: radix r has its kernels
};

// The kernel of a radix and direction; null outside the table or where the generic kernel serves.
template <class Fn> Fn pick(const ByRadix<Fn>& k, int32_t radix, bool forward)
{
    if (radix < 0 || radix >= kRadixSlots) return nullptr;
    return forward ? k.fwd[radix] : k.inv[radix];
}
} // namespace dsp::DSP_LEVEL_NS::mixeddriver

// One row of a ByRadix table named k: the level's inverse and forward first-stage (or twiddle)
// kernels of radix r, and r marked as served.
#define DSP_MIXED_FIRST_ROW(r)                                                                     \
    k.inv[r] = DSP_LEVEL_FN(DspDftFirstRadix##r##Inv),                                             \
    k.fwd[r] = DSP_LEVEL_FN(DspDftFirstRadix##r##Fwd), k.served |= mixedplan::kBit << r;
#define DSP_MIXED_TWIDDLE_ROW(r)                                                                   \
    k.inv[r] = DSP_LEVEL_FN(DspDftTwiddleRadix##r##Inv),                                           \
    k.fwd[r] = DSP_LEVEL_FN(DspDftTwiddleRadix##r##Fwd), k.served |= mixedplan::kBit << r;

namespace dsp::DSP_LEVEL_NS::mixeddriver
{

template <class Policy, bool kForward> class MixedDriver
{
public:
    // One transform of N = c(0) d(0) values, src to dst (equal pointers: in place); buffer is the
    // caller's work buffer, aligned to 64.
    static void run(const DspDftSpecMixed& spec, const float* src, float* dst, uint8_t* buffer)
    {
        const int32_t last = spec.lastStage;
        if (last < 0 || last + 1 >= kDspDftMixedStages) return;
        const DspDftMixedStage& top = spec.stages[0];
        const int64_t n = static_cast<int64_t>(top.radix) * top.subLength;
        if (n <= 0) return;
        const bool inPlace = src == dst;
        float* const work = inPlace ? reinterpret_cast<float*>(buffer) : dst;
        float* const scratch = reinterpret_cast<float*>(inPlace ? alignUp(buffer + 8 * n) : buffer);
        const MixedDriver driver{spec, scratch};
        if (last == 0)
        {
            driver.firstBlock(src, work);
        }
        else if (n <= kBreadthFirstLimit)
        {
            driver.firstBlocks(src, work);
            for (int32_t i = last; i >= 1; --i)
                driver.twiddleInPlace(i, work, driver.stage(i).blockCount);
            driver.stageZero(work, dst, top.blockCount);
            return;
        }
        else
        {
            inEights(top.radix,
                     [&](int32_t k)
                     {
                         driver.recurse(element(src, int64_t{k} * top.stride),
                                        element(work, int64_t{k} * top.subLength), 1);
                     });
        }
        driver.stageZero(work, dst, 1);
    }

    // The sub-transform at depth s (1 .. L): c(s) d(s) inputs from src, t(s) apart, into dst
    // (contiguous, in the work area); scratch is the generic kernels' working memory.
    static void recurse(const DspDftSpecMixed& spec, const float* src, float* dst, int32_t depth,
                        float* scratch)
    {
        const int32_t last = spec.lastStage;
        if (depth < 1 || depth > last || last + 1 >= kDspDftMixedStages) return;
        MixedDriver{spec, scratch}.recurse(src, dst, depth);
    }

private:
    MixedDriver(const DspDftSpecMixed& spec, float* scratch)
        : spec_(spec), last_(spec.lastStage), scratch_(scratch)
    {
    }

    const DspDftMixedStage& stage(int32_t i) const { return spec_.stages[i]; }

    void recurse(const float* src, float* dst, int32_t s) const
    {
        const DspDftMixedStage& own = stage(s);
        if (s >= last_)
        {
            firstBlock(src, dst);
        }
        else if (int64_t{own.radix} * own.subLength <= kBreadthFirstLimit)
        {
            firstBlocks(src, dst);
            for (int32_t i = last_; i >= s; --i) twiddleInPlace(i, dst, stage(i).blockCount);
            return;
        }
        else
        {
            inEights(own.radix,
                     [&](int32_t k)
                     {
                         recurse(element(src, int64_t{k} * own.stride),
                                 element(dst, int64_t{k} * own.subLength), s + 1);
                     });
        }
        twiddleInPlace(s, dst, 1);
    }

    // The first stage as one block (a single-stage plan, or the deepest step of the recursion):
    // the generic kernel reads src without the permutation.
    void firstBlock(const float* src, float* out) const
    {
        const DspDftMixedStage& s = stage(last_);
        if (const DspDftFirstStage kernel = Policy::template first<kForward>(s.subLength))
            kernel(src, s.stride, out, s.radix, 1, spec_.permutation);
        else
            firstGeneric(src, out);
    }

    // The first stage over the b(L) blocks of a breadth-first pass.
    void firstBlocks(const float* src, float* out) const
    {
        const DspDftMixedStage& s = stage(last_);
        const int32_t* const perm = spec_.permutation;
        if (const DspDftFirstStage kernel = Policy::template first<kForward>(s.subLength))
            return kernel(src, s.stride, out, s.radix, s.blockCount, perm);
        const int64_t blockValues = int64_t{s.radix} * s.subLength;
        inEights(s.blockCount, [&](int32_t j)
                 { firstGeneric(element(src, perm[j]), element(out, j * blockValues)); });
    }

    void firstGeneric(const float* src, float* out) const
    {
        const DspDftMixedStage& s = stage(last_);
        Policy::template firstGeneric<kForward>(src, s.stride, out, s.subLength, s.radix,
                                                stage(last_ + 1).genericTable, scratch_);
    }

    // Twiddle stage i over `blocks` blocks of data, in place.
    void twiddleInPlace(int32_t i, float* data, int32_t blocks) const
    {
        const DspDftMixedStage& s = stage(i);
        const auto* twiddles = reinterpret_cast<const float*>(s.twiddles);
        if (const DspDftTwiddleStage kernel = Policy::template twiddle<kForward>(s.radix))
            return kernel(data, data, s.subLength, blocks, twiddles);
        const int64_t blockValues = int64_t{s.radix} * s.subLength;
        inEights(blocks,
                 [&](int32_t j)
                 {
                     float* const block = element(data, j * blockValues);
                     Policy::template twiddleGeneric<kForward>(block, block, s.radix, s.subLength,
                                                               s.genericTable, twiddles, scratch_);
                 });
    }

    // Stage 0 of the whole transform, work area to dst; `blocks` is what a kernel of a layout
    // that stays interleaved receives (b(0) in a breadth-first pass, 1 otherwise).
    void stageZero(const float* work, float* dst, int32_t blocks) const
    {
        const DspDftMixedStage& s = stage(0);
        const auto* twiddles = reinterpret_cast<const float*>(s.twiddles);
        const int64_t n = int64_t{s.radix} * s.subLength;
        const bool quadSplit = Policy::kQuadSplit && n % 4 == 0;
        if (const DspDftTwiddleStage kernel = Policy::template twiddle<kForward>(s.radix))
            return kernel(work, dst, s.subLength, quadSplit ? 0 : blocks, twiddles);
        Policy::template twiddleGeneric<kForward>(work, dst, s.radix, s.subLength, s.genericTable,
                                                  twiddles, scratch_);
        if constexpr (Policy::kQuadSplit)
            if (quadSplit) Policy::reinterleave(dst, static_cast<int32_t>(n));
    }

    const DspDftSpecMixed& spec_;
    int32_t last_;
    float* scratch_;
};
} // namespace dsp::DSP_LEVEL_NS::mixeddriver
