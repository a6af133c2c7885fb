// The second exponential kernel of each record: a finer table with its rounding error carried as a
// correction, and special elements computed in double precision.
#include "core/DspLevel.h"

#include "vm/VecExp.h"
#include "vm/VecExpLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;
using namespace vecexp;

struct Slot1Kernel
{
#if DSP_LEVEL == 0
    // e^x = 2^m 2^(j/128) e^r, k = 128 m + j = round(128 x / ln 2), every step rounded.
    static constexpr int kBlock = 4;

    static vecmath::Lanes fastPath(VecF x)
    {
        const VecF shifter = simd::set1(kShifter);
        const VecF t = simd::mulAdd(x, simd::set1(0x1.715476p+7f), shifter); // 128 / ln 2
        const VecF k = simd::sub(t, shifter);
        const VecI tBits = bitsOf(t);
        alignas(16) int32_t j[4];
        simd::storeBytesAligned(j, andI(tBits, set1I(127)));
        const auto& table = exp_tables::kOneTwentyEighths;
        const VecF hi =
            simd::setLanes(table[j[0]][0], table[j[1]][0], table[j[2]][0], table[j[3]][0]);
        const VecF lo =
            simd::setLanes(table[j[0]][1], table[j[1]][1], table[j[2]][1], table[j[3]][1]);
        // r = x - k ln 2 / 128, ln 2 / 128 = 0x1.63p-8 - 0x1.bd0106p-20.
        const VecF r = simd::add(simd::sub(x, simd::mul(k, simd::set1(0x1.63p-8f))),
                                 simd::mul(k, simd::set1(0x1.bd0106p-20f)));
        const VecF p = simd::mulAdd(simd::mul(r, r), simd::set1(0.5f), r);
        const VecF v = simd::add(simd::mulAdd(p, hi, lo), hi);
        // 2^m: t's pattern shifted right by 7 holds m in its low 9 bits.
        const VecF twoM = fromBits(addI(shiftLeft<23>(shiftRight<7>(tBits)), set1I(127 << 23)));
        return {simd::mul(v, twoM), specialOutsideNormalRange(x)};
    }
#elif DSP_LEVEL == 1
    // e^x = 2^m 2^(j/4) e^r, k = 4 m + j = round(4 x / ln 2); the shifter's 508 = 4 * 127 puts the
    // biased exponent of 2^m in t's pattern from bit 2 up.
    static constexpr int kBlock = 16;

    static vecmath::Lanes fastPath(VecF x)
    {
        const VecF shifter = simd::set1(0x1.8003f8p+23f);                   // 1.5 * 2^23 + 508
        const VecF t = simd::fmadd(x, simd::set1(0x1.715476p+2f), shifter); // 4 / ln 2
        const VecF k = simd::sub(t, shifter);
        const VecI tBits = bitsOf(t);
        const VecF hi = simd::permuteInLanes(simd::broadcastLanes(exp_tables::kQuarters), tBits);
        const VecF lo = simd::permuteInLanes(simd::broadcastLanes(exp_tables::kQuartersLo), tBits);
        const VecF twoM = fromBits(andI(shiftLeft<21>(tBits), set1I(0x7F800000)));
        VecF r = simd::fnmadd(k, simd::set1(0x1.62ep-3f), x); // ln 2 / 4, two parts
        r = simd::fnmadd(k, simd::set1(0x1.0bfbe8p-17f), r);
        VecF poly = simd::fmadd(simd::set1(0x1.557624p-5f), r, simd::set1(0x1.557624p-3f));
        poly = simd::fmadd(poly, r, simd::set1(0x1.fffffep-2f));
        const VecF q = simd::fmadd(simd::mul(r, r), poly, lo);
        const VecF scale = simd::mul(hi, twoM);
        // Special: |x| > 87.3365402 or NaN, the polynomial paths' set.
        return {simd::fmadd(simd::add(q, r), scale, scale), specialOutsideNormalRange(x)};
    }
#else
    // The table path of the standard kernel with the table's relative rounding error added back.
    static constexpr int kBlock = 32;

    static vecmath::Lanes fastPath(VecF x)
    {
        const Sixteenths s = splitSixteenths(x);
        VecF r = simd::fnmadd(s.n, simd::set1(kLn2), x);
        r = simd::fnmadd(s.n, simd::set1(kLn2Rest), r);
        const VecF lo = simd::permute(simd::load(exp_tables::kSixteenthsLo), s.tBits);
        const VecF u = simd::fmadd(simd::set1(0x1.5aefe2p-3f), r, simd::set1(0x1.fff44ep-2f));
        const VecF a = simd::fmadd(simd::mul(r, r), u, simd::add(lo, r));
        const VecF scale = scaleByFloorN(s.table, s);
        return {simd::fmadd(scale, a, scale), specialFromNormalBound(x)};
    }
#endif

    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_LEVEL_FN(DspVecExpSpecialCaseDouble)(x, result);
    }
};
} // namespace

DspVecMathHookWord DSP_LEVEL_FN(DspVecExpSlot1HookWord) = 0;

DspStatus DSP_LEVEL_FN(DspVecExpSlot1)(const float* src, float* dst, int32_t len)
{
    return vecmath::runKernel<Slot1Kernel>(src, dst, len, &DSP_LEVEL_FN(DspVecExpSlot1HookWord));
}
} // namespace dsp::DSP_LEVEL_NS
