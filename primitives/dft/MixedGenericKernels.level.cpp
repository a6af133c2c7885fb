// The generic and radix-2 kernels of the AVX2 mixed-radix drivers (declared in
// dft/MixedGenericKernels.h).
//
//   generic first stage     one column at a time through the interleaved column frame of
//                           dft/GenericPairDft.h: pair records of 16 bytes, two chains per sum
//   generic twiddle stage   interleaved data: one column at a time, column 0 unturned, the others'
//                           pairs (m, R - m) turned together in one vector; groups of four values:
//                           four columns a lane pass, one running sum per component
//   radix-2 twiddle stage   one group of four butterflies at a time, split rows in and out, or
//                           interleaved at the store when blocks == 0
//
// Every product and every sum is rounded on its own (no fused steps). Data move with aligned
// accesses when src and dst both lie on 16 bytes and with unaligned ones otherwise, around the same
// arithmetic, so both give the same bits.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/GenericPairAccess.h"
#include "dft/MixedGenericKernels.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;
using Quad = simd::SplitComplex<F4>;
using Policy = pairdft::SeparateRounding;

using pairdft::bothOn16;

// ---- interleaved columns
// -------------------------------------------------------------------------

using In = pairdft::InterleavedLine<const float>;
using Out = pairdft::InterleavedLine<float>;
using PlainColumn = pairdft::PlainColumn<In, Out>;
template <bool kForward> using TurnedColumn = pairdft::TurnedColumn<kForward, In, Out>;

template <bool kForward>
void firstGeneric(const float* src, int32_t stride, float* dst, int32_t length, int32_t columns,
                  const void* table, float* scratch)
{
    if (length < 1 || columns <= 0) return;
    const pairdft::RootWalk walk(table, length);
    const F4 signs = pairdft::outputSigns(kForward);
    const int64_t inStep = 2 * static_cast<int64_t>(stride) * columns;
    for (int32_t j = 0; j < columns; ++j)
    {
        const PlainColumn column{{src + 2 * static_cast<int64_t>(j) * stride, inStep},
                                 {dst + 2 * static_cast<int64_t>(j) * length, 2},
                                 length};
        pairdft::complexColumn<Policy>(column, length, walk, signs, scratch);
    }
}

template <bool kForward>
void twiddleColumns(const float* src, float* dst, int64_t r, int64_t d,
                    const pairdft::RootWalk& walk, const float* twiddles, float* scratch)
{
    const F4 signs = pairdft::outputSigns(kForward);
    const int64_t step = 2 * d;
    pairdft::complexColumn<Policy>(PlainColumn{{src, step}, {dst, step}, r}, r, walk, signs,
                                   scratch);
    for (int64_t k = 1; k < d; ++k)
    {
        const TurnedColumn<kForward> column{{{src + 2 * k, step}, {dst + 2 * k, step}, r},
                                            twiddles + 2 * k * r};
        pairdft::complexColumn<Policy>(column, r, walk, signs, scratch);
    }
}

// ---- groups of four values ----------------------------------------------------------------------

template <bool kForward, bool kAligned>
void twiddleGroups(const float* src, float* dst, int64_t r, int64_t d,
                   const pairdft::RootWalk& walk, const float* twiddles, float* scratch)
{
    for (int64_t g = 0; g < d / 4; ++g)
    {
        const pairdft::TurnedGroup<kForward, kAligned, pairdft::QuadRows<kAligned>> group{
            src + 8 * g, 2 * d, r, twiddles + 8 * r * g, {dst + 8 * g, 2 * d}};
        pairdft::quadColumns<Policy>(group, r, walk, kForward, scratch);
    }
}

template <bool kForward>
void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                    const void* table, const float* twiddles, float* scratch)
{
    if (radix < 1 || subLength <= 0) return;
    const pairdft::RootWalk walk(table, radix);
    if (subLength % 4 != 0)
        twiddleColumns<kForward>(src, dst, radix, subLength, walk, twiddles, scratch);
    else if (bothOn16(src, dst))
        twiddleGroups<kForward, true>(src, dst, radix, subLength, walk, twiddles, scratch);
    else
        twiddleGroups<kForward, false>(src, dst, radix, subLength, walk, twiddles, scratch);
}

// ---- radix 2 ------------------------------------------------------------------------------------

// Blocks of 2 d values in groups of four: X[k] = Y0[k] + W^k Y1[k] and X[k + d] = Y0[k] - W^k Y1[k]
// (conj W^k for the inverse). Each group is read whole before its results are stored.
template <bool kForward, bool kAligned>
void radix2Block(const float* src, float* dst, int64_t d, bool interleave, const float* twiddles)
{
    for (int64_t g = 0; g < d / 4; ++g)
    {
        Quad u, v;
        pairdft::radix2Group<kForward, kAligned>(src, d, g, twiddles, u, v);
        if (interleave)
        {
            simd::storeInterleaved<kAligned>(dst + 8 * g, u);
            simd::storeInterleaved<kAligned>(dst + 2 * d + 8 * g, v);
        }
        else
        {
            simd::storeSplitRows<kAligned>(dst + 8 * g, u);
            simd::storeSplitRows<kAligned>(dst + 2 * d + 8 * g, v);
        }
    }
}

template <bool kForward, bool kAligned>
void radix2Blocks(const float* src, float* dst, int64_t d, int32_t blocks, const float* twiddles)
{
    if (blocks == 0)
    {
        radix2Block<kForward, kAligned>(src, dst, d, true, twiddles);
        return;
    }
    for (int64_t b = 0; b < blocks; ++b)
        radix2Block<kForward, kAligned>(src + 4 * d * b, dst + 4 * d * b, d, false, twiddles);
}

template <bool kForward>
void twiddleRadix2(const float* src, float* dst, int32_t subLength, int32_t blocks,
                   const float* twiddles)
{
    if (blocks < 0) return;
    if (bothOn16(src, dst))
        radix2Blocks<kForward, true>(src, dst, subLength, blocks, twiddles);
    else
        radix2Blocks<kForward, false>(src, dst, subLength, blocks, twiddles);
}
} // namespace

void DSP_LEVEL_FN(DspDftFirstGenericInv)(const float* src, int32_t stride, float* dst,
                                         int32_t length, int32_t columns, const void* table,
                                         float* scratch)
{
    firstGeneric<false>(src, stride, dst, length, columns, table, scratch);
}
void DSP_LEVEL_FN(DspDftFirstGenericFwd)(const float* src, int32_t stride, float* dst,
                                         int32_t length, int32_t columns, const void* table,
                                         float* scratch)
{
    firstGeneric<true>(src, stride, dst, length, columns, table, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleGenericInv)(const float* src, float* dst, int32_t radix,
                                           int32_t subLength, const void* table,
                                           const float* twiddles, float* scratch)
{
    twiddleGeneric<false>(src, dst, radix, subLength, table, twiddles, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleGenericFwd)(const float* src, float* dst, int32_t radix,
                                           int32_t subLength, const void* table,
                                           const float* twiddles, float* scratch)
{
    twiddleGeneric<true>(src, dst, radix, subLength, table, twiddles, scratch);
}
void DSP_LEVEL_FN(DspDftTwiddleRadix2Inv)(const float* src, float* dst, int32_t subLength,
                                          int32_t blocks, const float* twiddles)
{
    twiddleRadix2<false>(src, dst, subLength, blocks, twiddles);
}
void DSP_LEVEL_FN(DspDftTwiddleRadix2Fwd)(const float* src, float* dst, int32_t subLength,
                                          int32_t blocks, const float* twiddles)
{
    twiddleRadix2<true>(src, dst, subLength, blocks, twiddles);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericInv, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericFwd, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericInv, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericFwd, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleRadix2Inv, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleRadix2Fwd, N, 1, N, N);
