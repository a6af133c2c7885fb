// The 4-point and the direct-form 8-point butterflies on two complex values a 128-bit register
// (Pairs2): the power-of-two kernels of orders 2 and 3, the length-12 DFT kernel and the real
// kernels' odd parts run them. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftPackedButterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftButterflies.h"
#include "fft/FftValueLayouts.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The 4-point butterfly of (a0, a1) and (a2, a3), giving (y0, y1) and (y2, y3).
template <int kSigma>
DSP_FFT_INLINE void butterfly4Packed(Pairs2 a01, Pairs2 a23, Pairs2& y01, Pairs2& y23)
{
    const Pairs2 sums = a01 + a23, differences = a01 - a23; // (t0, t2), (t1, t3)
    const Pairs2 e = firstValues(sums, differences);
    const Pairs2 f = secondValues(sums, differences);
    const Pairs2 g{simd::blend<0xC>(f.v, timesI<kSigma>(f).v)}; // (t2, kSigma i t3)
    y01 = e + g;
    y23 = e - g;
}

// The 8-point butterfly in the direct form of (a0, a1) .. (a6, a7), giving (y0, y1) .. (y6, y7).
template <int kSigma> DSP_FFT_INLINE void butterfly8Packed(const Pairs2* a, Pairs2* y)
{
    Pairs2 even01, even23; // (y0, y2), (y4, y6): the 4-point butterfly of the u
    butterfly4Packed<kSigma>(a[0] + a[2], a[1] + a[3], even01, even23);
    const Pairs2 v01 = a[0] - a[2], v23 = a[1] - a[3];
    const Pairs2 t = timesI<kSigma>(v23);
    const Pairs2 pr = v01 + t, qm = v01 - t;
    const Pairs2 pq = firstValues(pr, qm), rm = secondValues(pr, qm);
    // (w_8 r, w_8^3 m) as butterfly8 forms them: z = (r, conj m), z + kSigma i z, the second
    // value's real part negated, times h.
    const Pairs2 z{simd::negLanes<0x8>(rm.v)};
    const Pairs2 turned{simd::mul(simd::negLanes<0x4>((z + timesI<kSigma>(z)).v),
                                  simd::set1<simd::F4>(kHalfSqrt2Nearest))};
    const Pairs2 odd13 = pq + turned, odd57 = pq - turned;
    y[0] = firstValues(even01, odd13);
    y[1] = secondValues(even01, odd13);
    y[2] = firstValues(even23, odd57);
    y[3] = secondValues(even23, odd57);
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
