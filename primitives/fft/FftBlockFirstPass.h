// The first pass of a block kernel: the block already holds its points in bit-reversed order, so
// each run of four neighbouring points j .. j + 3 is the input of one 4-point transform, whose
// outputs become points j .. j + 3 of the split-block layout. Written over the vector type V of 4
// or 8 lanes. Per-level header: include core/DspLevel.h first.
//
// With a, b, c, d the points j .. j + 3 the outputs are (a + b) + (c + d), (a - b) + r(c - d),
// (a + b) - (c + d), (a - b) - r(c - d), r the quarter turn of the direction (-i forward, +i
// inverse): the same operations, in the same order, as the gather pass of the medium transform.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftBlockFirstPass.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftButterflies.h"
#include "fft/FftInterleavedSigns.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::block
{
// A step takes 2W interleaved points (2W / 4 transforms, four vectors x0 .. x3 in memory order)
// and writes their two split blocks of W points at work (aligned to the vector).
template <class V> constexpr int64_t kStepPoints = 2 * simd::kLanes<V>;

// The 4-point transforms of the step, one per complex lane pair: a, b, c, d hold the points j,
// j + 1, j + 2, j + 3 of each transform's run. Returns the outputs k = 0 .. 3 in y[k], lane pairs
// as in a.
template <int kSigma, class V>
DSP_FFT_INLINE void fourPointTransforms(V a, V b, V c, V d, V (&y)[4])
{
    using simd::add;
    using simd::sub;
    const V s = add(a, b), t = sub(a, b), u = add(c, d);
    const V turned = quarterTurn<kSigma>(sub(c, d));
    y[0] = add(s, u);
    y[1] = add(t, turned);
    y[2] = sub(s, u);
    y[3] = sub(t, turned);
}

template <int kSigma, class V> DSP_FFT_INLINE void firstStep(V x0, V x1, V x2, V x3, float* work)
{
    static_assert(simd::kLanes<V> == 4 || simd::kLanes<V> == 8, "4 or 8 lanes");
    using simd::asDouble;
    using simd::asFloat;
    using simd::unpackHi;
    using simd::unpackLo;
    V y[4];
    if constexpr (simd::kLanes<V> == 4)
    {
        // Two transforms: points 0 .. 3 in x0, x1 and points 4 .. 7 in x2, x3.
        fourPointTransforms<kSigma>(asFloat(unpackLo(asDouble(x0), asDouble(x2))),
                                    asFloat(unpackHi(asDouble(x0), asDouble(x2))),
                                    asFloat(unpackLo(asDouble(x1), asDouble(x3))),
                                    asFloat(unpackHi(asDouble(x1), asDouble(x3))), y);
        // Rows: real parts of the first transform's outputs, their imaginary parts, then the
        // second's: its two split blocks.
        simd::transpose4(y[0], y[1], y[2], y[3]);
        for (int k = 0; k < 4; ++k) simd::store(work + 4 * k, y[k]);
    }
#if DSP_LEVEL >= 1
    else
    {
        // Four transforms, one in each of x0 .. x3. Per 128-bit lane, unpacking pairs transforms
        // 0, 1 and 2, 3; the halves then line them up.
        const auto lo01 = unpackLo(asDouble(x0), asDouble(x1)),
                   hi01 = unpackHi(asDouble(x0), asDouble(x1));
        const auto lo23 = unpackLo(asDouble(x2), asDouble(x3)),
                   hi23 = unpackHi(asDouble(x2), asDouble(x3));
        fourPointTransforms<kSigma>(asFloat(simd::pickHalves<0x20>(lo01, lo23)),
                                    asFloat(simd::pickHalves<0x20>(hi01, hi23)),
                                    asFloat(simd::pickHalves<0x31>(lo01, lo23)),
                                    asFloat(simd::pickHalves<0x31>(hi01, hi23)), y);
        // Per 128-bit lane the rows of transforms 0 | 2 and 1 | 3; a split block of 8 points
        // holds transforms 0, 1 and the next one 2, 3.
        simd::transpose4(y[0], y[1], y[2], y[3]);
        simd::store(work, simd::pickHalves<0x20>(y[0], y[2]));
        simd::store(work + 8, simd::pickHalves<0x20>(y[1], y[3]));
        simd::store(work + 16, simd::pickHalves<0x31>(y[0], y[2]));
        simd::store(work + 24, simd::pickHalves<0x31>(y[1], y[3]));
    }
#endif
}

// The pass over the n points of an interleaved block at src (any float alignment) into the work
// area (aligned to the vector; it may be src itself, since each step reads before it writes).
// Fetches the source 256 bytes ahead.
template <int kSigma, class V>
inline void contiguousFirstPass(const float* src, float* work, int64_t n)
{
    constexpr int kW = simd::kLanes<V>;
    for (int64_t j = 0; j < n; j += kStepPoints<V>)
    {
        const float* p = src + 2 * j;
        for (int line = 0; line < 4 * kW; line += 16) simd::prefetch(p + 64 + line);
        firstStep<kSigma>(simd::loadu<V>(p), simd::loadu<V>(p + kW), simd::loadu<V>(p + 2 * kW),
                          simd::loadu<V>(p + 3 * kW), work + 2 * j);
    }
}

// The same pass over a block held as separate real and imaginary arrays: each step pairs W real
// parts with their imaginary parts into the interleaved vectors of the step above.
template <int kSigma, class V>
inline void contiguousFirstPassReIm(const float* re, const float* im, float* work, int64_t n)
{
    constexpr int kW = simd::kLanes<V>;
    for (int64_t j = 0; j < n; j += kStepPoints<V>)
    {
        simd::prefetch(re + j + 64);
        simd::prefetch(im + j + 64);
        V x0, x1, x2, x3;
        simd::interleave(simd::loadu<V>(re + j), simd::loadu<V>(im + j), x0, x1);
        simd::interleave(simd::loadu<V>(re + j + kW), simd::loadu<V>(im + j + kW), x2, x3);
        firstStep<kSigma>(x0, x1, x2, x3, work + 2 * j);
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft::block

DSP_LEVEL_WARNINGS_END
