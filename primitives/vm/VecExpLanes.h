// Building blocks of the exponential kernels of one code level: their constants, integer lane
// operations, the two special-flag rules, and the sixteenths reduction of the table paths.
// Included by per-level sources only.
#pragma once

#ifndef DSP_LEVEL_NS
#error "VecExpLanes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "vm/ExpTables.h"
#include "vm/VecMath.h"

#if DSP_LEVEL >= 2
// gcc 12's AVX-512 shift and permute intrinsics pass a deliberately undefined vector as their
// merge source and then warn about it where they are inlined, in the including source.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace dsp::DSP_LEVEL_NS::vecexp
{
using simd::VecF;
using simd::VecI;

// ---- constants (bit patterns beside them) -----------------------------------------------------

constexpr float kLog2e = 0x1.715476p+0f;    // 0x3FB8AA3B, log2(e)
constexpr float kShifter = 0x1.8p+23f;      // 0x4B400000, 1.5 * 2^23: its ulp is 1
constexpr float kShifter16 = 0x1.8p+19f;    // 0x49400000, 1.5 * 2^19: its ulp is 1/16
constexpr float kLn2Hi15 = 0x1.62e4p-1f;    // 0x3F317200, ln 2 to 15 bits: n * kLn2Hi15 is exact
constexpr float kLn2Lo15 = 0x1.7f7d1cp-20f; // 0x35BFBE8E, ln 2 - kLn2Hi15
constexpr float kLn2 = 0x1.62e43p-1f;       // 0x3F317218, ln 2 rounded to float
constexpr float kLn2Rest = -0x1.05c61p-29f; // 0xB102E308, ln 2 - kLn2

// Largest input with a finite exponential, smallest with a nonzero one, and the magnitude from
// which an exponential leaves the normal range (0x42B17217, 0xC2CFF1B4, 0x42AEAC4F).
constexpr float kOverflowBound = 0x1.62e42ep+6f;
constexpr float kZeroBound = -0x1.9fe368p+6f;
constexpr float kNormalBound = 0x1.5d589ep+6f;
constexpr int32_t kNormalBoundBits = 0x42AEAC4F;

// ---- integer lanes ---------------------------------------------------------------------------

using simd::addI;
using simd::andI;
using simd::bitsOf;
using simd::set1I;
using simd::shiftLeft;
using simd::shiftRight;

inline VecF fromBits(VecI v)
{
    return simd::floatsFromBits(v);
}

// A bit per lane where a > b (signed).
inline uint32_t lanesGreater(VecI a, VecI b)
{
    return simd::maskBits(simd::cmpGtI(a, b));
}

// ---- special flags ---------------------------------------------------------------------------

// The polynomial paths' rule: |x| >= 87.3365479 (0x42AEAC50), infinities and NaNs included.
inline uint32_t specialOutsideNormalRange(VecF x)
{
    return lanesGreater(andI(bitsOf(x), set1I(0x7FFFFFFF)), set1I(kNormalBoundBits));
}

#if DSP_LEVEL >= 2
// The table paths' rule: |x| >= 87.3365402 by an ordered comparison, so NaNs are not special.
inline uint32_t specialFromNormalBound(VecF x)
{
    return simd::cmpGe(simd::abs(x), simd::set1(kNormalBound));
}

// x = (n + j/16) ln 2 + r with n + j/16 = floor(16 x log2 e) / 16: the rounding toward zero of
// x log2 e + 1.5 * 2^19 leaves the sixteenths in the low bits of t's pattern.
struct Sixteenths
{
    VecF n;     // the multiple of 1/16
    VecI tBits; // j in bits 0 to 3, floor(n) above them
    VecF table; // 2^(j/16), rounded
};

inline Sixteenths splitSixteenths(VecF x)
{
    const VecF t = simd::fmaddTowardZero(x, simd::set1(kLog2e), simd::set1(kShifter16));
    const VecI tBits = bitsOf(t);
    return {simd::sub(t, simd::set1(kShifter16)), tBits,
            simd::permute(simd::load(exp_tables::kSixteenths), tBits)};
}

// v × 2^floor(n) for the v of a split, by adding floor(n) to v's exponent: t's pattern shifted
// right by 4 holds floor(n) in its low 9 bits (with multiples of 512 above), which the left shift
// by 23 places on the exponent field. Exact for the normal results of the non-special inputs.
inline VecF scaleByFloorN(VecF v, Sixteenths s)
{
    return fromBits(addI(bitsOf(v), shiftLeft<23>(shiftRight<4>(s.tBits))));
}
#endif
} // namespace dsp::DSP_LEVEL_NS::vecexp
