// Vector helpers of the IIR kernels, one copy per code level. Every helper computes each lane with
// the same IEEE operations at every level, so the kernels built on them give identical bits at
// every level; only the width of the registers differs.
//
//   Quad: the four outputs of a look-ahead group (two 2-lane halves at level 0, one 4-lane
//         register above).
//   Wide: as many doubles as the level's widest register holds, for the feed-forward passes.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirVector.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <immintrin.h>

#include <cstdint>

namespace dsp::DSP_LEVEL_NS::iir
{
// ---- two lanes: the same instructions at every level ------------------------------------------

using Pair = __m128d;
inline Pair pairLoad(const double* p)
{
    return _mm_loadu_pd(p);
}
inline Pair pairSet(double lane0, double lane1)
{
    return _mm_set_pd(lane1, lane0);
}
inline Pair pairSet1(double x)
{
    return _mm_set1_pd(x);
}
inline Pair pairAdd(Pair a, Pair b)
{
    return _mm_add_pd(a, b);
}
inline Pair pairMul(Pair a, Pair b)
{
    return _mm_mul_pd(a, b);
}

// ---- four lanes ------------------------------------------------------------------------------

#if DSP_LEVEL == 0
struct Quad
{
    __m128d lo, hi;
};
inline Quad quadLoad(const double* p)
{
    return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)};
}
inline Quad quadSet1(double x)
{
    return {_mm_set1_pd(x), _mm_set1_pd(x)};
}
inline Quad quadFromPairs(Pair lo, Pair hi)
{
    return {lo, hi};
}
inline Quad quadAdd(Quad a, Quad b)
{
    return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)};
}
inline Quad quadMul(Quad a, Quad b)
{
    return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)};
}
// Lane 0 to 3 of q.
inline double quadLane(Quad q, int lane)
{
    const __m128d half = lane < 2 ? q.lo : q.hi;
    return _mm_cvtsd_f64((lane & 1) ? _mm_unpackhi_pd(half, half) : half);
}
inline void quadStore(double* p, Quad q)
{
    _mm_storeu_pd(p, q.lo);
    _mm_storeu_pd(p + 2, q.hi);
}
// The four lanes rounded to float (round to nearest) and stored.
inline void quadStoreFloat(float* p, Quad q)
{
    _mm_storeu_ps(p, _mm_movelh_ps(_mm_cvtpd_ps(q.lo), _mm_cvtpd_ps(q.hi)));
}
#else
struct Quad
{
    __m256d v;
};
inline Quad quadLoad(const double* p)
{
    return {_mm256_loadu_pd(p)};
}
inline Quad quadSet1(double x)
{
    return {_mm256_set1_pd(x)};
}
inline Quad quadFromPairs(Pair lo, Pair hi)
{
    return {_mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1)};
}
inline Quad quadAdd(Quad a, Quad b)
{
    return {_mm256_add_pd(a.v, b.v)};
}
inline Quad quadMul(Quad a, Quad b)
{
    return {_mm256_mul_pd(a.v, b.v)};
}
inline double quadLane(Quad q, int lane)
{
    const __m128d half = lane < 2 ? _mm256_castpd256_pd128(q.v) : _mm256_extractf128_pd(q.v, 1);
    return _mm_cvtsd_f64((lane & 1) ? _mm_unpackhi_pd(half, half) : half);
}
inline void quadStore(double* p, Quad q)
{
    _mm256_storeu_pd(p, q.v);
}
inline void quadStoreFloat(float* p, Quad q)
{
    _mm_storeu_ps(p, _mm256_cvtpd_ps(q.v));
}
#endif

// ---- the widest register ---------------------------------------------------------------------

#if DSP_LEVEL == 0
using Wide = __m128d;
constexpr int kWideLanes = 2;
inline Wide wideSet1(double x)
{
    return _mm_set1_pd(x);
}
inline Wide wideLoad(const double* p)
{
    return _mm_loadu_pd(p);
}
// Two floats widened exactly to double.
inline Wide wideLoad(const float* p)
{
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
inline void wideStore(double* p, Wide v)
{
    _mm_storeu_pd(p, v);
}
inline Wide wideAdd(Wide a, Wide b)
{
    return _mm_add_pd(a, b);
}
inline Wide wideMul(Wide a, Wide b)
{
    return _mm_mul_pd(a, b);
}
#elif DSP_LEVEL == 1
using Wide = __m256d;
constexpr int kWideLanes = 4;
inline Wide wideSet1(double x)
{
    return _mm256_set1_pd(x);
}
inline Wide wideLoad(const double* p)
{
    return _mm256_loadu_pd(p);
}
inline Wide wideLoad(const float* p)
{
    return _mm256_cvtps_pd(_mm_loadu_ps(p));
}
inline void wideStore(double* p, Wide v)
{
    _mm256_storeu_pd(p, v);
}
inline Wide wideAdd(Wide a, Wide b)
{
    return _mm256_add_pd(a, b);
}
inline Wide wideMul(Wide a, Wide b)
{
    return _mm256_mul_pd(a, b);
}
#else
using Wide = __m512d;
constexpr int kWideLanes = 8;
inline Wide wideSet1(double x)
{
    return _mm512_set1_pd(x);
}
inline Wide wideLoad(const double* p)
{
    return _mm512_loadu_pd(p);
}
// (The all-lanes mask form: the plain intrinsic trips a false uninitialised-value warning.)
inline Wide wideLoad(const float* p)
{
    return _mm512_maskz_cvtps_pd(static_cast<__mmask8>(0xFF), _mm256_loadu_ps(p));
}
inline void wideStore(double* p, Wide v)
{
    _mm512_storeu_pd(p, v);
}
inline Wide wideAdd(Wide a, Wide b)
{
    return _mm512_add_pd(a, b);
}
inline Wide wideMul(Wide a, Wide b)
{
    return _mm512_mul_pd(a, b);
}
#endif
} // namespace dsp::DSP_LEVEL_NS::iir
