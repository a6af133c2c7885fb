// DspMax and DspMin (the largest and smallest element of a float array), their kernels for floats
// and doubles, and DspAddInPlace.
//
// NaN elements are skipped: the running value only gives way to an element that is larger
// (smaller), so every level returns the same value; an array of NaNs gives its first element.
// Which of two zeros of opposite sign survives is not fixed.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/ElementwiseLoop.h"
#include "core/simd/Simd.h"
#include "extra/ExtraKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

// Level 0 walks 128-bit vectors; levels 1 to 3 share one 256-bit walk.
#if DSP_LEVEL == 0
using FloatWalk = F4;
using DoubleWalk = D2;
#else
using FloatWalk = F8;
using DoubleWalk = D4;
#endif
template <class T> struct WalkOf
{
    using V = FloatWalk;
};
template <> struct WalkOf<double>
{
    using V = DoubleWalk;
};

// The running value after one more element x: x only when it wins, so a NaN x never does.
template <bool kMax, class V> inline V take(V x, V running)
{
    if constexpr (kMax)
        return max(x, running);
    else
        return min(x, running);
}

template <bool kMax, class T> inline T takeScalar(T x, T running)
{
    return (kMax ? x > running : x < running) ? x : running;
}

// The extremum of src[0..count) (count >= 1).
template <bool kMax, class T> T extremum(const T* src, int64_t count)
{
    using V = typename WalkOf<T>::V;
    constexpr int kStep = sizeof(V) / sizeof(T);
    // Every lane starts at the first element that is not a NaN; past the array, partial loads
    // repeat it, so they never change the result.
    int64_t first = 0;
    T start = loadElement(src);
    while (start != start)
    {
        if (++first == count) return loadElement(src);
        start = loadElement(src + first);
    }
    V acc0 = set1<V>(start);
    int64_t i = first;
    const auto address = reinterpret_cast<std::uintptr_t>(src + i);
    if (count - i >= 4 * kStep && address % sizeof(T) == 0 && address % sizeof(V) != 0)
    {
        const int head = static_cast<int>((sizeof(V) - address % sizeof(V)) / sizeof(T));
        acc0 = take<kMax>(loadPartial<V>(src + i, head, start), acc0);
        i += head;
    }
    V acc1 = acc0, acc2 = acc0, acc3 = acc0;
    for (; count - i >= 4 * kStep; i += 4 * kStep)
    {
        acc0 = take<kMax>(loadu<V>(src + i), acc0);
        acc1 = take<kMax>(loadu<V>(src + i + kStep), acc1);
        acc2 = take<kMax>(loadu<V>(src + i + 2 * kStep), acc2);
        acc3 = take<kMax>(loadu<V>(src + i + 3 * kStep), acc3);
    }
    acc0 = take<kMax>(take<kMax>(acc1, acc0), take<kMax>(acc3, acc2));
    for (; count - i >= kStep; i += kStep) acc0 = take<kMax>(loadu<V>(src + i), acc0);
    if (i < count)
        acc0 = take<kMax>(loadPartial<V>(src + i, static_cast<int>(count - i), start), acc0);

    T lanes[kStep];
    storeu(lanes, acc0);
    T result = lanes[0];
    for (int k = 1; k < kStep; ++k) result = takeScalar<kMax>(lanes[k], result);
    return result;
}

// The extremum of count (>= 1) signed 16-bit integers: eight lanes of 16 bits, then the last
// elements one at a time.
template <bool kMax> int16_t extremum16(const int16_t* src, int64_t count)
{
    simd::I4 acc = simd::set1I16<simd::I4>(loadElement(src));
    int64_t i = 0;
    for (; count - i >= 8; i += 8)
    {
        const simd::I4 x = simd::loadBytes<simd::I4>(src + i);
        acc = kMax ? simd::max16s(x, acc) : simd::min16s(x, acc);
    }
    int16_t lanes[8];
    simd::storeBytes(lanes, acc);
    int16_t result = lanes[0];
    for (int k = 1; k < 8; ++k) result = takeScalar<kMax>(lanes[k], result);
    for (; i < count; ++i) result = takeScalar<kMax>(loadElement(src + i), result);
    return result;
}

DspStatus checked(const float* src, int32_t len, const float* result)
{
    if (!src || !result) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    return DspOk;
}
} // namespace

void DSP_LEVEL_FN(DspMaxKernel)(const float* src, int64_t count, float* max)
{
    storeElement(max, extremum<true>(src, count));
}
void DSP_LEVEL_FN(DspMinKernel)(const float* src, int64_t count, float* min)
{
    storeElement(min, extremum<false>(src, count));
}
void DSP_LEVEL_FN(DspMaxDoubleKernel)(const double* src, int64_t count, double* max)
{
    storeElement(max, extremum<true>(src, count));
}
void DSP_LEVEL_FN(DspMinDoubleKernel)(const double* src, int64_t count, double* min)
{
    storeElement(min, extremum<false>(src, count));
}

void DSP_LEVEL_FN(DspMax16sKernel)(const int16_t* src, int64_t count, int16_t* max)
{
    storeElement(max, extremum16<true>(src, count));
}
void DSP_LEVEL_FN(DspMin16sKernel)(const int16_t* src, int64_t count, int16_t* min)
{
    storeElement(min, extremum16<false>(src, count));
}

DspStatus DSP_LEVEL_FN(DspMax)(const float* src, int32_t len, float* max)
{
    if (const DspStatus s = checked(src, len, max)) return s;
    DSP_LEVEL_FN(DspMaxKernel)(src, len, max);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspMin)(const float* src, int32_t len, float* min)
{
    if (const DspStatus s = checked(src, len, min)) return s;
    DSP_LEVEL_FN(DspMinKernel)(src, len, min);
    return DspOk;
}

// One IEEE addition per element, the destination operand first (its NaN payload wins).
DspStatus DSP_LEVEL_FN(DspAddInPlace)(const float* src, float* srcDst, int32_t len)
{
    if (!src || !srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    // With two NaN operands the instruction returns one of them, and the compiler may swap the
    // operands of an addition; a NaN destination element is therefore chosen explicitly.
    const VecF quietBit = floatsFromBits(set1I(0x00400000));
    mapLanes(
        srcDst, len,
        [quietBit](VecF d, VecF s)
        { return select(cmpUnord(d, d), bitOr(d, quietBit), add(d, s)); },
        srcDst, src);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspMaxKernel);
DSP_LEVEL_EXPORT(DspMinKernel);
DSP_LEVEL_EXPORT(DspMaxDoubleKernel);
DSP_LEVEL_EXPORT(DspMinDoubleKernel);
DSP_LEVEL_EXPORT(DspMax16sKernel);
DSP_LEVEL_EXPORT(DspMin16sKernel);
