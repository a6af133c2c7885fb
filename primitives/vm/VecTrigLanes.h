// Building blocks of the sine and cosine kernels of one code level: the constants they share, the
// sign and bit helpers, the exact large-argument path, and the two function bases (sine, cosine)
// that give a kernel its turn table and its special-value helper. Included by per-level sources.
#pragma once

#ifndef DSP_LEVEL_NS
#error "VecTrigLanes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "vm/TrigTables.h"
#include "vm/VecMath.h"
#include "vm/VecTrig.h"

namespace dsp::DSP_LEVEL_NS::vectrig
{
using simd::VecD;
using simd::VecF;
using simd::VecI;
using vecmath::kLanes;

// Levels 1 to 3 fuse the multiply-adds that level 0 rounds twice.
constexpr bool kFused = kLevel >= 1;

// ---- constants shared by the fast paths (bit patterns beside them) ----------------------------

constexpr float kInvPi = 0x1.45f306p-2f;  // 0x3EA2F983, 1/pi
constexpr float kShifter = 0x1.8p+23f;    // 0x4B400000, 1.5 * 2^23: its ulp is 1
constexpr float kHalfPi = 0x1.921fb6p+0f; // 0x3FC90FDB, pi/2
constexpr float kMinusHalf = -0.5f;

// ---- lane helpers ------------------------------------------------------------------------------

inline VecF fromBits(VecI v)
{
    return simd::floatsFromBits(v);
}

// k's lowest pattern bit (the parity of the rounded quotient) moved to the sign position.
inline VecF paritySign(VecF k)
{
    return fromBits(simd::shiftLeft<31>(simd::bitsOf(k)));
}

inline VecF signOf(VecF x)
{
    return simd::bitAnd(x, simd::set1(-0.0f));
}

// A bit per lane whose exponent field is all ones: infinities and NaNs.
inline uint32_t nonFiniteLanes(VecF x)
{
    const VecI magnitude = simd::andI(simd::bitsOf(x), simd::set1I(0x7FFFFFFF));
    return simd::maskBits(simd::cmpGtI(magnitude, simd::set1I(0x7F7FFFFF)));
}

// a * b + c, a * b - c and c - a * b: fused from level 1 up, rounded twice at level 0. The fused
// branches of the kernels go through these, so that they compile at level 0 too.
template <class V> inline V mulAddLevel(V a, V b, V c)
{
#if DSP_LEVEL >= 1
    return simd::fmadd(a, b, c);
#else
    return simd::mulAdd(a, b, c);
#endif
}

template <class V> inline V mulSubLevel(V a, V b, V c)
{
#if DSP_LEVEL >= 1
    return simd::fmsub(a, b, c);
#else
    return simd::mulSub(a, b, c);
#endif
}

template <class V> inline V negMulAddLevel(V a, V b, V c)
{
#if DSP_LEVEL >= 1
    return simd::fnmadd(a, b, c);
#else
    return simd::sub(c, simd::mul(a, b));
#endif
}

// The lanes of x widened to double (lower half, upper half), and two such halves back to float.
#if DSP_LEVEL == 0
inline VecD widenLow(VecF x)
{
    return simd::toDoubles(x);
}
inline VecD widenHigh(VecF x)
{
    return simd::toDoubles(simd::highPairToLow(x, x));
}
inline VecF narrow(VecD lo, VecD hi)
{
    return simd::lowPairs(simd::toFloats(lo), simd::toFloats(hi));
}
#else
inline VecD widenLow(VecF x)
{
    return simd::toDoubles<VecD>(simd::lowHalf(x));
}
inline VecD widenHigh(VecF x)
{
    return simd::toDoubles<VecD>(simd::highHalf(x));
}
inline VecF narrow(VecD lo, VecD hi)
{
    return simd::combine(simd::toFloats(lo), simd::toFloats(hi));
}
#endif

inline uint32_t bitsOfFloat(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// ---- the large-argument path -------------------------------------------------------------------
// Any float is reduced exactly: its 24-bit significand times a 96-bit window of 1/pi picked by
// the exponent gives the fraction of a turn, |x| / (2 pi) mod 1, to 64 bits, carried as three
// floats with the sign of x. The nearest 256th of a turn comes from a table of sines and cosines,
// the rest from two short polynomials, summed so that the leading terms keep their rounding errors.

// Low 32 bits of the lane products (exact where both factors are below 2^16).
inline VecI mulLow(VecI a, VecI b)
{
    return simd::mulLo32(a, b);
}

inline VecI loadInts(const uint32_t* p)
{
    return simd::bitsOf(simd::load(reinterpret_cast<const float*>(p)));
}

inline VecI lowHalves(VecI v)
{
    return simd::andI(v, simd::set1I(0xFFFF));
}

// The fraction of a turn of every lane, |x| / (2 pi) mod 1, as three floats with the sign of x:
// v = 1 + its top 23 bits, part2 the next 23 bits, part3 the last 18. The significand m times the
// 96-bit window (a, b, c) of 1/pi, product bits 32 to 95: the low 32 bits of m a, plus m b, plus
// of m c only its parts at weight 2^32 and up. m b and m c are summed in 16-bit columns of
// 16-bit partial products, so that every lane sum fits 32 bits and carries move column by column.
struct Turn
{
    VecF v, part2, part3;
};

inline Turn turnOf(VecF x)
{
    alignas(64) float in[kLanes];
    alignas(64) uint32_t a[kLanes], b[kLanes], c[kLanes];
    simd::store(in, x);
    for (int lane = 0; lane < kLanes; ++lane)
    {
        const uint32_t* window = trig_tables::kReduction[(bitsOfFloat(in[lane]) >> 23) & 0xFF];
        a[lane] = window[0];
        b[lane] = window[1];
        c[lane] = window[2];
    }
    using simd::addI;
    using simd::shiftLeft;
    using simd::shiftRight;
    const VecI bits = simd::bitsOf(x);
    const VecI m = simd::orI(simd::andI(bits, simd::set1I(0x7FFFFF)), simd::set1I(0x800000));
    const VecI mHigh = shiftRight<16>(m), mLow = lowHalves(m);
    const VecI wb = loadInts(b), wc = loadInts(c);
    const VecI b1 = shiftRight<16>(wb), b0 = lowHalves(wb);
    const VecI c1 = shiftRight<16>(wc), c0 = lowHalves(wc);

    const VecI lowB0 = mulLow(mLow, b0), highB0 = mulLow(mHigh, b0);
    const VecI lowB1 = mulLow(mLow, b1), highB1 = mulLow(mHigh, b1);
    const VecI highC1 = mulLow(mHigh, c1);
    // Columns at weights 2^0, 2^16, 2^32 and 2^48 of the product bits from 2^32 up.
    VecI col0 = addI(addI(lowHalves(lowB0), lowHalves(highC1)),
                     addI(shiftRight<16>(mulLow(mHigh, c0)), shiftRight<16>(mulLow(mLow, c1))));
    VecI col1 = addI(addI(shiftRight<16>(lowB0), shiftRight<16>(highC1)),
                     addI(lowHalves(highB0), lowHalves(lowB1)));
    VecI col2 = addI(addI(shiftRight<16>(highB0), shiftRight<16>(lowB1)), lowHalves(highB1));
    VecI col3 = shiftRight<16>(highB1);
    col1 = addI(col1, shiftRight<16>(col0));
    col2 = addI(col2, shiftRight<16>(col1));
    col3 = addI(col3, shiftRight<16>(col2));
    const VecI w1 = simd::orI(lowHalves(col0), shiftLeft<16>(col1));
    const VecI w2 = addI(simd::orI(lowHalves(col2), shiftLeft<16>(col3)), mulLow(m, loadInts(a)));

    const VecI sign = simd::andI(bits, simd::set1I(INT32_MIN));
    const VecI v = simd::orI(simd::orI(sign, simd::set1I(127 << 23)), shiftRight<9>(w2));
    // part2 and part3 are built below an explicit leading bit (2^-23, 2^-46), then lose it.
    const VecI lead2 = simd::orI(sign, simd::set1I(104 << 23));
    const VecI lead3 = simd::orI(sign, simd::set1I(81 << 23));
    const VecI part2 = simd::orI(
        lead2, simd::orI(shiftLeft<14>(simd::andI(w2, simd::set1I(0x1FF))), shiftRight<18>(w1)));
    const VecI part3 = simd::orI(lead3, shiftLeft<5>(simd::andI(w1, simd::set1I(0x3FFFF))));
    return {fromBits(v), simd::sub(fromBits(part2), fromBits(lead2)),
            simd::sub(fromBits(part3), fromBits(lead3))};
}

constexpr float kTurnShifter = 0x1.8p+15f;          // 1.5 * 2^15: its ulp is 1/256
constexpr float kTwoPiHigh = 0x1.922p+2f;           // 6.283203125, 12 bits
constexpr float kTwoPiHighExcess = 0x1.2aeef4p-16f; // kTwoPiHigh - 2 pi
constexpr float kTwoPi = 0x1.921fb6p+2f;            // 2 pi rounded
constexpr float kTwoPiRest = -0x1.777a5cp-23f;      // 2 pi - kTwoPi
constexpr float kS1 = -0x1.555556p-3f, kS2 = 0x1.1110b8p-7f;
constexpr float kC1 = -0.5f, kC2 = 0x1.5554f8p-5f;

// sin(x) with the sine's turn table, cos(x) with the cosine's, for every lane of x.
template <const float (&kTurns)[256][4]> VecF largePath(VecF x)
{
    const Turn turn = turnOf(x);
    const VecF v = turn.v, part2 = turn.part2, part3 = turn.part3;

    // The nearest 256th of a turn, and the residual in turns as a pair t + lo.
    const VecF kf = simd::add(v, simd::set1(kTurnShifter));
    const VecF d1 = simd::sub(v, simd::sub(kf, simd::set1(kTurnShifter)));
    const VecF t = simd::add(part2, d1);
    const VecF lo = simd::add(simd::add(simd::sub(d1, t), part2), part3);

    alignas(64) float kfs[kLanes];
    alignas(64) float cl[kLanes], s[kLanes], sl[kLanes], c[kLanes];
    simd::store(kfs, kf);
    for (int lane = 0; lane < kLanes; ++lane)
    {
        const float* row = kTurns[bitsOfFloat(kfs[lane]) & 0xFF];
        cl[lane] = row[0];
        s[lane] = row[1];
        sl[lane] = row[2];
        c[lane] = row[3];
    }
    const VecF CL = simd::load(cl), S = simd::load(s), SL = simd::load(sl), C = simd::load(c);

    // The residual in radians, rHi + rLo, and the sum sin(a + r) = S cos r + (C + CL) sin r.
    VecF rHi, rLo;
    if constexpr (!kFused)
    {
        const VecF tHi = fromBits(simd::andI(simd::bitsOf(t), simd::set1I(~0xFFF)));
        const VecF tLo = simd::sub(t, tHi);
        const VecF a = simd::mul(tHi, simd::set1(kTwoPiHigh));
        const VecF q = simd::add(simd::sub(simd::mul(lo, simd::set1(kTwoPi)),
                                           simd::mul(tLo, simd::set1(kTwoPiHighExcess))),
                                 simd::sub(simd::mul(tLo, simd::set1(kTwoPiHigh)),
                                           simd::mul(tHi, simd::set1(kTwoPiHighExcess))));
        rHi = simd::add(a, q);
        rLo = simd::add(simd::sub(a, rHi), q);

        const VecF z = simd::mul(rHi, rHi);
        const VecF cj = simd::add(C, CL);
        const VecF ps =
            simd::mul(simd::mul(simd::mulAdd(z, simd::set1(kS2), simd::set1(kS1)), z), rHi);
        const VecF pc = simd::mul(simd::mulAdd(z, simd::set1(kC2), simd::set1(kC1)), z);
        const VecF h1 = simd::mulAdd(C, rHi, S);
        const VecF e1 = simd::add(simd::sub(S, h1), simd::mul(C, rHi));
        const VecF h2 = simd::mulAdd(CL, rHi, h1);
        const VecF e2 = simd::add(simd::sub(h1, h2), simd::mul(CL, rHi));
        const VecF e = simd::add(e2, e1);
        const VecF c2 = simd::sub(cj, simd::mul(rHi, S));
        const VecF u = simd::mulAdd(S, pc, simd::mulAdd(rLo, c2, SL));
        return simd::add(simd::add(simd::mulAdd(c2, ps, e), u), h2);
    }
    else
    {
        const VecF twoPi = simd::set1(kTwoPi);
        rHi = simd::mul(twoPi, t);
        rLo = mulSubLevel(twoPi, t, rHi);
        rLo = mulAddLevel(simd::set1(kTwoPiRest), t, rLo);
        rLo = mulAddLevel(twoPi, lo, rLo);

        const VecF z = simd::mul(rHi, rHi);
        const VecF cj = simd::add(C, CL);
        const VecF c2 = negMulAddLevel(S, rHi, cj);
        const VecF pc = simd::mul(z, mulAddLevel(simd::set1(kC2), z, simd::set1(kC1)));
        const VecF ps =
            simd::mul(simd::mul(z, mulAddLevel(simd::set1(kS2), z, simd::set1(kS1))), rHi);
        const VecF u = mulAddLevel(S, pc, mulAddLevel(c2, rLo, SL));
        const VecF h1 = mulAddLevel(C, rHi, S);
        const VecF e1 = mulAddLevel(rHi, C, simd::sub(S, h1));
        const VecF h2 = mulAddLevel(rHi, CL, h1);
        const VecF e2 = mulAddLevel(CL, rHi, simd::sub(h1, h2));
        const VecF e = simd::add(e1, e2);
        return simd::add(h2, simd::add(mulAddLevel(c2, ps, e), u));
    }
}

// ---- the two functions
// ---------------------------------------------------------------------------

// What the sine kernels share beyond their fast path.
struct Sine
{
    static VecF largePath(VecF x) { return vectrig::largePath<trig_tables::kSinTurns>(x); }
    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_VEC_SIN_SPECIAL_CASE(*x, result);
    }
};

// What the cosine kernels share beyond their fast path.
struct Cosine
{
    static VecF largePath(VecF x) { return vectrig::largePath<trig_tables::kCosTurns>(x); }
    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_LEVEL_FN(DspVecCosSpecialCase)(x, result);
    }
};

// ---- the shared first steps of the fast paths -------------------------------------------------

// a = |x| and the integer n nearest a/pi, as far as the float quotient allows: it stands in k's
// low bits, and k's lowest pattern bit is its parity.
struct SineQuotient
{
    VecF a, k, n;
};

inline SineQuotient sineQuotient(VecF x)
{
    const VecF a = simd::abs(x);
    const VecF k = mulAddLevel(a, simd::set1(kInvPi), simd::set1(kShifter));
    return {a, k, simd::sub(k, simd::set1(kShifter))};
}

// For cos x = (-1)^n sin(a - (n - 1/2) pi): w = a + pi/2 rounded, n the integer nearest w/pi
// (parity in k's lowest pattern bit), and m = n - 1/2, both steps exact.
struct CosineQuotient
{
    VecF a, w, k, m;
};

inline CosineQuotient cosineQuotient(VecF x)
{
    const VecF a = simd::abs(x);
    const VecF w = simd::add(a, simd::set1(kHalfPi));
    const VecF k = mulAddLevel(w, simd::set1(kInvPi), simd::set1(kShifter));
    const VecF m = simd::add(simd::sub(k, simd::set1(kShifter)), simd::set1(kMinusHalf));
    return {a, w, k, m};
}

// y, or exactly 1 where a + pi/2 rounded to pi/2 (|x| below 2^-24).
inline VecF oneWhereTiny(const CosineQuotient& q, VecF y)
{
    return simd::select(simd::cmpEq(q.w, simd::set1(kHalfPi)), simd::set1(1.0f), y);
}

// The threshold of the kernels whose fast path reduces in double or with fused steps at AVX2 and
// up, and of those that stay at 10000 at every level.
constexpr float kThresholdWide = kLevel == 0 ? 10000.0f : 524288.0f;
constexpr float kThresholdNarrow = 10000.0f;

// Elements per main-loop round: 16 at levels 0 and 1, two 16-lane vectors at levels 2 and 3.
constexpr int kRound = kLevel >= 2 ? 2 * kLanes : 16;
} // namespace dsp::DSP_LEVEL_NS::vectrig

// One exported kernel over a fast-path type, with its hook word.
#define DSP_VEC_TRIG_EXPORT(name, Kernel)                                                          \
    DspVecMathHookWord DSP_LEVEL_FN(name##HookWord) = 0;                                           \
    DspStatus DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t len)                        \
    {                                                                                              \
        return vecmath::runKernel<Kernel>(src, dst, len, &DSP_LEVEL_FN(name##HookWord));           \
    }
