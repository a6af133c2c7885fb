// The constants of the unit circle that the FFT kernels share: pi, the eighth-turn factor
// 1/sqrt(2) in its two roundings, and the tables of cos and sin of 2 pi e / n. Per-level header:
// include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftUnitCircle.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS::fft
{
constexpr double kPi = 3.14159265358979323846;

// cos(pi/4) = 1/sqrt(2), the factor of every eighth-turn rotation, in the two roundings the
// transforms use: the nearest float (the small kernels, the real kernels), and the float one unit
// in the last place above it (the medium transform's radix-8 butterflies).
constexpr float kHalfSqrt2Nearest = 0.70710677f;
constexpr float kHalfSqrt2UlpAbove = 0.70710683f;
static_assert(__builtin_bit_cast(uint32_t, kHalfSqrt2Nearest) == 0x3F3504F3u);
static_assert(__builtin_bit_cast(uint32_t, kHalfSqrt2UlpAbove) == 0x3F3504F4u);

// The single-precision values nearest to cos(2 pi e / n) and sin(2 pi e / n), e = 0 .. n - 1.
template <int n> struct UnitCircle
{
    float cos[n];
    float sin[n];
};
template <int n> constexpr UnitCircle<n> unitCircle()
{
    UnitCircle<n> t{};
    for (int e = 0; e < n; ++e)
    {
        // Quarter turns exactly: cos(pi / 2) in double is not 0.
        const int quarter = 4 * e % n == 0 ? 4 * e / n : -1;
        t.cos[e] = quarter == 0   ? 1.0f
                   : quarter == 2 ? -1.0f
                   : quarter > 0  ? 0.0f
                                  : static_cast<float>(__builtin_cos(2.0 * kPi * e / n));
        t.sin[e] = quarter == 1   ? 1.0f
                   : quarter == 3 ? -1.0f
                   : quarter >= 0 ? 0.0f
                                  : static_cast<float>(__builtin_sin(2.0 * kPi * e / n));
    }
    return t;
}
template <int n> constexpr UnitCircle<n> kUnitCircle = unitCircle<n>();
} // namespace dsp::DSP_LEVEL_NS::fft
