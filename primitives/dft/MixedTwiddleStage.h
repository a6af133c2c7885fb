// The twiddle stage of the mixed-radix complex transform at the 16-lane levels (2 and 3): one frame
// over the radix templates of dft/WideRadixButterflies.h, for every radix and both directions.
// Per-level header (levels 2 and 3): include core/DspLevel.h first.
//
// A stage of radix R and sub-length d joins, in each of `count` consecutive blocks of R d values,
// the R sub-transforms of length d: at every position j the values x_m = block[m d + j] are turned
// by the stage twiddles (x_m w(m, j), or x_m conj(w(m, j)) inverse; x_0 as it is), transformed by
// the R-point DFT of the direction and written to block[k d + j]. Nothing is scaled.
//
// Twiddles: groups of eight positions, each R - 1 runs of eight values (input 1's run first), the
// groups one after another; the last group is read whole, so the table holds ceil(d / 8) groups.
// The stored value is the forward twiddle exp(-2 pi i m j / (R d)) for both directions.
//
// Walk: positions eight a vector (radix 2: sixteen a step while sixteen remain, then eight); the
// twiddles of a step are loaded and split once, then every block runs the step (for count 1 this
// is the plain walk over the groups). From d = 128 on, the blocks instead run one after another,
// each a walk of its own (see kBlockByBlockFrom). The positions past the last whole group run with
// loads and stores masked to them (masked lanes read zero; the twiddle group is read whole).
// Where d is a multiple of 8 and both buffers are 64-byte aligned, the aligned walk has no masked
// group. Every path runs the same operations on every value, so the aligned and general walks, in
// place and out of place, one call of `count` blocks and `count` calls of one block all give the
// same bits.
//
// In place (src == dst) works because a step reads all R inputs of its positions before it writes;
// partly overlapping buffers are not allowed. d <= 0 or count <= 0 writes nothing. Nothing is
// checked, nothing allocated; the frame reads the R - 1 twiddle runs of ceil(d / 8) groups and
// count R d values of src, and writes exactly count R d values of dst.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MixedTwiddleStage.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/WideRadixButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::dft
{
namespace twiddlestage
{
using V = simd::F16;
using C = fft::Pairs<V>;

constexpr int kPositions = 8; // complex values a vector
constexpr int kFloats = 16;   // floats a vector

// The split twiddles of kGroups consecutive groups of radix R: run m - 1 of group q at
// w + kFloats ((R - 1) q + m - 1).
template <int R, int kSigma, int kGroups> struct StepTwiddles
{
    SplitTwiddle<V> t[kGroups][R - 1];

    DSP_FFT_INLINE explicit StepTwiddles(const float* w)
    {
        for (int q = 0; q < kGroups; ++q)
        {
            DSP_PRIME_UNROLL
            for (int m = 0; m < R - 1; ++m)
                t[q][m] = splitTwiddle<kSigma>(simd::loadu<V>(w + kFloats * ((R - 1) * q + m)));
        }
    }
};

// A row's vector at p: whole (aligned or not) or its first `lanes` floats.
template <bool kAligned, bool kMasked> DSP_FFT_INLINE V loadRow(const float* p, int lanes)
{
    if constexpr (kMasked)
        return simd::loadPartial<V>(p, lanes);
    else
        return simd::loadRow<kAligned, V>(p);
}
template <bool kAligned, bool kMasked> DSP_FFT_INLINE void storeRow(float* p, V v, int lanes)
{
    if constexpr (kMasked)
        simd::storePartial(p, v, lanes);
    else
        simd::storeRow<kAligned>(p, v);
}

// One group of one block: the R rows d values apart at x, turned, transformed and stored at y.
template <int R, int kSigma, bool kAligned, bool kMasked>
DSP_FFT_INLINE void group(const float* x, float* y, int64_t d, const SplitTwiddle<V>* t, int lanes)
{
    C a[R], z[R];
    a[0] = {loadRow<kAligned, kMasked>(x, lanes)};
    DSP_PRIME_UNROLL
    for (int m = 1; m < R; ++m)
        a[m] = fft::twiddle<fft::TwiddleForm::B>(
            C{loadRow<kAligned, kMasked>(x + 2 * m * d, lanes)}, t[m - 1].kappa, t[m - 1].tau);
    wideRadixDft<R, kSigma>(a, z);
    DSP_PRIME_UNROLL
    for (int m = 0; m < R; ++m) storeRow<kAligned, kMasked>(y + 2 * m * d, z[m].v, lanes);
}

// kGroups groups from position offset k (floats 2 k) in every block: twiddles once, blocks inner.
template <int R, int kSigma, bool kAligned, bool kMasked, int kGroups>
DSP_FFT_INLINE void step(const float* src, float* dst, int64_t d, int32_t count, const float* w,
                         int lanes)
{
    const StepTwiddles<R, kSigma, kGroups> tw(w);
    const int64_t blockFloats = 2 * R * d;
    for (int32_t b = 0; b < count; ++b)
        for (int q = 0; q < kGroups; ++q)
            group<R, kSigma, kAligned, kMasked>(src + b * blockFloats + kFloats * q,
                                                dst + b * blockFloats + kFloats * q, d, tw.t[q],
                                                lanes);
}

// From this sub-length on, several blocks run one after another, each walking its groups: the
// rows of one group in every block lie a multiple of the block size apart, which for long blocks
// puts them in the same few cache sets, while the twiddle table is small enough to be read again.
constexpr int64_t kBlockByBlockFrom = 128;

template <int R, int kSigma, bool kAligned>
void walk(const float* src, float* dst, int64_t d, int32_t count, const float* twiddles)
{
    constexpr int kGroups = R == 2 ? 2 : 1;
    constexpr int64_t kGroupFloats = int64_t(kFloats) * (R - 1);
    int64_t k = 0;
    const float* w = twiddles;
    for (; k + kGroups * kPositions <= d; k += kGroups * kPositions, w += kGroups * kGroupFloats)
        step<R, kSigma, kAligned, false, kGroups>(src + 2 * k, dst + 2 * k, d, count, w, kFloats);
    if constexpr (kGroups > 1)
        if (k + kPositions <= d)
        {
            step<R, kSigma, kAligned, false, 1>(src + 2 * k, dst + 2 * k, d, count, w, kFloats);
            k += kPositions;
            w += kGroupFloats;
        }
    if constexpr (!kAligned)
        if (k < d)
            step<R, kSigma, false, true, 1>(src + 2 * k, dst + 2 * k, d, count, w,
                                            int(2 * (d - k)));
}
} // namespace twiddlestage

// The stage of radix R in direction kSigma (+1 inverse, -1 forward) over count blocks.
template <int R, int kSigma>
void mixedTwiddleStage(const float* src, float* dst, int32_t subLength, int32_t count,
                       const float* twiddles)
{
    if (subLength <= 0 || count <= 0) return;
    const bool aligned =
        subLength % twiddlestage::kPositions == 0 &&
        (reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) % 64 == 0;
    const auto walk =
        aligned ? twiddlestage::walk<R, kSigma, true> : twiddlestage::walk<R, kSigma, false>;
    if (count == 1 || subLength < twiddlestage::kBlockByBlockFrom)
    {
        walk(src, dst, subLength, count, twiddles);
        return;
    }
    const int64_t blockFloats = 2 * int64_t(R) * subLength;
    for (int32_t b = 0; b < count; ++b)
        walk(src + b * blockFloats, dst + b * blockFloats, subLength, 1, twiddles);
}
} // namespace dsp::DSP_LEVEL_NS::dft

DSP_LEVEL_WARNINGS_END
