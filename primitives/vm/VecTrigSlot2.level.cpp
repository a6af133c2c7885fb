// The third sine and cosine kernels of each record, the cheapest: reduction by pi in three float
// pieces (two with fused steps from AVX2 up) and an odd polynomial of three terms, good to about
// twelve bits. Every level switches to the large-argument path above 10000.
#include "core/DspLevel.h"

#include "vm/VecTrigLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace vectrig;

// pi + 3.43e-15 in three pieces (the first two short enough for exact products below 10000), or
// in two for the fused reduction.
constexpr float kPA = 0x1.92p+1f, kPB = 0x1.fb4p-11f, kPC = 0x1.4442d2p-23f;
constexpr float kQA = 0x1.921fb6p+1f, kQB = -0x1.777a5cp-24f;
// sin r = g1 r + g3 r^3 + g5 r^5; the cosine's cubic coefficient is its own.
constexpr float kG1 = 0x1.fff0f8p-1f, kG5 = 0x1.f08a48p-8f;
constexpr float kG3Sine = -0x1.53ce5ep-3f, kG3Cosine = -0x1.53ce7ep-3f;

// r = a - n pi, n a whole or half multiple.
inline VecF reduce(VecF a, VecF n)
{
    if constexpr (kFused)
    {
        const VecF r = negMulAddLevel(n, simd::set1(kQA), a);
        return negMulAddLevel(simd::set1(kQB), n, r);
    }
    else
    {
        const VecF r =
            simd::sub(simd::sub(a, simd::mul(n, simd::set1(kPA))), simd::mul(n, simd::set1(kPB)));
        return simd::sub(r, simd::mul(n, simd::set1(kPC)));
    }
}

struct SinSlot2 : Sine
{
    static constexpr int kBlock = kRound;
    static constexpr float kLargeThreshold = kThresholdNarrow;

    static vecmath::Lanes fastPath(VecF x)
    {
        const SineQuotient q = sineQuotient(x);
        const VecF r = reduce(q.a, q.n);
        const VecF z = simd::mul(r, r);
        const VecF s = simd::bitXor(r, paritySign(q.k));
        const VecF linear = simd::mul(s, simd::set1(kG1));
        VecF y;
        if constexpr (kFused)
        {
            const VecF p = simd::mul(z, mulAddLevel(simd::set1(kG5), z, simd::set1(kG3Sine)));
            y = mulAddLevel(p, s, linear);
        }
        else
        {
            const VecF p =
                simd::mul(simd::add(simd::mul(z, simd::set1(kG5)), simd::set1(kG3Sine)), z);
            y = simd::add(simd::mul(p, s), linear);
        }
        return {simd::bitXor(y, signOf(x)), nonFiniteLanes(x)};
    }
};

struct CosSlot2 : Cosine
{
    static constexpr int kBlock = kRound;
    static constexpr float kLargeThreshold = kThresholdNarrow;

    // Exactly 1 where a + pi/2 rounds to pi/2.
    static vecmath::Lanes fastPath(VecF x)
    {
        const CosineQuotient q = cosineQuotient(x);
        const VecF r = reduce(q.a, q.m);
        const VecF z = simd::mul(r, r);
        const VecF s = simd::bitXor(r, paritySign(q.k));
        const VecF p = mulAddLevel(z, simd::set1(kG5), simd::set1(kG3Cosine));
        const VecF y = mulAddLevel(simd::mul(z, s), p, simd::mul(s, simd::set1(kG1)));
        return {oneWhereTiny(q, y), nonFiniteLanes(x)};
    }
};
} // namespace

DSP_VEC_TRIG_EXPORT(DspVecSinSlot2, SinSlot2)
DSP_VEC_TRIG_EXPORT(DspVecCosSlot2, CosSlot2)
} // namespace dsp::DSP_LEVEL_NS
