// The complex mixed-radix drivers of levels 2 and 3 (declared in dft/MixedDrivers.h): the driver
// template of dft/MixedDriver.h over the 16-lane butterflies. Their kernels keep every result
// interleaved, so there is no split layout: stage 0 gets the block count of the pass and nothing is
// re-interleaved. Own first stages and twiddle stages by radix, the generic kernels of
// dft/WideGenericKernels.h for every other radix.
#include "core/DspLevel.h"

#include <cassert>

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "dft/ComplexButterflies.h"
#include "dft/MixedDriver.h"
#include "dft/MixedDrivers.h"
#include "dft/MixedDriversWide.h"
#include "dft/MixedFirstKernels.h"
#include "dft/MixedPlanRules.h"
#include "dft/MixedTwiddleKernels.h"
#include "dft/WideGenericKernels.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using mixeddriver::ByRadix;
using mixeddriver::pick;

// Builds the first-stage kernels by radix at compile time, one row per radix in
// DSP_WIDE_FIRST_RADICES; radices with no row keep the value-initialized entry of k{}.
constexpr ByRadix<DspDftFirstStage> firstKernels()
{
    ByRadix<DspDftFirstStage> k{};
    DSP_WIDE_FIRST_RADICES(DSP_MIXED_FIRST_ROW)
    return k;
}
// The same table for twiddle stages, one row per radix in DSP_WIDE_TWIDDLE_RADICES.
constexpr ByRadix<DspDftTwiddleStage> twiddleKernels()
{
    ByRadix<DspDftTwiddleStage> k{};
    DSP_WIDE_TWIDDLE_RADICES(DSP_MIXED_TWIDDLE_ROW)
    return k;
}
// Both tables are constexpr, so the static_asserts below can check them while compiling.
constexpr ByRadix<DspDftFirstStage> kFirst = firstKernels();
constexpr ByRadix<DspDftTwiddleStage> kTwiddle = twiddleKernels();

constexpr const mixedplan::MixedPlanRules& kRules = mixedplan::rulesOfLevel(DSP_LEVEL);
// Adding a radix to the kernel list but not to the planner's rules for this level, or the reverse,
// fails the build here instead of failing at run time.
static_assert(kFirst.served == kRules.firstRadices,
              "a first-stage kernel for every first-stage length the planner serves, and no other");
static_assert(kTwiddle.served == kRules.twiddleRadices,
              "a twiddle kernel for every stage radix the planner serves, and no other");

// The policy MixedDriver is instantiated with. The forward and inverse drivers share it, and
// kForward picks the direction in each hook.
struct WidePolicy
{
    static constexpr bool kQuadSplit = false;

    // Returns the first-stage kernel for this length and direction from kFirst.
    template <bool kForward> static DspDftFirstStage first(int32_t length)
    {
        return pick(kFirst, length, kForward);
    }
    template <bool kForward> static DspDftTwiddleStage twiddle(int32_t radix)
    {
        return pick(kTwiddle, radix, kForward);
    }
    // Runs when the driver has no own first-stage kernel for the length. The ternary selects the
    // direction's function while compiling, because kForward is a template constant.
    template <bool kForward>
    static void firstGeneric(const float* src, int32_t stride, float* dst, int32_t length,
                             int32_t columns, const void* table, float* scratch)
    {
        assert(table && "the planner builds a generic table for every length it sends here");
        (kForward ? DSP_LEVEL_FN(DspDftFirstGenericFwd) : DSP_LEVEL_FN(DspDftFirstGenericInv))(
            src, stride, dst, length, columns, table, scratch);
    }
    template <bool kForward>
    static void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                               const void* table, const float* twiddles, float* scratch)
    {
        // Like the assert above, this check runs only in builds without NDEBUG.
        assert(table && radix % 2 != 0 && "the pair sums need an odd radix and its table");
        (kForward ? DSP_LEVEL_FN(DspDftTwiddleGenericFwd) : DSP_LEVEL_FN(DspDftTwiddleGenericInv))(
            src, dst, radix, subLength, table, twiddles, scratch);
    }
    // Does nothing, since the interleaved layout already needs no re-interleaving.
    static void reinterleave(float*, int32_t) {}
};

using ForwardDriver = mixeddriver::MixedDriver<WidePolicy, true>;
using InverseDriver = mixeddriver::MixedDriver<WidePolicy, false>;
} // namespace

// Each exported entry dereferences spec, so spec must not be null. It then passes straight to the
// driver instantiation for its direction.
void DSP_LEVEL_FN(DspDftMixedForwardDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer)
{
    ForwardDriver::run(*spec, src, dst, buffer);
}

void DSP_LEVEL_FN(DspDftMixedInverseDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer)
{
    InverseDriver::run(*spec, src, dst, buffer);
}

// The recursive entries take the current depth and a float scratch instead of the byte buffer of
// the top-level drivers.
void DSP_LEVEL_FN(DspDftMixedForwardRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch)
{
    ForwardDriver::recurse(*spec, src, dst, depth, scratch);
}

void DSP_LEVEL_FN(DspDftMixedInverseRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch)
{
    InverseDriver::recurse(*spec, src, dst, depth, scratch);
}

const DspDftWideDrivers& DSP_LEVEL_FN(DspDftWideDrivers)()
{
    // A static constexpr table is built while compiling, so the returned reference stays valid for
    // the whole program and needs no start-up initialization.
    static constexpr DspDftWideDrivers kDrivers{
        DSP_LEVEL_FN(DspDftMixedForwardDriver), DSP_LEVEL_FN(DspDftMixedInverseDriver),
        DSP_LEVEL_FN(DspDftMixedForwardRecurse), DSP_LEVEL_FN(DspDftMixedInverseRecurse)};
    return kDrivers;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftWideDrivers, N, N, 2, 3);
