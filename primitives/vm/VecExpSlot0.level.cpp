// The standard exponential kernel, the one DspExpInPlace runs. Levels 0 and 1 take a degree-5
// polynomial after reducing by whole powers of two; levels 2 and 3 reduce by sixteenths of a power
// of two, read 2^(j/16) from a table and need only a degree-3 polynomial.
#include "core/DspLevel.h"

#include "vm/VecExp.h"
#include "vm/VecExpLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;
using namespace vecexp;

#if DSP_LEVEL <= 1
// e^x = 2^n e^r with n = round(x log2 e) and r = x - n ln 2, then e^r by a degree-5 polynomial
// whose exponent field takes n by an integer addition. Level 1 fuses every multiply-add.
struct PolynomialPath
{
    static constexpr int kBlock = kLevel == 0 ? 16 : 32;

    static VecF mad(VecF a, VecF b, VecF c)
    {
#if DSP_LEVEL == 1
        return simd::fmadd(a, b, c);
#else
        return simd::mulAdd(a, b, c);
#endif
    }

    static vecmath::Lanes fastPath(VecF x)
    {
        const VecF shifter = simd::set1(kShifter);
        const VecF t = mad(x, simd::set1(kLog2e), shifter); // n in the low mantissa bits
        const VecF n = simd::sub(t, shifter);
#if DSP_LEVEL == 1
        VecF r = simd::fnmadd(n, simd::set1(kLn2Hi15), x);
        r = simd::fnmadd(n, simd::set1(kLn2Lo15), r);
#else
        const VecF r = simd::sub(simd::sub(x, simd::mul(n, simd::set1(kLn2Hi15))),
                                 simd::mul(n, simd::set1(kLn2Lo15)));
#endif
        VecF q = mad(simd::set1(0x1.0fb3fcp-7f), r, simd::set1(0x1.570724p-5f)); // c5, c4
        q = mad(q, r, simd::set1(0x1.555958p-3f));                               // c3
        q = mad(q, r, simd::set1(0x1.fffe68p-2f));                               // c2
        q = mad(q, r, simd::set1(0x1.fffffcp-1f));                               // c1, not 1
        q = mad(q, r, simd::set1(1.0f));
        return {fromBits(addI(bitsOf(q), shiftLeft<23>(bitsOf(t)))), specialOutsideNormalRange(x)};
    }

    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_LEVEL_FN(DspVecExpSpecialCase)(x, result);
    }
};
using Slot0Kernel = PolynomialPath;
#else
// e^x = 2^floor(n) 2^(j/16) e^r with n + j/16 = floor(16 x log2 e) / 16, r in [0, ln 2 / 16),
// then e^r - 1 by a degree-3 polynomial and one fused multiply-add onto the scaled table entry.
struct TablePath
{
    static constexpr int kBlock = kLevel == 2 ? 16 : 32;

    static vecmath::Lanes fastPath(VecF x)
    {
        const Sixteenths s = splitSixteenths(x);
        VecF r = simd::fnmadd(s.n, simd::set1(kLn2), x);
        r = simd::fnmadd(s.n, simd::set1(kLn2Rest), r);
        const VecF u = simd::fmadd(simd::set1(0x1.5aefe2p-3f), r, simd::set1(0x1.fff44ep-2f));
        const VecF p = simd::fmadd(simd::mul(r, r), u, r);
        const VecF scale = scaleByFloorN(s.table, s);
        return {simd::fmadd(scale, p, scale), specialFromNormalBound(x)};
    }

    static int32_t specialElement(const float* x, float* result) noexcept
    {
        return DSP_LEVEL_FN(DspVecExpSpecialCase)(x, result);
    }
};
using Slot0Kernel = TablePath;
#endif
} // namespace

DspVecMathHookWord DSP_LEVEL_FN(DspVecExpSlot0HookWord) = 0;

DspStatus DSP_LEVEL_FN(DspVecExpSlot0)(const float* src, float* dst, int32_t len)
{
    return vecmath::runKernel<Slot0Kernel>(src, dst, len, &DSP_LEVEL_FN(DspVecExpSlot0HookWord));
}
} // namespace dsp::DSP_LEVEL_NS
