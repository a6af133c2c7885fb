// The third exponential kernel of each record: a short polynomial good to about 12 bits, for
// callers that trade accuracy for speed. Special elements as in the standard kernel.
#include "core/DspLevel.h"

#include "vm/VecExp.h"
#include "vm/VecExpLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;
using namespace vecexp;

struct Slot2Kernel
{
#if DSP_LEVEL == 0
    // 2^(x log2 e) = 2^n 2^f, f in [-1/2, 1/2], 2^f by a cubic; every step rounded.
    static constexpr int kBlock = 16;

    static vecmath::Lanes fastPath(VecF x)
    {
        const VecF shifter = simd::set1(kShifter);
        const VecF y = simd::mul(x, simd::set1(kLog2e));
        const VecF t = simd::add(y, shifter);
        const VecF f = simd::sub(y, simd::sub(t, shifter));
        VecF q = simd::mulAdd(simd::set1(0x1.c6b056p-5f), f, simd::set1(0x1.efacd4p-3f));
        q = simd::mulAdd(q, f, simd::set1(0x1.62e844p-1f));
        q = simd::mulAdd(q, f, simd::set1(1.0f));
        return {fromBits(addI(bitsOf(q), shiftLeft<23>(bitsOf(t)))), specialOutsideNormalRange(x)};
    }
#elif DSP_LEVEL == 1
    // e^x = 2^n e^r, |r| <= ln 2 / 2, e^r by a fused cubic.
    static constexpr int kBlock = 32;

    static vecmath::Lanes fastPath(VecF x)
    {
        const VecF shifter = simd::set1(kShifter);
        const VecF t = simd::fmadd(x, simd::set1(kLog2e), shifter);
        const VecF r = simd::fnmadd(simd::sub(t, shifter), simd::set1(kLn2), x);
        VecF q = simd::fmadd(simd::set1(0x1.52c758p-3f), r, simd::set1(0x1.01e5acp-1f));
        q = simd::fmadd(q, r, simd::set1(0x1.0007bcp+0f));
        q = simd::fmadd(q, r, simd::set1(1.0f));
        return {fromBits(addI(bitsOf(q), shiftLeft<23>(bitsOf(t)))), specialOutsideNormalRange(x)};
    }
#else
    // The sixteenths split of the table path and a straight line for e^r on [0, ln 2 / 16).
    static constexpr int kBlock = kLevel == 2 ? 16 : 32;

    static vecmath::Lanes fastPath(VecF x)
    {
        const Sixteenths s = splitSixteenths(x);
        const VecF r = simd::fnmadd(s.n, simd::set1(kLn2), x);
        const VecF q = simd::fmadd(simd::set1(0x1.05986ep+0f), r, simd::set1(1.0f));
        return {simd::mul(q, scaleByFloorN(s.table, s)), specialFromNormalBound(x)};
    }
#endif

    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_LEVEL_FN(DspVecExpSpecialCase)(x, result);
    }
};
} // namespace

DspVecMathHookWord DSP_LEVEL_FN(DspVecExpSlot2HookWord) = 0;

DspStatus DSP_LEVEL_FN(DspVecExpSlot2)(const float* src, float* dst, int32_t len)
{
    return vecmath::runKernel<Slot2Kernel>(src, dst, len, &DSP_LEVEL_FN(DspVecExpSlot2HookWord));
}
} // namespace dsp::DSP_LEVEL_NS
