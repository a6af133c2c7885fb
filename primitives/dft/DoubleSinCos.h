// The double-precision sine and cosine behind the DFT's twiddle tables, at levels 1 to 3 (one
// source, primitives/dft/DoubleSinCos.level.cpp):
//
//   DspSinDouble_*, DspCosDouble_*              any double; infinities and NaN give NaN
//   DspSinDoubleKernel_*, DspCosDoubleKernel_*  the table kernel: |x| < 90112 from the entry
//                                               points (any finite |x| < 2^20 is served)
//   DspFpuControlGuard_*                        the x87 extended path for finite |x| >= 90112
//   DspFpuReduceLarge_*                         its reduction modulo pi/2
//
// The kernel reduces x to a multiple of pi/64 plus r, |r| <= pi/128, with a three-part pi, and
// combines a 128-entry table of cos, sin of those multiples (with their rounding residuals) with
// short polynomials in r. The extended path reduces with the bits of 4/pi and evaluates in 80-bit
// precision, setting the x87 precision control for the call and restoring the caller's word.
#pragma once

#include <cstdint>

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
double DSP_LEVEL_FN(DspSinDouble)(double x);
double DSP_LEVEL_FN(DspCosDouble)(double x);
double DSP_LEVEL_FN(DspSinDoubleKernel)(double x);
double DSP_LEVEL_FN(DspCosDoubleKernel)(double x);

// Mode bit 0: out[0] = cos x; bit 1: out[1] = sin x. x finite, |x| from 2^16 on.
void DSP_LEVEL_FN(DspFpuControlGuard)(double x, double* out, int32_t mode);

// Reduces a = |x| (a finite double from 2^16 on, held as an extended) modulo pi/2:
// returns the octant floor(a 4/pi) + offset, modulo 8, and writes a - j pi/4, j = floor(a 4/pi) + 1
// rounded down to even as out[0] + out[1] (|out[0] + out[1]| <= pi/4).
int32_t DSP_LEVEL_FN(DspFpuReduceLarge)(long double a, int32_t offset, double* out);
} // namespace dsp::DSP_LEVEL_NS
#endif
