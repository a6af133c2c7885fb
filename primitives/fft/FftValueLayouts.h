// How the small kernels hold complex values in registers, and the moves between the layouts: one
// value at a time (Cx<float>), two values a 128-bit register (Pairs2), rows of real and of
// imaginary parts (Cx of vectors) and their W x W transposes, eight values a 512-bit register
// (Pairs8, levels 2 and 3) and their transposes. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftValueLayouts.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// ---- one value at a time -----------------------------------------------------------------------
template <int n, class T> inline void loadValues(const float* src, Cx<T>* x)
{
    for (int i = 0; i < n; ++i) x[i] = {T(src[2 * i]), T(src[2 * i + 1])};
}
template <int n, class T> inline void storeValues(const Cx<T>* x, float* dst)
{
    for (int i = 0; i < n; ++i)
    {
        dst[2 * i] = x[i].re;
        dst[2 * i + 1] = x[i].im;
    }
}

// ---- two values a 128-bit register -----------------------------------------------------------
using Pairs2 = Pairs<simd::F4>;

// The first values of a and b, and the second values of a and b.
inline Pairs2 firstValues(Pairs2 a, Pairs2 b)
{
    return {simd::asFloat(simd::unpackLo(simd::asDouble(a.v), simd::asDouble(b.v)))};
}
inline Pairs2 secondValues(Pairs2 a, Pairs2 b)
{
    return {simd::asFloat(simd::unpackHi(simd::asDouble(a.v), simd::asDouble(b.v)))};
}

// The value in the upper half, moved to the lower one.
inline Pairs2 upperValue(Pairs2 z)
{
    return secondValues(z, z);
}

// ---- rows of real and of imaginary parts
// --------------------------------------------------------- The W x W transpose of rows r[0 ..
// W-1].
template <class V> inline void transposeRows(V* r)
{
    simd::transpose4(r[0], r[1], r[2], r[3]);
#if DSP_LEVEL >= 1
    if constexpr (simd::kLanes<V> == 8)
    {
        simd::transpose4(r[4], r[5], r[6], r[7]);
        for (int i = 0; i < 4; ++i) simd::transposeBlocks(r[i], r[i + 4]);
    }
#endif
}
template <class V> inline void transposeValues(Cx<V>* z)
{
    constexpr int w = simd::kLanes<V>;
    V re[w], im[w];
    for (int i = 0; i < w; ++i)
    {
        re[i] = z[i].re;
        im[i] = z[i].im;
    }
    transposeRows(re);
    transposeRows(im);
    for (int i = 0; i < w; ++i) z[i] = {re[i], im[i]};
}

#if DSP_LEVEL >= 2
// ---- eight values a 512-bit register ------------------------------------------------------------
// Each 512-bit register holds eight consecutive complex values interleaved, as they lie in memory,
// so the kernels of orders 5 to 7 load and store them without permutation.
// Each 512-bit register holds eight consecutive complex values interleaved, as they lie in memory,
// so loads and stores need no permutation and the 128 values of order 7 fit in 16 registers.
using Pairs8 = Pairs<simd::F16>;

// The 8 x 8 transpose of the complex values of r[0 .. 7]: the 128-bit blocks (two values each) of
// the even and of the odd rows as 4 x 4 matrices, then the values of row pairs unpacked.
inline void transposePairs8(Pairs8* r)
{
    simd::D8 d[8];
    for (int i = 0; i < 8; ++i) d[i] = simd::asDouble(r[i].v);
    simd::transposeBlocks(d[0], d[2], d[4], d[6]);
    simd::transposeBlocks(d[1], d[3], d[5], d[7]);
    for (int i = 0; i < 8; i += 2)
    {
        r[i] = {simd::asFloat(simd::unpackLo(d[i], d[i + 1]))};
        r[i + 1] = {simd::asFloat(simd::unpackHi(d[i], d[i + 1]))};
    }
}

// The transpose of the complex values of r[0 .. 3] within each 256-bit half.
inline void transposePairs4InHalves(Pairs8* r)
{
    simd::D8 d[4];
    for (int i = 0; i < 4; ++i) d[i] = simd::asDouble(r[i].v);
    simd::transpose4(d[0], d[1], d[2], d[3]);
    for (int i = 0; i < 4; ++i) r[i] = {simd::asFloat(d[i])};
}
#endif
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
