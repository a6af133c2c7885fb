// Moves between the packed real layout (X[0], Re X[1], Im X[1], ..., X[N/2]) and the paired one
// (X[0], X[N/2], Re X[1], Im X[1], ...) of N floats: the real transforms read and write the paired
// layout, the packed entries convert around them. The arrays may start at any byte address: single
// floats move as bytes. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftRealLayoutMoves.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// Packed at src to paired at dst (src may equal dst): floats 1 .. n - 2 move up one place and the
// last float comes down to place 1. n = 1 and 2 copy.
inline void packedToPaired(const float* src, float* dst, int32_t n)
{
    if (n <= 0) return;
    const float first = simd::loadElement(src);
    if (n > 1)
    {
        const float last = simd::loadElement(src + n - 1);
        std::memmove(dst + 2, src + 1, sizeof(float) * static_cast<size_t>(n - 2));
        simd::storeElement(dst + 1, last);
    }
    simd::storeElement(dst, first);
}

// Paired to packed, in place: floats 2 .. n - 1 move down one place and float 1 goes last.
inline void pairedToPacked(float* buffer, int32_t n)
{
    if (n < 2) return;
    const float last = simd::loadElement(buffer + 1);
    std::memmove(buffer + 1, buffer + 2, sizeof(float) * static_cast<size_t>(n - 2));
    simd::storeElement(buffer + n - 1, last);
}
} // namespace dsp::DSP_LEVEL_NS::fft
