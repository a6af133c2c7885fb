// The thin SIMD layer that kernels are written against once for every level. Included by
// per-level sources after core/DspLevel.h; everything here lives in the level's namespace, so each
// level gets its own copy of every helper.
//
//   level 0: 4 floats (SSE4.2)   level 1: 8 floats (AVX2, FMA)   levels 2, 3: 16 floats (AVX-512)
//
// Two multiply-add forms, chosen explicitly by the kernel: fmadd() rounds once (levels 1 to 3
// only), mulAdd() rounds the product and the sum separately on every level.
#pragma once

#ifndef DSP_LEVEL_NS
#error "Simd.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <immintrin.h>

#include <cstdint>

namespace dsp::DSP_LEVEL_NS::simd
{
#if DSP_LEVEL == 0
using VecF = __m128;
using VecD = __m128d;
using VecI = __m128i;
constexpr int kFloats = 4;
#elif DSP_LEVEL == 1
using VecF = __m256;
using VecD = __m256d;
using VecI = __m256i;
constexpr int kFloats = 8;
#else
using VecF = __m512;
using VecD = __m512d;
using VecI = __m512i;
constexpr int kFloats = 16;
#endif
constexpr int kDoubles = kFloats / 2;
constexpr int kVectorBytes = kFloats * 4;

// ---- float vectors --------------------------------------------------------------------------

#if DSP_LEVEL == 0
inline VecF zero() { return _mm_setzero_ps(); }
inline VecF set1(float x) { return _mm_set1_ps(x); }
inline VecF load(const float* p) { return _mm_load_ps(p); }
inline VecF loadu(const float* p) { return _mm_loadu_ps(p); }
inline void store(float* p, VecF v) { _mm_store_ps(p, v); }
inline void storeu(float* p, VecF v) { _mm_storeu_ps(p, v); }
inline void stream(float* p, VecF v) { _mm_stream_ps(p, v); }
inline VecF add(VecF a, VecF b) { return _mm_add_ps(a, b); }
inline VecF sub(VecF a, VecF b) { return _mm_sub_ps(a, b); }
inline VecF mul(VecF a, VecF b) { return _mm_mul_ps(a, b); }
inline VecF div(VecF a, VecF b) { return _mm_div_ps(a, b); }
// min/max keep the instruction's operand order: the second operand wins on NaN and equal zeros.
inline VecF min(VecF a, VecF b) { return _mm_min_ps(a, b); }
inline VecF max(VecF a, VecF b) { return _mm_max_ps(a, b); }
inline VecF andNot(VecF a, VecF b) { return _mm_andnot_ps(a, b); }
inline VecF bitAnd(VecF a, VecF b) { return _mm_and_ps(a, b); }
inline VecF bitOr(VecF a, VecF b) { return _mm_or_ps(a, b); }
inline VecF bitXor(VecF a, VecF b) { return _mm_xor_ps(a, b); }
inline VecF sqrt(VecF a) { return _mm_sqrt_ps(a); }
inline VecF rcpEstimate(VecF a) { return _mm_rcp_ps(a); }
#elif DSP_LEVEL == 1
inline VecF zero() { return _mm256_setzero_ps(); }
inline VecF set1(float x) { return _mm256_set1_ps(x); }
inline VecF load(const float* p) { return _mm256_load_ps(p); }
inline VecF loadu(const float* p) { return _mm256_loadu_ps(p); }
inline void store(float* p, VecF v) { _mm256_store_ps(p, v); }
inline void storeu(float* p, VecF v) { _mm256_storeu_ps(p, v); }
inline void stream(float* p, VecF v) { _mm256_stream_ps(p, v); }
inline VecF add(VecF a, VecF b) { return _mm256_add_ps(a, b); }
inline VecF sub(VecF a, VecF b) { return _mm256_sub_ps(a, b); }
inline VecF mul(VecF a, VecF b) { return _mm256_mul_ps(a, b); }
inline VecF div(VecF a, VecF b) { return _mm256_div_ps(a, b); }
inline VecF min(VecF a, VecF b) { return _mm256_min_ps(a, b); }
inline VecF max(VecF a, VecF b) { return _mm256_max_ps(a, b); }
inline VecF andNot(VecF a, VecF b) { return _mm256_andnot_ps(a, b); }
inline VecF bitAnd(VecF a, VecF b) { return _mm256_and_ps(a, b); }
inline VecF bitOr(VecF a, VecF b) { return _mm256_or_ps(a, b); }
inline VecF bitXor(VecF a, VecF b) { return _mm256_xor_ps(a, b); }
inline VecF sqrt(VecF a) { return _mm256_sqrt_ps(a); }
inline VecF rcpEstimate(VecF a) { return _mm256_rcp_ps(a); }
inline VecF fmadd(VecF a, VecF b, VecF c) { return _mm256_fmadd_ps(a, b, c); }
inline VecF fnmadd(VecF a, VecF b, VecF c) { return _mm256_fnmadd_ps(a, b, c); }
#else
inline VecF zero() { return _mm512_setzero_ps(); }
inline VecF set1(float x) { return _mm512_set1_ps(x); }
inline VecF load(const float* p) { return _mm512_load_ps(p); }
inline VecF loadu(const float* p) { return _mm512_loadu_ps(p); }
inline void store(float* p, VecF v) { _mm512_store_ps(p, v); }
inline void storeu(float* p, VecF v) { _mm512_storeu_ps(p, v); }
inline void stream(float* p, VecF v) { _mm512_stream_ps(p, v); }
inline VecF add(VecF a, VecF b) { return _mm512_add_ps(a, b); }
inline VecF sub(VecF a, VecF b) { return _mm512_sub_ps(a, b); }
inline VecF mul(VecF a, VecF b) { return _mm512_mul_ps(a, b); }
inline VecF div(VecF a, VecF b) { return _mm512_div_ps(a, b); }
inline VecF min(VecF a, VecF b) { return _mm512_min_ps(a, b); }
inline VecF max(VecF a, VecF b) { return _mm512_max_ps(a, b); }
inline VecF andNot(VecF a, VecF b) { return _mm512_andnot_ps(a, b); }
inline VecF bitAnd(VecF a, VecF b) { return _mm512_and_ps(a, b); }
inline VecF bitOr(VecF a, VecF b) { return _mm512_or_ps(a, b); }
inline VecF bitXor(VecF a, VecF b) { return _mm512_xor_ps(a, b); }
inline VecF sqrt(VecF a) { return _mm512_sqrt_ps(a); }
inline VecF rcpEstimate(VecF a) { return _mm512_rcp14_ps(a); }
inline VecF fmadd(VecF a, VecF b, VecF c) { return _mm512_fmadd_ps(a, b, c); }
inline VecF fnmadd(VecF a, VecF b, VecF c) { return _mm512_fnmadd_ps(a, b, c); }
#endif

// a * b + c with the product rounded before the sum, on every level.
inline VecF mulAdd(VecF a, VecF b, VecF c) { return add(mul(a, b), c); }

inline VecF abs(VecF a) { return andNot(set1(-0.0f), a); }

// ---- partial vectors: the first n lanes (0 <= n < kFloats) ------------------------------------
// Lanes past n are neither read nor written, so a tail never touches memory outside its array.

#if DSP_LEVEL >= 2
inline __mmask16 laneMask(int n) { return static_cast<__mmask16>((1u << n) - 1u); }
inline VecF loadPartial(const float* p, int n) { return _mm512_maskz_loadu_ps(laneMask(n), p); }
inline void storePartial(float* p, VecF v, int n) { _mm512_mask_storeu_ps(p, laneMask(n), v); }
#elif DSP_LEVEL == 1
inline VecI laneMask(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
inline VecF loadPartial(const float* p, int n) { return _mm256_maskload_ps(p, laneMask(n)); }
inline void storePartial(float* p, VecF v, int n) { _mm256_maskstore_ps(p, laneMask(n), v); }
#else
inline VecF loadPartial(const float* p, int n)
{
    alignas(16) float lanes[4] = {0.f, 0.f, 0.f, 0.f};
    for (int i = 0; i < n; ++i) lanes[i] = p[i];
    return _mm_load_ps(lanes);
}
inline void storePartial(float* p, VecF v, int n)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    for (int i = 0; i < n; ++i) p[i] = lanes[i];
}
#endif

// ---- double vectors (half as many lanes) ------------------------------------------------------

#if DSP_LEVEL == 0
inline VecD zeroD() { return _mm_setzero_pd(); }
inline VecD set1D(double x) { return _mm_set1_pd(x); }
inline VecD loaduD(const double* p) { return _mm_loadu_pd(p); }
inline void storeuD(double* p, VecD v) { _mm_storeu_pd(p, v); }
inline VecD addD(VecD a, VecD b) { return _mm_add_pd(a, b); }
inline VecD subD(VecD a, VecD b) { return _mm_sub_pd(a, b); }
inline VecD mulD(VecD a, VecD b) { return _mm_mul_pd(a, b); }
#elif DSP_LEVEL == 1
inline VecD zeroD() { return _mm256_setzero_pd(); }
inline VecD set1D(double x) { return _mm256_set1_pd(x); }
inline VecD loaduD(const double* p) { return _mm256_loadu_pd(p); }
inline void storeuD(double* p, VecD v) { _mm256_storeu_pd(p, v); }
inline VecD addD(VecD a, VecD b) { return _mm256_add_pd(a, b); }
inline VecD subD(VecD a, VecD b) { return _mm256_sub_pd(a, b); }
inline VecD mulD(VecD a, VecD b) { return _mm256_mul_pd(a, b); }
inline VecD fmaddD(VecD a, VecD b, VecD c) { return _mm256_fmadd_pd(a, b, c); }
#else
inline VecD zeroD() { return _mm512_setzero_pd(); }
inline VecD set1D(double x) { return _mm512_set1_pd(x); }
inline VecD loaduD(const double* p) { return _mm512_loadu_pd(p); }
inline void storeuD(double* p, VecD v) { _mm512_storeu_pd(p, v); }
inline VecD addD(VecD a, VecD b) { return _mm512_add_pd(a, b); }
inline VecD subD(VecD a, VecD b) { return _mm512_sub_pd(a, b); }
inline VecD mulD(VecD a, VecD b) { return _mm512_mul_pd(a, b); }
inline VecD fmaddD(VecD a, VecD b, VecD c) { return _mm512_fmadd_pd(a, b, c); }
#endif

inline VecD mulAddD(VecD a, VecD b, VecD c) { return addD(mulD(a, b), c); }
} // namespace dsp::DSP_LEVEL_NS::simd
