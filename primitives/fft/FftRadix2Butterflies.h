// The radix-2 butterflies of the twiddle passes on interleaved complex values, written once for
// the AVX2, AVX-512 and APX levels. A step takes two neighbouring butterfly positions as one
// 128-bit row of two interleaved complex values, and every level runs the same 128-bit operations,
// so the levels give the same bits. Per-level header (levels 1 to 3): include core/DspLevel.h
// first.
//
// Each part of the product t = W y rounds one of its two products on its own and adds the other
// with a fused multiply-add. Which one is rounded first is fixed per quarter and direction (with
// w = (c, s) the table entry and y = (yr, yi)):
//
//   forward, first quarter   W = w        t = (c yr - s yi, s yr + c yi)   s yi, c yi rounded
//   forward, second quarter  W = -i w     t = (c yi + s yr, s yi - c yr)   s yr, c yr rounded
//   inverse, first quarter   W = conj w   t = (s yi + c yr, c yi - s yr)   c yr, s yr rounded
//   inverse, second quarter  W = i conj w t = (s yr - c yi, c yr + s yi)   c yi, s yi rounded
//
// The steps run on vector lanes: written as scalar complex products, the compiler would contract
// them into alternating fused forms of its own choosing.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftRadix2Butterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::radix2
{
// t = W y for two positions, w holding their two table entries. The fused factor is w forward and
// (s, c) inverse; the rounded products take the other arrangement of w and the other part of y.
template <int kSigma, bool kSecondQuarter> inline simd::F4 twiddleProduct(simd::F4 w, simd::F4 y)
{
    using simd::F4;
    const F4 fused = kSigma < 0 ? w : simd::swapPairs(w);
    const F4 rounded = kSigma < 0 ? simd::swapPairs(w) : w;
    if constexpr ((kSigma < 0) != kSecondQuarter)
        return simd::fmaddsub(fused, simd::dupEven(y), simd::mul(rounded, simd::dupOdd(y)));
    else
        return simd::fmsubadd(fused, simd::dupOdd(y), simd::mul(rounded, simd::dupEven(y)));
}

// The table entries of positions p and p + 1 of a stage that reads every stride-th entry.
inline simd::F4 twiddlePair(const float* twiddles, int64_t p, int64_t stride)
{
    return simd::loadTwoHigh(simd::loadTwo(twiddles + 2 * p * stride),
                             twiddles + 2 * (p + 1) * stride);
}

// x + t to the first two points, x - t to the second two.
template <int kSigma, bool kSecondQuarter>
inline void butterflies(float* first, float* second, simd::F4 w)
{
    using simd::F4;
    const F4 x = simd::loadu<F4>(first);
    const F4 t = twiddleProduct<kSigma, kSecondQuarter>(w, simd::loadu<F4>(second));
    simd::storeu(first, simd::add(x, t));
    simd::storeu(second, simd::sub(x, t));
}

// The positions p0 .. p0 + count - 1 of one group of span points, first in its first quarter
// (points p and p + span / 2), then in its second (p + span / 4 and p + 3 span / 4).
template <int kSigma>
inline void chunkOfGroup(float* group, int64_t span, const float* twiddles, int64_t stride,
                         int64_t p0, int64_t count)
{
    const int64_t half = span / 2, quarter = span / 4;
    for (int64_t p = p0; p < p0 + count; p += 2)
        butterflies<kSigma, false>(group + 2 * p, group + 2 * (p + half),
                                   twiddlePair(twiddles, p, stride));
    for (int64_t p = p0; p < p0 + count; p += 2)
        butterflies<kSigma, true>(group + 2 * (quarter + p), group + 2 * (quarter + half + p),
                                  twiddlePair(twiddles, p, stride));
}
} // namespace dsp::DSP_LEVEL_NS::fft::radix2

DSP_LEVEL_WARNINGS_END
