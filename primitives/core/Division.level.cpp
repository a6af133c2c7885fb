// Division with zero-divisor handling.
//
// A zero divisor never stops a division: its quotient becomes an infinity or a NaN and the
// operation reports status 2. Quotients for the other divisors:
//   - DspScalarDivInPlace, every level, and DspDiv at level 0: the processor's reciprocal
//     estimate refined once by a cubically converging correction, in four-lane groups; a group
//     (or a block of eight for DspDiv) that holds a zero divisor is divided exactly instead.
//   - DspDiv at level 1: the same estimate with a fused correction, eight lanes at a time.
//   - DspDiv at levels 2 and 3: the processor's correctly rounded division.
// The estimate reads a divisor of magnitude 2^127 or more as having a zero reciprocal and a
// subnormal one as having an infinite reciprocal. For an infinite divisor the zero reciprocal
// is the right answer (a zero quotient); for a finite one it is not, and such lanes are divided
// exactly instead. A subnormal divisor counts as zero exactly when the comparison with zero
// says so, that is when the caller runs with denormals-are-zero.
// NaN operands outside the zero-divisor table: a NaN divisor's NaN, else a NaN dividend's, made
// quiet, at every level (see quotientNan).
#include "core/DspLevel.h"

#include "core/Division.h"
#include "core/ElementwiseLoop.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

// ---- four-lane groups: the same instructions at every level --------------------------------

using V4 = F4;

// The NaN of the zero-divisor table where the levels' tables differ (see zeroDivisorQuotient*).
constexpr uint32_t kQuietNanBits = 0x7FC00000u;
constexpr uint32_t kDivisionNanBits = 0x7FBFFFFFu;

template <class V> inline V bitsAsFloats(uint32_t bits)
{
    return floatsFromBits(set1I<typename Traits<V>::Int>(static_cast<int32_t>(bits)));
}
inline int zeroLanes4(V4 d)
{
    return maskBits(cmpEq(d, zero<F4>()));
}

// Divisors of magnitude 2^-125 to 2^125 have a normal, nonzero estimate and are not zero: a
// vector of them needs neither the zero-divisor rule nor the estimate's mending.
constexpr float kOrdinaryMin = 0x1p-125f;
constexpr float kOrdinaryMax = 0x1p125f;

template <class V> inline uint32_t ordinaryLanes(V d)
{
    const V m = abs(d);
    return maskBits(bitAnd(cmpGe(m, set1<V>(kOrdinaryMin)), cmpLe(m, set1<V>(kOrdinaryMax))));
}

// Lanes i < n from p, the others 1.0 (n is 1, 2 or 4).
inline V4 loadGroup(const float* p, int n)
{
    return n == 4 ? loadu<V4>(p) : loadPartial<V4>(p, n, 1.0f);
}

inline void storeGroup(float* p, V4 q, int n)
{
    if (n == 4)
        storeu(p, q);
    else
        storePartial(p, q, n);
}

// Lanes whose finite, nonzero divisor got a zero or infinite reciprocal estimate take the
// correctly rounded quotient. Costs two compares per group when there are none.
inline V4 mendEstimate4(V4 q, V4 d, V4 y, V4 r0)
{
    const V4 inf = set1<F4>(__builtin_inff());
    const V4 absR = abs(r0);
    const V4 odd = bitOr(cmpEq(absR, zero<F4>()), cmpEq(absR, inf));
    if (maskBits(odd) == 0) return q;
    const V4 finiteNonzero = bitAnd(cmpLt(abs(d), inf), cmpNeq(d, zero<F4>()));
    return select(bitAnd(odd, finiteNonzero), div(y, d), q);
}

// The quotient's NaN by the SIMD layer's rule, read as y times the reciprocal of d: a NaN divisor's
// first, then a NaN dividend's. The refinements below leave it open (their steps are the plain
// forms), and set it here; where every divisor is ordinary only the dividend can be a NaN and they
// need nothing.
template <class V> inline V quotientNan(V d, V y, V q)
{
    return firstNan(d, firstNan(y, q));
}

// dz: the divisor where its estimate is nonzero, +0.0 where the estimate is zero, so that an
// infinite divisor gives a zero quotient instead of infinity times zero.
inline V4 estimatedDivisor4(V4 d, V4 r0)
{
    return bitAnd(d, cmpNeq(r0, zero<F4>()));
}

// Formula G: r1 = r0 (1 + e + e^2) with e = 1 - d r0, then q = r1 y; every step rounded.
// kMend false: the caller knows every divisor is ordinary, so its estimate is neither zero nor
// infinite and dz is d.
template <bool kMend = true> inline V4 refinedQuotient4(V4 d, V4 y)
{
    const V4 r0 = rcpEstimate(d);
    const V4 t = mul(kMend ? estimatedDivisor4(d, r0) : d, r0);
    const V4 e = sub(set1<V4>(1.0f), t);
    V4 a = mul(e, r0);
    a = add(a, r0);
    a = mul(a, e);
    const V4 r1 = add(r0, a);
    const V4 q = mul(r1, y);
    return kMend ? quotientNan(d, y, mendEstimate4(q, d, y, r0)) : q;
}

// Formula S: the numerator folded in first, q = q0 (1 + e + e^2) with q0 = r0 y. Any width: the
// same instructions lane by lane give the same bits four or eight lanes at a time.
template <bool kMend = true, class V> inline V refinedScaledQuotient(V d, V y)
{
    const V r0 = rcpEstimate(d);
    V t;
    if constexpr (kMend)
        t = mul(estimatedDivisor4(d, r0), r0);
    else
        t = mul(d, r0);
    const V q0 = mul(r0, y);
    const V e = sub(set1<V>(1.0f), t);
    V a = mul(e, q0);
    a = add(a, q0);
    a = mul(a, e);
    const V q = add(q0, a);
    if constexpr (kMend)
        return quotientNan(d, y, mendEstimate4(q, d, y, r0));
    else
        return q;
}

#if DSP_LEVEL >= 1

#endif

// Rule X, for groups that hold a zero divisor: the correctly rounded quotient for nonzero
// divisors, the quiet NaN 0x7FC00000 for a NaN divisor, and for a zero divisor +inf or -inf by
// the sign of the dividend (the zero's sign is ignored), NaN 0x7FC00000 for a zero or NaN
// dividend.
inline V4 exactQuotient4(V4 d, V4 y)
{
    const V4 zero = simd::zero<V4>();
    const V4 nan = bitsAsFloats<V4>(kQuietNanBits);
    const V4 inf = set1<F4>(__builtin_inff());
    V4 zeroQuotient = select(cmpGt(y, zero), inf, nan);
    zeroQuotient = select(cmpLt(y, zero), set1<F4>(-__builtin_inff()), zeroQuotient);
    V4 q = div(y, d);
    q = select(cmpUnord(d, d), nan, q);
    return select(cmpEq(d, zero), zeroQuotient, q);
}

// The group routine: formula G for four lanes without a zero divisor, rule X otherwise. zero is
// 1 when a divisor was zero.
struct GroupQuotient
{
    V4 q;
    int zero;
};

inline GroupQuotient divGroup4(V4 d, V4 y)
{
    if (zeroLanes4(d) == 0) return {refinedQuotient4(d, y), 0};
    return {exactQuotient4(d, y), 1};
}

inline bool wordAligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 4 == 0;
}
inline std::uintptr_t addressOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// One group of n (1, 2 or 4) elements at element at; spare divisor lanes hold 1.0. Returns 1
// when a divisor was zero. numerator(at, n) gives the numerator lanes.
template <typename Numerator>
inline int divideGroup(const float* d, float* dst, int32_t at, int n, Numerator numerator)
{
    const GroupQuotient g = divGroup4(loadGroup(d + at, n), numerator(at, n));
    storeGroup(dst + at, g.q, n);
    return g.zero;
}

// The last zero to seven elements from element i: a group of four, of two, of one, as they fit.
template <typename Numerator>
inline int finishGroups(const float* d, float* dst, int32_t len, int32_t i, Numerator numerator)
{
    int zero = 0;
    if (len - i >= 4)
    {
        zero |= divideGroup(d, dst, i, 4, numerator);
        i += 4;
    }
    if (len - i >= 2)
    {
        zero |= divideGroup(d, dst, i, 2, numerator);
        i += 2;
    }
    if (len - i >= 1) zero |= divideGroup(d, dst, i, 1, numerator);
    return zero;
}

// The walk shared by the four-lane kernels. Arrays not all on 4-byte boundaries go in groups of
// four, two and one. Otherwise single and double groups bring the destination to a 16-byte
// boundary, blocks of eight follow, and groups of four, two and one finish. block(i) divides the
// block at element i, whose destination is 16-byte aligned, and returns 1 when a divisor was
// zero. Returns 1 when any divisor was zero.
template <typename Numerator, typename Block>
inline int walkGroups(const float* d, float* dst, int32_t len, bool anyUnaligned,
                      Numerator numerator, Block block)
{
    int zero = 0;
    int32_t i = 0;
    if (anyUnaligned)
    {
        for (; len - i >= 4; i += 4) zero |= divideGroup(d, dst, i, 4, numerator);
        return zero | finishGroups(d, dst, len, i, numerator);
    }
    if (addressOf(dst) % 8 != 0)
    {
        zero |= divideGroup(d, dst, i, 1, numerator);
        i += 1;
    }
    if (i < len && addressOf(dst + i) % 16 != 0)
    {
        const int n = len - i >= 2 ? 2 : 1;
        zero |= divideGroup(d, dst, i, n, numerator);
        i += n;
    }
    for (; len - i >= 8; i += 8) zero |= block(i);
    return zero | finishGroups(d, dst, len, i, numerator);
}

// DspDiv at level 0: blocks of eight take formula G, or rule X when one of their divisors is
// zero.
[[maybe_unused]] int divKernelFourLanes(const float* d, const float* y, float* dst, int32_t len)
{
    const bool anyUnaligned = !wordAligned(d) || !wordAligned(y) || !wordAligned(dst);
    return walkGroups(
        d, dst, len, anyUnaligned, [y](int32_t i, int n) { return loadGroup(y + i, n); },
        [d, y, dst](int32_t i)
        {
            const V4 d0 = loadu<F4>(d + i), d1 = loadu<F4>(d + i + 4);
            const V4 y0 = loadu<F4>(y + i), y1 = loadu<F4>(y + i + 4);
            int zero = 0;
            V4 q0, q1;
            if ((ordinaryLanes(d0) & ordinaryLanes(d1)) == 0xF)
            {
                q0 = refinedQuotient4<false>(d0, y0);
                q1 = refinedQuotient4<false>(d1, y1);
            }
            else if ((zeroLanes4(d0) | zeroLanes4(d1)) == 0)
            {
                q0 = refinedQuotient4(d0, y0);
                q1 = refinedQuotient4(d1, y1);
            }
            else
            {
                zero = 1;
                q0 = exactQuotient4(d0, y0);
                q1 = exactQuotient4(d1, y1);
            }
            store(dst + i, q0);
            store(dst + i + 4, q1);
            return zero;
        });
}

#if DSP_LEVEL == 1
// ---- DspDiv at level 1: eight lanes with a fused correction ---------------------------------

using V8 = F8;

enum class Form
{
    ReciprocalFirst, // F1: r1 = r0 + e (r0 + e r0), then q = r1 y
    NumeratorFirst,  // F2: q0 = r0 y, then q = q0 + e (q0 + e q0)
};

// Formula F on eight lanes; zero divisors get +inf or -inf by the sign of the dividend, or NaN
// 0x7FBFFFFF for a zero or NaN dividend, and raise the flag.
template <Form form> inline V8 fusedSteps8(V8 r0, V8 e, V8 y)
{
    if constexpr (form == Form::ReciprocalFirst)
    {
        const V8 a = fmadd(e, r0, r0);
        const V8 r1 = fmadd(e, a, r0);
        return mul(r1, y);
    }
    else
    {
        const V8 q0 = mul(r0, y);
        const V8 q1 = fmadd(e, q0, q0);
        return fmadd(e, q1, q0);
    }
}

template <Form form> inline V8 fusedQuotient8(V8 d, V8 y, int& flag)
{
    if (ordinaryLanes(d) == 0xFF)
    {
        const V8 r0 = rcpEstimate(d);
        return fusedSteps8<form>(r0, fnmadd(r0, d, set1<V8>(1.0f)), y);
    }
    const V8 zero = simd::zero<V8>();
    const V8 inf = set1<F8>(__builtin_inff());
    const V8 zeroDivisor = cmpEq(d, zero);
    const V8 dd = select(zeroDivisor, set1<V8>(1.0f), d);
    const V8 r0 = rcpEstimate(dd);
    const V8 dz = bitAnd(dd, cmpNeq(r0, zero));
    const V8 e = fnmadd(r0, dz, set1<V8>(1.0f));
    V8 q = fusedSteps8<form>(r0, e, y);
    const V8 absR = abs(r0);
    const V8 odd = bitOr(cmpEq(absR, zero), cmpEq(absR, inf));
    if (maskBits(odd) != 0)
    {
        const V8 finiteNonzero = bitAnd(cmpLt(abs(dd), inf), cmpNeq(dd, zero));
        q = select(bitAnd(odd, finiteNonzero), div(y, dd), q);
    }
    q = quotientNan(d, y, q);
    if (maskBits(zeroDivisor) != 0)
    {
        flag = 1;
        V8 zeroQuotient = bitsAsFloats<V8>(kDivisionNanBits);
        zeroQuotient = select(cmpGt(y, zero), inf, zeroQuotient);
        zeroQuotient = select(cmpLt(y, zero), set1<F8>(-__builtin_inff()), zeroQuotient);
        q = select(zeroDivisor, zeroQuotient, q);
    }
    return q;
}

#endif

#if DSP_LEVEL >= 2
// ---- DspDiv at levels 2 and 3: correctly rounded, sixteen lanes -----------------------------

using V16 = F16;

// Zero divisors divide by 1.0 and then take +inf or -inf by the signs of the dividend and the
// zero combined, or NaN 0x7FBFFFFF for a zero or NaN dividend. The sign is read from the
// divisor's bits, so a subnormal divisor that compares equal to zero is treated as that zero.
inline V16 exactQuotient16(V16 d, V16 y, int& flag)
{
    const V16 zero = simd::zero<V16>();
    const __mmask16 zeroDivisor = cmpEq(d, zero);
    // A NaN divisor's NaN comes first, as the reciprocal-based quotients of levels 0 and 1 give it.
    V16 q = firstNan(d, div(y, select(zeroDivisor, set1<F16>(1.0f), d)));
    if (zeroDivisor != 0)
    {
        flag = 1;
        const __mmask16 signedDividend = cmpLt(y, zero) | cmpGt(y, zero);
        const V16 sign = bitAnd(bitXor(y, d), set1<F16>(-0.0f));
        const V16 inf = bitOr(set1<F16>(__builtin_inff()), sign);
        const V16 nan = bitsAsFloats<V16>(kDivisionNanBits);
        const V16 zeroQuotient = select(signedDividend, inf, nan);
        q = select(zeroDivisor, zeroQuotient, q);
    }
    return q;
}

#endif
#if DSP_LEVEL >= 1
// DspDiv at levels 1 to 3, a vector of the level at a time: a partial step brings the destination
// to a vector boundary, pairs of vectors follow, then one vector and a partial step. pair and
// single give a vector's quotients (the level's forms) and raise flag on a zero divisor; the
// spare divisor lanes of a partial step hold 1.0, so they never count as zero.
template <class Pair, class Single>
int divKernelWide(const float* d, const float* y, float* dst, int32_t len, Pair pair, Single single)
{
    constexpr int32_t kStep = kFloats;
    int flag = 0;
    const auto partialStep = [&](int32_t at, int32_t n) {
        storePartial(dst + at, single(loadPartial(d + at, n, 1.0f), loadPartial(y + at, n), flag),
                     n);
    };
    int32_t i = 0;
    if (wordAligned(dst))
    {
        const int32_t head = static_cast<int32_t>(
            ((kVectorBytes - addressOf(dst) % kVectorBytes) % kVectorBytes) / 4);
        if (head > 0)
        {
            i = head < len ? head : len;
            partialStep(0, i);
        }
    }
    for (; len - i >= 2 * kStep; i += 2 * kStep)
    {
        const VecF q0 = pair(loadu(d + i), loadu(y + i), flag);
        const VecF q1 = pair(loadu(d + i + kStep), loadu(y + i + kStep), flag);
        storeu(dst + i, q0);
        storeu(dst + i + kStep, q1);
    }
    if (len - i >= kStep)
    {
        storeu(dst + i, single(loadu(d + i), loadu(y + i), flag));
        i += kStep;
    }
    if (i < len) partialStep(i, len - i);
    return flag;
}
#endif
} // namespace

int DSP_LEVEL_FN(DspDivKernel)(const float* divisor, const float* dividend, float* dst, int32_t len)
{
#if DSP_LEVEL == 0
    return divKernelFourLanes(divisor, dividend, dst, len);
#elif DSP_LEVEL == 1
    return divKernelWide(
        divisor, dividend, dst, len,
        [](V8 d, V8 y, int& flag) { return fusedQuotient8<Form::ReciprocalFirst>(d, y, flag); },
        [](V8 d, V8 y, int& flag) { return fusedQuotient8<Form::NumeratorFirst>(d, y, flag); });
#else
    return divKernelWide(divisor, dividend, dst, len, exactQuotient16, exactQuotient16);
#endif
}

// The same four-lane code at every level: blocks of eight without a zero divisor use formula S,
// a block with one goes as two groups, each choosing formula G or rule X by its own divisors.
int DSP_LEVEL_FN(DspScalarDivInPlaceKernel)(const float* src, const float* value, float* dst,
                                            int32_t len)
{
    const V4 y = set1<F4>(*value);
    return walkGroups(
        src, dst, len, !wordAligned(src) || !wordAligned(dst), [y](int32_t, int) { return y; },
        [src, dst, y](int32_t i)
        {
#if DSP_LEVEL >= 1
            const F8 d8 = loadu<F8>(src + i);
            if (ordinaryLanes(d8) == 0xFF)
            {
                storeu(dst + i, refinedScaledQuotient<false>(d8, combine(y, y)));
                return 0;
            }
#endif
            const V4 d0 = loadu<F4>(src + i), d1 = loadu<F4>(src + i + 4);
#if DSP_LEVEL == 0
            if ((ordinaryLanes(d0) & ordinaryLanes(d1)) == 0xF)
            {
                store(dst + i, refinedScaledQuotient<false>(d0, y));
                store(dst + i + 4, refinedScaledQuotient<false>(d1, y));
                return 0;
            }
#endif
            if ((zeroLanes4(d0) | zeroLanes4(d1)) == 0)
            {
                store(dst + i, refinedScaledQuotient(d0, y));
                store(dst + i + 4, refinedScaledQuotient(d1, y));
                return 0;
            }
            const GroupQuotient g0 = divGroup4(d0, y), g1 = divGroup4(d1, y);
            store(dst + i, g0.q);
            store(dst + i + 4, g1.q);
            return g0.zero | g1.zero;
        });
}

DspStatus DSP_LEVEL_FN(DspScalarDiv)(const float* src, float value, float* dst, int32_t len)
{
    if (!src || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    return DSP_LEVEL_FN(DspScalarDivInPlaceKernel)(src, &value, dst, len) ? DspWarnDivideByZero
                                                                          : DspOk;
}

DspStatus DSP_LEVEL_FN(DspScalarDivInPlace)(float value, float* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    return DSP_LEVEL_FN(DspScalarDiv)(srcDst, value, srcDst, len);
}

DspStatus DSP_LEVEL_FN(DspDiv)(const float* divisor, const float* dividend, float* dst, int32_t len)
{
    if (!divisor || !dividend || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    return DSP_LEVEL_FN(DspDivKernel)(divisor, dividend, dst, len) ? DspWarnDivideByZero : DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
