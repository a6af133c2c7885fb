// Division of doubles, complex floats and complex doubles, element by element, with a zero-divisor
// flag. The blocks avoid division instructions where they can: doubles in blocks of eight spend
// one two-lane division, complex doubles one per pair, complex floats none (reciprocal estimate
// and one Newton step). Lanes outside the ranges where those shortcuts hold are divided exactly.
#include "core/DspLevel.h"

#include <cmath>

#include "core/DspLevelExport.h"
#include "extra/DivideLanes.h"
#include "extra/DivisionKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace divide;

constexpr uint32_t kQuietNanBits = 0x7FC00000u;

// ---- complex floats ----------------------------------------------------------------------------

// One lane divided from exact double products: the correctly rounded double quotient, rounded to
// float. Its divisor is not 0 + 0i.
inline void divideComplexExactly(float a, float b, float c, float d, float& re, float& im)
{
    const double m = double(a) * a + double(b) * b;
    re = static_cast<float>((double(a) * c + double(b) * d) / m);
    im = static_cast<float>((double(a) * d - double(b) * c) / m);
}

inline int divideComplexFour(const float* divisor, const float* dividend, float* dst)
{
    F4 a, b, c, d;
    deinterleave(loadu<F4>(divisor), loadu<F4>(divisor + 4), a, b);
    deinterleave(loadu<F4>(dividend), loadu<F4>(dividend + 4), c, d);
    const F4 m = add(mul(a, a), mul(b, b));
    const F4 nr = add(mul(a, c), mul(b, d));
    const F4 ni = sub(mul(a, d), mul(b, c));
    const F4 r = rcpEstimate(m);
    const F4 refined = mul(r, sub(set1<F4>(2.0f), mul(m, r)));
    F4 re = mul(nr, refined), im = mul(ni, refined);

    const F4 zero = simd::zero<F4>(), inf = set1<F4>(__builtin_inff());
    const F4 zeroDivisor = bitAnd(cmpEq(a, zero), cmpEq(b, zero));
    const F4 ordinary = bitAnd(bitAnd(cmpGe(m, set1<F4>(0x1p-125f)), cmpLe(m, set1<F4>(0x1p125f))),
                               bitAnd(cmpLt(abs(nr), inf), cmpLt(abs(ni), inf)));
    const uint32_t exact = maskBits(andNot(bitOr(ordinary, zeroDivisor), cmpEq(zero, zero)));
    if (exact != 0)
    {
        alignas(16) float as[4], bs[4], cs[4], ds[4], res[4], ims[4];
        store(as, a), store(bs, b), store(cs, c), store(ds, d), store(res, re), store(ims, im);
        for (int lane = 0; lane < 4; ++lane)
            if (exact >> lane & 1)
                divideComplexExactly(as[lane], bs[lane], cs[lane], ds[lane], res[lane], ims[lane]);
        re = load<F4>(res), im = load<F4>(ims);
    }
    // Every NaN leaves as the one quiet NaN: which operand's NaN an operation passes on may vary
    // with the compiler's operand order, and the levels must agree bit for bit.
    const F4 nan = floatsFromBits(set1I<I4>(static_cast<int32_t>(kQuietNanBits)));
    re = select(bitOr(zeroDivisor, cmpUnord(re, re)), nan, re);
    im = select(bitOr(zeroDivisor, cmpUnord(im, im)), nan, im);
    F4 lo, hi;
    interleave(re, im, lo, hi);
    storeu(dst, lo);
    storeu(dst + 4, hi);
    return maskBits(zeroDivisor) != 0;
}

// ---- complex doubles ---------------------------------------------------------------------------

inline bool finite(double x)
{
    return std::fabs(x) <= 0x1.fffffffffffffp1023;
}

// (c + id) / (a + ib) with both scaled to magnitudes near 1 first, so that neither the squared
// magnitude nor the numerators leave the normal doubles; the scale comes back in one step.
inline D2 divideComplexScaled(double a, double b, double c, double d)
{
    const int k = std::ilogb(std::fmax(std::fabs(a), std::fabs(b)));
    const int j = c == 0 && d == 0 ? 0 : std::ilogb(std::fmax(std::fabs(c), std::fabs(d)));
    a = std::ldexp(a, -k), b = std::ldexp(b, -k), c = std::ldexp(c, -j), d = std::ldexp(d, -j);
    const double m = a * a + b * b;
    return simd::setLanes(std::ldexp((a * c + b * d) / m, j - k),
                          std::ldexp((a * d - b * c) / m, j - k));
}

// One element's quotient from its reciprocal 1/m; NaN for 0 + 0i (raising flag), the scaled
// division where the shortcut's ranges do not hold for a finite divisor and dividend.
inline D2 complexDoubleQuotient(D2 ab, D2 cd, D2 nrni, D2 inverse, D2 m, int& flag)
{
    const double a = firstLane(ab), b = firstLane(swapPairs(ab));
    if (a == 0 && b == 0)
    {
        flag = 1;
        return doublesFromBits(simd::set1I64<simd::I4>(0x7FF8000000000000));
    }
    const double mm = firstLane(m), nr = firstLane(nrni), ni = firstLane(swapPairs(nrni));
    const double c = firstLane(cd), d = firstLane(swapPairs(cd));
    const bool inRange = mm >= 0x1p-1022 && mm <= 0x1p1022 && finite(nr) && finite(ni);
    if (!inRange && finite(a) && finite(b) && finite(c) && finite(d))
        return divideComplexScaled(a, b, c, d);
    return mul(nrni, inverse);
}

inline D2 loadPair(const double* p)
{
    return loadu<D2>(p);
}

// Every NaN as the one quiet NaN (see divideComplexFour).
inline D2 quietNan(D2 q)
{
    return select(cmpUnord(q, q), doublesFromBits(simd::set1I64<simd::I4>(0x7FF8000000000000)), q);
}
} // namespace

int DSP_LEVEL_FN(DspDivComplexStep)(const float* divisor, const float* dividend, float* dst)
{
    return divideComplexFour(divisor, dividend, dst);
}

int DSP_LEVEL_FN(DspDivComplexKernel)(const float* divisor, const float* dividend, float* dst,
                                      int32_t n)
{
    return walk<16, 4>(
        reinterpret_cast<uint64_t*>(dst), n,
        [&](int32_t i)
        {
            // The spare lanes divide 2 + 2i by 2 + 2i: never a zero divisor.
            float d[8] = {2, 2, 2, 2, 2, 2, 2, 2}, x[8] = {2, 2, 2, 2, 2, 2, 2, 2}, q[8];
            std::memcpy(d, divisor + 2 * i, 8);
            std::memcpy(x, dividend + 2 * i, 8);
            const int flag = divideComplexFour(d, x, q);
            std::memcpy(dst + 2 * i, q, 8);
            return flag;
        },
        [&](int32_t i)
        { return divideComplexFour(divisor + 2 * i, dividend + 2 * i, dst + 2 * i); });
}

int DSP_LEVEL_FN(DspDivComplexDoubleKernel)(const double* divisor, const double* dividend,
                                            double* dst, int32_t n)
{
    return walk<1, 2>(
        dst, n,
        [&](int32_t i)
        {
            int flag = 0;
            const D2 ab = loadPair(divisor + 2 * i), cd = loadPair(dividend + 2 * i);
            const D2 m = squaredMagnitude(ab);
            storeu(dst + 2 * i, quietNan(complexDoubleQuotient(ab, cd, complexNumerators(ab, cd),
                                                               div(set1<D2>(1.0), m), m, flag)));
            return flag;
        },
        [&](int32_t i)
        {
            int flag = 0;
            D2 ab[2], cd[2], m[2], inverse[2];
            for (int k = 0; k < 2; ++k)
            {
                ab[k] = loadPair(divisor + 2 * (i + k)), cd[k] = loadPair(dividend + 2 * (i + k));
                m[k] = squaredMagnitude(ab[k]);
            }
            if (!reciprocalsFromProduct<2>(m, inverse))
                for (int k = 0; k < 2; ++k) inverse[k] = div(set1<D2>(1.0), m[k]);
            D2 q[2];
            for (int k = 0; k < 2; ++k)
                q[k] = complexDoubleQuotient(ab[k], cd[k], complexNumerators(ab[k], cd[k]),
                                             inverse[k], m[k], flag);
            storeu(dst + 2 * i, quietNan(q[0]));
            storeu(dst + 2 * i + 2, quietNan(q[1]));
            return flag;
        });
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspDivComplexKernel);
DSP_LEVEL_EXPORT(DspDivComplexStep);
DSP_LEVEL_EXPORT(DspDivComplexDoubleKernel);

#if DSP_LEVEL <= 1
namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The element rule: the IEEE quotient for a non-zero divisor; for a zero one (either sign) +inf
// or -inf by the dividend's sign and NaN for a zero or NaN dividend, raising flag.
inline D2 divideDoublesExactly(D2 d, D2 x, int& flag)
{
    const D2 zero = simd::zero<D2>();
    const D2 zeroDivisor = cmpEq(d, zero);
    flag |= maskBits(zeroDivisor) != 0;
    const D2 inf = set1<D2>(__builtin_inf());
    D2 zq = doublesFromBits(simd::set1I64<simd::I4>(0x7FF8000000000000));
    zq = select(cmpGt(x, zero), inf, zq);
    zq = select(cmpLt(x, zero), neg(inf), zq);
    return select(zeroDivisor, zq, div(x, d));
}

// Step 5 of the block: the quotient's bits plus 2 (not for a NaN dividend) with the two lowest
// bits cleared; a finite quotient that this would carry into infinity keeps its value.
inline D2 roundToFourUnits(D2 q, D2 x)
{
    const I4 bits = bitsOf(q);
    const I4 two = andNotI(bitsOf(cmpUnord(x, x)), simd::set1I64<simd::I4>(2));
    const D2 rounded =
        doublesFromBits(andI(simd::add64(bits, two), simd::set1I64<simd::I4>(~int64_t{3})));
    const D2 inf = set1<D2>(__builtin_inf());
    return select(bitAnd(cmpEq(abs(rounded), inf), cmpLt(abs(q), inf)), q, rounded);
}

// Eight divisors, each within 2^-255..2^255: every product of four and its reciprocal is normal.
inline bool blockInRange(const D2* d)
{
    uint32_t all = 3;
    for (int k = 0; k < 4; ++k)
    {
        const D2 m = abs(d[k]);
        all &= maskBits(bitAnd(cmpGe(m, set1<D2>(0x1p-255)), cmpLe(m, set1<D2>(0x1p255))));
    }
    return all == 3;
}

inline int divideDoubleBlock(const double* divisor, const double* dividend, double* dst)
{
    // Lane 0 holds the even elements, lane 1 the odd ones: (d0, d1), (d2, d3), (d4, d5), (d6, d7).
    D2 d[4], x[4], q[4];
    for (int k = 0; k < 4; ++k) d[k] = loadPair(divisor + 2 * k), x[k] = loadPair(dividend + 2 * k);
    // Grouped so that the product is (d0 d4)(d2 d6) and 1/d0 = d4 (d2 d6) R.
    const D2 group[4] = {d[0], d[2], d[1], d[3]};
    D2 inverse[4];
    int flag = 0;
    if (blockInRange(d) && reciprocalsFromProduct<4>(group, inverse))
    {
        const D2 inverseOf[4] = {inverse[0], inverse[2], inverse[1], inverse[3]};
        for (int k = 0; k < 4; ++k) q[k] = roundToFourUnits(mul(x[k], inverseOf[k]), x[k]);
    }
    else
        for (int k = 0; k < 4; ++k) q[k] = divideDoublesExactly(d[k], x[k], flag);
    for (int k = 0; k < 4; ++k) storeu(dst + 2 * k, q[k]);
    return flag;
}
} // namespace

int DSP_LEVEL_FN(DspDivDoubleKernel)(const double* divisor, const double* dividend, double* dst,
                                     int32_t n)
{
    return walk<16, 8>(
        dst, n,
        [&](int32_t i)
        {
            int flag = 0;
            const D2 q =
                divideDoublesExactly(simd::setLanes(loadElement(divisor + i), 1.0),
                                     simd::setFirst<simd::D2>(loadElement(dividend + i)), flag);
            storeElement(dst + i, firstLane(q));
            return flag;
        },
        [&](int32_t i) { return divideDoubleBlock(divisor + i, dividend + i, dst + i); });
}
} // namespace dsp::DSP_LEVEL_NS
#endif
