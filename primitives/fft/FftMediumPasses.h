// The passes of the medium complex transform, written once over the vector type V (W = its lane
// count), the direction kSigma (+1 inverse, -1 forward), the rounding of the twiddle product
// (kForm, a TwiddleForm: every product rounded at level 0; fused forms from level 1 on) and the
// eighth-turn constant of the radix-8 butterfly. Per-level header: include core/DspLevel.h first.
//
// Between the first and the last pass the points live in the split-block layout of width W: block c
// holds the real parts of points W c .. W c + W - 1, then their imaginary parts, in the same bytes
// as the interleaved form of those points. Every pass works on W values of k at once, real and
// imaginary rows apart, so no butterfly shuffles.
//
// Radix passes find the sub-transforms of each block in bit-reversed slot order and write their
// outputs in natural order; the first pass creates that order by gathering its inputs through the
// bit-reverse table. Twiddle groups hold W values of k: for j = 1 .. radix - 1, a row of cosines
// and a row of negated sines of 2 pi j k / span (the forward values; the inverse uses conjugates).
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftMediumPasses.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftButterflies.h"
#include "fft/FftInterleavedSigns.h"
#include "fft/FftMediumPlan.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::medium
{
template <class V> constexpr int kW = simd::kLanes<V>;

// ---- complex rows -------------------------------------------------------------------------------

// a + r(b) and a - r(b), where r is the quarter turn of the direction (-i forward, +i inverse),
// written as additions of the swapped parts so that no negation is rounded in.
template <int kSigma, class V> inline Cx<V> plusTurn(Cx<V> a, Cx<V> b)
{
    if constexpr (kSigma < 0)
        return {simd::add(a.re, b.im), simd::sub(a.im, b.re)};
    else
        return {simd::sub(a.re, b.im), simd::add(a.im, b.re)};
}
template <int kSigma, class V> inline Cx<V> minusTurn(Cx<V> a, Cx<V> b)
{
    return plusTurn<-kSigma>(a, b);
}

// x W^(jk) forward, x conj(W^(jk)) inverse, rounded as kForm says (see TwiddleForm): A every
// product rounded; B the products by the twiddle's imaginary part rounded first; C the products by
// its real part rounded first, real = fma(-+xi, wi, xr wr), imaginary = fma(+-xr, wi, xi wr).
template <int kSigma, TwiddleForm kForm, class V> inline Cx<V> twiddled(Cx<V> x, Cx<V> w)
{
    static_assert(kForm == TwiddleForm::A || DSP_LEVEL >= 1,
                  "fused twiddle products from level 1 on");
#if DSP_LEVEL >= 1
    if constexpr (kForm == TwiddleForm::B)
        return kSigma < 0 ? simd::cmulFused(x, w) : simd::cmulConjFused(x, w);
    if constexpr (kForm == TwiddleForm::C)
    {
        const V realRe = simd::mul(x.re, w.re), realIm = simd::mul(x.im, w.re);
        if constexpr (kSigma < 0)
            return {simd::fnmadd(x.im, w.im, realRe), simd::fmadd(x.re, w.im, realIm)};
        else
            return {simd::fmadd(x.im, w.im, realRe), simd::fnmadd(x.re, w.im, realIm)};
    }
#endif
    if constexpr (kForm == TwiddleForm::A)
        return kSigma < 0 ? simd::cmul(x, w) : simd::cmulConj(x, w);
}

// The eighth-turn constant of the radix-8 butterfly, sqrt(1/2) rounded to nearest or one unit above
// (the medium transforms of level 0 were defined with the latter).
enum class EighthTurn
{
    Nearest,
    UlpAbove,
};
template <EighthTurn kEighth>
constexpr float kEighthTurnValue =
    kEighth == EighthTurn::Nearest ? kHalfSqrt2Nearest : kHalfSqrt2UlpAbove;

// Twiddle row j (1 .. radix - 1) of the group at t.
template <class V> inline Cx<V> twiddleRow(const float* t, int j)
{
    return simd::loadSplitRows<true, V>(t + 2 * kW<V> * (j - 1));
}

// Where a pass step of W lanes finds its twiddle rows in a table of groups of kGroup lanes: one
// group when W = kGroup, two neighbouring groups when W = 2 kGroup (16 lanes from groups of 8).
// Either way a step consumes 2 W (radix - 1) floats.
template <int kGroup> struct GroupedTwiddles
{
    template <int kRadix, class V> static Cx<V> row(const float* t, int j)
    {
        if constexpr (kW<V> == kGroup) return twiddleRow<V>(t, j);
#if DSP_LEVEL >= 1
        else
        {
            static_assert(kW<V> == 2 * kGroup, "a step reads one or two twiddle groups");
            using Half = decltype(simd::lowHalf(V{}));
            const Cx<Half> lo = twiddleRow<Half>(t, j);
            const Cx<Half> hi = twiddleRow<Half>(t + 2 * kGroup * (kRadix - 1), j);
            return {simd::combine(lo.re, hi.re), simd::combine(lo.im, hi.im)};
        }
#endif
    }
};

// Where a pass puts its outputs: back into the split-block rows it read (every pass but the last),
// or as interleaved pairs into the destination (the last pass; the destination may be the work
// area itself, since a step reads all its rows before it writes).
struct SplitOut
{
    template <class V> void put(float* work, int64_t point, Cx<V> x) const
    {
        simd::storeSplitRows<true>(work + 2 * point, x);
    }
};
// The split blocks written to another array: the last pass of a kernel whose work area is not the
// array it leaves its result in.
template <bool kAligned> struct SplitTo
{
    float* dst;
    template <class V> void put(float*, int64_t point, Cx<V> x) const
    {
        simd::storeSplitRows<kAligned>(dst + 2 * point, x);
    }
};
// The real parts to re and the imaginary parts to im: kAligned when both arrays lie on a vector
// boundary, otherwise at any float alignment.
template <bool kAligned> struct SplitArrayOut
{
    float* re;
    float* im;
    template <class V> void put(float*, int64_t point, Cx<V> x) const
    {
        simd::storeRow<kAligned>(re + point, x.re);
        simd::storeRow<kAligned>(im + point, x.im);
    }
};
using SeparateOut = SplitArrayOut<false>;
// kScaled: each value is multiplied by `scale` as it is written, which gives the bits of a
// multiplication after the transform without a pass of its own.
template <bool kAligned, bool kScaled = false> struct InterleavedOut
{
    float* dst;
    float scale = 1.0f;
    template <class V> void put(float*, int64_t point, Cx<V> x) const
    {
        if constexpr (kScaled) x = scaled(x, simd::set1<V>(scale));
        simd::storeInterleaved<kAligned>(dst + 2 * point, x);
    }
};

// ---- butterflies --------------------------------------------------------------------------------

// The radix butterflies read slot s through in(s) and twiddle row j through w(j), and hand each
// output to put(s, value). Every input is read before the first output is handed on, so the outputs
// may overwrite the inputs' memory.

// Radix 4: slots 0 .. 3 hold Y0, Y2, Y1, Y3 and leave in natural order.
template <int kSigma, TwiddleForm kForm, class V, class In, class Tw, class Put>
DSP_FFT_INLINE void radix4(In in, Tw w, Put put)
{
    const Cx<V> t1 = twiddled<kSigma, kForm>(in(2), w(1));
    const Cx<V> t3 = twiddled<kSigma, kForm>(in(3), w(3));
    const Cx<V> t2 = twiddled<kSigma, kForm>(in(1), w(2));
    const Cx<V> y0 = in(0);
    const Cx<V> e = y0 + t2, f = y0 - t2, g = t1 + t3, h = t1 - t3;
    put(0, e + g);
    put(2, e - g);
    put(1, plusTurn<kSigma>(f, h));
    put(3, minusTurn<kSigma>(f, h));
}

// Radix 8 in three radix-2 layers: slots 0 .. 7 hold Y0, Y4, Y2, Y6, Y1, Y5, Y3, Y7 and leave in
// natural order. The eighth-turn rotations are (re +- im) times +-kEighthTurnValue<kEighth>. The
// odd sub-transforms are reduced first, so that fewer values are live at once.
template <int kSigma, TwiddleForm kForm, EighthTurn kEighth, class V, class In, class Tw, class Put>
DSP_FFT_INLINE void radix8(In in, Tw w, Put put)
{
    const Cx<V> t1 = twiddled<kSigma, kForm>(in(4), w(1));
    const Cx<V> t5 = twiddled<kSigma, kForm>(in(5), w(5));
    const Cx<V> c = t1 + t5, d = t1 - t5;
    const Cx<V> t3 = twiddled<kSigma, kForm>(in(6), w(3));
    const Cx<V> t7 = twiddled<kSigma, kForm>(in(7), w(7));
    const Cx<V> p = t3 + t7, q = t3 - t7;
    const Cx<V> s = c + p, u = c - p;
    const Cx<V> dd = plusTurn<kSigma>(d, q), ee = minusTurn<kSigma>(d, q);
    const V k = simd::set1<V>(kEighthTurnValue<kEighth>);
    const Cx<V> wd = scaled(plusTurn<kSigma>(dd, dd), k);
    const Cx<V> we = scaled(minusTurn<kSigma>(ee, ee), simd::neg(k));
    const Cx<V> t2 = twiddled<kSigma, kForm>(in(2), w(2));
    const Cx<V> t6 = twiddled<kSigma, kForm>(in(3), w(6));
    const Cx<V> a = t2 + t6, b = t2 - t6;
    const Cx<V> t4 = twiddled<kSigma, kForm>(in(1), w(4));
    const Cx<V> y0 = in(0);
    const Cx<V> e = y0 + t4, f = y0 - t4;
    const Cx<V> g = e + a, h = e - a;
    put(0, g + s);
    put(4, g - s);
    put(2, plusTurn<kSigma>(h, u));
    put(6, minusTurn<kSigma>(h, u));
    const Cx<V> fb1 = plusTurn<kSigma>(f, b), fb3 = minusTurn<kSigma>(f, b);
    put(1, fb1 + wd);
    put(5, fb1 - wd);
    put(3, fb3 + we);
    put(7, fb3 - we);
}

// ---- first pass: bit-reversal gather and radix 4 ---------------------------------------------
// Output group j (a multiple of 4) is the 4-point transform of the source points rev(j) + 0, n/4,
// n/2, 3n/4 (rev over log2 n bits), written as one split block. The gather reads 16-byte pairs of
// neighbouring points, whose groups lie n/2 apart (or, in the large walk, a quarter apart); the
// butterflies run on the interleaved pairs, and one 4x4 transpose turns the four outputs of two
// groups into their two blocks. These walks read pairs of points, so they are written for W = 4.

// The butterflies of the first pass on interleaved values of any width: for every value lane, the
// 4-point transform y0 .. y3 (natural order) of a, b, c, d, the points at offsets 0, n/2, n/4 and
// 3n/4 from a common base.
template <int kSigma, class V>
DSP_FFT_INLINE void firstButterflies(V a, V b, V c, V d, V& y0, V& y1, V& y2, V& y3)
{
    const V s = simd::add(a, b), t = simd::sub(a, b), u = simd::add(c, d);
    const V turned = quarterTurn<kSigma>(simd::sub(c, d));
    y0 = simd::add(s, u);
    y1 = simd::add(t, turned);
    y2 = simd::sub(s, u);
    y3 = simd::sub(t, turned);
}

// The same butterflies on split rows (lane l of each row one transform): a + r(b) written as the
// sum with the swapped parts, which rounds as the interleaved quarter turn's sum does.
template <int kSigma, class V>
DSP_FFT_INLINE void firstButterflies(Cx<V> a, Cx<V> b, Cx<V> c, Cx<V> d, Cx<V> (&y)[4])
{
    const Cx<V> s = a + b, t = a - b, u = c + d, v = c - d;
    y[0] = s + u;
    y[1] = plusTurn<kSigma>(t, v);
    y[2] = s - u;
    y[3] = minusTurn<kSigma>(t, v);
}

// Lane l of the four output rows y (outputs 0 .. 3 of transform l) as one split block at block[l].
DSP_FFT_INLINE void storeLanesAsBlocks(Cx<simd::F4> (&y)[4], float* const (&block)[4])
{
    simd::transpose4(y[0].re, y[1].re, y[2].re, y[3].re);
    simd::transpose4(y[0].im, y[1].im, y[2].im, y[3].im);
    for (int l = 0; l < 4; ++l) simd::storeSplitRows<true>(block[l], y[l]);
}

// The gather from split arrays (any n from 16): step j reads the four neighbouring points from
// r = 2 T[4 j] = rev(4 j) and the points n/4, n/2 and 3n/4 further, in both arrays; transform l
// (base r + l) belongs at group j + rev2(l) n/16, so the lanes go to the quarters 0, 2, 1, 3.
// kAligned when both arrays start on a 16-byte boundary.
template <int kSigma, bool kAligned>
inline void firstPassSplit(const float* re, const float* im, float* work, int64_t n,
                           const int32_t* bitReverse)
{
    const int64_t quarter = n / 4, sixteenth = n / 16;
    for (int64_t j = 0; j < sixteenth; ++j)
    {
        const int64_t r = 2 * int64_t{bitReverse[4 * j]};
        auto at = [=](int64_t p)
        {
            return Cx<simd::F4>{simd::loadRow<kAligned, simd::F4>(re + p),
                                simd::loadRow<kAligned, simd::F4>(im + p)};
        };
        Cx<simd::F4> y[4];
        firstButterflies<kSigma>(at(r), at(r + 2 * quarter), at(r + quarter), at(r + 3 * quarter),
                                 y);
        float* const group = work + 8 * j;
        storeLanesAsBlocks(
            y, {group, group + 16 * sixteenth, group + 8 * sixteenth, group + 24 * sixteenth});
    }
}

// The groups of the two points at p (gathered with offsets 0, n/4, n/2, 3n/4), whose outputs begin
// at the points firstA and firstB.
template <int kSigma, bool kAligned>
inline void firstPair(float* work, int64_t n, const float* p, int64_t firstA, int64_t firstB)
{
    const int64_t quarter = 2 * (n / 4); // in floats
    const simd::F4 a = simd::loadRow<kAligned, simd::F4>(p),
                   c = simd::loadRow<kAligned, simd::F4>(p + quarter);
    const simd::F4 b = simd::loadRow<kAligned, simd::F4>(p + 2 * quarter);
    const simd::F4 d = simd::loadRow<kAligned, simd::F4>(p + 3 * quarter);
    simd::F4 y0, y1, y2, y3;
    firstButterflies<kSigma>(a, b, c, d, y0, y1, y2, y3);
    // Rows: real parts of the first group's outputs, their imaginary parts, then the second's.
    simd::transpose4(y0, y1, y2, y3);
    simd::store(work + 2 * firstA, y0);
    simd::store(work + 2 * firstA + 4, y1);
    simd::store(work + 2 * firstB, y2);
    simd::store(work + 2 * firstB + 4, y3);
}

// Small walk (any n from 16, any source alignment): step m serves the groups 8m, n/2 + 8m, 8m + 4
// and n/2 + 8m + 4, whose bases r, r + 1, r + n/8, r + n/8 + 1 (r = T[4m]) are two pairs.
template <int kSigma, bool kAligned>
inline void firstPassSmall(const float* src, float* work, int64_t n, const int32_t* bitReverse)
{
    const int64_t eighth = n / 8, half = n / 2;
    for (int64_t m = 0; m < n / 16; ++m)
    {
        const float* p = src + 2 * int64_t{bitReverse[4 * m]};
        const int64_t g = 8 * m;
        firstPair<kSigma, kAligned>(work, n, p, g, half + g);
        firstPair<kSigma, kAligned>(work, n, p + 2 * eighth, g + 4, half + g + 4);
    }
}

// Large walk (n >= 1024, 16-byte-aligned source): step m serves the groups 8m and 8m + 4 of each
// quarter, whose bases r + 0, 2, 1, 3 and r + n/8 + 0, 2, 1, 3 (r = 2 T[8m]) are whole 32-byte
// runs of the source.
template <int kSigma>
inline void firstPassLarge(const float* src, float* work, int64_t n, const int32_t* bitReverse)
{
    const int64_t eighth = n / 8, quarter = n / 4, half = n / 2;
    for (int64_t m = 0; m < n / 32; ++m)
    {
        const float* p = src + 4 * int64_t{bitReverse[8 * m]};
        const int64_t g = 8 * m;
        firstPair<kSigma, true>(work, n, p, g, half + g);
        firstPair<kSigma, true>(work, n, p + 4, quarter + g, 3 * quarter + g);
        p += 2 * eighth;
        firstPair<kSigma, true>(work, n, p, g + 4, half + g + 4);
        firstPair<kSigma, true>(work, n, p + 4, quarter + g + 4, 3 * quarter + g + 4);
    }
}

// ---- passes -------------------------------------------------------------------------------------

// One step of a radix-R pass: the butterflies of W values of k, whose slot s starts at the work
// point first + s sub. Expanded into its pass, so that the loop keeps its pointers in registers.
template <int kRadix, int kSigma, TwiddleForm kForm, EighthTurn kEighth, class V, class Tw,
          class Out>
DSP_FFT_INLINE void passStep(float* work, int64_t first, int64_t sub, Tw w, const Out& out)
{
    auto in = [=](int s) { return simd::loadSplitRows<true, V>(work + 2 * (first + s * sub)); };
    auto put = [=, &out](int s, Cx<V> x) { out.put(work, first + s * sub, x); };
    if constexpr (kRadix == 4)
        radix4<kSigma, kForm, V>(in, w, put);
    else
        radix8<kSigma, kForm, kEighth, V>(in, w, put);
}

// One twiddle pass of radix R over the n work points: sub-transforms of length `sub` become
// transforms of length R sub. Returns the twiddle groups of the next pass. The groups restart for
// every block; where a block has a single group (sub = W) its rows are loaded once for the pass.
// Twiddles says how a step's rows lie in the table (by default in groups of W lanes).
template <int kRadix, int kSigma, TwiddleForm kForm, EighthTurn kEighth, class V,
          class Twiddles = GroupedTwiddles<kW<V>>, class Out>
inline const float* twiddlePass(float* work, int64_t n, int64_t sub, const float* tw, Out out)
{
    constexpr int kGroupFloats = 2 * kW<V> * (kRadix - 1);
    auto rowOf = [](const float* t, int j) { return Twiddles::template row<kRadix, V>(t, j); };
    if (sub == kW<V>)
    {
        // One group for the whole pass: its rows stay loaded.
        Cx<V> rows[kRadix - 1];
        for (int j = 1; j < kRadix; ++j) rows[j - 1] = rowOf(tw, j);
        for (int64_t block = 0; block < n; block += kRadix * sub)
            passStep<kRadix, kSigma, kForm, kEighth, V>(
                work, block, sub, [&](int j) { return rows[j - 1]; }, out);
        return tw + kGroupFloats;
    }
    // Radix 4 takes two groups per step (sub is a multiple of 2W here): half the loop overhead,
    // and two independent butterflies for the scheduler to interleave.
    constexpr int kGroupsPerStep = kRadix == 4 ? 2 : 1;
    for (int64_t block = 0; block < n; block += kRadix * sub)
    {
        const float* t = tw;
        for (int64_t k = 0; k < sub; k += kGroupsPerStep * kW<V>)
            for (int g = 0; g < kGroupsPerStep; ++g, t += kGroupFloats)
                passStep<kRadix, kSigma, kForm, kEighth, V>(
                    work, block + k + g * kW<V>, sub, [t, rowOf](int j) { return rowOf(t, j); },
                    out);
    }
    return tw + kGroupFloats * (sub / kW<V>);
}

// A radix-8 last pass on its own, over eight sub-transforms of `eighth` points each that lie in
// natural order in the split blocks at src (the passes above find theirs in bit-reversed slot
// order, so slot s reads sub-transform rev3(s) here). Positions k < count (in steps of W) of every
// eighth, one twiddle group of span 8 eighth per step; output q of position k goes to point
// k + q eighth through `out`, which writes to arrays of its own (it may be src itself: a step reads
// all its rows before it writes).
constexpr int kReversed8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
template <int kSigma, TwiddleForm kForm, EighthTurn kEighth, class V, class Out>
inline void naturalRadix8Pass(const float* src, int64_t eighth, int64_t count, const float* tw,
                              const Out& out)
{
    constexpr int kGroupFloats = 2 * kW<V> * 7;
    for (int64_t k = 0; k < count; k += kW<V>, tw += kGroupFloats)
    {
        auto in = [=](int s)
        { return simd::loadSplitRows<true, V>(src + 2 * (k + kReversed8[s] * eighth)); };
        auto put = [&out, k, eighth](int q, Cx<V> x) { out.put(nullptr, k + q * eighth, x); };
        radix8<kSigma, kForm, kEighth, V>(
            in, [tw](int j) { return twiddleRow<V>(tw, j); }, put);
    }
}

// The passes after the first, by the plan of the order (log2 n); the last writes through `last`.
// kFused picks form B for the twiddle products (from level 1 on), form A otherwise.
template <int kSigma, bool kFused, class V, class Last>
inline void laterPasses(float* work, int64_t n, int order, const float* tw, Last last)
{
    constexpr TwiddleForm kForm = kFused ? TwiddleForm::B : TwiddleForm::A;
    constexpr EighthTurn kEighth = EighthTurn::UlpAbove;
    const MediumPlan plan(order);
    for (const MediumPass& pass : plan)
    {
        const int64_t sub = int64_t{1} << (pass.spanLog2 - (pass.radix == 4 ? 2 : 3));
        const bool final = &pass == plan.end() - 1;
        if (pass.radix == 4)
            tw = final ? twiddlePass<4, kSigma, kForm, kEighth, V>(work, n, sub, tw, last)
                       : twiddlePass<4, kSigma, kForm, kEighth, V>(work, n, sub, tw, SplitOut{});
        else
            tw = final ? twiddlePass<8, kSigma, kForm, kEighth, V>(work, n, sub, tw, last)
                       : twiddlePass<8, kSigma, kForm, kEighth, V>(work, n, sub, tw, SplitOut{});
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft::medium

DSP_LEVEL_WARNINGS_END
