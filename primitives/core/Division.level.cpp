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
#include "core/DspLevel.h"

#include "core/Division.h"
#include "core/ElementwiseLoop.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// ---- four-lane groups: the same instructions at every level --------------------------------

using V4 = __m128;

// The NaN of the zero-divisor table where the levels' tables differ (see zeroDivisorQuotient*).
constexpr uint32_t kQuietNanBits = 0x7FC00000u;
constexpr uint32_t kDivisionNanBits = 0x7FBFFFFFu;

inline V4 bits4(uint32_t bits)
{
    return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(bits)));
}
inline V4 ones4()
{
    return _mm_set1_ps(1.0f);
}
inline V4 abs4(V4 x)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
}
inline int zeroLanes4(V4 d)
{
    return _mm_movemask_ps(_mm_cmpeq_ps(d, _mm_setzero_ps()));
}

// Divisors of magnitude 2^-125 to 2^125 have a normal, nonzero estimate and are not zero: a
// vector of them needs neither the zero-divisor rule nor the estimate's mending.
constexpr float kOrdinaryMin = 0x1p-125f;
constexpr float kOrdinaryMax = 0x1p125f;

inline int ordinaryLanes4(V4 d)
{
    const V4 m = abs4(d);
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(m, _mm_set1_ps(kOrdinaryMin)),
                                      _mm_cmple_ps(m, _mm_set1_ps(kOrdinaryMax))));
}

// Lanes i < n from p, the others from fill (n is 1, 2 or 4).
inline V4 loadGroup(const float* p, int n, V4 fill)
{
    if (n == 4) return _mm_loadu_ps(p);
    if (n == 2) return _mm_loadl_pi(fill, reinterpret_cast<const __m64*>(p));
    return _mm_move_ss(fill, _mm_set_ss(loadElement(p)));
}

inline void storeGroup(float* p, V4 q, int n)
{
    if (n == 4)
        _mm_storeu_ps(p, q);
    else if (n == 2)
        _mm_storel_pi(reinterpret_cast<__m64*>(p), q);
    else
        storeElement(p, _mm_cvtss_f32(q));
}

// Lanes whose finite, nonzero divisor got a zero or infinite reciprocal estimate take the
// correctly rounded quotient. Costs two compares per group when there are none.
inline V4 mendEstimate4(V4 q, V4 d, V4 y, V4 r0)
{
    const V4 inf = _mm_set1_ps(__builtin_inff());
    const V4 absR = abs4(r0);
    const V4 odd = _mm_or_ps(_mm_cmpeq_ps(absR, _mm_setzero_ps()), _mm_cmpeq_ps(absR, inf));
    if (_mm_movemask_ps(odd) == 0) return q;
    const V4 finiteNonzero =
        _mm_and_ps(_mm_cmplt_ps(abs4(d), inf), _mm_cmpneq_ps(d, _mm_setzero_ps()));
    return _mm_blendv_ps(q, _mm_div_ps(y, d), _mm_and_ps(odd, finiteNonzero));
}

// dz: the divisor where its estimate is nonzero, +0.0 where the estimate is zero, so that an
// infinite divisor gives a zero quotient instead of infinity times zero.
inline V4 estimatedDivisor4(V4 d, V4 r0)
{
    return _mm_and_ps(d, _mm_cmpneq_ps(r0, _mm_setzero_ps()));
}

// Formula G: r1 = r0 (1 + e + e^2) with e = 1 - d r0, then q = r1 y; every step rounded.
// kMend false: the caller knows every divisor is ordinary, so its estimate is neither zero nor
// infinite and dz is d.
template <bool kMend = true> inline V4 refinedQuotient4(V4 d, V4 y)
{
    const V4 r0 = _mm_rcp_ps(d);
    const V4 t = _mm_mul_ps(kMend ? estimatedDivisor4(d, r0) : d, r0);
    const V4 e = _mm_sub_ps(ones4(), t);
    V4 a = _mm_mul_ps(e, r0);
    a = _mm_add_ps(a, r0);
    a = _mm_mul_ps(a, e);
    const V4 r1 = _mm_add_ps(r0, a);
    const V4 q = _mm_mul_ps(r1, y);
    return kMend ? mendEstimate4(q, d, y, r0) : q;
}

// Formula S: the numerator folded in first, q = q0 (1 + e + e^2) with q0 = r0 y.
template <bool kMend = true> inline V4 refinedScaledQuotient4(V4 d, V4 y)
{
    const V4 r0 = _mm_rcp_ps(d);
    const V4 t = _mm_mul_ps(kMend ? estimatedDivisor4(d, r0) : d, r0);
    const V4 q0 = _mm_mul_ps(r0, y);
    const V4 e = _mm_sub_ps(ones4(), t);
    V4 a = _mm_mul_ps(e, q0);
    a = _mm_add_ps(a, q0);
    a = _mm_mul_ps(a, e);
    const V4 q = _mm_add_ps(q0, a);
    return kMend ? mendEstimate4(q, d, y, r0) : q;
}

#if DSP_LEVEL >= 1
// Formula S on a whole block of eight ordinary divisors: the same estimate instruction and the
// same separately rounded steps as four lanes at a time, so the same bits.
inline __m256 refinedScaledQuotient8(__m256 d, __m256 y)
{
    const __m256 r0 = _mm256_rcp_ps(d);
    const __m256 t = _mm256_mul_ps(d, r0);
    const __m256 q0 = _mm256_mul_ps(r0, y);
    const __m256 e = _mm256_sub_ps(_mm256_set1_ps(1.0f), t);
    __m256 a = _mm256_mul_ps(e, q0);
    a = _mm256_add_ps(a, q0);
    a = _mm256_mul_ps(a, e);
    return _mm256_add_ps(q0, a);
}

inline int ordinaryLanes8(__m256 d)
{
    const __m256 m = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), d);
    return _mm256_movemask_ps(
        _mm256_and_ps(_mm256_cmp_ps(m, _mm256_set1_ps(kOrdinaryMin), _CMP_GE_OQ),
                      _mm256_cmp_ps(m, _mm256_set1_ps(kOrdinaryMax), _CMP_LE_OQ)));
}
#endif

// Rule X, for groups that hold a zero divisor: the correctly rounded quotient for nonzero
// divisors, the quiet NaN 0x7FC00000 for a NaN divisor, and for a zero divisor +inf or -inf by
// the sign of the dividend (the zero's sign is ignored), NaN 0x7FC00000 for a zero or NaN
// dividend.
inline V4 exactQuotient4(V4 d, V4 y)
{
    const V4 zero = _mm_setzero_ps();
    const V4 nan = bits4(kQuietNanBits);
    const V4 inf = _mm_set1_ps(__builtin_inff());
    V4 zeroQuotient = _mm_blendv_ps(nan, inf, _mm_cmpgt_ps(y, zero));
    zeroQuotient =
        _mm_blendv_ps(zeroQuotient, _mm_set1_ps(-__builtin_inff()), _mm_cmplt_ps(y, zero));
    V4 q = _mm_div_ps(y, d);
    q = _mm_blendv_ps(q, nan, _mm_cmpunord_ps(d, d));
    return _mm_blendv_ps(q, zeroQuotient, _mm_cmpeq_ps(d, zero));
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
    const GroupQuotient g = divGroup4(loadGroup(d + at, n, ones4()), numerator(at, n));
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
        d, dst, len, anyUnaligned, [y](int32_t i, int n) { return loadGroup(y + i, n, ones4()); },
        [d, y, dst](int32_t i)
        {
            const V4 d0 = _mm_loadu_ps(d + i), d1 = _mm_loadu_ps(d + i + 4);
            const V4 y0 = _mm_loadu_ps(y + i), y1 = _mm_loadu_ps(y + i + 4);
            int zero = 0;
            V4 q0, q1;
            if ((ordinaryLanes4(d0) & ordinaryLanes4(d1)) == 0xF)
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
            _mm_store_ps(dst + i, q0);
            _mm_store_ps(dst + i + 4, q1);
            return zero;
        });
}

#if DSP_LEVEL == 1
// ---- DspDiv at level 1: eight lanes with a fused correction ---------------------------------

using V8 = __m256;

inline V8 ones8()
{
    return _mm256_set1_ps(1.0f);
}
inline V8 abs8(V8 x)
{
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
}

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
        const V8 a = _mm256_fmadd_ps(e, r0, r0);
        const V8 r1 = _mm256_fmadd_ps(e, a, r0);
        return _mm256_mul_ps(r1, y);
    }
    else
    {
        const V8 q0 = _mm256_mul_ps(r0, y);
        const V8 q1 = _mm256_fmadd_ps(e, q0, q0);
        return _mm256_fmadd_ps(e, q1, q0);
    }
}

template <Form form> inline V8 fusedQuotient8(V8 d, V8 y, int& flag)
{
    if (ordinaryLanes8(d) == 0xFF)
    {
        const V8 r0 = _mm256_rcp_ps(d);
        return fusedSteps8<form>(r0, _mm256_fnmadd_ps(r0, d, ones8()), y);
    }
    const V8 zero = _mm256_setzero_ps();
    const V8 inf = _mm256_set1_ps(__builtin_inff());
    const V8 zeroDivisor = _mm256_cmp_ps(d, zero, _CMP_EQ_OQ);
    const V8 dd = _mm256_blendv_ps(d, ones8(), zeroDivisor);
    const V8 r0 = _mm256_rcp_ps(dd);
    const V8 dz = _mm256_and_ps(dd, _mm256_cmp_ps(r0, zero, _CMP_NEQ_UQ));
    const V8 e = _mm256_fnmadd_ps(r0, dz, ones8());
    V8 q = fusedSteps8<form>(r0, e, y);
    const V8 absR = abs8(r0);
    const V8 odd =
        _mm256_or_ps(_mm256_cmp_ps(absR, zero, _CMP_EQ_OQ), _mm256_cmp_ps(absR, inf, _CMP_EQ_OQ));
    if (_mm256_movemask_ps(odd) != 0)
    {
        const V8 finiteNonzero = _mm256_and_ps(_mm256_cmp_ps(abs8(dd), inf, _CMP_LT_OQ),
                                               _mm256_cmp_ps(dd, zero, _CMP_NEQ_OQ));
        q = _mm256_blendv_ps(q, _mm256_div_ps(y, dd), _mm256_and_ps(odd, finiteNonzero));
    }
    if (_mm256_movemask_ps(zeroDivisor) != 0)
    {
        flag = 1;
        V8 zeroQuotient =
            _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(kDivisionNanBits)));
        zeroQuotient = _mm256_blendv_ps(zeroQuotient, inf, _mm256_cmp_ps(y, zero, _CMP_GT_OQ));
        zeroQuotient = _mm256_blendv_ps(zeroQuotient, _mm256_set1_ps(-__builtin_inff()),
                                        _mm256_cmp_ps(y, zero, _CMP_LT_OQ));
        q = _mm256_blendv_ps(q, zeroQuotient, zeroDivisor);
    }
    return q;
}

// A step of n < 8 lanes: the spare divisor lanes hold 1.0 so they never count as zero.
inline void partialStep8(const float* d, const float* y, float* dst, int32_t n, int& flag)
{
    const V8 dv = simd::loadPartial(d, n, 1.0f);
    const V8 q = fusedQuotient8<Form::NumeratorFirst>(dv, simd::loadPartial(y, n), flag);
    simd::storePartial(dst, q, n);
}

int divKernelEightLanes(const float* d, const float* y, float* dst, int32_t len)
{
    int flag = 0;
    int32_t i = 0;
    if (wordAligned(dst))
    {
        const int32_t head = static_cast<int32_t>(((32 - addressOf(dst) % 32) % 32) / 4);
        if (head > 0)
        {
            i = head < len ? head : len;
            partialStep8(d, y, dst, i, flag);
        }
    }
    for (; len - i >= 16; i += 16)
    {
        const V8 d0 = _mm256_loadu_ps(d + i), d1 = _mm256_loadu_ps(d + i + 8);
        const V8 y0 = _mm256_loadu_ps(y + i), y1 = _mm256_loadu_ps(y + i + 8);
        const V8 q0 = fusedQuotient8<Form::ReciprocalFirst>(d0, y0, flag);
        const V8 q1 = fusedQuotient8<Form::ReciprocalFirst>(d1, y1, flag);
        _mm256_storeu_ps(dst + i, q0);
        _mm256_storeu_ps(dst + i + 8, q1);
    }
    if (len - i >= 8)
    {
        const V8 q = fusedQuotient8<Form::NumeratorFirst>(_mm256_loadu_ps(d + i),
                                                          _mm256_loadu_ps(y + i), flag);
        _mm256_storeu_ps(dst + i, q);
        i += 8;
    }
    if (i < len) partialStep8(d + i, y + i, dst + i, len - i, flag);
    return flag;
}
#endif

#if DSP_LEVEL >= 2
// ---- DspDiv at levels 2 and 3: correctly rounded, sixteen lanes -----------------------------

using V16 = __m512;

// Zero divisors divide by 1.0 and then take +inf or -inf by the signs of the dividend and the
// zero combined, or NaN 0x7FBFFFFF for a zero or NaN dividend. The sign is read from the
// divisor's bits, so a subnormal divisor that compares equal to zero is treated as that zero.
inline V16 exactQuotient16(V16 d, V16 y, int& flag)
{
    const V16 zero = _mm512_setzero_ps();
    const __mmask16 zeroDivisor = _mm512_cmp_ps_mask(d, zero, _CMP_EQ_OQ);
    V16 q = _mm512_div_ps(y, _mm512_mask_blend_ps(zeroDivisor, d, _mm512_set1_ps(1.0f)));
    if (zeroDivisor != 0)
    {
        flag = 1;
        const __mmask16 signedDividend = _mm512_cmp_ps_mask(y, zero, _CMP_NEQ_OQ);
        const V16 sign = _mm512_and_ps(_mm512_xor_ps(y, d), _mm512_set1_ps(-0.0f));
        const V16 inf = _mm512_or_ps(_mm512_set1_ps(__builtin_inff()), sign);
        const V16 nan = _mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int>(kDivisionNanBits)));
        const V16 zeroQuotient = _mm512_mask_blend_ps(signedDividend, nan, inf);
        q = _mm512_mask_blend_ps(zeroDivisor, q, zeroQuotient);
    }
    return q;
}

inline void maskedStep16(const float* d, const float* y, float* dst, int32_t n, int& flag)
{
    const V16 q = exactQuotient16(simd::loadPartial(d, n, 1.0f), simd::loadPartial(y, n), flag);
    simd::storePartial(dst, q, n);
}

int divKernelSixteenLanes(const float* d, const float* y, float* dst, int32_t len)
{
    int flag = 0;
    int32_t i = 0;
    if (wordAligned(dst))
    {
        const int32_t head = static_cast<int32_t>(((64 - addressOf(dst) % 64) % 64) / 4);
        if (head > 0)
        {
            i = head < len ? head : len;
            maskedStep16(d, y, dst, i, flag);
        }
    }
    for (; len - i >= 32; i += 32)
    {
        const V16 q0 = exactQuotient16(_mm512_loadu_ps(d + i), _mm512_loadu_ps(y + i), flag);
        const V16 q1 =
            exactQuotient16(_mm512_loadu_ps(d + i + 16), _mm512_loadu_ps(y + i + 16), flag);
        _mm512_storeu_ps(dst + i, q0);
        _mm512_storeu_ps(dst + i + 16, q1);
    }
    if (len - i >= 16)
    {
        _mm512_storeu_ps(dst + i,
                         exactQuotient16(_mm512_loadu_ps(d + i), _mm512_loadu_ps(y + i), flag));
        i += 16;
    }
    if (i < len) maskedStep16(d + i, y + i, dst + i, len - i, flag);
    return flag;
}
#endif
} // namespace

int DSP_LEVEL_FN(DspDivKernel)(const float* divisor, const float* dividend, float* dst, int32_t len)
{
#if DSP_LEVEL == 0
    return divKernelFourLanes(divisor, dividend, dst, len);
#elif DSP_LEVEL == 1
    return divKernelEightLanes(divisor, dividend, dst, len);
#else
    return divKernelSixteenLanes(divisor, dividend, dst, len);
#endif
}

// The same four-lane code at every level: blocks of eight without a zero divisor use formula S,
// a block with one goes as two groups, each choosing formula G or rule X by its own divisors.
int DSP_LEVEL_FN(DspScalarDivInPlaceKernel)(const float* src, const float* value, float* dst,
                                            int32_t len)
{
    const V4 y = _mm_set1_ps(*value);
    return walkGroups(
        src, dst, len, !wordAligned(src) || !wordAligned(dst), [y](int32_t, int) { return y; },
        [src, dst, y](int32_t i)
        {
#if DSP_LEVEL >= 1
            const __m256 d8 = _mm256_loadu_ps(src + i);
            if (ordinaryLanes8(d8) == 0xFF)
            {
                _mm256_storeu_ps(dst + i, refinedScaledQuotient8(d8, _mm256_set_m128(y, y)));
                return 0;
            }
#endif
            const V4 d0 = _mm_loadu_ps(src + i), d1 = _mm_loadu_ps(src + i + 4);
#if DSP_LEVEL == 0
            if ((ordinaryLanes4(d0) & ordinaryLanes4(d1)) == 0xF)
            {
                _mm_store_ps(dst + i, refinedScaledQuotient4<false>(d0, y));
                _mm_store_ps(dst + i + 4, refinedScaledQuotient4<false>(d1, y));
                return 0;
            }
#endif
            if ((zeroLanes4(d0) | zeroLanes4(d1)) == 0)
            {
                _mm_store_ps(dst + i, refinedScaledQuotient4(d0, y));
                _mm_store_ps(dst + i + 4, refinedScaledQuotient4(d1, y));
                return 0;
            }
            const GroupQuotient g0 = divGroup4(d0, y), g1 = divGroup4(d1, y);
            _mm_store_ps(dst + i, g0.q);
            _mm_store_ps(dst + i + 4, g1.q);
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
