// The complex mixed-radix drivers of level 1 (declared in dft/MixedDrivers.h): the driver template
// of dft/MixedDriver.h over this level's butterflies. Built at level 1 only: the kernels keep
// groups of four values split into real and imaginary parts between stages, a layout only the
// 8-lane kernels use.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/ComplexButterflies.h"
#include "dft/MixedDriver.h"
#include "dft/MixedDrivers.h"
#include "dft/MixedGenericKernels.h"
#include "dft/MixedPlanRules.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using mixeddriver::ByRadix;
using mixeddriver::pick;

constexpr ByRadix<DspDftFirstStage> firstKernels()
{
    ByRadix<DspDftFirstStage> k{};
    // Radix 2 has one first-stage kernel for both directions. The served set is assigned here, and
    // the row macros then OR in the other radices.
    k.inv[2] = k.fwd[2] = DSP_LEVEL_FN(DspDftFirstRadix2);
    k.served = mixedplan::kBit << 2;
    DSP_COMPLEX_FIRST_RADICES(DSP_MIXED_FIRST_ROW)
    return k;
}
constexpr ByRadix<DspDftTwiddleStage> twiddleKernels()
{
    ByRadix<DspDftTwiddleStage> k{};
    // Radix 2 twiddle kernels are separate per direction, like the other rows.
    DSP_MIXED_TWIDDLE_ROW(2)
    DSP_COMPLEX_TWIDDLE_RADICES(DSP_MIXED_TWIDDLE_ROW)
    return k;
}
// Both tables are built at compile time, so the asserts below can compare them with the planner's
// rule sets.
constexpr ByRadix<DspDftFirstStage> kFirst = firstKernels();
constexpr ByRadix<DspDftTwiddleStage> kTwiddle = twiddleKernels();

// The sets must match exactly, so adding or dropping a kernel row also means changing the
// planner's rules.
static_assert(kFirst.served == mixedplan::kRulesAvx2.firstRadices,
              "a first-stage kernel for every first-stage radix the planner serves, and no other");
static_assert(kTwiddle.served == mixedplan::kRulesAvx2.twiddleRadices,
              "a twiddle kernel for every stage radix the planner serves, and no other");

struct NarrowPolicy
{
    // With this flag set, stageZero gives kernels a block count of 0 when N is a multiple of 4.
    // After a generic stage 0 it runs reinterleave over the destination.
    static constexpr bool kQuadSplit = true;

    // First-stage kernels are looked up by the block length d(L), not by a radix. A length above
    // 16 gets null from pick, so the generic kernel runs.
    template <bool kForward> static DspDftFirstStage first(int32_t length)
    {
        return pick(kFirst, length, kForward);
    }
    template <bool kForward> static DspDftTwiddleStage twiddle(int32_t radix)
    {
        return pick(kTwiddle, radix, kForward);
    }
    // The direction picks the generic kernel at compile time. Note the argument order: length
    // comes before count.
    template <bool kForward>
    static void firstGeneric(const float* src, int32_t stride, float* dst, int32_t length,
                             int32_t count, const void* table, float* scratch)
    {
        (kForward ? DSP_LEVEL_FN(DspDftFirstGenericFwd) : DSP_LEVEL_FN(DspDftFirstGenericInv))(
            src, stride, dst, length, count, table, scratch);
    }
    template <bool kForward>
    static void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                               const void* table, const float* twiddles, float* scratch)
    {
        (kForward ? DSP_LEVEL_FN(DspDftTwiddleGenericFwd) : DSP_LEVEL_FN(DspDftTwiddleGenericInv))(
            src, dst, radix, subLength, table, twiddles, scratch);
    }
    static void reinterleave(float* data, int32_t n)
    {
        DSP_LEVEL_FN(DspDftQuadSplitToInterleaved)(data, n);
    }
};

using ForwardDriver = mixeddriver::MixedDriver<NarrowPolicy, true>;
using InverseDriver = mixeddriver::MixedDriver<NarrowPolicy, false>;

// One group of four values, four real parts then four imaginary parts, as interleaved pairs.
void interleaveGroup(float* p)
{
    // The four real parts come from p and the four imaginary parts from p + 4. The two halves come
    // back as interleaved pairs and are written over the same eight floats.
    simd::F4 lo, hi;
    simd::interleave(simd::loadu<simd::F4>(p), simd::loadu<simd::F4>(p + 4), lo, hi);
    simd::storeu(p, lo);
    simd::storeu(p + 4, hi);
}
} // namespace

void DSP_LEVEL_FN(DspDftMixedForwardDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer)
{
    // spec is dereferenced without a check here, because the entries validate the arguments before
    // calling.
    ForwardDriver::run(*spec, src, dst, buffer);
}

void DSP_LEVEL_FN(DspDftMixedInverseDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer)
{
    InverseDriver::run(*spec, src, dst, buffer);
}

void DSP_LEVEL_FN(DspDftMixedForwardRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch)
{
    // The templated recurse returns without work for a depth outside 1 .. L.
    ForwardDriver::recurse(*spec, src, dst, depth, scratch);
}

void DSP_LEVEL_FN(DspDftMixedInverseRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch)
{
    InverseDriver::recurse(*spec, src, dst, depth, scratch);
}

void DSP_LEVEL_FN(DspDftQuadSplitToInterleaved)(float* data, int32_t n)
{
    int32_t p = 0;
    // Each pass covers eight values, which are 16 floats, as two groups of four. For example, n =
    // 12 makes one pass over floats 0 .. 15.
    for (; p + 8 <= n; p += 8)
    {
        interleaveGroup(data + 2 * p);
        interleaveGroup(data + 2 * p + 8);
    }
    // A multiple of 4 that is not a multiple of 8 leaves one group. For n = 12 that is the group
    // starting at float 16.
    if (n % 8 == 4) interleaveGroup(data + 2 * p);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftMixedForwardDriver, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftMixedInverseDriver, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftMixedForwardRecurse, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftMixedInverseRecurse, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftQuadSplitToInterleaved, N, 1, N, N);
