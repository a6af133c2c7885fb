// The access objects through which the pair evaluator (dft/GenericPairDft.h) reads and writes its
// values, and the stage arithmetic its kernels share: complex values interleaved or in two arrays
// (real parts, imaginary parts), whole columns or groups of four columns, turned by stage twiddles
// or not, and the radix-2 butterfly on groups of four. Loads and stores are exact, so a kernel that
// only changes its accesses gives the same bits as its twin. Per-level header: include
// core/DspLevel.h and core/simd/Simd.h first.
#pragma once

#include <cstdint>

#include "dft/GenericPairDft.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::pairdft
{
// Whether both arrays lie on 16 bytes, so whole vectors may move aligned.
inline bool bothOn16(const float* a, const float* b)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 15) == 0;
}

// x times w (forward) or times conj(w) (inverse), every product rounded on its own.
template <bool kForward, class V> V turn(V x, V w)
{
    if constexpr (kForward)
        return simd::cmul(x, w);
    else
        return simd::cmulConj(x, w);
}

// ---- lines of single complex values -------------------------------------------------------------

// Interleaved values: x_q at base + q step (floats); Float is const for a line that is only read.
template <class Float> struct InterleavedLine
{
    Float* base;
    int64_t step;

    F4 get(int64_t q) const { return simd::loadTwo(base + q * step); }
    // x_q in lanes 0, 1 and x_r in lanes 2, 3.
    F4 getTwo(int64_t q, int64_t r) const { return simd::loadTwoHigh(get(q), base + r * step); }
    void put(int64_t q, F4 x) const { simd::storeTwo(base + q * step, x); }
    void putHigh(int64_t q, F4 x) const { simd::storeTwoHigh(base + q * step, x); }
};

// Values in two arrays: x_q = (re[q step], im[q step]), read and written one float at a time.
template <class Float> struct SplitLine
{
    Float* re;
    Float* im;
    int64_t step;

    F4 get(int64_t q) const { return simd::setLanes(re[q * step], im[q * step], 0.0f, 0.0f); }
    F4 getTwo(int64_t q, int64_t r) const
    {
        return simd::setLanes(re[q * step], im[q * step], re[r * step], im[r * step]);
    }
    void put(int64_t q, F4 x) const
    {
        re[q * step] = simd::firstLane(x);
        im[q * step] = simd::firstLane(simd::permuteInLanes<_MM_SHUFFLE(1, 1, 1, 1)>(x));
    }
    void putHigh(int64_t q, F4 x) const
    {
        re[q * step] = simd::firstLane(simd::permuteInLanes<_MM_SHUFFLE(2, 2, 2, 2)>(x));
        im[q * step] = simd::firstLane(simd::permuteInLanes<_MM_SHUFFLE(3, 3, 3, 3)>(x));
    }
};

// ---- one column for complexColumn ---------------------------------------------------------------

// y_m = in.get(m), X_q to out; p the column's length.
template <class In, class Out> struct PlainColumn
{
    In in;
    Out out;
    int64_t p;

    F4 first() const { return in.get(0); }
    F4 pair(int64_t j) const { return in.getTwo(j, p - j); }
    void put(int64_t q, F4 x) const { out.put(q, x); }
    void putHigh(int64_t q, F4 x) const { out.putHigh(q, x); }
};

// The same, y_m turned by the column's twiddle run: t(m, k) at run + 2 m.
template <bool kForward, class In, class Out> struct TurnedColumn : PlainColumn<In, Out>
{
    const float* run;

    F4 pair(int64_t j) const
    {
        const F4 w = simd::loadTwoHigh(simd::loadTwo(run + 2 * j), run + 2 * (this->p - j));
        return turn<kForward>(PlainColumn<In, Out>::pair(j), w);
    }
};

// ---- groups of four columns for quadColumns -----------------------------------------------------

// Rows of four values (four real parts, then four imaginary parts): X_q at base + q rowStep.
template <bool kAligned> struct QuadRows
{
    float* base;
    int64_t rowStep;

    void put(int64_t q, Quad x) const { simd::storeSplitRows<kAligned>(base + q * rowStep, x); }
};

// Four consecutive values of two arrays from element q step on, stored as 8-byte halves.
struct SplitQuads
{
    float* re;
    float* im;
    int64_t step;

    static void putFour(float* p, F4 x)
    {
        simd::storeTwo(p, x);
        simd::storeTwoHigh(p + 2, x);
    }
    void put(int64_t q, Quad x) const
    {
        putFour(re + q * step, x.re);
        putFour(im + q * step, x.im);
    }
};

// Four columns from src on: row m's four values at src + m rowStep, twiddle slot m at slots + 8 m
// (real parts, then imaginary parts; slot 0 unread); X_q to out.
template <bool kForward, bool kAligned, class Out> struct TurnedGroup
{
    const float* src;
    int64_t rowStep;
    int64_t p;
    const float* slots;
    Out out;

    Quad first() const { return simd::loadSplitRows<kAligned, F4>(src); }
    Quad row(int64_t m) const
    {
        return turn<kForward>(simd::loadSplitRows<kAligned, F4>(src + m * rowStep),
                              simd::loadSplitRows<true, F4>(slots + 8 * m));
    }
    void pair(int64_t j, Quad& y, Quad& mirror) const
    {
        y = row(j);
        mirror = row(p - j);
    }
    void put(int64_t q, Quad x) const { out.put(q, x); }
};

// ---- radix 2 on groups of four ------------------------------------------------------------------

// Group g of a block of 2 d values in groups of four: u = Y0 + W Y1 and v = Y0 - W Y1 (conj W for
// the inverse), Y0 the group at src + 8 g, Y1 the one d values later.
template <bool kForward, bool kAligned>
void radix2Group(const float* src, int64_t d, int64_t g, const float* twiddles, Quad& u, Quad& v)
{
    const Quad a = simd::loadSplitRows<kAligned, F4>(src + 8 * g);
    const Quad b = simd::loadSplitRows<kAligned, F4>(src + 2 * d + 8 * g);
    const Quad t = turn<kForward>(b, simd::loadSplitRows<true, F4>(twiddles + 8 * g));
    u = Quad{simd::add(a.re, t.re), simd::add(a.im, t.im)};
    v = Quad{simd::sub(a.re, t.re), simd::sub(a.im, t.im)};
}
} // namespace dsp::DSP_LEVEL_NS::pairdft

DSP_LEVEL_WARNINGS_END
