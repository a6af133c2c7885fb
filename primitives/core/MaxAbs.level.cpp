// DspMaxAbs: the largest magnitude of a float vector. The magnitude is the element's bit pattern
// with the sign cleared, so the result is never negative and zeros of either sign give +0.0.
//
// NaN elements are skipped at every level: the result is the largest magnitude of the other
// elements, +0.0 when every element is a NaN. Without NaN and with denormals-are-zero off every
// level returns the same bits. With denormals-are-zero on, the float maxima of levels 1 to 3 take
// denormals as zeros; level 0 compares most elements as integers and keeps them.
#include <cstring>

#include "core/DspLevel.h"
#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

constexpr uint32_t kMagnitudeBits = 0x7fffffffu;
constexpr uint32_t kInfinityBits = 0x7f800000u;

inline float magnitudeAt(const float* p)
{
    uint32_t bits;
    std::memcpy(&bits, p, 4);
    bits &= kMagnitudeBits;
    float m;
    std::memcpy(&m, &bits, 4);
    return m;
}

// The running maximum after one more magnitude x: the float maximum with x first, which keeps
// the running value when x is a NaN (and when the two compare equal).
inline float maxKeepingRunning(float x, float running)
{
    return firstLane(max(set1<F4>(x), set1<F4>(running)));
}

// The first element's magnitude, or +0.0 when it is a NaN.
inline float startingMagnitude(const float* src)
{
    return maxKeepingRunning(magnitudeAt(src), 0.0f);
}

#if DSP_LEVEL == 0
// Sign-cleared patterns compare as unsigned integers in the order of the magnitudes; NaN patterns
// (above infinity) become zero so they never win.
inline I4 integerMagnitudes(F4 v)
{
    const I4 magnitude = andI(bitsOf(v), set1I<I4>(static_cast<int32_t>(kMagnitudeBits)));
    const I4 isNan = cmpGtI(magnitude, set1I<I4>(static_cast<int32_t>(kInfinityBits)));
    return andNotI(isNan, magnitude);
}

// The largest of the four unsigned lanes, as the float of that pattern.
inline float reduceUnsignedMax(I4 v)
{
    v = maxU(v, simd::shuffle32<_MM_SHUFFLE(1, 0, 3, 2)>(v));
    v = maxU(v, simd::shuffle32<_MM_SHUFFLE(2, 3, 0, 1)>(v));
    return firstLane(floatsFromBits(v));
}

float maxAbs(const float* src, int32_t len)
{
    float m = startingMagnitude(src);
    int32_t i = 0;
    if (len >= 8)
    {
        I4 acc0, acc1;
        if (len < 32 || (reinterpret_cast<uintptr_t>(src) & 3) != 0)
        {
            acc0 = acc1 = bitsOf(set1<F4>(m));
            for (; i + 8 <= len; i += 8)
            {
                acc0 = maxU(acc0, integerMagnitudes(loadu<F4>(src + i)));
                acc1 = maxU(acc1, integerMagnitudes(loadu<F4>(src + i + 4)));
            }
        }
        else
        {
            for (; (reinterpret_cast<uintptr_t>(src + i) & 15) != 0; ++i)
                m = maxKeepingRunning(magnitudeAt(src + i), m);
            acc0 = acc1 = bitsOf(set1<F4>(m));
            I4 acc2 = acc0, acc3 = acc0;
            for (; i + 16 <= len; i += 16)
            {
                acc0 = maxU(acc0, integerMagnitudes(load<F4>(src + i)));
                acc1 = maxU(acc1, integerMagnitudes(load<F4>(src + i + 4)));
                acc2 = maxU(acc2, integerMagnitudes(load<F4>(src + i + 8)));
                acc3 = maxU(acc3, integerMagnitudes(load<F4>(src + i + 12)));
            }
            acc0 = maxU(acc0, acc2);
            acc1 = maxU(acc1, acc3);
        }
        m = reduceUnsignedMax(maxU(acc0, acc1));
    }
    for (; i < len; ++i) m = maxKeepingRunning(magnitudeAt(src + i), m);
    return m;
}
#else
// Eight lanes at every level from 1 up: the float maxima keep one order of comparisons, so that
// the levels agree on which of two equal magnitudes (a denormal and a zero under
// denormals-are-zero) survives.
inline F8 magnitudes(F8 v)
{
    return bitAnd(v, floatsFromBits(set1I<I8>(static_cast<int32_t>(kMagnitudeBits))));
}

// One more vector of elements: the element first, so a NaN element leaves the lane unchanged.
// Lanes past the array in a partial load hold +0.0, which never wins.
inline F8 takeMax(F8 elements, F8 running)
{
    return max(magnitudes(elements), running);
}

float maxAbs(const float* src, int32_t len)
{
    F8 lanes = set1<F8>(startingMagnitude(src));
    int32_t i = 0;
    if (len >= 64 && (reinterpret_cast<uintptr_t>(src) & 3) == 0)
    {
        const int head = static_cast<int>(((0 - reinterpret_cast<uintptr_t>(src)) & 31) / 4);
        if (head > 0) lanes = takeMax(loadPartial<F8>(src, head), lanes);
        i = head;
        F8 lanes1 = lanes, lanes2 = lanes, lanes3 = lanes;
        for (; i + 32 <= len; i += 32)
        {
            lanes = takeMax(load<F8>(src + i), lanes);
            lanes1 = takeMax(load<F8>(src + i + 8), lanes1);
            lanes2 = takeMax(load<F8>(src + i + 16), lanes2);
            lanes3 = takeMax(load<F8>(src + i + 24), lanes3);
        }
        lanes = max(max(lanes, lanes1), max(lanes2, lanes3));
    }
    else
    {
        F8 lanes1 = lanes;
        for (; i + 16 <= len; i += 16)
        {
            lanes = takeMax(loadu<F8>(src + i), lanes);
            lanes1 = takeMax(loadu<F8>(src + i + 8), lanes1);
        }
        lanes = max(lanes, lanes1);
    }
    for (; i + 8 <= len; i += 8) lanes = takeMax(loadu<F8>(src + i), lanes);
    if (i < len) lanes = takeMax(loadPartial<F8>(src + i, len - i), lanes);
    return reduceMax(lanes);
}
#endif
} // namespace

DspStatus DSP_LEVEL_FN(DspMaxAbs)(const float* src, int32_t len, float* max)
{
    if (!src || !max) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    *max = maxAbs(src, len);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
