// The DFT kernels on two float arrays (declared in dft/SplitDft.h): the interleaved kernels'
// arithmetic (dft/GenericPairDft.h, dft/GenericPairAccess.h) with split accesses.
//
//   direct DFT              levels 1 to 3, one body on 128-bit lanes: the interleaved direct DFT
//                           with each value read and written one float per array
//   generic first stage     level 1: one column at a time, split loads, interleaved stores
//   generic twiddle stage   level 1: interleaved columns (column 0 unturned) stored one float per
//                           array, or four columns a lane stored as 8-byte halves
//   radix-2 twiddle stage   level 1: one block, whole vectors per array when both arrays lie on
//                           16 bytes, 8-byte halves otherwise
//
// Every product and every sum is rounded on its own, as in the interleaved twins.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/GenericPairAccess.h"
#include "dft/SplitDft.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;
using Quad = simd::SplitComplex<F4>;
using Policy = pairdft::SeparateRounding;
using SplitIn = pairdft::SplitLine<const float>;
using SplitOut = pairdft::SplitLine<float>;
} // namespace

// Each array is read through a line with an element step of 1, so the direct DFT sees the two
// arrays as one run of complex values. Only direction 1 selects the forward sign; any other value
// gives the inverse.
void DSP_LEVEL_FN(DspDftDirectSplit)(const float* srcRe, const float* srcIm, float* dstRe,
                                     float* dstIm, int32_t n, int32_t direction, const void* table,
                                     float* work)
{
    // An empty or negative length returns before the RootWalk is built, so the table is not
    // touched.
    if (n < 1) return;
    pairdft::directComplex<Policy>(SplitIn{srcRe, srcIm, 1}, SplitOut{dstRe, dstIm, 1}, n,
                                   pairdft::RootWalk(table, n), direction == 1, work);
}

#if DSP_LEVEL == 1
namespace
{
using InterleavedIn = pairdft::InterleavedLine<const float>;
using InterleavedOut = pairdft::InterleavedLine<float>;

// Transform b reads its inputs stride * count elements apart, starting at element b * stride of
// each array. It writes radix interleaved outputs starting at float 2 b radix. For example, with
// stride 1, count 4 and radix 3, transform 1 reads elements 1, 5 and 9 and writes floats 6 to 11.
template <bool kForward>
void firstFromSplit(const float* srcRe, const float* srcIm, int64_t stride, float* dst,
                    int32_t radix, int32_t count, const void* table, float* scratch)
{
    // This returns before the table is wrapped, so a zero radix or count never reads the table or
    // the scratch.
    if (radix < 1 || count <= 0) return;
    const pairdft::RootWalk walk(table, radix);
    // The output signs depend only on the direction, so they are built once and shared by every
    // column.
    const F4 signs = pairdft::outputSigns(kForward);
    const int64_t inStep = stride * count;
    for (int64_t b = 0; b < count; ++b)
    {
        const pairdft::PlainColumn<SplitIn, InterleavedOut> column{
            {srcRe + b * stride, srcIm + b * stride, inStep}, {dst + 2 * b * radix, 2}, radix};
        pairdft::complexColumn<Policy>(column, radix, walk, signs, scratch);
    }
}

// This path is taken when d is not a multiple of 4, so it goes one column at a time. Column k
// starts at float 2k of src with rows d complex values apart, and it writes element k of both
// arrays with the same row step.
template <bool kForward>
void columnsToSplit(const float* src, float* dstRe, float* dstIm, int64_t r, int64_t d,
                    const pairdft::RootWalk& walk, const float* twiddles, float* scratch)
{
    const F4 signs = pairdft::outputSigns(kForward);
    // Column 0 is plain, with no twiddles. Its outputs go to element 0 of each array, d elements
    // apart.
    const pairdft::PlainColumn<InterleavedIn, SplitOut> first{{src, 2 * d}, {dstRe, dstIm, d}, r};
    pairdft::complexColumn<Policy>(first, r, walk, signs, scratch);
    for (int64_t k = 1; k < d; ++k)
    {
        // Column k reads its r twiddles from float 2 k r onward, so the twiddle rows are packed
        // one per column with no gaps.
        const pairdft::TurnedColumn<kForward, InterleavedIn, SplitOut> column{
            {{src + 2 * k, 2 * d}, {dstRe + k, dstIm + k, d}, r}, twiddles + 2 * k * r};
        pairdft::complexColumn<Policy>(column, r, walk, signs, scratch);
    }
}

// Four columns are taken per group. Group g reads interleaved input from float 8g, takes its
// twiddles from float 8 r g, and writes elements 4g to 4g + 3 of both arrays. For example, with d
// = 8 and r = 3, group 1 reads from src + 8 and twiddles + 24 and writes elements 4 to 7.
template <bool kForward>
void groupsToSplit(const float* src, float* dstRe, float* dstIm, int64_t r, int64_t d,
                   const pairdft::RootWalk& walk, const float* twiddles, float* scratch)
{
    for (int64_t g = 0; g < d / 4; ++g)
    {
        const pairdft::TurnedGroup<kForward, true, pairdft::SplitQuads> group{
            src + 8 * g, 2 * d, r, twiddles + 8 * r * g, {dstRe + 4 * g, dstIm + 4 * g, d}};
        pairdft::quadColumns<Policy>(group, r, walk, kForward, scratch);
    }
}

template <bool kForward>
void twiddleToSplit(const float* src, float* dstRe, float* dstIm, int64_t radix, int32_t subLength,
                    const void* table, const float* twiddles, float* scratch)
{
    if (radix < 1 || subLength <= 0) return;
    const pairdft::RootWalk walk(table, radix);
    // The layout choice follows the stage's own input format: groups of four when 4 divides d,
    // interleaved columns otherwise. For example, d = 6 goes column by column, while d = 12 goes
    // as three groups.
    if (subLength % 4 != 0)
        columnsToSplit<kForward>(src, dstRe, dstIm, radix, subLength, walk, twiddles, scratch);
    else
        groupsToSplit<kForward>(src, dstRe, dstIm, radix, subLength, walk, twiddles, scratch);
}

// The interleaved radix-2 stage's group arithmetic on one block; u to element 4 g of the arrays,
// v to element 4 g + d.
template <bool kForward, bool kWholeVectors>
void radix2BlockToSplit(const float* src, float* dstRe, float* dstIm, int64_t d,
                        const float* twiddles)
{
    // The loop runs d / 4 groups and has no tail, so a d that is not a multiple of 4 leaves its
    // last values unwritten.
    for (int64_t g = 0; g < d / 4; ++g)
    {
        Quad u, v;
        pairdft::radix2Group<kForward, true>(src, d, g, twiddles, u, v);
        // Aligned stores are only taken when both array bases lie on 16 bytes. Each offset of 4g
        // or d + 4g floats keeps that alignment because d is a multiple of 4.
        if constexpr (kWholeVectors)
        {
            simd::store(dstRe + 4 * g, u.re);
            simd::store(dstIm + 4 * g, u.im);
            simd::store(dstRe + d + 4 * g, v.re);
            simd::store(dstIm + d + 4 * g, v.im);
        }
        else
        {
            // When either base is off 16 bytes, the values go out through the split-quad writer as
            // 8-byte halves instead of whole-vector stores.
            const pairdft::SplitQuads out{dstRe + 4 * g, dstIm + 4 * g, d};
            out.put(0, u);
            out.put(1, v);
        }
    }
}

template <bool kForward>
void radix2ToSplit(const float* src, float* dstRe, float* dstIm, int64_t halfLength,
                   const float* twiddles)
{
    // Alignment is tested once per call, not once per group, and the result selects the template
    // instance for the whole block.
    if (pairdft::bothOn16(dstRe, dstIm))
        radix2BlockToSplit<kForward, true>(src, dstRe, dstIm, halfLength, twiddles);
    else
        radix2BlockToSplit<kForward, false>(src, dstRe, dstIm, halfLength, twiddles);
}
} // namespace

// Each exported entry point fixes the direction at compile time and forwards every argument
// unchanged.
void DSP_LEVEL_FN(DspDftFirstGenericFromSplitFwd)(const float* srcRe, const float* srcIm,
                                                  int64_t stride, float* dst, int32_t radix,
                                                  int32_t count, const void* table, float* scratch)
{
    firstFromSplit<true>(srcRe, srcIm, stride, dst, radix, count, table, scratch);
}
void DSP_LEVEL_FN(DspDftFirstGenericFromSplitInv)(const float* srcRe, const float* srcIm,
                                                  int64_t stride, float* dst, int32_t radix,
                                                  int32_t count, const void* table, float* scratch)
{
    firstFromSplit<false>(srcRe, srcIm, stride, dst, radix, count, table, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleGenericToSplitFwd)(const float* src, float* dstRe, float* dstIm,
                                                  int64_t radix, int32_t subLength,
                                                  const void* table, const float* twiddles,
                                                  float* scratch)
{
    twiddleToSplit<true>(src, dstRe, dstIm, radix, subLength, table, twiddles, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleGenericToSplitInv)(const float* src, float* dstRe, float* dstIm,
                                                  int64_t radix, int32_t subLength,
                                                  const void* table, const float* twiddles,
                                                  float* scratch)
{
    twiddleToSplit<false>(src, dstRe, dstIm, radix, subLength, table, twiddles, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleRadix2ToSplitFwd)(const float* src, float* dstRe, float* dstIm,
                                                 int64_t halfLength, const float* twiddles)
{
    radix2ToSplit<true>(src, dstRe, dstIm, halfLength, twiddles);
}
void DSP_LEVEL_FN(DspDftTwiddleRadix2ToSplitInv)(const float* src, float* dstRe, float* dstIm,
                                                 int64_t halfLength, const float* twiddles)
{
    radix2ToSplit<false>(src, dstRe, dstIm, halfLength, twiddles);
}
#endif
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftDirectSplit, N, 1, 2, 3);
// The stage kernels are mapped only at level 1, matching the guard that compiles their bodies
// there alone. The direct DFT is mapped at levels 1 to 3.
DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericFromSplitFwd, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericFromSplitInv, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericToSplitFwd, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericToSplitInv, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleRadix2ToSplitFwd, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleRadix2ToSplitInv, N, 1, N, N);
