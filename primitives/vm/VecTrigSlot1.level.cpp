// The second sine and cosine kernels of each record, the ones the entry points run: the argument is
// reduced and the polynomial evaluated in double precision, rounded once to float at the end.
#include "core/DspLevel.h"

#include "vm/VecTrigLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace vectrig;

constexpr double kPiHigh = 0x1.921fb54440000p+1; // pi to 35 bits: n * kPiHigh is exact below 2^18
constexpr double kPiLow = 0x1.68c234c4c6629p-38;
constexpr double kC3 = -0x1.55554bc836587p-3;
constexpr double kC5 = 0x1.110ed3804ca96p-7;
constexpr double kC7 = -0x1.9f6ffeea73463p-13;
constexpr double kC9 = 0x1.5dbdf0e4c7deep-19;

// sin r for r = a - n pi (n a whole or half multiple, exact in float), in double throughout.
inline VecD reducedSine(VecD a, VecD n)
{
    VecD r = negMulAddLevel(n, simd::set1<VecD>(kPiHigh), a);
    r = negMulAddLevel(simd::set1<VecD>(kPiLow), n, r);
    const VecD z = simd::mul(r, r);
    VecD p = mulAddLevel(simd::set1<VecD>(kC9), z, simd::set1<VecD>(kC7));
    p = mulAddLevel(p, z, simd::set1<VecD>(kC5));
    p = mulAddLevel(p, z, simd::set1<VecD>(kC3));
    p = simd::mul(p, z);
    return mulAddLevel(p, r, r);
}

// The sine of both halves of a vector of reduced arguments, rounded to float.
inline VecF reducedSine(VecF a, VecF n)
{
    return narrow(reducedSine(widenLow(a), widenLow(n)), reducedSine(widenHigh(a), widenHigh(n)));
}

struct SinSlot1 : Sine
{
    static constexpr int kBlock = kRound;
    static constexpr float kLargeThreshold = kThresholdWide;

    static vecmath::Lanes fastPath(VecF x)
    {
        const SineQuotient q = sineQuotient(x);
        const VecF y = reducedSine(q.a, q.n);
        return {simd::bitXor(simd::bitXor(y, paritySign(q.k)), signOf(x)), nonFiniteLanes(x)};
    }
};

struct CosSlot1 : Cosine
{
    static constexpr int kBlock = kLevel == 1 ? 32 : kRound;
    static constexpr float kLargeThreshold = kThresholdWide;

    static vecmath::Lanes fastPath(VecF x)
    {
        const CosineQuotient q = cosineQuotient(x);
        const VecF y = reducedSine(q.a, q.m);
        return {simd::bitXor(y, paritySign(q.k)), nonFiniteLanes(x)};
    }
};
} // namespace

DSP_VEC_TRIG_EXPORT(DspVecSinSlot1, SinSlot1)
DSP_VEC_TRIG_EXPORT(DspVecCosSlot1, CosSlot1)
} // namespace dsp::DSP_LEVEL_NS
