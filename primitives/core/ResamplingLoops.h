// The data walks of integer-factor resampling, one template over the element width (2, 4, 8 or 16
// bytes). Elements move as bit patterns, so NaN payloads and the sign of zero pass unchanged; the
// walks use 16-byte vectors only, so every level gives the same result. Included by per-level
// sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ResamplingLoops.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::resampling
{
using simd::loadElement;
using simd::storeElement;

// A 16-byte element (a complex double) as an opaque pattern.
struct Bytes16
{
    unsigned char b[16];
};

// The even-indexed elements of the 32 bytes in a and b, in order.
template <typename T> inline simd::I4 evenElements(simd::I4 a, simd::I4 b)
{
    if constexpr (sizeof(T) == 2)
    {
        const simd::I4 pick =
            simd::setLanesI8({0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1});
        return simd::unpackLo64(simd::shuffleBytes(a, pick), simd::shuffleBytes(b, pick));
    }
    else if constexpr (sizeof(T) == 4)
    {
        return simd::bitsOf(simd::shuffleTwo<_MM_SHUFFLE(2, 0, 2, 0)>(simd::floatsFromBits(a),
                                                                      simd::floatsFromBits(b)));
    }
    else
    {
        static_assert(sizeof(T) == 8, "16-byte elements need no shuffle");
        return simd::unpackLo64(a, b);
    }
}

// dst[k] = src[2k] for k < count, reading no further than src[available - 1].
template <typename T>
inline void gatherEveryOther(const T* src, T* dst, int64_t count, int64_t available)
{
    int64_t k = 0;
    if constexpr (sizeof(T) < 16)
    {
        constexpr int64_t kPerVector = 16 / sizeof(T);
        for (; 2 * k + 2 * kPerVector <= available; k += kPerVector)
        {
            const simd::I4 a = simd::loadBytes<simd::I4>(src + 2 * k);
            const simd::I4 b = simd::loadBytes<simd::I4>(src + 2 * k + kPerVector);
            simd::storeBytes(dst + k, evenElements<T>(a, b));
        }
    }
    for (; k < count; ++k) storeElement(dst + k, loadElement(src + 2 * k));
}

// dst[k] = src[k * factor] for k < count.
template <typename T> inline void gatherStrided(const T* src, T* dst, int64_t count, int32_t factor)
{
    for (int64_t k = 0; k < count; ++k) storeElement(dst + k, loadElement(src + k * factor));
}

// Decimation: keeps src[phase], src[phase + factor], ... of a block of len inputs; writes the
// number kept to *dstLen and the offset into the next block of the next input to keep to *phase.
// The walk suits any factor of 1 or more and any phase of 0 or more.
template <typename T>
inline void decimate(const T* src, int32_t len, T* dst, int32_t* dstLen, int32_t factor,
                     int32_t* phase)
{
    // 64-bit arithmetic: phase + count * factor may pass 2^31 when the factor is large.
    const int64_t p = *phase;
    const int64_t remaining = static_cast<int64_t>(len) - p;
    const int64_t count = remaining > 0 ? (remaining + factor - 1) / factor : 0;
    if (factor == 2)
        gatherEveryOther(src + p, dst, count, remaining);
    else
        gatherStrided(src + p, dst, count, factor);
    *dstLen = static_cast<int32_t>(count);
    *phase = static_cast<int32_t>(p + count * factor - len);
}

// dst[2k + phase] = src[k], dst[2k + 1 - phase] = 0 for k < len; phase is 0 or 1.
template <typename T>
inline void interleaveWithZeros(const T* src, T* dst, int32_t len, int32_t phase)
{
    const simd::I4 zero = simd::zeroI<simd::I4>();
    int32_t k = 0;
    if constexpr (sizeof(T) < 16)
    {
        constexpr int32_t kPerVector = 16 / sizeof(T);
        const auto low = [](simd::I4 a, simd::I4 b)
        {
            if constexpr (sizeof(T) == 2)
                return simd::unpackLo16(a, b);
            else if constexpr (sizeof(T) == 4)
                return simd::unpackLo32(a, b);
            else
                return simd::unpackLo64(a, b);
        };
        const auto high = [](simd::I4 a, simd::I4 b)
        {
            if constexpr (sizeof(T) == 2)
                return simd::unpackHi16(a, b);
            else if constexpr (sizeof(T) == 4)
                return simd::unpackHi32(a, b);
            else
                return simd::unpackHi64(a, b);
        };
        for (; len - k >= kPerVector; k += kPerVector)
        {
            const simd::I4 x = simd::loadBytes<simd::I4>(src + k);
            const simd::I4 lo = phase == 0 ? low(x, zero) : low(zero, x);
            const simd::I4 hi = phase == 0 ? high(x, zero) : high(zero, x);
            simd::storeBytes(dst + 2 * k, lo);
            simd::storeBytes(dst + 2 * k + kPerVector, hi);
        }
    }
    T zeroElement;
    std::memset(&zeroElement, 0, sizeof zeroElement);
    for (; k < len; ++k)
    {
        storeElement(dst + 2 * k + phase, loadElement(src + k));
        storeElement(dst + 2 * k + 1 - phase, zeroElement);
    }
}

// Zero insertion by any factor of 1 or more for len inputs: clears factor * len outputs, then
// places src[k] at dst[phase + k * factor]; phase is below the factor.
template <typename T>
inline void zeroThenScatter(const T* src, T* dst, int32_t len, int32_t factor, int32_t phase)
{
    std::memset(static_cast<void*>(dst), 0, sizeof(T) * static_cast<size_t>(factor) * len);
    T* out = dst + phase;
    for (int32_t k = 0; k < len; ++k)
        storeElement(out + static_cast<int64_t>(k) * factor, loadElement(src + k));
}
} // namespace dsp::DSP_LEVEL_NS::resampling
