// Vector helpers of the IIR kernels, one copy per code level, on the SIMD layer. Every helper
// computes each lane with the same IEEE operations at every level, so the kernels built on them
// give identical bits at every level; only the width of the registers differs.
//
//   Pair: two doubles, the same instructions at every level.
//   Quad: the four outputs of a look-ahead group (two pairs at level 0, one D4 register above).
//   Wide: as many doubles as the level's widest register holds, for the feed-forward passes.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirVector.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::iir
{
using Pair = simd::D2;
inline Pair pairLoad(const double* p)
{
    return simd::loadu<Pair>(p);
}
inline Pair pairSet(double lane0, double lane1)
{
    return simd::unpackLo(simd::set1<Pair>(lane0), simd::set1<Pair>(lane1));
}
inline Pair pairSet1(double x)
{
    return simd::set1<Pair>(x);
}
using simd::add;
using simd::mul;
inline Pair pairAdd(Pair a, Pair b)
{
    return add(a, b);
}
inline Pair pairMul(Pair a, Pair b)
{
    return mul(a, b);
}

// ---- four lanes ------------------------------------------------------------------------------

#if DSP_LEVEL == 0
struct Quad
{
    Pair lo, hi;
};
inline Quad quadFromPairs(Pair lo, Pair hi)
{
    return {lo, hi};
}
inline Pair lowPair(Quad q)
{
    return q.lo;
}
inline Pair highPair(Quad q)
{
    return q.hi;
}
inline Quad quadLoad(const double* p)
{
    return {pairLoad(p), pairLoad(p + 2)};
}
inline Quad quadAdd(Quad a, Quad b)
{
    return {add(a.lo, b.lo), add(a.hi, b.hi)};
}
inline Quad quadMul(Quad a, Quad b)
{
    return {mul(a.lo, b.lo), mul(a.hi, b.hi)};
}
inline void quadStore(double* p, Quad q)
{
    simd::storeu(p, q.lo);
    simd::storeu(p + 2, q.hi);
}
// The four lanes rounded to float (round to nearest) and stored.
inline void quadStoreFloat(float* p, Quad q)
{
    const simd::F4 lo = simd::toFloats(q.lo), hi = simd::toFloats(q.hi);
    simd::storeu(p, simd::asFloat(simd::unpackLo(simd::asDouble(lo), simd::asDouble(hi))));
}
#else
struct Quad
{
    simd::D4 v;
};
inline Quad quadFromPairs(Pair lo, Pair hi)
{
    return {simd::combine(lo, hi)};
}
inline Pair lowPair(Quad q)
{
    return simd::lowHalf(q.v);
}
inline Pair highPair(Quad q)
{
    return simd::highHalf(q.v);
}
inline Quad quadLoad(const double* p)
{
    return {simd::loadu<simd::D4>(p)};
}
inline Quad quadAdd(Quad a, Quad b)
{
    return {add(a.v, b.v)};
}
inline Quad quadMul(Quad a, Quad b)
{
    return {mul(a.v, b.v)};
}
inline void quadStore(double* p, Quad q)
{
    simd::storeu(p, q.v);
}
inline void quadStoreFloat(float* p, Quad q)
{
    simd::storeu(p, simd::toFloats(q.v));
}
#endif

inline Quad quadSet1(double x)
{
    return quadFromPairs(pairSet1(x), pairSet1(x));
}
// Lane 0 to 3 of q.
inline double quadLane(Quad q, int lane)
{
    const Pair half = lane < 2 ? lowPair(q) : highPair(q);
    return simd::firstLane((lane & 1) ? simd::dupOdd(half) : half);
}

#if DSP_LEVEL >= 2
// ---- two groups side by side -----------------------------------------------------------------

// Two groups of four in one 512-bit register, lanes 0 to 3 and 4 to 7, from two independent
// recursions. Every helper works within each half, so each half gets the bits a Quad would.
struct QuadPair
{
    simd::D8 v;
};
inline QuadPair quadPair(Quad lo, Quad hi)
{
    return {simd::combine(lo.v, hi.v)};
}
inline Quad lowQuad(QuadPair p)
{
    return {simd::lowHalf(p.v)};
}
inline Quad highQuad(QuadPair p)
{
    return {simd::highHalf(p.v)};
}
inline QuadPair quadPairLoad(const double* p)
{
    return {simd::loadu<simd::D8>(p)};
}
inline QuadPair quadPairAdd(QuadPair a, QuadPair b)
{
    return {add(a.v, b.v)};
}
inline QuadPair quadPairMul(QuadPair a, QuadPair b)
{
    return {mul(a.v, b.v)};
}
// a + b in the lanes that kLanes marks in each half (bit i: lane i), keep's lanes elsewhere.
template <int kLanes> inline QuadPair quadPairAddIn(QuadPair keep, QuadPair a, QuadPair b)
{
    return {simd::blend<kLanes | (kLanes << 4)>(keep.v, add(a.v, b.v))};
}
// Lane kLane of each half in every lane of that half.
template <int kLane> inline QuadPair quadPairBroadcastLane(QuadPair q)
{
    return {simd::permuteQuads<kLane * 0x55>(q.v)};
}
// Lanes 0 and 2 of each pair of lanes in both lanes of the pair.
inline QuadPair quadPairDupEven(QuadPair q)
{
    return {simd::dupEven(q.v)};
}
// With p the lanes before q in each half: (p2 p3 q0 q1) and (p3 q0 q1 q2) in each half.
inline QuadPair quadPairShiftTwo(QuadPair p, QuadPair q)
{
    return {simd::spliceHalves(p.v, q.v)};
}
inline QuadPair quadPairShiftOne(QuadPair p, QuadPair q)
{
    return {simd::oddEven(quadPairShiftTwo(p, q).v, q.v)};
}
// The low half of a, the high half of b.
inline QuadPair quadPairLowHigh(QuadPair a, QuadPair b)
{
    return {simd::blend<0xF0>(a.v, b.v)};
}
#endif

// ---- the widest register ---------------------------------------------------------------------

using Wide = simd::VecD;
constexpr int kWideLanes = simd::kDoubles;
inline Wide wideSet1(double x)
{
    return simd::set1<Wide>(x);
}
inline Wide wideLoad(const double* p)
{
    return simd::loadu<Wide>(p);
}
// Floats widened exactly to double.
inline Wide wideLoad(const float* p)
{
    return simd::loadWidened<Wide>(p);
}
// 32-bit and 16-bit integers widened exactly to double (any alignment).
inline Wide wideLoad(const int32_t* p)
{
#if DSP_LEVEL == 0
    return simd::toDoubles(simd::loadBytes8(p));
#elif DSP_LEVEL == 1
    return simd::toDoubles<Wide>(simd::loadBytes<simd::I4>(p));
#else
    return simd::toDoubles<Wide>(simd::loadBytes<simd::I8>(p));
#endif
}
inline Wide wideLoad(const int16_t* p)
{
#if DSP_LEVEL == 0
    int32_t bits;
    std::memcpy(&bits, p, sizeof bits);
    return simd::toDoubles(simd::widen16s(simd::firstLaneI(bits)));
#elif DSP_LEVEL == 1
    return simd::toDoubles<Wide>(simd::widen16s(simd::loadBytes8(p)));
#else
    return simd::toDoubles<Wide>(simd::widen16sTo8(simd::loadBytes<simd::I4>(p)));
#endif
}
inline void wideStore(double* p, Wide v)
{
    simd::storeu(p, v);
}
inline Wide wideAdd(Wide a, Wide b)
{
    return add(a, b);
}
inline Wide wideMul(Wide a, Wide b)
{
    return mul(a, b);
}
} // namespace dsp::DSP_LEVEL_NS::iir
