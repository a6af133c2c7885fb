// DspMaxAbs: the largest magnitude of a float vector. The magnitude is the element's bit pattern
// with the sign cleared, so the result is never negative and zeros of either sign give +0.0.
//
// NaN elements are skipped at every level: the result is the largest magnitude of the other
// elements, +0.0 when every element is a NaN. Without NaN and with denormals-are-zero off every
// level returns the same bits. With denormals-are-zero on, the float maxima of levels 1 to 3 take
// denormals as zeros; level 0 compares most elements as integers and keeps them.
#include <cstring>

#include "core/DspLevel.h"

#include <immintrin.h>

namespace dsp::DSP_LEVEL_NS
{
namespace
{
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
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(x), _mm_set_ss(running)));
}

// The first element's magnitude, or +0.0 when it is a NaN.
inline float startingMagnitude(const float* src)
{
    return maxKeepingRunning(magnitudeAt(src), 0.0f);
}

#if DSP_LEVEL == 0
inline uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, 4);
    return b;
}

inline float floatOf(uint32_t b)
{
    float x;
    std::memcpy(&x, &b, 4);
    return x;
}

// Sign-cleared patterns compare as unsigned integers in the order of the magnitudes; NaN patterns
// (above infinity) become zero so they never win.
inline __m128i integerMagnitudes(__m128i v)
{
    const __m128i magnitude = _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(kMagnitudeBits)));
    const __m128i isNan =
        _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(kInfinityBits)));
    return _mm_andnot_si128(isNan, magnitude);
}

inline __m128i loadIntU(const float* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i loadIntA(const float* p)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

inline uint32_t reduceUnsignedMax(__m128i v)
{
    v = _mm_max_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epu32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

float maxAbs(const float* src, int32_t len)
{
    float m = startingMagnitude(src);
    int32_t i = 0;
    if (len >= 8)
    {
        __m128i acc0, acc1;
        if (len < 32 || (reinterpret_cast<uintptr_t>(src) & 3) != 0)
        {
            acc0 = acc1 = _mm_set1_epi32(static_cast<int>(bitsOf(m)));
            for (; i + 8 <= len; i += 8)
            {
                acc0 = _mm_max_epu32(acc0, integerMagnitudes(loadIntU(src + i)));
                acc1 = _mm_max_epu32(acc1, integerMagnitudes(loadIntU(src + i + 4)));
            }
        }
        else
        {
            for (; (reinterpret_cast<uintptr_t>(src + i) & 15) != 0; ++i)
                m = maxKeepingRunning(magnitudeAt(src + i), m);
            acc0 = acc1 = _mm_set1_epi32(static_cast<int>(bitsOf(m)));
            __m128i acc2 = acc0, acc3 = acc0;
            for (; i + 16 <= len; i += 16)
            {
                acc0 = _mm_max_epu32(acc0, integerMagnitudes(loadIntA(src + i)));
                acc1 = _mm_max_epu32(acc1, integerMagnitudes(loadIntA(src + i + 4)));
                acc2 = _mm_max_epu32(acc2, integerMagnitudes(loadIntA(src + i + 8)));
                acc3 = _mm_max_epu32(acc3, integerMagnitudes(loadIntA(src + i + 12)));
            }
            acc0 = _mm_max_epu32(acc0, acc2);
            acc1 = _mm_max_epu32(acc1, acc3);
        }
        m = floatOf(reduceUnsignedMax(_mm_max_epu32(acc0, acc1)));
    }
    for (; i < len; ++i) m = maxKeepingRunning(magnitudeAt(src + i), m);
    return m;
}
#else
inline __m256 magnitudes(__m256 v)
{
    return _mm256_and_ps(v,
                         _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(kMagnitudeBits))));
}

// The first n (1 to 7) elements; lanes past n read nothing and hold +0.0, which never wins.
inline __m256 loadFirst(const float* p, int n)
{
#if DSP_LEVEL >= 2
    return _mm256_maskz_loadu_ps(static_cast<__mmask8>((1u << n) - 1u), p);
#else
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_maskload_ps(p, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes));
#endif
}

// One more vector of elements: the element first, so a NaN element leaves the lane unchanged.
inline __m256 takeMax(__m256 elements, __m256 running)
{
    return _mm256_max_ps(magnitudes(elements), running);
}

float maxAbs(const float* src, int32_t len)
{
    __m256 lanes = _mm256_set1_ps(startingMagnitude(src));
    int32_t i = 0;
    if (len >= 64 && (reinterpret_cast<uintptr_t>(src) & 3) == 0)
    {
        const int head = static_cast<int>(((0 - reinterpret_cast<uintptr_t>(src)) & 31) / 4);
        if (head > 0) lanes = takeMax(loadFirst(src, head), lanes);
        i = head;
        __m256 lanes1 = lanes, lanes2 = lanes, lanes3 = lanes;
        for (; i + 32 <= len; i += 32)
        {
            lanes = takeMax(_mm256_load_ps(src + i), lanes);
            lanes1 = takeMax(_mm256_load_ps(src + i + 8), lanes1);
            lanes2 = takeMax(_mm256_load_ps(src + i + 16), lanes2);
            lanes3 = takeMax(_mm256_load_ps(src + i + 24), lanes3);
        }
        lanes = _mm256_max_ps(_mm256_max_ps(lanes, lanes1), _mm256_max_ps(lanes2, lanes3));
    }
    else
    {
        __m256 lanes1 = lanes;
        for (; i + 16 <= len; i += 16)
        {
            lanes = takeMax(_mm256_loadu_ps(src + i), lanes);
            lanes1 = takeMax(_mm256_loadu_ps(src + i + 8), lanes1);
        }
        lanes = _mm256_max_ps(lanes, lanes1);
    }
    for (; i + 8 <= len; i += 8) lanes = takeMax(_mm256_loadu_ps(src + i), lanes);
    if (i < len) lanes = takeMax(loadFirst(src + i, len - i), lanes);

    __m128 v = _mm_max_ps(_mm256_castps256_ps128(lanes), _mm256_extractf128_ps(lanes, 1));
    v = _mm_max_ps(v, _mm_movehl_ps(v, v));
    v = _mm_max_ss(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    _mm256_zeroupper();
    return _mm_cvtss_f32(v);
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
