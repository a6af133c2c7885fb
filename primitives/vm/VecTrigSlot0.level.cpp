// The first sine and cosine kernels of each record: reduction by pi in four float pieces (three
// with fused steps from AVX2 up) and a degree-9 odd polynomial, all in single precision.
#include "core/DspLevel.h"

#include "vm/VecTrigLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace vectrig;

// pi in four pieces, the first three short enough that n times each is exact below 10000.
constexpr float kP1 = 0x1.92p+1f, kP2 = 0x1.fb4p-11f, kP3 = 0x1.444p-23f, kP4 = 0x1.68c234p-38f;
// pi in three pieces for the fused reduction: pi rounded, then the rest (both negative).
constexpr float kQ1 = 0x1.921fb6p+1f, kQ2 = -0x1.777a5cp-24f, kQ3 = -0x1.ee59dap-49f;
// sin r = r + c3 r^3 + c5 r^5 + c7 r^7 + c9 r^9; the fused cosine has coefficients of its own.
constexpr float kSineCoefficients[4] = {-0x1.55554cp-3f, 0x1.110eccp-7f, -0x1.9f6ffep-13f,
                                        0x1.5dbdf0p-19f};
constexpr float kFusedCosineCoefficients[4] = {-0x1.55554cp-3f, 0x1.110ec8p-7f, -0x1.9f6d9ep-13f,
                                               0x1.5d866ap-19f};

// r = a - n pi, n a whole or half multiple, exact in float below the threshold.
inline VecF reduce(VecF a, VecF n)
{
    if constexpr (kFused)
    {
        VecF r = negMulAddLevel(n, simd::set1(kQ1), a);
        r = negMulAddLevel(n, simd::set1(kQ2), r);
        return negMulAddLevel(n, simd::set1(kQ3), r);
    }
    else
    {
        VecF r = simd::sub(a, simd::mul(n, simd::set1(kP1)));
        r = simd::sub(r, simd::mul(n, simd::set1(kP2)));
        r = simd::sub(r, simd::mul(n, simd::set1(kP3)));
        return simd::sub(r, simd::mul(n, simd::set1(kP4)));
    }
}

// ((c9 z + c7) z + c5) z + c3, in Horner order.
inline VecF oddPolynomial(VecF z, const float (&c)[4])
{
    VecF q = mulAddLevel(simd::set1(c[3]), z, simd::set1(c[2]));
    q = mulAddLevel(q, z, simd::set1(c[1]));
    return mulAddLevel(q, z, simd::set1(c[0]));
}

struct SinSlot0 : Sine
{
    static constexpr int kBlock = kRound;
    static constexpr float kLargeThreshold = kThresholdWide;

    static vecmath::Lanes fastPath(VecF x)
    {
        const SineQuotient q = sineQuotient(x);
        const VecF r = reduce(q.a, q.n);
        const VecF s = simd::bitXor(r, paritySign(q.k));
        const VecF z = simd::mul(r, r);
        const VecF p = simd::mul(oddPolynomial(z, kSineCoefficients), z);
        const VecF y = mulAddLevel(p, s, s);
        return {simd::bitXor(y, signOf(x)), nonFiniteLanes(x)};
    }
};

struct CosSlot0 : Cosine
{
    static constexpr int kBlock = kRound;
    static constexpr float kLargeThreshold = kThresholdWide;

    // Exactly 1 where a + pi/2 rounds to pi/2.
    static vecmath::Lanes fastPath(VecF x)
    {
        const CosineQuotient q = cosineQuotient(x);
        const VecF r = reduce(q.a, q.m);
        const VecF s = simd::bitXor(r, paritySign(q.k));
        const VecF z = simd::mul(r, r);
        const VecF p = oddPolynomial(z, kFused ? kFusedCosineCoefficients : kSineCoefficients);
        const VecF y = mulAddLevel(simd::mul(z, s), p, s);
        return {oneWhereTiny(q, y), nonFiniteLanes(x)};
    }
};
} // namespace

DSP_VEC_TRIG_EXPORT(DspVecSinSlot0, SinSlot0)
DSP_VEC_TRIG_EXPORT(DspVecCosSlot0, CosSlot0)
} // namespace dsp::DSP_LEVEL_NS
