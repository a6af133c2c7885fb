// Thresholds, clips and magnitude floors of real vectors: one compare-and-select walk over the
// element type (float, double, signed 16- and 32-bit, unsigned 16-bit), with the form (level,
// value, two-sided, clip, floor) and its direction as the operation applied to each 16-byte
// vector. Single elements run through the same operation in lane 0, so a result never depends on
// where the element falls. In place is the walk with src == dst. Level 0 only.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "extra/ElementKernels.h"

#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The 16-byte lanes of one element type: compares give all-ones lanes where they hold (ordered
// for floating point: a NaN never satisfies one), selects are bitwise. below(x, l) is x where
// x < l and l otherwise, above(x, l) is x where l < x and l otherwise: a NaN x gives l, which is
// how the floating-point minimum and maximum instructions treat their second operand.
template <typename E> struct Lanes;

// Float lanes hold four elements per 16-byte vector.
template <> struct Lanes<float>
{
    using V = simd::F4;
    static V load(const float* p) { return simd::loadu<V>(p); }
    static void store(float* p, V v) { simd::storeu(p, v); }
    static V set1(float x) { return simd::set1<V>(x); }
    static float first(V v) { return simd::firstLane(v); }
    static V lt(V a, V b) { return simd::cmpLt(a, b); }
    static V below(V x, V l) { return simd::min(x, l); }
    static V above(V x, V l) { return simd::max(x, l); }
    // Not (a <= b): as the negation of an ordered compare it also holds where either operand is
    // NaN, so the lower side of valueThreshold replaces a NaN element with its value.
    static V notLe(V a, V b) { return simd::cmpNle(a, b); }
    static V bitAnd(V a, V b) { return simd::bitAnd(a, b); }
    static V bitAndNot(V a, V b) { return simd::andNot(a, b); }
    static V bitOr(V a, V b) { return simd::bitOr(a, b); }
};

// Double lanes hold two elements per vector and offer the same operations as the float lanes.
template <> struct Lanes<double>
{
    using V = simd::D2;
    static V load(const double* p) { return simd::loadu<V>(p); }
    static void store(double* p, V v) { simd::storeu(p, v); }
    static V set1(double x) { return simd::set1<V>(x); }
    static double first(V v) { return simd::firstLane(v); }
    static V lt(V a, V b) { return simd::cmpLt(a, b); }
    static V below(V x, V l) { return simd::min(x, l); }
    static V above(V x, V l) { return simd::max(x, l); }
    static V notLe(V a, V b) { return simd::cmpNle(a, b); }
    static V bitAnd(V a, V b) { return simd::bitAnd(a, b); }
    static V bitAndNot(V a, V b) { return simd::andNot(a, b); }
    static V bitOr(V a, V b) { return simd::bitOr(a, b); }
};

// Integer lanes share loads, stores and bit operations.
template <typename E> struct IntegerLanes
{
    using V = simd::I4;
    // Integer vectors are loaded and stored as raw 16 bytes, so one loader serves 8 int16_t, 8
    // uint16_t or 4 int32_t elements.
    static V load(const E* p) { return simd::loadBytes<V>(p); }
    static void store(E* p, V v) { simd::storeBytes(p, v); }
    // Truncating the first 32-bit lane to E gives lane 0 itself for int32_t, and for the 16-bit
    // types its low 16 bits, which are the 16-bit lane 0.
    static E first(V v) { return static_cast<E>(simd::firstInt32(v)); }
    static V bitAnd(V a, V b) { return simd::andI(a, b); }
    static V bitAndNot(V a, V b) { return simd::andNotI(a, b); }
    static V bitOr(V a, V b) { return simd::orI(a, b); }
    // Signed integers have no unordered case: not (a <= b) is b < a.
    static V notLe(V a, V b) { return Lanes<E>::lt(b, a); }
};

template <> struct Lanes<int16_t> : IntegerLanes<int16_t>
{
    // Broadcasts into eight 16-bit lanes, matching the 8 elements per vector that mapVectors
    // counts for int16_t.
    static V set1(int16_t x) { return simd::set1I16<V>(x); }
    static V lt(V a, V b) { return simd::cmpLt16s(a, b); }
    static V below(V x, V l) { return simd::min16s(x, l); }
    static V above(V x, V l) { return simd::max16s(x, l); }
};

template <> struct Lanes<int32_t> : IntegerLanes<int32_t>
{
    static V set1(int32_t x) { return simd::set1I<V>(x); }
    static V lt(V a, V b) { return simd::cmpLt32s(a, b); }
    static V below(V x, V l) { return simd::min32s(x, l); }
    static V above(V x, V l) { return simd::max32s(x, l); }
};

// Without an lt of its own, these lanes serve only forms built on below and above, such as the
// unsigned clip.
template <> struct Lanes<uint16_t> : IntegerLanes<uint16_t>
{
    // The cast to int16_t only reaches the 16-bit broadcast; the lanes hold the same 16-bit
    // pattern, so 65535 broadcasts as all-ones lanes.
    static V set1(uint16_t x) { return simd::set1I16<V>(static_cast<int16_t>(x)); }
    // Unsigned minimum and maximum are needed here: a signed ordering would put values of 32768
    // and up below zero.
    static V below(V x, V l) { return simd::min16u(x, l); }
    static V above(V x, V l) { return simd::max16u(x, l); }
};

// where mask ? a : b, bitwise.
template <typename E, typename V> V select(V mask, V a, V b)
{
    using L = Lanes<E>;
    // Needs masks whose lanes are all ones or all zeros, as the compares produce; bitAndNot(mask,
    // b) keeps the lanes of b where mask is clear.
    return L::bitOr(L::bitAnd(mask, a), L::bitAndNot(mask, b));
}

// dst[i] = op(src[i]) for i < len: single elements until dst is 16-byte aligned, whole vectors,
// then single elements. A single element is the operation's lane 0 of a broadcast.
template <typename E, typename Op> void mapVectors(const E* src, E* dst, int32_t len, Op op)
{
    using L = Lanes<E>;
    // Elements per vector: 4 for float and int32_t, 2 for double, 8 for the 16-bit types.
    constexpr int32_t kLanes = 16 / sizeof(E);
    // A lone element is broadcast, put through the vector operation and read back from lane 0, so
    // head, body and tail elements get bit-identical results.
    const auto one = [&](int32_t i)
    { simd::storeElement(dst + i, L::first(op(L::set1(simd::loadElement(src + i))))); };
    int32_t i = 0;
    // Only dst is brought to alignment, so vector stores land on 16-byte boundaries while src is
    // read unaligned. Example: float dst at an address ending in 8 with len 10 takes elements 0
    // and 1 singly, then vectors at 2 and 6, leaving none. A len of zero or less writes nothing.
    for (; i < len && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) one(i);
    // Each vector is read before it is stored at the same position, so with src == dst the
    // in-place kernels are this same walk.
    for (; len - i >= kLanes; i += kLanes) L::store(dst + i, op(L::load(src + i)));
    for (; i < len; ++i) one(i);
}

// Level thresholds: GT keeps x < level, LT keeps level < x; everything else becomes the level.
template <typename E> void levelThreshold(const E* src, E* dst, int32_t len, E level, bool gt)
{
    using L = Lanes<E>;
    const auto l = L::set1(level);
    // GT maps to below and LT to above, so a NaN element becomes the level in both forms. Example
    // level 5: GT keeps 3 and turns 8 into 5; LT turns 3 into 5 and keeps 8.
    if (gt)
        mapVectors(src, dst, len, [l](auto x) { return L::below(x, l); });
    else
        mapVectors(src, dst, len, [l](auto x) { return L::above(x, l); });
}

// Value thresholds; a side that is absent has no level.
template <typename E> struct Side
{
    // When false, valueThreshold gives this side an all-zero mask, so its level and value are
    // never selected.
    bool present;
    E level, value;
};

// x where neither mask is set, valueLT where notLe(levelLT, x), valueGT where levelGT < x.
template <typename E>
void valueThreshold(const E* src, E* dst, int32_t len, Side<E> lower, Side<E> upper)
{
    using L = Lanes<E>;
    using V = typename L::V;
    const V lowLevel = L::set1(lower.level), lowValue = L::set1(lower.value);
    const V upLevel = L::set1(upper.level), upValue = L::set1(upper.value);
    // ~a & a is zero whatever the bits of a, NaN included, which yields a mask that is never set.
    const V none = L::bitAndNot(lowLevel, lowLevel);
    mapVectors(src, dst, len,
               [=](V x)
               {
                   // The lower side replaces x where lowLevel <= x fails: x below the level, or a
                   // NaN x in floating point. An x equal to the level is kept.
                   const V m = lower.present ? L::notLe(lowLevel, x) : none;
                   // The upper side uses the ordered lt, so an x equal to upLevel and a NaN x are
                   // kept.
                   const V u = upper.present ? L::lt(upLevel, x) : none;
                   // This clears the masked lanes of x and ORs in each side's value under its own
                   // mask. Example with lower (-1, -10) and upper (1, 10): -3 gives -10, 0 stays
                   // 0, and 5 gives 10.
                   return L::bitOr(L::bitAndNot(L::bitOr(m, u), x),
                                   L::bitOr(L::bitAnd(m, lowValue), L::bitAnd(u, upValue)));
               });
}

template <typename E> Side<E> side(E level, E value)
{
    return {true, level, value};
}
template <typename E> Side<E> noSide()
{
    return {false, E{}, E{}};
}

// Clip to [-level, level]: first from above (NaN becomes the level), then from below.
template <typename E> void clipSymmetric(const E* src, E* dst, int32_t len, E level, E negLevel)
{
    using L = Lanes<E>;
    const auto hi = L::set1(level), lo = L::set1(negLevel);
    // Example level 5, negLevel -5: 7 becomes 5, -9 becomes -5, 2 stays. A NaN becomes 5 in the
    // first step and stays 5, since 5 is above -5.
    mapVectors(src, dst, len, [=](auto x) { return L::above(L::below(x, hi), lo); });
}

// Magnitude floor: the magnitude bits rise to the level (a NaN magnitude too), the sign bit stays.
template <typename E> void magnitudeFloor(const E* src, E* dst, int32_t len, E level)
{
    using L = Lanes<E>;
    // For float and double, E(-0.0) has only the sign bit set, so it splits each element into a
    // sign and a magnitude.
    const auto l = L::set1(level), sign = L::set1(E(-0.0));
    mapVectors(src, dst, len,
               [=](auto x)
               {
                   // ~sign & x is |x|, and a NaN stays NaN.
                   const auto m = L::bitAndNot(sign, x);
                   // The sign bit is ORed back unchanged. Example level 2: -0.5 becomes -2, 3
                   // stays 3, and -0.0 becomes -2.
                   return L::bitOr(L::bitAnd(sign, x), L::above(m, l));
               });
}

double negated(double x)
{
    return 0.0 - x;
}
// The integer forms negate in unsigned arithmetic, which wraps, so the smallest value of the type
// comes back as itself with no signed overflow.
int16_t negated(int16_t x)
{
    return static_cast<int16_t>(0u - static_cast<uint16_t>(x));
}
int32_t negated(int32_t x)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(x));
}
} // namespace

void DSP_LEVEL_FN(DspThresholdInPlaceKernel)(const float* level, float* srcDst, int32_t len,
                                             int32_t mode)
{
    // Only mode 1 selects GT (keep x < level); every other mode, 0 included, selects LT.
    levelThreshold(srcDst, srcDst, len, *level, mode == 1);
}
void DSP_LEVEL_FN(DspThresholdKernel)(const float* level, const float* src, float* dst, int32_t len,
                                      int32_t mode)
{
    levelThreshold(src, dst, len, *level, mode == 1);
}
void DSP_LEVEL_FN(DspThresholdDoubleInPlaceKernel)(const double* level, double* srcDst, int32_t len,
                                                   int32_t mode)
{
    // Here any nonzero mode selects GT and 0 selects LT; the 16-bit kernel below reads mode the
    // same way.
    levelThreshold(srcDst, srcDst, len, *level, mode != 0);
}
void DSP_LEVEL_FN(DspThresholdDoubleKernel)(const double* level, const double* src, double* dst,
                                            int32_t len, int32_t mode)
{
    levelThreshold(src, dst, len, *level, mode != 0);
}
void DSP_LEVEL_FN(DspThreshold16sKernel)(int16_t level, const int16_t* src, int16_t* dst,
                                         int32_t len, int32_t mode)
{
    levelThreshold(src, dst, len, level, mode != 0);
}
void DSP_LEVEL_FN(DspThresholdLt32sInPlaceKernel)(int32_t* srcDst, int32_t len, int32_t level)
{
    // This is the LT form: with level 10, 3 becomes 10 and 12 stays.
    levelThreshold(srcDst, srcDst, len, level, false);
}
void DSP_LEVEL_FN(DspThresholdLt32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                           int32_t level)
{
    levelThreshold(src, dst, len, level, false);
}
void DSP_LEVEL_FN(DspThresholdGt32sInPlaceKernel)(int32_t* srcDst, int32_t len, int32_t level)
{
    // This is the GT form: with level 10, 12 becomes 10 and 3 stays.
    levelThreshold(srcDst, srcDst, len, level, true);
}
void DSP_LEVEL_FN(DspThresholdGt32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                           int32_t level)
{
    levelThreshold(src, dst, len, level, true);
}

void DSP_LEVEL_FN(DspThresholdLtValKernel)(const float* src, float* dst, int32_t len,
                                           const float* level, const float* value)
{
    // Lower side only. Example level 0, value -1: -2 becomes -1, while 0 and 4 stay; a NaN also
    // becomes -1.
    valueThreshold(src, dst, len, side(*level, *value), noSide<float>());
}
void DSP_LEVEL_FN(DspThresholdGtValKernel)(const float* src, float* dst, int32_t len,
                                           const float* level, const float* value)
{
    // Upper side only: x above the level becomes the value, while x equal to the level and a NaN
    // stay.
    valueThreshold(src, dst, len, noSide<float>(), side(*level, *value));
}
void DSP_LEVEL_FN(DspThresholdLtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level, const double* value)
{
    valueThreshold(src, dst, len, side(*level, *value), noSide<double>());
}
void DSP_LEVEL_FN(DspThresholdGtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level, const double* value)
{
    valueThreshold(src, dst, len, noSide<double>(), side(*level, *value));
}
void DSP_LEVEL_FN(DspThresholdLtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                        const double* level, const double* value)
{
    valueThreshold(srcDst, srcDst, len, side(*level, *value), noSide<double>());
}
void DSP_LEVEL_FN(DspThresholdGtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                        const double* level, const double* value)
{
    valueThreshold(srcDst, srcDst, len, noSide<double>(), side(*level, *value));
}
void DSP_LEVEL_FN(DspThresholdLtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                              int16_t level, int16_t value)
{
    // Integers have no NaN, so the lower side replaces exactly the elements below the level.
    valueThreshold(src, dst, len, side(level, value), noSide<int16_t>());
}
void DSP_LEVEL_FN(DspThresholdGtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                              int16_t level, int16_t value)
{
    valueThreshold(src, dst, len, noSide<int16_t>(), side(level, value));
}
void DSP_LEVEL_FN(DspThresholdLtValGtValInPlaceKernel)(float* srcDst, int32_t len,
                                                       const float* levelLT, const float* valueLT,
                                                       const float* levelGT, const float* valueGT)
{
    valueThreshold(srcDst, srcDst, len, side(*levelLT, *valueLT), side(*levelGT, *valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtValKernel)(const float* src, float* dst, int32_t len,
                                                const float* levelLT, const float* valueLT,
                                                const float* levelGT, const float* valueGT)
{
    valueThreshold(src, dst, len, side(*levelLT, *valueLT), side(*levelGT, *valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                             const double* levelLT,
                                                             const double* valueLT,
                                                             const double* levelGT,
                                                             const double* valueGT)
{
    valueThreshold(srcDst, srcDst, len, side(*levelLT, *valueLT), side(*levelGT, *valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                      const double* levelLT, const double* valueLT,
                                                      const double* levelGT, const double* valueGT)
{
    valueThreshold(src, dst, len, side(*levelLT, *valueLT), side(*levelGT, *valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtVal16sInPlaceKernel)(int16_t* srcDst, int32_t len,
                                                          int16_t levelLT, int16_t valueLT,
                                                          int16_t levelGT, int16_t valueGT)
{
    valueThreshold(srcDst, srcDst, len, side(levelLT, valueLT), side(levelGT, valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                                   int16_t levelLT, int16_t valueLT,
                                                   int16_t levelGT, int16_t valueGT)
{
    valueThreshold(src, dst, len, side(levelLT, valueLT), side(levelGT, valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtVal32sInPlaceKernel)(int32_t* srcDst, int32_t len,
                                                          int32_t levelLT, int32_t valueLT,
                                                          int32_t levelGT, int32_t valueGT)
{
    // The int32_t lanes reach the lower side through IntegerLanes::notLe, which is lt with its
    // operands swapped.
    valueThreshold(srcDst, srcDst, len, side(levelLT, valueLT), side(levelGT, valueGT));
}
void DSP_LEVEL_FN(DspThresholdLtValGtVal32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                                   int32_t levelLT, int32_t valueLT,
                                                   int32_t levelGT, int32_t valueGT)
{
    valueThreshold(src, dst, len, side(levelLT, valueLT), side(levelGT, valueGT));
}

void DSP_LEVEL_FN(DspClipSymmetricDoubleKernel)(const double* src, double* dst, int32_t len,
                                                const double* level)
{
    // The bounds are the level and its negation, so level 2.5 clips to [-2.5, 2.5].
    clipSymmetric(src, dst, len, *level, negated(*level));
}
void DSP_LEVEL_FN(DspClipSymmetric16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                             int16_t level)
{
    // Example level 100: 150 becomes 100 and -300 becomes -100.
    clipSymmetric(src, dst, len, level, negated(level));
}
void DSP_LEVEL_FN(DspClipSymmetric32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                             int32_t level)
{
    clipSymmetric(src, dst, len, level, negated(level));
}
void DSP_LEVEL_FN(DspClipSymmetric16uKernel)(const uint16_t* src, uint16_t* dst, int32_t len,
                                             uint16_t level)
{
    // [level, 65536 - level]; level 0 has the whole range. Above 32768 the range is empty and
    // every element becomes the upper bound.
    using L = Lanes<uint16_t>;
    const simd::I4 lo = L::set1(level);
    // Example level 100: the range is [100, 65436], so 50 becomes 100 and 65500 becomes 65436.
    // Level 0 would give 65536, which does not fit in 16 bits, hence 65535.
    const simd::I4 hi = L::set1(static_cast<uint16_t>(level == 0 ? 65535 : 65536 - level));
    // Raising to lo before lowering to hi is what lets hi decide when the range is empty.
    mapVectors(src, dst, len, [=](simd::I4 x) { return L::below(L::above(x, lo), hi); });
}
void DSP_LEVEL_FN(DspThresholdLtAbsKernel)(const float* src, float* dst, int32_t len,
                                           const float* level)
{
    // Floats keep their sign bit, so a negative element whose magnitude is under the level becomes
    // -level, not level.
    magnitudeFloor(src, dst, len, *level);
}
void DSP_LEVEL_FN(DspThresholdLtAbsDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level)
{
    magnitudeFloor(src, dst, len, *level);
}
void DSP_LEVEL_FN(DspThresholdLtAbs32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                              int32_t level)
{
    // x >= 0: max(x, level); x < 0: min(x, -level).
    using L = Lanes<int32_t>;
    // down is -level in wrapping arithmetic, and zero splits the lanes by sign.
    const simd::I4 up = L::set1(level), down = L::set1(negated(level)),
                   zero = simd::zeroI<simd::I4>();
    // Both branches are computed for every lane, and select keeps one per lane. Example level 3:
    // -1 becomes -3, 1 becomes 3, 0 counts as non-negative and becomes 3, and -5 and 7 stay.
    mapVectors(src, dst, len,
               [=](simd::I4 x)
               { return select<int32_t>(L::lt(x, zero), L::below(x, down), L::above(x, up)); });
}
} // namespace dsp::DSP_LEVEL_NS

// Each kernel defined above appears exactly once in the list below, and all of them go through
// this one macro with level 0.
#define DSP_EXPORT_LEVEL0(name) DSP_LEVEL_EXPORT_MAP(name, 0, N, N, N)
DSP_EXPORT_LEVEL0(DspThresholdInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdKernel);
DSP_EXPORT_LEVEL0(DspThresholdDoubleInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdDoubleKernel);
DSP_EXPORT_LEVEL0(DspThreshold16sKernel);
DSP_EXPORT_LEVEL0(DspThresholdLt32sInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLt32sKernel);
DSP_EXPORT_LEVEL0(DspThresholdGt32sInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdGt32sKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValKernel);
DSP_EXPORT_LEVEL0(DspThresholdGtValKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValDoubleKernel);
DSP_EXPORT_LEVEL0(DspThresholdGtValDoubleKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValDoubleInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdGtValDoubleInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtVal16sKernel);
DSP_EXPORT_LEVEL0(DspThresholdGtVal16sKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtValInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtValKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtValDoubleInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtValDoubleKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtVal16sInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtVal16sKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtVal32sInPlaceKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtValGtVal32sKernel);
DSP_EXPORT_LEVEL0(DspClipSymmetricDoubleKernel);
DSP_EXPORT_LEVEL0(DspClipSymmetric16sKernel);
DSP_EXPORT_LEVEL0(DspClipSymmetric16uKernel);
DSP_EXPORT_LEVEL0(DspClipSymmetric32sKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtAbsKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtAbsDoubleKernel);
DSP_EXPORT_LEVEL0(DspThresholdLtAbs32sKernel);
