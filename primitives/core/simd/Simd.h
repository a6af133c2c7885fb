// The thin SIMD layer that kernels are written against once for every level: the one route to
// vector instructions for per-level code. Included by per-level sources after core/DspLevel.h;
// everything here lives in the level's namespace, so each level gets its own copy of every helper.
//
//   level 0: F4, D2 (SSE4.2)
//   level 1: F4 F8, D2 D4 (AVX2, FMA)
//   levels 2, 3: F4 F8 F16, D2 D4 D8 (AVX-512)
//   VecF / VecD: the widest float and double vectors of the level.
//
// Every operation is one overload set over the vector types, so a kernel written as a template on
// its vector type serves every width. Lane 0 is the lowest address. Operations named "in lanes"
// act on each 128-bit lane separately (as the instructions do); the others see the whole vector.
//
// Rounding: mulAdd, mulSub, mulAddSub, mulSubAdd and the complex products cmul / cmulConj round
// every product and every sum (all levels); fmadd, fmsub, fnmadd, fmaddsub, fmsubadd and
// cmulFused / cmulConjFused round once per multiply-add (levels 1 to 3 only).
#pragma once

#ifndef DSP_LEVEL_NS
#error "Simd.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <immintrin.h>

#include "core/DspLevelWarnings.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

DSP_LEVEL_WARNINGS_BEGIN

// The text in parentheses only where the level has 256-bit / 512-bit vectors.
#if DSP_LEVEL >= 1
#define DSP_SIMD_256(...) __VA_ARGS__
#else
#define DSP_SIMD_256(...)
#endif
#if DSP_LEVEL >= 2
#define DSP_SIMD_512(...) __VA_ARGS__
#else
#define DSP_SIMD_512(...)
#endif

// The overload sets below are kept one definition a line, as tables: clang-format leaves them.
// clang-format off
namespace dsp::DSP_LEVEL_NS::simd
{
// ---- types --------------------------------------------------------------------------------------

using F4 = __m128;
using D2 = __m128d;
using I4 = __m128i; // four 32-bit integer lanes (or two 64-bit ones)
#if DSP_LEVEL >= 1
using F8 = __m256;
using D4 = __m256d;
using I8 = __m256i;
#endif
#if DSP_LEVEL >= 2
using F16 = __m512;
using D8 = __m512d;
using I16 = __m512i;
#endif

#if DSP_LEVEL == 0
using VecF = F4;
using VecD = D2;
using VecI = I4;
#elif DSP_LEVEL == 1
using VecF = F8;
using VecD = D4;
using VecI = I8;
#else
using VecF = F16;
using VecD = D8;
using VecI = I16;
#endif
constexpr int kFloats = sizeof(VecF) / 4;
constexpr int kDoubles = kFloats / 2;
constexpr int kVectorBytes = kFloats * 4;

// Scalar: the element type. Int: the integer vector of the same size. Mask: what a comparison
// gives, a vector of all-ones or all-zeros lanes up to 256 bits, a bit per lane at 512.
template <class ScalarT, class IntT, class MaskT, int kLaneCount> struct VectorTraits
{
    using Scalar = ScalarT;
    using Int = IntT;
    using Mask = MaskT;
    static constexpr int kLanes = kLaneCount;
};
template <class V> struct Traits;
template <> struct Traits<F4> : VectorTraits<float, I4, F4, 4> {};
template <> struct Traits<D2> : VectorTraits<double, I4, D2, 2> {};
#if DSP_LEVEL >= 1
template <> struct Traits<F8> : VectorTraits<float, I8, F8, 8> {};
template <> struct Traits<D4> : VectorTraits<double, I8, D4, 4> {};
#endif
#if DSP_LEVEL >= 2
template <> struct Traits<F16> : VectorTraits<float, I16, __mmask16, 16> {};
template <> struct Traits<D8> : VectorTraits<double, I16, __mmask8, 8> {};
#endif
template <class V> using Scalar = typename Traits<V>::Scalar;
template <class V> using Mask = typename Traits<V>::Mask;
template <class V> constexpr int kLanes = Traits<V>::kLanes;
template <class V> constexpr bool kIsFloat = sizeof(Scalar<V>) == 4;
template <class V> constexpr int kBits = sizeof(V) * 8;

// ---- one element at any address ----------------------------------------------------------------
// Byte copies: no alignment is assumed, not even that of the element type.

template <class T> inline T loadElement(const T* p)
{
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
template <class T> inline void storeElement(T* p, T x)
{
    std::memcpy(p, &x, sizeof x);
}

// ---- creating, loading, storing -----------------------------------------------------------------
// V defaults to VecF: simd::set1(x) is the level's widest float vector, simd::set1<D2>(x) a pair.

#define DSP_SIMD_PICK(V, call128, suffix, ...)                                                     \
    if constexpr (kBits<V> == 128)                                                                 \
        return _mm_##call128##_##suffix(__VA_ARGS__);                                              \
    DSP_SIMD_256(                                                                                  \
        else if constexpr (kBits<V> == 256) return _mm256_##call128##_##suffix(__VA_ARGS__);)     \
    DSP_SIMD_512(else return _mm512_##call128##_##suffix(__VA_ARGS__);)

// Returns the instruction family `op` at V's width and element type.
#define DSP_SIMD_FAMILY(V, op, ...)                                                                \
    if constexpr (kIsFloat<V>)                                                                     \
    {                                                                                              \
        DSP_SIMD_PICK(V, op, ps, __VA_ARGS__)                                                      \
    }                                                                                              \
    else                                                                                           \
    {                                                                                              \
        DSP_SIMD_PICK(V, op, pd, __VA_ARGS__)                                                      \
    }

template <class V = VecF> inline V zero() { DSP_SIMD_FAMILY(V, setzero, ) }
template <class V = VecF> inline V set1(Scalar<V> x) { DSP_SIMD_FAMILY(V, set1, x) }
// Aligned to the vector's size.
template <class V = VecF> inline V load(const Scalar<V>* p) { DSP_SIMD_FAMILY(V, load, p) }
template <class V = VecF> inline V loadu(const Scalar<V>* p) { DSP_SIMD_FAMILY(V, loadu, p) }
template <class V> inline void store(Scalar<V>* p, V v) { DSP_SIMD_FAMILY(V, store, p, v) }
template <class V> inline void storeu(Scalar<V>* p, V v) { DSP_SIMD_FAMILY(V, storeu, p, v) }
// A non-temporal store (aligned), past the cache; the caller fences.
template <class V> inline void stream(Scalar<V>* p, V v) { DSP_SIMD_FAMILY(V, stream, p, v) }

// Lane 0 as a scalar.
inline float firstLane(F4 v) { return _mm_cvtss_f32(v); }
inline double firstLane(D2 v) { return _mm_cvtsd_f64(v); }
DSP_SIMD_256(inline float firstLane(F8 v) { return _mm256_cvtss_f32(v); }
             inline double firstLane(D4 v) { return _mm256_cvtsd_f64(v); })
DSP_SIMD_512(inline float firstLane(F16 v) { return _mm512_cvtss_f32(v); }
             inline double firstLane(D8 v) { return _mm512_cvtsd_f64(v); })

// Two floats (one complex value) at any address: into lanes 0, 1 with lanes 2, 3 zero, or into
// lanes 2, 3 of v; lanes 0, 1 or 2, 3 stored.
inline F4 loadTwo(const float* p) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
inline F4 loadTwoHigh(F4 v, const float* p) { return _mm_loadh_pi(v, reinterpret_cast<const __m64*>(p)); }
inline void storeTwo(float* p, F4 v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }
inline void storeTwoHigh(float* p, F4 v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), v); }

// ---- element-wise arithmetic and bit operations -------------------------------------------------
//
// NaN rule: where operands are NaNs, the ...FirstNan forms give the first NaN operand in argument
// order, made quiet (sign and payload kept): addFirstNan(a, b) and mulFirstNan(a, b) a's NaN, else
// b's; mulAddFirstNan, fmaddFirstNan, fmsubFirstNan, fnmaddFirstNan, fmaddsubFirstNan and
// fmsubaddFirstNan(a, b, c) a's, else b's, else c's. sub, div, addSub (below 512 bits) and the
// compares keep it by themselves: their operands are not interchangeable. A NaN the operation
// makes itself (inf - inf, 0 * inf) is the default NaN. min and max have their own rule, below.
// The processor returns the NaN of an instruction's first source, but the compiler may swap the
// operands of an addition or a multiplication (to fold a load, or to spare a register copy) and
// picks among three operand orders of a fused multiply-add, so with two NaN operands the plain
// add, mul and fused forms may return either NaN, and which one can change with the code around
// them and the build. The ...FirstNan forms hand the instruction +0 in place of the later operands
// where an earlier one is a NaN (an unordered compare and an and-not, or a zero-masking move at
// 512 bits), so only one NaN ever reaches it and no operand order can change which. That costs two
// instructions per operation (1.4 to 1.9 times the time of the small FFT kernels), so kernels
// whose NaN outputs promise no bits use the plain forms; element-wise operations with two or three
// array operands use the ...FirstNan forms, or set their result's NaN at the end (division).

// r where a is a number, a made quiet where it is a NaN: the rule applied after the fact.
inline F4 firstNan(F4 a, F4 r) { return _mm_blendv_ps(r, _mm_or_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x00400000))), _mm_cmpunord_ps(a, a)); }
inline D2 firstNan(D2 a, D2 r) { return _mm_blendv_pd(r, _mm_or_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(0x0008000000000000))), _mm_cmpunord_pd(a, a)); }
DSP_SIMD_256(inline F8 firstNan(F8 a, F8 r) { return _mm256_blendv_ps(r, _mm256_or_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x00400000))), _mm256_cmp_ps(a, a, _CMP_UNORD_Q)); }
             inline D4 firstNan(D4 a, D4 r) { return _mm256_blendv_pd(r, _mm256_or_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x0008000000000000))), _mm256_cmp_pd(a, a, _CMP_UNORD_Q)); })
DSP_SIMD_512(inline F16 firstNan(F16 a, F16 r) { return _mm512_mask_or_ps(r, _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q), a, _mm512_castsi512_ps(_mm512_set1_epi32(0x00400000))); }
             inline D8 firstNan(D8 a, D8 r) { return _mm512_mask_or_pd(r, _mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q), a, _mm512_castsi512_pd(_mm512_set1_epi64(0x0008000000000000))); })
// b where a is a number, +0 where a is a NaN: an instruction given a and this operand returns a's
// NaN (made quiet) whatever order it takes them in, and a plain result elsewhere.
inline F4 unlessNan(F4 a, F4 b) { return _mm_andnot_ps(_mm_cmpunord_ps(a, a), b); }
inline D2 unlessNan(D2 a, D2 b) { return _mm_andnot_pd(_mm_cmpunord_pd(a, a), b); }
DSP_SIMD_256(inline F8 unlessNan(F8 a, F8 b) { return _mm256_andnot_ps(_mm256_cmp_ps(a, a, _CMP_UNORD_Q), b); }
             inline D4 unlessNan(D4 a, D4 b) { return _mm256_andnot_pd(_mm256_cmp_pd(a, a, _CMP_UNORD_Q), b); })
DSP_SIMD_512(inline F16 unlessNan(F16 a, F16 b) { return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(a, a, _CMP_ORD_Q), b); }
             inline D8 unlessNan(D8 a, D8 b) { return _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(a, a, _CMP_ORD_Q), b); })
// c where neither a nor b is a NaN, +0 elsewhere.
inline F4 unlessNan(F4 a, F4 b, F4 c) { return _mm_andnot_ps(_mm_cmpunord_ps(a, b), c); }
inline D2 unlessNan(D2 a, D2 b, D2 c) { return _mm_andnot_pd(_mm_cmpunord_pd(a, b), c); }
DSP_SIMD_256(inline F8 unlessNan(F8 a, F8 b, F8 c) { return _mm256_andnot_ps(_mm256_cmp_ps(a, b, _CMP_UNORD_Q), c); }
             inline D4 unlessNan(D4 a, D4 b, D4 c) { return _mm256_andnot_pd(_mm256_cmp_pd(a, b, _CMP_UNORD_Q), c); })
DSP_SIMD_512(inline F16 unlessNan(F16 a, F16 b, F16 c) { return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(a, b, _CMP_ORD_Q), c); }
             inline D8 unlessNan(D8 a, D8 b, D8 c) { return _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(a, b, _CMP_ORD_Q), c); })

// name(a, b) at every float and double width, from the instruction family op.
#define DSP_SIMD_BINARY(name, op)                                                                  \
    inline F4 name(F4 a, F4 b) { return _mm_##op##_ps(a, b); }                                     \
    inline D2 name(D2 a, D2 b) { return _mm_##op##_pd(a, b); }                                     \
    DSP_SIMD_256(inline F8 name(F8 a, F8 b) { return _mm256_##op##_ps(a, b); }                     \
                 inline D4 name(D4 a, D4 b) { return _mm256_##op##_pd(a, b); })                    \
    DSP_SIMD_512(inline F16 name(F16 a, F16 b) { return _mm512_##op##_ps(a, b); }                  \
                 inline D8 name(D8 a, D8 b) { return _mm512_##op##_pd(a, b); })

DSP_SIMD_BINARY(add, add)
DSP_SIMD_BINARY(sub, sub)
DSP_SIMD_BINARY(mul, mul)
DSP_SIMD_BINARY(div, div)
// name(a, b) from the instruction family op, under the NaN rule.
#define DSP_SIMD_FIRST_NAN_BINARY(name, op)                                                        \
    inline F4 name(F4 a, F4 b) { return _mm_##op##_ps(a, unlessNan(a, b)); }                      \
    inline D2 name(D2 a, D2 b) { return _mm_##op##_pd(a, unlessNan(a, b)); }                      \
    DSP_SIMD_256(inline F8 name(F8 a, F8 b) { return _mm256_##op##_ps(a, unlessNan(a, b)); }      \
                 inline D4 name(D4 a, D4 b) { return _mm256_##op##_pd(a, unlessNan(a, b)); })     \
    DSP_SIMD_512(inline F16 name(F16 a, F16 b) { return _mm512_##op##_ps(a, unlessNan(a, b)); }   \
                 inline D8 name(D8 a, D8 b) { return _mm512_##op##_pd(a, unlessNan(a, b)); })
DSP_SIMD_FIRST_NAN_BINARY(addFirstNan, add)
DSP_SIMD_FIRST_NAN_BINARY(mulFirstNan, mul)
#undef DSP_SIMD_FIRST_NAN_BINARY
// min and max keep the instruction's operand order: the second operand wins on NaN and on equal
// operands (+0 and -0 included).
DSP_SIMD_BINARY(min, min)
DSP_SIMD_BINARY(max, max)
DSP_SIMD_BINARY(bitAnd, and)
DSP_SIMD_BINARY(bitOr, or)
DSP_SIMD_BINARY(bitXor, xor)
// ~a & b
DSP_SIMD_BINARY(andNot, andnot)
// Within each 128-bit lane: (a0 b0 a1 b1) and (a2 b2 a3 b3) for floats, (a0 b0) and (a1 b1)
// for doubles.
DSP_SIMD_BINARY(unpackLo, unpacklo)
DSP_SIMD_BINARY(unpackHi, unpackhi)

template <class V> inline V sqrt(V a) { DSP_SIMD_FAMILY(V, sqrt, a) }
template <class V> inline V abs(V a) { return andNot(set1<V>(-0.0f), a); }
template <class V> inline V neg(V a) { return bitXor(set1<V>(-0.0f), a); }

// The processor's reciprocal estimate (12 bits at levels 0 and 1 and for F4/F8, 14 bits for F16).
inline F4 rcpEstimate(F4 a) { return _mm_rcp_ps(a); }
DSP_SIMD_256(inline F8 rcpEstimate(F8 a) { return _mm256_rcp_ps(a); })
DSP_SIMD_512(inline F16 rcpEstimate(F16 a) { return _mm512_rcp14_ps(a); })

// Separately rounded multiply-adds, every level: a * b + c and a * b - c.
template <class V> inline V mulAdd(V a, V b, V c) { return add(mul(a, b), c); }
template <class V> inline V mulSub(V a, V b, V c) { return sub(mul(a, b), c); }
template <class V> inline V mulAddFirstNan(V a, V b, V c) { return addFirstNan(mulFirstNan(a, b), c); }

#if DSP_LEVEL >= 1
// Fused multiply-adds, rounded once: a * b + c, a * b - c, c - a * b, and the alternating forms
// (even lanes first): fmaddsub gives a * b - c, a * b + c; fmsubadd gives a * b + c, a * b - c.
#define DSP_SIMD_FUSED(name, op)                                                                   \
    inline F4 name(F4 a, F4 b, F4 c) { return _mm_##op##_ps(a, b, c); }                            \
    inline D2 name(D2 a, D2 b, D2 c) { return _mm_##op##_pd(a, b, c); }                            \
    inline F8 name(F8 a, F8 b, F8 c) { return _mm256_##op##_ps(a, b, c); }                         \
    inline D4 name(D4 a, D4 b, D4 c) { return _mm256_##op##_pd(a, b, c); }                         \
    DSP_SIMD_512(inline F16 name(F16 a, F16 b, F16 c) { return _mm512_##op##_ps(a, b, c); }        \
                 inline D8 name(D8 a, D8 b, D8 c) { return _mm512_##op##_pd(a, b, c); })
// The same under the NaN rule.
#define DSP_SIMD_FUSED_FIRST_NAN(name, op)                                                         \
    template <class V> inline V name(V a, V b, V c) { return op(a, unlessNan(a, b), unlessNan(a, b, c)); }

DSP_SIMD_FUSED(fmadd, fmadd)
DSP_SIMD_FUSED(fmsub, fmsub)
DSP_SIMD_FUSED(fnmadd, fnmadd)
DSP_SIMD_FUSED(fmaddsub, fmaddsub)
DSP_SIMD_FUSED(fmsubadd, fmsubadd)
DSP_SIMD_FUSED_FIRST_NAN(fmaddFirstNan, fmadd)
DSP_SIMD_FUSED_FIRST_NAN(fmsubFirstNan, fmsub)
DSP_SIMD_FUSED_FIRST_NAN(fnmaddFirstNan, fnmadd)
DSP_SIMD_FUSED_FIRST_NAN(fmaddsubFirstNan, fmaddsub)
DSP_SIMD_FUSED_FIRST_NAN(fmsubaddFirstNan, fmsubadd)
#undef DSP_SIMD_FUSED
#undef DSP_SIMD_FUSED_FIRST_NAN
#endif

// Lane masks of the 512-bit forms: odd lanes.
DSP_SIMD_512(constexpr __mmask16 kOddFloats = 0xAAAA; constexpr __mmask8 kOddDoubles = 0xAA;)

// addSub: a - b in even lanes, a + b in odd lanes. subAdd: a + b in even, a - b in odd lanes.
// One rounding per lane, the same as add and sub.
inline F4 addSub(F4 a, F4 b) { return _mm_addsub_ps(a, b); }
inline D2 addSub(D2 a, D2 b) { return _mm_addsub_pd(a, b); }
inline F4 subAdd(F4 a, F4 b) { return _mm_blend_ps(add(a, b), sub(a, b), 0xA); }
inline D2 subAdd(D2 a, D2 b) { return _mm_blend_pd(add(a, b), sub(a, b), 0x2); }
DSP_SIMD_256(inline F8 addSub(F8 a, F8 b) { return _mm256_addsub_ps(a, b); }
             inline D4 addSub(D4 a, D4 b) { return _mm256_addsub_pd(a, b); }
             inline F8 subAdd(F8 a, F8 b) { return _mm256_blend_ps(add(a, b), sub(a, b), 0xAA); }
             inline D4 subAdd(D4 a, D4 b) { return _mm256_blend_pd(add(a, b), sub(a, b), 0xA); })
DSP_SIMD_512(
    inline F16 addSub(F16 a, F16 b) { return _mm512_mask_add_ps(sub(a, b), kOddFloats, a, b); }
    inline D8 addSub(D8 a, D8 b) { return _mm512_mask_add_pd(sub(a, b), kOddDoubles, a, b); }
    inline F16 subAdd(F16 a, F16 b) { return _mm512_mask_sub_ps(add(a, b), kOddFloats, a, b); }
    inline D8 subAdd(D8 a, D8 b) { return _mm512_mask_sub_pd(add(a, b), kOddDoubles, a, b); })

// The separately rounded alternating forms: a * b - c, a * b + c (even lanes first), and
// a * b + c, a * b - c.
template <class V> inline V mulAddSub(V a, V b, V c) { return addSub(mul(a, b), c); }
template <class V> inline V mulSubAdd(V a, V b, V c) { return subAdd(mul(a, b), c); }

// ---- lane pairs ---------------------------------------------------------------------------------

// (a0 a0 a2 a2 ...) and (a1 a1 a3 a3 ...).
inline F4 dupEven(F4 a) { return _mm_moveldup_ps(a); }
inline F4 dupOdd(F4 a) { return _mm_movehdup_ps(a); }
inline D2 dupEven(D2 a) { return _mm_movedup_pd(a); }
inline D2 dupOdd(D2 a) { return _mm_unpackhi_pd(a, a); }
// (a1 a0 a3 a2 ...)
inline F4 swapPairs(F4 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
inline D2 swapPairs(D2 a) { return _mm_shuffle_pd(a, a, 1); }
DSP_SIMD_256(inline F8 dupEven(F8 a) { return _mm256_moveldup_ps(a); }
             inline F8 dupOdd(F8 a) { return _mm256_movehdup_ps(a); }
             inline D4 dupEven(D4 a) { return _mm256_movedup_pd(a); }
             inline D4 dupOdd(D4 a) { return _mm256_permute_pd(a, 0xF); }
             inline F8 swapPairs(F8 a) { return _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }
             inline D4 swapPairs(D4 a) { return _mm256_permute_pd(a, 0x5); })
DSP_SIMD_512(inline F16 dupEven(F16 a) { return _mm512_moveldup_ps(a); }
             inline F16 dupOdd(F16 a) { return _mm512_movehdup_ps(a); }
             inline D8 dupEven(D8 a) { return _mm512_movedup_pd(a); }
             inline D8 dupOdd(D8 a) { return _mm512_permute_pd(a, 0xFF); }
             inline F16 swapPairs(F16 a) { return _mm512_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }
             inline D8 swapPairs(D8 a) { return _mm512_permute_pd(a, 0x55); })

// ---- lanes shifted across two vectors -----------------------------------------------------------

// (a1 b0 a3 b2 ...): in every 128-bit half, the odd lane of a and then the even lane of b.
inline D2 oddEven(D2 a, D2 b) { return _mm_shuffle_pd(a, b, 1); }
DSP_SIMD_256(inline D4 oddEven(D4 a, D4 b) { return _mm256_shuffle_pd(a, b, 0x5); })
DSP_SIMD_512(inline D8 oddEven(D8 a, D8 b) { return _mm512_shuffle_pd(a, b, 0x55); })

// ---- complex products ---------------------------------------------------------------------------
// Interleaved: each lane pair is one number (re, im). With a = (ar, ai) and b = (br, bi):
//   cmul:          re = ar br - ai bi             im = ai br + ar bi           (every step rounded)
//   cmulConj:      re = ar br + ai bi             im = ai br - ar bi           (a times conj b)
//   cmulFused:     re = fma(ar, br, -(ai bi))     im = fma(ai, br, ar bi)
//   cmulConjFused: re = fma(ar, br, ai bi)        im = fma(ai, br, -(ar bi))
// where the inner products ai bi and ar bi are rounded. The split forms below round the same way.

template <class V> inline V cmul(V a, V b)
{
    return mulAddSub(a, dupEven(b), mul(swapPairs(a), dupOdd(b)));
}
template <class V> inline V cmulConj(V a, V b)
{
    return mulSubAdd(a, dupEven(b), mul(swapPairs(a), dupOdd(b)));
}
#if DSP_LEVEL >= 1
template <class V> inline V cmulFused(V a, V b)
{
    return fmaddsub(a, dupEven(b), mul(swapPairs(a), dupOdd(b)));
}
template <class V> inline V cmulConjFused(V a, V b)
{
    return fmsubadd(a, dupEven(b), mul(swapPairs(a), dupOdd(b)));
}
#endif

// Split: a row of real parts and a row of imaginary parts, one number per lane.
template <class V> struct SplitComplex
{
    using Real = V; // the lane type a value is scaled by
    V re;
    V im;
};

template <class V> inline SplitComplex<V> cmul(SplitComplex<V> a, SplitComplex<V> b)
{
    return {sub(mul(a.re, b.re), mul(a.im, b.im)), add(mul(a.im, b.re), mul(a.re, b.im))};
}
template <class V> inline SplitComplex<V> cmulConj(SplitComplex<V> a, SplitComplex<V> b)
{
    return {add(mul(a.re, b.re), mul(a.im, b.im)), sub(mul(a.im, b.re), mul(a.re, b.im))};
}
#if DSP_LEVEL >= 1
template <class V> inline SplitComplex<V> cmulFused(SplitComplex<V> a, SplitComplex<V> b)
{
    return {fmsub(a.re, b.re, mul(a.im, b.im)), fmadd(a.im, b.re, mul(a.re, b.im))};
}
template <class V> inline SplitComplex<V> cmulConjFused(SplitComplex<V> a, SplitComplex<V> b)
{
    return {fmadd(a.re, b.re, mul(a.im, b.im)), fmsub(a.im, b.re, mul(a.re, b.im))};
}
#endif

// ---- reinterpreting and halves ------------------------------------------------------------------

inline D2 asDouble(F4 v) { return _mm_castps_pd(v); }
inline F4 asFloat(D2 v) { return _mm_castpd_ps(v); }
inline I4 bitsOf(F4 v) { return _mm_castps_si128(v); }
inline I4 bitsOf(D2 v) { return _mm_castpd_si128(v); }
inline F4 floatsFromBits(I4 v) { return _mm_castsi128_ps(v); }
inline D2 doublesFromBits(I4 v) { return _mm_castsi128_pd(v); }
#if DSP_LEVEL >= 1
inline D4 asDouble(F8 v) { return _mm256_castps_pd(v); }
inline F8 asFloat(D4 v) { return _mm256_castpd_ps(v); }
inline I8 bitsOf(F8 v) { return _mm256_castps_si256(v); }
inline I8 bitsOf(D4 v) { return _mm256_castpd_si256(v); }
inline F8 floatsFromBits(I8 v) { return _mm256_castsi256_ps(v); }
inline D4 doublesFromBits(I8 v) { return _mm256_castsi256_pd(v); }
// The lower and upper halves, and a vector from two halves.
inline F4 lowHalf(F8 v) { return _mm256_castps256_ps128(v); }
inline F4 highHalf(F8 v) { return _mm256_extractf128_ps(v, 1); }
inline D2 lowHalf(D4 v) { return _mm256_castpd256_pd128(v); }
inline D2 highHalf(D4 v) { return _mm256_extractf128_pd(v, 1); }
inline F8 combine(F4 lo, F4 hi) { return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1); }
inline D4 combine(D2 lo, D2 hi) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1); }
#endif
#if DSP_LEVEL >= 2
inline D8 asDouble(F16 v) { return _mm512_castps_pd(v); }
inline F16 asFloat(D8 v) { return _mm512_castpd_ps(v); }
inline I16 bitsOf(F16 v) { return _mm512_castps_si512(v); }
inline I16 bitsOf(D8 v) { return _mm512_castpd_si512(v); }
inline F16 floatsFromBits(I16 v) { return _mm512_castsi512_ps(v); }
inline D8 doublesFromBits(I16 v) { return _mm512_castsi512_pd(v); }
inline F8 lowHalf(F16 v) { return _mm512_castps512_ps256(v); }
inline F8 highHalf(F16 v) { return _mm512_extractf32x8_ps(v, 1); }
inline D4 lowHalf(D8 v) { return _mm512_castpd512_pd256(v); }
inline D4 highHalf(D8 v) { return _mm512_extractf64x4_pd(v, 1); }
inline F16 combine(F8 lo, F8 hi) { return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1); }
inline D8 combine(D4 lo, D4 hi) { return _mm512_insertf64x4(_mm512_castpd256_pd512(lo), hi, 1); }
#endif

// Floats and doubles. loadWidened: as many floats from p (any alignment) as D has lanes, each
// widened exactly. toFloats: every lane rounded to float (current rounding mode), in the lower
// lanes of the result (D2 fills lanes 0 and 1 and zeroes 2 and 3).
template <class D = VecD> inline D loadWidened(const float* p)
{
    if constexpr (kBits<D> == 128)
        return _mm_cvtps_pd(floatsFromBits(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    DSP_SIMD_256(else if constexpr (kBits<D> == 256) return _mm256_cvtps_pd(_mm_loadu_ps(p));)
    // (The all-lanes mask form: the plain intrinsic trips a false uninitialised-value warning.)
    DSP_SIMD_512(
        else return _mm512_maskz_cvtps_pd(static_cast<__mmask8>(0xFF), _mm256_loadu_ps(p));)
}
inline F4 toFloats(D2 v) { return _mm_cvtpd_ps(v); }
DSP_SIMD_256(inline F4 toFloats(D4 v) { return _mm256_cvtpd_ps(v); })
DSP_SIMD_512(inline F8 toFloats(D8 v) { return _mm512_cvtpd_ps(v); })

// Two floats (eight bytes, any alignment) into lanes 0 and 1, lanes 2 and 3 zero; and lanes 0
// and 1 stored as eight bytes: one complex float, or a pair of delay values.
inline F4 loadLow2(const float* p) { return floatsFromBits(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
inline void storeLow2(float* p, F4 v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bitsOf(v)); }

// ---- integer lanes (32 bits each) ---------------------------------------------------------------

#define DSP_SIMD_INT_BINARY(name, op)                                                              \
    inline I4 name(I4 a, I4 b) { return _mm_##op(a, b); }                                          \
    DSP_SIMD_256(inline I8 name(I8 a, I8 b) { return _mm256_##op(a, b); })                         \
    DSP_SIMD_512(inline I16 name(I16 a, I16 b) { return _mm512_##op(a, b); })

DSP_SIMD_INT_BINARY(addI, add_epi32)
DSP_SIMD_INT_BINARY(subI, sub_epi32)
// Unsigned maximum.
DSP_SIMD_INT_BINARY(maxU, max_epu32)
#undef DSP_SIMD_INT_BINARY
inline I4 andI(I4 a, I4 b) { return _mm_and_si128(a, b); }
inline I4 orI(I4 a, I4 b) { return _mm_or_si128(a, b); }
inline I4 andNotI(I4 a, I4 b) { return _mm_andnot_si128(a, b); }
DSP_SIMD_256(inline I8 andI(I8 a, I8 b) { return _mm256_and_si256(a, b); }
             inline I8 orI(I8 a, I8 b) { return _mm256_or_si256(a, b); }
             inline I8 andNotI(I8 a, I8 b) { return _mm256_andnot_si256(a, b); })
DSP_SIMD_512(inline I16 andI(I16 a, I16 b) { return _mm512_and_si512(a, b); }
             inline I16 orI(I16 a, I16 b) { return _mm512_or_si512(a, b); }
             inline I16 andNotI(I16 a, I16 b) { return _mm512_andnot_si512(a, b); })

template <class I = VecI> inline I set1I(int32_t x)
{
    if constexpr (sizeof(I) == 16) return _mm_set1_epi32(x);
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_set1_epi32(x);)
    DSP_SIMD_512(else return _mm512_set1_epi32(x);)
}
// (0, 1, 2, ...)
template <class I = VecI> inline I laneIndices()
{
    if constexpr (sizeof(I) == 16) return _mm_setr_epi32(0, 1, 2, 3);
    DSP_SIMD_256(
        else if constexpr (sizeof(I) == 32) return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);)
    DSP_SIMD_512(
        else return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);)
}

// Logical shifts by a constant.
template <int k> inline I4 shiftLeft(I4 a) { return _mm_slli_epi32(a, k); }
template <int k> inline I4 shiftRight(I4 a) { return _mm_srli_epi32(a, k); }
DSP_SIMD_256(template <int k> inline I8 shiftLeft(I8 a) { return _mm256_slli_epi32(a, k); }
             template <int k> inline I8 shiftRight(I8 a) { return _mm256_srli_epi32(a, k); })
// (At 512 bits the zero-masking forms with every lane set: see the note on gcc 12 above.)
DSP_SIMD_512(template <int k> inline I16 shiftLeft(I16 a) { return _mm512_maskz_slli_epi32(0xFFFF, a, k); }
             template <int k> inline I16 shiftRight(I16 a) { return _mm512_maskz_srli_epi32(0xFFFF, a, k); })

// Signed a > b per lane: all-ones lanes up to 256 bits, a bit per lane at 512.
inline I4 cmpGtI(I4 a, I4 b) { return _mm_cmpgt_epi32(a, b); }
DSP_SIMD_256(inline I8 cmpGtI(I8 a, I8 b) { return _mm256_cmpgt_epi32(a, b); })
DSP_SIMD_512(inline __mmask16 cmpGtI(I16 a, I16 b) { return _mm512_cmpgt_epi32_mask(a, b); })

// Round to the nearest integer (current rounding mode) and back.
inline I4 toInt(F4 v) { return _mm_cvtps_epi32(v); }
inline F4 toFloat(I4 v) { return _mm_cvtepi32_ps(v); }
DSP_SIMD_256(inline I8 toInt(F8 v) { return _mm256_cvtps_epi32(v); }
             inline F8 toFloat(I8 v) { return _mm256_cvtepi32_ps(v); })
DSP_SIMD_512(inline I16 toInt(F16 v) { return _mm512_cvtps_epi32(v); }
             inline F16 toFloat(I16 v) { return _mm512_cvtepi32_ps(v); })

// ---- comparisons, masks, selection --------------------------------------------------------------
// 128-bit comparisons use the SSE predicates (the ordering ones signal on quiet NaNs); the wider
// ones are quiet. Either way a comparison with a NaN is false, except cmpNeq and cmpUnord.

#define DSP_SIMD_COMPARE(name, sse, predicate)                                                     \
    inline F4 name(F4 a, F4 b) { return _mm_cmp##sse##_ps(a, b); }                                 \
    inline D2 name(D2 a, D2 b) { return _mm_cmp##sse##_pd(a, b); }                                 \
    DSP_SIMD_256(inline F8 name(F8 a, F8 b) { return _mm256_cmp_ps(a, b, predicate); }             \
                 inline D4 name(D4 a, D4 b) { return _mm256_cmp_pd(a, b, predicate); })            \
    DSP_SIMD_512(                                                                                  \
        inline __mmask16 name(F16 a, F16 b) { return _mm512_cmp_ps_mask(a, b, predicate); }        \
        inline __mmask8 name(D8 a, D8 b) { return _mm512_cmp_pd_mask(a, b, predicate); })

DSP_SIMD_COMPARE(cmpEq, eq, _CMP_EQ_OQ)
DSP_SIMD_COMPARE(cmpNeq, neq, _CMP_NEQ_UQ)
DSP_SIMD_COMPARE(cmpLt, lt, _CMP_LT_OQ)
DSP_SIMD_COMPARE(cmpLe, le, _CMP_LE_OQ)
DSP_SIMD_COMPARE(cmpGt, gt, _CMP_GT_OQ)
DSP_SIMD_COMPARE(cmpGe, ge, _CMP_GE_OQ)
DSP_SIMD_COMPARE(cmpUnord, unord, _CMP_UNORD_Q)
#undef DSP_SIMD_COMPARE

// Lanes where the mask is set from yes, the others from no.
inline F4 select(F4 m, F4 yes, F4 no) { return _mm_blendv_ps(no, yes, m); }
inline D2 select(D2 m, D2 yes, D2 no) { return _mm_blendv_pd(no, yes, m); }
DSP_SIMD_256(inline F8 select(F8 m, F8 yes, F8 no) { return _mm256_blendv_ps(no, yes, m); }
             inline D4 select(D4 m, D4 yes, D4 no) { return _mm256_blendv_pd(no, yes, m); })
DSP_SIMD_512(
    inline F16 select(__mmask16 m, F16 yes, F16 no) { return _mm512_mask_blend_ps(m, no, yes); }
    inline D8 select(__mmask8 m, D8 yes, D8 no) { return _mm512_mask_blend_pd(m, no, yes); })

// Lane i from b where bit i of kFromB is set, else from a.
template <int kFromB, class V> inline V blend(V a, V b)
{
    if constexpr (kBits<V> == 512)
        return select(static_cast<Mask<V>>(kFromB), b, a);
    else
        DSP_SIMD_FAMILY(V, blend, a, b, kFromB)
}

// The sign of lane i flipped where bit i of kNegate is set (bits above the lane count ignored):
// an exact negation of chosen lanes, such as one part of interleaved complex values.
template <int kNegate, class V> inline V negLanes(V a)
{
    constexpr int kMask = kNegate & static_cast<int>((1ull << kLanes<V>) - 1);
    return bitXor(a, blend<kMask>(zero<V>(), set1<V>(Scalar<V>(-0.0))));
}

// A bit per lane, lane 0 in bit 0.
inline uint32_t maskBits(F4 m) { return static_cast<uint32_t>(_mm_movemask_ps(m)); }
inline uint32_t maskBits(D2 m) { return static_cast<uint32_t>(_mm_movemask_pd(m)); }
inline uint32_t maskBits(I4 m) { return maskBits(floatsFromBits(m)); }
DSP_SIMD_256(inline uint32_t maskBits(F8 m) { return static_cast<uint32_t>(_mm256_movemask_ps(m)); }
             inline uint32_t maskBits(D4 m) { return static_cast<uint32_t>(_mm256_movemask_pd(m)); }
             inline uint32_t maskBits(I8 m) { return maskBits(floatsFromBits(m)); })
DSP_SIMD_512(inline uint32_t maskBits(__mmask16 m) { return m; }
             inline uint32_t maskBits(__mmask8 m) { return m; })

// The mask of lanes 0 to n-1 (0 <= n <= lanes).
template <class V> inline Mask<V> firstLanes(int n)
{
    if constexpr (kBits<V> == 512)
        return static_cast<Mask<V>>((1u << n) - 1u);
    else if constexpr (kIsFloat<V>)
        return floatsFromBits(cmpGtI(set1I<typename Traits<V>::Int>(n),
                                     laneIndices<typename Traits<V>::Int>()));
    else if constexpr (kBits<V> == 128)
        return _mm_castsi128_pd(_mm_cmpgt_epi64(_mm_set1_epi64x(n), _mm_setr_epi32(0, 0, 1, 0)));
    DSP_SIMD_256(else return _mm256_castsi256_pd(_mm256_cmpgt_epi64(
                     _mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3)));)
}

// ---- partial vectors: the first n lanes (0 <= n <= lanes) ---------------------------------------
// Lanes past n are neither read nor written (masked accesses, which also suppress faults there, or
// byte copies at level 0), so a head or tail never touches memory outside its array. The array
// needs no alignment, not even that of its elements. Loaded lanes past n hold fill (zero unless
// given).

#if DSP_LEVEL == 0
template <class V = VecF> inline V loadPartial(const Scalar<V>* p, int n, Scalar<V> fill = 0)
{
    alignas(16) Scalar<V> lanes[kLanes<V>];
    for (Scalar<V>& lane : lanes) lane = fill;
    std::memcpy(lanes, p, static_cast<size_t>(n) * sizeof(Scalar<V>));
    return load<V>(lanes);
}
template <class V> inline void storePartial(Scalar<V>* p, V v, int n)
{
    alignas(16) Scalar<V> lanes[kLanes<V>];
    store(lanes, v);
    std::memcpy(p, lanes, static_cast<size_t>(n) * sizeof(Scalar<V>));
}
#elif DSP_LEVEL == 1
template <class V = VecF> inline V loadPartial(const Scalar<V>* p, int n, Scalar<V> fill = 0)
{
    const Mask<V> m = firstLanes<V>(n);
    V v;
    if constexpr (kBits<V> == 128)
    {
        if constexpr (kIsFloat<V>)
            v = _mm_maskload_ps(p, bitsOf(m));
        else
            v = _mm_maskload_pd(p, bitsOf(m));
    }
    else
    {
        if constexpr (kIsFloat<V>)
            v = _mm256_maskload_ps(p, bitsOf(m));
        else
            v = _mm256_maskload_pd(p, bitsOf(m));
    }
    return select(m, v, set1<V>(fill));
}
template <class V> inline void storePartial(Scalar<V>* p, V v, int n)
{
    DSP_SIMD_FAMILY(V, maskstore, p, bitsOf(firstLanes<V>(n)), v)
}
#else
// The 128- and 256-bit forms take a bit per lane too (AVX-512 VL).
template <class V> inline auto lanesFromN(int n)
{
    if constexpr (kBits<V> == 512)
        return firstLanes<V>(n);
    else
        return static_cast<__mmask8>((1u << n) - 1u);
}
template <class V = VecF> inline V loadPartial(const Scalar<V>* p, int n, Scalar<V> fill = 0)
{
    DSP_SIMD_FAMILY(V, mask_loadu, set1<V>(fill), lanesFromN<V>(n), p)
}
template <class V> inline void storePartial(Scalar<V>* p, V v, int n)
{
    DSP_SIMD_FAMILY(V, mask_storeu, p, lanesFromN<V>(n), v)
}
#endif

// ---- gathers: float lanes through 32-bit indices ------------------------------------------------
// Lane i = p[index[i]], the index counted in floats. gatherPartial reads lanes 0 to n-1 only
// (0 <= n <= lanes): the others are not read, so they cannot fault, and hold zero.
#if DSP_LEVEL == 0
inline F4 gather(const float* p, I4 index)
{
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    return _mm_setr_ps(loadElement(p + at[0]), loadElement(p + at[1]), loadElement(p + at[2]), loadElement(p + at[3]));
}
inline F4 gatherPartial(const float* p, I4 index, int n)
{
    alignas(16) int32_t at[4];
    alignas(16) float lanes[4] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    for (int i = 0; i < n; ++i) lanes[i] = loadElement(p + at[i]);
    return load<F4>(lanes);
}
#else
inline F4 gather(const float* p, I4 index) { return _mm_i32gather_ps(p, index, 4); }
inline F4 gatherPartial(const float* p, I4 index, int n) { return _mm_mask_i32gather_ps(zero<F4>(), p, index, firstLanes<F4>(n), 4); }
inline F8 gather(const float* p, I8 index) { return _mm256_i32gather_ps(p, index, 4); }
inline F8 gatherPartial(const float* p, I8 index, int n) { return _mm256_mask_i32gather_ps(zero<F8>(), p, index, firstLanes<F8>(n), 4); }
DSP_SIMD_512(inline F16 gather(const float* p, I16 index) { return _mm512_i32gather_ps(index, p, 4); }
             inline F16 gatherPartial(const float* p, I16 index, int n) { return _mm512_mask_i32gather_ps(zero<F16>(), firstLanes<F16>(n), index, p, 4); })
#endif
// Float pairs (one complex value each) through 32-bit indices counted in pairs: pair i of the
// result = p[2 index[i]], p[2 index[i] + 1], for the eight indices in the lower half of index;
// half the elements of the float gather with the doubled index vector (2 index, 2 index + 1).
// gatherPairsPartial reads pairs 0 to n-1 only (0 <= n <= 8), the others hold zero.
DSP_SIMD_512(inline F16 gatherPairs(const float* p, I8 index) { return _mm512_castpd_ps(_mm512_i32gather_pd(index, p, 8)); }
             inline F16 gatherPairsPartial(const float* p, I8 index, int n) { return _mm512_castpd_ps(_mm512_mask_i32gather_pd(zero<D8>(), static_cast<__mmask8>((1u << n) - 1u), index, p, 8)); })

// ---- horizontal reductions ----------------------------------------------------------------------
// Halves are combined first (lower half as the first operand), down to four floats or two doubles;
// then four floats as (v0 + v2) + (v1 + v3), two doubles as v0 + v1. reduceMax has the same shape
// and the max operand order (the second operand wins ties and NaNs).

inline float reduceAdd(F4 v)
{
    v = add(v, _mm_movehl_ps(v, v));
    return firstLane(_mm_add_ss(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))));
}
inline float reduceMax(F4 v)
{
    v = max(v, _mm_movehl_ps(v, v));
    return firstLane(_mm_max_ss(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))));
}
inline double reduceAdd(D2 v) { return firstLane(_mm_add_sd(v, _mm_unpackhi_pd(v, v))); }
inline double reduceMax(D2 v) { return firstLane(_mm_max_sd(v, _mm_unpackhi_pd(v, v))); }
#if DSP_LEVEL >= 1
template <class V> inline Scalar<V> reduceAdd(V v) { return reduceAdd(add(lowHalf(v), highHalf(v))); }
template <class V> inline Scalar<V> reduceMax(V v) { return reduceMax(max(lowHalf(v), highHalf(v))); }
#endif

// ---- moving lanes -------------------------------------------------------------------------------

// Interleaves two streams: (a0 b0 a1 b1 ...) into lo, the rest into hi, in whole-vector order.
inline void interleave(F4 a, F4 b, F4& lo, F4& hi)
{
    lo = unpackLo(a, b);
    hi = unpackHi(a, b);
}
inline void interleave(D2 a, D2 b, D2& lo, D2& hi)
{
    lo = unpackLo(a, b);
    hi = unpackHi(a, b);
}
// The inverse: even elements of (x0, x1) into a, odd ones into b.
inline void deinterleave(F4 x0, F4 x1, F4& a, F4& b)
{
    a = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0));
    b = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void deinterleave(D2 x0, D2 x1, D2& a, D2& b)
{
    a = unpackLo(x0, x1);
    b = unpackHi(x0, x1);
}
#if DSP_LEVEL >= 1
// Halves from two vectors: kPick's low nibble picks the result's lower half, its high nibble the
// upper one (0, 1: halves of a; 2, 3: halves of b).
template <int kPick> inline F8 pickHalves(F8 a, F8 b) { return _mm256_permute2f128_ps(a, b, kPick); }
template <int kPick> inline D4 pickHalves(D4 a, D4 b) { return _mm256_permute2f128_pd(a, b, kPick); }
// 64-bit pieces reordered by an immediate (_MM_SHUFFLE order), across the whole vector; at 512
// bits within each 256-bit half (every lane chosen through the mask: gcc 12 warns on the
// unmasked form's undefined source).
template <int kOrder> inline D4 permuteQuads(D4 a) { return _mm256_permute4x64_pd(a, kOrder); }
DSP_SIMD_512(template <int kOrder> inline D8 permuteQuads(D8 a) { return _mm512_mask_permutex_pd(a, 0xFF, a, kOrder); })
// In each 256-bit half: lanes 2 and 3 of a, then lanes 0 and 1 of b.
inline D4 spliceHalves(D4 a, D4 b) { return pickHalves<0x21>(a, b); }
DSP_SIMD_512(inline D8 spliceHalves(D8 a, D8 b) { return _mm512_permutex2var_pd(a, _mm512_setr_epi64(2, 3, 8, 9, 6, 7, 12, 13), b); })

template <class V> inline void interleave(V a, V b, V& lo, V& hi)
{
    if constexpr (kBits<V> == 256)
    {
        const V l = unpackLo(a, b), h = unpackHi(a, b);
        lo = pickHalves<0x20>(l, h);
        hi = pickHalves<0x31>(l, h);
    }
    DSP_SIMD_512(else if constexpr (kIsFloat<V>) {
        const I16 first = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        lo = _mm512_permutex2var_ps(a, first, b);
        hi = _mm512_permutex2var_ps(a, addI(first, set1I<I16>(8)), b);
    } else {
        const I16 first = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
        lo = _mm512_permutex2var_pd(a, first, b);
        hi = _mm512_permutex2var_pd(a, _mm512_add_epi64(first, _mm512_set1_epi64(4)), b);
    })
}
template <class V> inline void deinterleave(V x0, V x1, V& a, V& b)
{
    if constexpr (kBits<V> == 256 && kIsFloat<V>)
    {
        // In lanes: (x0[0] x0[2] x1[0] x1[2]) ..., then the 64-bit pieces back in order.
        a = asFloat(permuteQuads<_MM_SHUFFLE(3, 1, 2, 0)>(
            asDouble(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0)))));
        b = asFloat(permuteQuads<_MM_SHUFFLE(3, 1, 2, 0)>(
            asDouble(_mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1)))));
    }
    else if constexpr (kBits<V> == 256)
    {
        a = permuteQuads<_MM_SHUFFLE(3, 1, 2, 0)>(unpackLo(x0, x1));
        b = permuteQuads<_MM_SHUFFLE(3, 1, 2, 0)>(unpackHi(x0, x1));
    }
    DSP_SIMD_512(else if constexpr (kIsFloat<V>) {
        const I16 even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        a = _mm512_permutex2var_ps(x0, even, x1);
        b = _mm512_permutex2var_ps(x0, addI(even, set1I<I16>(1)), x1);
    } else {
        const I16 even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
        a = _mm512_permutex2var_pd(x0, even, x1);
        b = _mm512_permutex2var_pd(x0, _mm512_add_epi64(even, _mm512_set1_epi64(1)), x1);
    })
}
#endif

// Four streams: (a0 b0 c0 d0 a1 b1 c1 d1 ...) over x0 .. x3, and back.
template <class V> inline void interleave4(V a, V b, V c, V d, V& x0, V& x1, V& x2, V& x3)
{
    V ac0, ac1, bd0, bd1;
    interleave(a, c, ac0, ac1);
    interleave(b, d, bd0, bd1);
    interleave(ac0, bd0, x0, x1);
    interleave(ac1, bd1, x2, x3);
}
template <class V> inline void deinterleave4(V x0, V x1, V x2, V x3, V& a, V& b, V& c, V& d)
{
    V even0, odd0, even1, odd1;
    deinterleave(x0, x1, even0, odd0);
    deinterleave(x2, x3, even1, odd1);
    deinterleave(even0, even1, a, c);
    deinterleave(odd0, odd1, b, d);
}

// ---- value rows: aligned or at any address -----------------------------------------------------
// kAligned: p is a multiple of the vector's size (the aligned instruction); otherwise any address.

template <bool kAligned, class V> inline V loadRow(const Scalar<V>* p)
{
    if constexpr (kAligned) return load<V>(p);
    else return loadu<V>(p);
}
template <bool kAligned, class V> inline void storeRow(Scalar<V>* p, V v)
{
    if constexpr (kAligned) store(p, v);
    else storeu(p, v);
}
// W complex values in split rows at p: W real parts, then W imaginary parts.
template <bool kAligned, class V> inline SplitComplex<V> loadSplitRows(const Scalar<V>* p)
{
    return {loadRow<kAligned, V>(p), loadRow<kAligned, V>(p + kLanes<V>)};
}
template <bool kAligned, class V> inline void storeSplitRows(Scalar<V>* p, SplitComplex<V> x)
{
    storeRow<kAligned>(p, x.re);
    storeRow<kAligned>(p + kLanes<V>, x.im);
}
// W interleaved complex values at p (re, im, re, im, ...) as split rows, and back.
template <bool kAligned, class V> inline SplitComplex<V> loadInterleaved(const Scalar<V>* p)
{
    const V x0 = loadRow<kAligned, V>(p), x1 = loadRow<kAligned, V>(p + kLanes<V>);
    SplitComplex<V> z;
    deinterleave(x0, x1, z.re, z.im);
    return z;
}
template <bool kAligned, class V> inline void storeInterleaved(Scalar<V>* p, SplitComplex<V> z)
{
    V lo, hi;
    interleave(z.re, z.im, lo, hi);
    storeRow<kAligned>(p, lo);
    storeRow<kAligned>(p + kLanes<V>, hi);
}

// The 4x4 transpose of rows r0 .. r3: float rows are transposed within each 128-bit lane (every
// lane holds its own 4x4 block); D4 rows as a whole, D8 rows within each 256-bit half.
template <class V> inline void transpose4(V& r0, V& r1, V& r2, V& r3)
{
    if constexpr (kIsFloat<V>)
    {
        const auto t0 = asDouble(unpackLo(r0, r1)), t1 = asDouble(unpackLo(r2, r3));
        const auto t2 = asDouble(unpackHi(r0, r1)), t3 = asDouble(unpackHi(r2, r3));
        r0 = asFloat(unpackLo(t0, t1));
        r1 = asFloat(unpackHi(t0, t1));
        r2 = asFloat(unpackLo(t2, t3));
        r3 = asFloat(unpackHi(t2, t3));
    }
#if DSP_LEVEL >= 2
    else if constexpr (kBits<V> == 512)
    {
        const V t0 = unpackLo(r0, r1), t1 = unpackHi(r0, r1);
        const V t2 = unpackLo(r2, r3), t3 = unpackHi(r2, r3);
        // Lanes 0, 1 (4, 5) of the first row and lanes 0, 1 (4, 5) of the second; then 2, 3 (6, 7).
        const I16 low = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
        const I16 high = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
        r0 = _mm512_permutex2var_pd(t0, low, t2);
        r1 = _mm512_permutex2var_pd(t1, low, t3);
        r2 = _mm512_permutex2var_pd(t0, high, t2);
        r3 = _mm512_permutex2var_pd(t1, high, t3);
    }
#endif
    else
    {
        static_assert(kBits<V> == 256, "a 4x4 transpose of doubles takes D4 or D8 rows");
        DSP_SIMD_256(const V t0 = unpackLo(r0, r1), t1 = unpackHi(r0, r1);
        const V t2 = unpackLo(r2, r3), t3 = unpackHi(r2, r3);
        r0 = pickHalves<0x20>(t0, t2);
        r1 = pickHalves<0x20>(t1, t3);
        r2 = pickHalves<0x31>(t0, t2);
        r3 = pickHalves<0x31>(t1, t3);)
    }
}

#if DSP_LEVEL >= 1
// Block transposes: the 128-bit blocks of two 256-bit rows as a 2x2 matrix, of four 512-bit rows
// as a 4x4 matrix. With transpose4 they make the 8x8 and 16x16 float transposes.
template <class V> inline void transposeBlocks(V& r0, V& r1)
{
    const V t = pickHalves<0x20>(r0, r1);
    r1 = pickHalves<0x31>(r0, r1);
    r0 = t;
}
#endif
#if DSP_LEVEL >= 2
// 128-bit blocks of a and b: result blocks 0, 1 from a, 2, 3 from b, chosen by kPick
// (_MM_SHUFFLE order).
template <int kPick> inline F16 shuffleBlocks(F16 a, F16 b) { return _mm512_shuffle_f32x4(a, b, kPick); }
template <int kPick> inline D8 shuffleBlocks(D8 a, D8 b) { return _mm512_shuffle_f64x2(a, b, kPick); }

template <class V> inline void transposeBlocks(V& r0, V& r1, V& r2, V& r3)
{
    const V t0 = shuffleBlocks<_MM_SHUFFLE(1, 0, 1, 0)>(r0, r1);
    const V t1 = shuffleBlocks<_MM_SHUFFLE(1, 0, 1, 0)>(r2, r3);
    const V t2 = shuffleBlocks<_MM_SHUFFLE(3, 2, 3, 2)>(r0, r1);
    const V t3 = shuffleBlocks<_MM_SHUFFLE(3, 2, 3, 2)>(r2, r3);
    r0 = shuffleBlocks<_MM_SHUFFLE(2, 0, 2, 0)>(t0, t1);
    r1 = shuffleBlocks<_MM_SHUFFLE(3, 1, 3, 1)>(t0, t1);
    r2 = shuffleBlocks<_MM_SHUFFLE(2, 0, 2, 0)>(t2, t3);
    r3 = shuffleBlocks<_MM_SHUFFLE(3, 1, 3, 1)>(t2, t3);
}
#endif

// Within each 128-bit lane of floats: result lane j = input lane (kOrder >> 2j) & 3
// (_MM_SHUFFLE order).
template <int kOrder> inline F4 permuteInLanes(F4 a) { return _mm_shuffle_ps(a, a, kOrder); }
DSP_SIMD_256(template <int kOrder> inline F8 permuteInLanes(F8 a) { return _mm256_permute_ps(a, kOrder); })
DSP_SIMD_512(template <int kOrder> inline F16 permuteInLanes(F16 a) { return _mm512_permute_ps(a, kOrder); })

// Across the whole vector: result lane j = a[index[j]] (32-bit indices for floats, 64-bit for D8).
DSP_SIMD_256(inline F8 permute(F8 a, I8 index) { return _mm256_permutevar8x32_ps(a, index); })
DSP_SIMD_512(inline F16 permute(F16 a, I16 index) { return _mm512_permutexvar_ps(index, a); }
             inline D8 permute(D8 a, I16 index) { return _mm512_permutexvar_pd(index, a); }
             // From the lanes of a and b together: index j < lanes picks a[j], lanes + j picks b[j].
             inline F16 permute2(F16 a, I16 index, F16 b) { return _mm512_permutex2var_ps(a, index, b); }
             inline D8 permute2(D8 a, I16 index, D8 b) { return _mm512_permutex2var_pd(a, index, b); })

// ==== integer lanes of 8, 16, 32 and 64 bits, conversions, byte moves ===========================
// The integer vectors I4, I8, I16 carry lanes of any width; an operation names its lane width and,
// where it matters, signedness: 16s signed 16-bit lanes, 16u unsigned, 32s, 8u, 64. Each is the
// one instruction of its name at every width the level has.

// ---- whole vectors of bytes at any address or aligned -------------------------------------------

template <class I = VecI> inline I zeroI()
{
    if constexpr (sizeof(I) == 16) return _mm_setzero_si128();
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_setzero_si256();)
    DSP_SIMD_512(else return _mm512_setzero_si512();)
}
template <class I = VecI> inline I loadBytes(const void* p)
{
    if constexpr (sizeof(I) == 16) return _mm_loadu_si128(static_cast<const __m128i*>(p));
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_loadu_si256(static_cast<const __m256i*>(p));)
    DSP_SIMD_512(else return _mm512_loadu_si512(p);)
}
// Aligned to the vector's size.
template <class I = VecI> inline I loadBytesAligned(const void* p)
{
    if constexpr (sizeof(I) == 16) return _mm_load_si128(static_cast<const __m128i*>(p));
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_load_si256(static_cast<const __m256i*>(p));)
    DSP_SIMD_512(else return _mm512_load_si512(p);)
}
inline void storeBytes(void* p, I4 v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline void storeBytesAligned(void* p, I4 v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
// A non-temporal store (aligned), past the cache; storeFence orders it before later stores.
inline void streamBytes(void* p, I4 v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
DSP_SIMD_256(inline void storeBytes(void* p, I8 v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
             inline void storeBytesAligned(void* p, I8 v) { _mm256_store_si256(static_cast<__m256i*>(p), v); }
             inline void streamBytes(void* p, I8 v) { _mm256_stream_si256(static_cast<__m256i*>(p), v); })
DSP_SIMD_512(inline void storeBytes(void* p, I16 v) { _mm512_storeu_si512(p, v); }
             inline void storeBytesAligned(void* p, I16 v) { _mm512_store_si512(p, v); }
             inline void streamBytes(void* p, I16 v) { _mm512_stream_si512(static_cast<__m512i*>(p), v); })
// Eight bytes at any address into the low half (upper half zero), and the low half stored.
inline I4 loadBytes8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
inline void storeBytes8(void* p, I4 v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }

// The fence after non-temporal stores; and the switch back to 128-bit code that ends a stretch of
// 256-bit code before calls into code that may use the legacy SSE encodings (levels 1 to 3).
inline void storeFence() { _mm_sfence(); }
DSP_SIMD_256(inline void endWideCode() { _mm256_zeroupper(); })
// A hint to fetch the cache line at p for one use, past the caches where the processor can.
inline void prefetchOnce(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_NTA); }
// A hint to fetch the cache line at p into every cache level, for data about to be worked on.
inline void prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

// ---- lane 0 and constants -----------------------------------------------------------------------

// x in lane 0, the other lanes zero.
inline I4 firstLaneI(int32_t x) { return _mm_cvtsi32_si128(x); }
template <class V> inline V setFirst(Scalar<V> x)
{
    if constexpr (kIsFloat<V>) { static_assert(kBits<V> == 128, "F4 only"); return _mm_set_ss(x); }
    else { static_assert(kBits<V> == 128, "D2 only"); return _mm_set_sd(x); }
}
// The low 32 bits (lane 0) and the low 16 bits (zero-extended).
inline int32_t firstInt32(I4 v) { return _mm_cvtsi128_si32(v); }
DSP_SIMD_256(inline int32_t firstInt32(I8 v) { return _mm256_cvtsi256_si32(v); })
inline int32_t firstInt16u(I4 v) { return _mm_extract_epi16(v, 0); }
DSP_SIMD_256(inline I4 lowHalf(I8 v) { return _mm256_castsi256_si128(v); })

// Every lane x.
template <class I = VecI> inline I set1I8(int8_t x)
{
    if constexpr (sizeof(I) == 16) return _mm_set1_epi8(x);
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_set1_epi8(x);)
    DSP_SIMD_512(else return _mm512_set1_epi8(x);)
}
template <class I = VecI> inline I set1I16(int16_t x)
{
    if constexpr (sizeof(I) == 16) return _mm_set1_epi16(x);
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_set1_epi16(x);)
    DSP_SIMD_512(else return _mm512_set1_epi16(x);)
}
template <class I = VecI> inline I set1I64(int64_t x)
{
    if constexpr (sizeof(I) == 16) return _mm_set1_epi64x(x);
    DSP_SIMD_256(else if constexpr (sizeof(I) == 32) return _mm256_set1_epi64x(x);)
    DSP_SIMD_512(else return _mm512_set1_epi64(x);)
}
// Lanes in memory order (lane 0 first).
inline F4 setLanes(float x0, float x1, float x2, float x3) { return _mm_setr_ps(x0, x1, x2, x3); }
inline D2 setLanes(double x0, double x1) { return _mm_setr_pd(x0, x1); }
inline I4 setLanesI32(int32_t x0, int32_t x1, int32_t x2, int32_t x3) { return _mm_setr_epi32(x0, x1, x2, x3); }
inline I4 setLanesI16(int16_t x0, int16_t x1, int16_t x2, int16_t x3, int16_t x4, int16_t x5, int16_t x6, int16_t x7) { return _mm_setr_epi16(x0, x1, x2, x3, x4, x5, x6, x7); }
inline I4 setLanesI8(const int8_t (&x)[16]) { return _mm_setr_epi8(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13], x[14], x[15]); }
// The four floats at p in every 128-bit lane.
DSP_SIMD_256(inline F8 broadcastLanes(const float* p) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p)); })

// ---- integer arithmetic, bounds and comparisons -------------------------------------------------

#define DSP_SIMD_INT_OP(name, op)                                                                  \
    inline I4 name(I4 a, I4 b) { return _mm_##op(a, b); }                                          \
    DSP_SIMD_256(inline I8 name(I8 a, I8 b) { return _mm256_##op(a, b); })

DSP_SIMD_INT_OP(add16, add_epi16)
DSP_SIMD_INT_OP(addSaturate16s, adds_epi16)
DSP_SIMD_INT_OP(add64, add_epi64)
DSP_SIMD_INT_OP(min16s, min_epi16)
DSP_SIMD_INT_OP(max16s, max_epi16)
DSP_SIMD_INT_OP(min16u, min_epu16)
DSP_SIMD_INT_OP(max16u, max_epu16)
DSP_SIMD_INT_OP(min32s, min_epi32)
DSP_SIMD_INT_OP(max32s, max_epi32)
// All-ones lanes where the comparison holds.
DSP_SIMD_INT_OP(cmpEq8, cmpeq_epi8)
DSP_SIMD_INT_OP(cmpEq16, cmpeq_epi16)
DSP_SIMD_INT_OP(cmpGt16s, cmpgt_epi16)
#undef DSP_SIMD_INT_OP
inline I4 xorI(I4 a, I4 b) { return _mm_xor_si128(a, b); }
DSP_SIMD_256(inline I8 xorI(I8 a, I8 b) { return _mm256_xor_si256(a, b); })
inline I4 cmpLt16s(I4 a, I4 b) { return _mm_cmplt_epi16(a, b); }
inline I4 cmpLt32s(I4 a, I4 b) { return _mm_cmplt_epi32(a, b); }
// The low 32 bits of each lane product (mullo).
inline I4 mulLo32(I4 a, I4 b) { return _mm_mullo_epi32(a, b); }
DSP_SIMD_256(inline I8 mulLo32(I8 a, I8 b) { return _mm256_mullo_epi32(a, b); })
DSP_SIMD_512(inline I16 mulLo32(I16 a, I16 b) { return _mm512_mullo_epi32(a, b); })
// Logical shifts of 16-bit lanes by a constant, of 32-bit lanes by a count from 0 to 31.
template <int k> inline I4 shiftRight16(I4 a) { return _mm_srli_epi16(a, k); }
inline I4 shiftLeftBy(I4 a, int count) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(count)); }
// Bytes from no where the byte mask's top bit is clear, from yes where it is set.
inline I4 selectBytes(I4 m, I4 yes, I4 no) { return _mm_blendv_epi8(no, yes, m); }
// The top bit of every byte, byte 0 in bit 0.
inline uint32_t byteMaskBits(I4 m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }

// ---- moving integer lanes and bytes -------------------------------------------------------------

// Interleaving the low halves or the high halves of a and b (in each 128-bit lane).
inline I4 unpackLo16(I4 a, I4 b) { return _mm_unpacklo_epi16(a, b); }
inline I4 unpackHi16(I4 a, I4 b) { return _mm_unpackhi_epi16(a, b); }
inline I4 unpackLo32(I4 a, I4 b) { return _mm_unpacklo_epi32(a, b); }
inline I4 unpackHi32(I4 a, I4 b) { return _mm_unpackhi_epi32(a, b); }
inline I4 unpackLo64(I4 a, I4 b) { return _mm_unpacklo_epi64(a, b); }
inline I4 unpackHi64(I4 a, I4 b) { return _mm_unpackhi_epi64(a, b); }
// 32-bit lanes reordered by an immediate (_MM_SHUFFLE order).
template <int kOrder> inline I4 shuffle32(I4 a) { return _mm_shuffle_epi32(a, kOrder); }
// The bytes moved k places toward lane 0, zeros shifted in.
template <int k> inline I4 shiftBytesDown(I4 a) { return _mm_srli_si128(a, k); }
// Bytes k to k + 15 of the 32-byte value (hi:lo).
template <int k> inline I4 alignBytes(I4 hi, I4 lo) { return _mm_alignr_epi8(hi, lo, k); }
// Table permute of bytes: result byte j = a[index[j] & 15], or 0 where index[j] has its top bit.
inline I4 shuffleBytes(I4 a, I4 index) { return _mm_shuffle_epi8(a, index); }
// Within each 128-bit lane of floats: result lane j = a[index[j] & 3] of that lane.
DSP_SIMD_256(inline F8 permuteInLanes(F8 a, I8 index) { return _mm256_permutevar_ps(a, index); })
// Lanes 0, 1 from a and 2, 3 from b, each picked by two bits of kOrder (_MM_SHUFFLE order).
template <int kOrder> inline F4 shuffleTwo(F4 a, F4 b) { return _mm_shuffle_ps(a, b, kOrder); }
// Float pairs: (b2 b3 a2 a3) and (a0 a1 b0 b1).
inline F4 highPairToLow(F4 a, F4 b) { return _mm_movehl_ps(a, b); }
inline F4 lowPairs(F4 a, F4 b) { return _mm_movelh_ps(a, b); }

// ---- widening and narrowing ---------------------------------------------------------------------

// The low 16-bit (8-bit) lanes of a sign- or zero-extended to 32-bit lanes.
inline I4 widen16s(I4 a) { return _mm_cvtepi16_epi32(a); }
inline I4 widen16u(I4 a) { return _mm_cvtepu16_epi32(a); }
inline I4 widen8u(I4 a) { return _mm_cvtepu8_epi32(a); }
DSP_SIMD_256(inline I8 widen16sTo8(I4 a) { return _mm256_cvtepi16_epi32(a); })
// Saturating packs: the lanes of a, then of b, each 128-bit lane on its own.
inline I4 narrow32To16s(I4 a, I4 b) { return _mm_packs_epi32(a, b); }
inline I4 narrow32To16u(I4 a, I4 b) { return _mm_packus_epi32(a, b); }
inline I4 narrow16To8u(I4 a, I4 b) { return _mm_packus_epi16(a, b); }

// Exact widenings to double of the low lanes of a (32-bit integers or floats), as many as D has.
template <class D = D2, class V> inline D toDoubles(V a)
{
    constexpr bool kFromInts = !std::is_same_v<V, F4> DSP_SIMD_256(&& !std::is_same_v<V, F8>);
    if constexpr (kBits<D> == 128)
    {
        if constexpr (kFromInts) return _mm_cvtepi32_pd(a); else return _mm_cvtps_pd(a);
    }
    DSP_SIMD_256(else if constexpr (kBits<D> == 256) {
        if constexpr (kFromInts) return _mm256_cvtepi32_pd(a); else return _mm256_cvtps_pd(a);
    })
    // (The all-lanes mask forms: the plain intrinsics trip a false uninitialised-value warning.)
    DSP_SIMD_512(else {
        if constexpr (kFromInts) return _mm512_maskz_cvtepi32_pd(static_cast<__mmask8>(0xFF), a);
        else return _mm512_maskz_cvtps_pd(static_cast<__mmask8>(0xFF), a);
    })
}
// Doubles rounded to 32-bit integers in the current rounding mode, in lanes 0 and 1 (lanes 2, 3
// zero); out of range or NaN gives 0x80000000. Lane 0 alone as a scalar.
inline I4 toInt(D2 v) { return _mm_cvtpd_epi32(v); }
inline int32_t firstLaneToInt(D2 v) { return _mm_cvtsd_si32(v); }

// ---- lane-0 arithmetic, estimates, rounding control ---------------------------------------------

// Lane 0 from the instruction, lane 1 from a: min and max keep the instruction's operand order
// (b wins on NaN and on equal operands).
inline D2 minFirst(D2 a, D2 b) { return _mm_min_sd(a, b); }
inline D2 maxFirst(D2 a, D2 b) { return _mm_max_sd(a, b); }
// The correctly rounded square root of b's lane 0, lane 1 from a.
inline D2 sqrtFirst(D2 a, D2 b) { return _mm_sqrt_sd(a, b); }
inline F4 sqrtFirst(F4 a, F4 b) { return _mm_move_ss(a, _mm_sqrt_ss(b)); }
// The processor's reciprocal square root estimate of lane 0 (12 bits), lanes 1 to 3 from a.
inline F4 rsqrtEstimateFirst(F4 a) { return _mm_rsqrt_ss(a); }
// Float comparisons "not less or equal": true where a > b or either is a NaN (128-bit).
inline F4 cmpNle(F4 a, F4 b) { return _mm_cmpnle_ps(a, b); }
inline D2 cmpNle(D2 a, D2 b) { return _mm_cmpnle_pd(a, b); }
#if DSP_LEVEL >= 2
// a * b + c rounded once toward zero, whatever the current rounding mode.
inline F16 fmaddTowardZero(F16 a, F16 b, F16 c) { return _mm512_fmadd_round_ps(a, b, c, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
#endif
} // namespace dsp::DSP_LEVEL_NS::simd
// clang-format on

#undef DSP_SIMD_BINARY
#undef DSP_SIMD_FAMILY
#undef DSP_SIMD_PICK
#undef DSP_SIMD_256
#undef DSP_SIMD_512

DSP_LEVEL_WARNINGS_END
