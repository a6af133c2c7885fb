// The in-cache complex FFT of the AVX-512 levels (2^8 to 2^16 points): its passes over the working
// array, named at each level by fft/FftPassNames.h, in the split-block layout (block c, 128 bytes,
// holds the 16 real parts and then the 16 imaginary parts of points 16c .. 16c + 15). Inner
// routines: they check nothing and report nothing; the transform that calls them passes only the
// arguments its plan allows.
#pragma once

#include <cstdint>

#include "fft/FftPassNames.h"

// The first pass over n points (a power of two, 128 .. 65536; the wide forms from 256): the n / 16
// sixteen-point transforms of the bit-reversed input. Block b of buf (split-block layout) receives
// the transform of src[rev(b) + m n / 16], m = 0 .. 15, rev reversing the order - 4 low bits of b;
// Inv with e^(+2 pi i m q / 16), Fwd with e^(-2 pi i m q / 16), unscaled. bitReverse is the
// bit-reversal table of the order. buf is 64-byte aligned; src any 4-byte-aligned array that does
// not overlap buf, or buf itself (in place). The compact and wide forms give the same bits.
#define DSP_FFT_DECLARE_IN_CACHE_FIRST_PASSES(suffix)                                              \
    void DSP_FFT_NAME(FirstPassInv, suffix)(const float* src, float* buf,                          \
                                            const int32_t* bitReverse, int64_t n);                 \
    void DSP_FFT_NAME(FirstPassFwd, suffix)(const float* src, float* buf,                          \
                                            const int32_t* bitReverse, int64_t n);                 \
    void DSP_FFT_NAME(FirstPassWideInv, suffix)(const float* src, float* buf,                      \
                                                const int32_t* bitReverse, int64_t n);             \
    void DSP_FFT_NAME(FirstPassWideFwd, suffix)(const float* src, float* buf,                      \
                                                const int32_t* bitReverse, int64_t n);

// The middle passes, one radix-R pass (R = 8 or 4) over n = R L G points: every G groups of R
// legs, each leg a sub-transform of length L (a multiple of 16, at least 16) in bit-reversed
// residue order, become transforms of length R L in natural order, in place. twiddles is the pass's
// twiddle block (byte 8 L of the radix twiddle table, wide layout); Fwd multiplies by the table's
// values e^(-2 pi i u t / (R L)), Inv by their conjugates. buf needs only 4-byte alignment.
#define DSP_FFT_DECLARE_IN_CACHE_MIDDLE_PASSES(suffix)                                             \
    void DSP_FFT_NAME(Radix8Inv, suffix)(float* buf, const float* twiddles, uint32_t L,            \
                                         uint64_t G);                                              \
    void DSP_FFT_NAME(Radix8Fwd, suffix)(float* buf, const float* twiddles, uint32_t L,            \
                                         uint64_t G);                                              \
    void DSP_FFT_NAME(Radix4Inv, suffix)(float* buf, const float* twiddles, uint32_t L,            \
                                         uint64_t G);                                              \
    void DSP_FFT_NAME(Radix4Fwd, suffix)(float* buf, const float* twiddles, uint32_t L, uint64_t G);

// The last passes, radix R = 4 or 8 over n = R L points: buf holds the R sub-transforms of length
// L (a multiple of 16, at least 16) in bit-reversed residue order in the split-block layout; dst
// receives the finished transform, interleaved, in natural order. twiddles is the pass's block
// (byte 8 L of the radix twiddle table). dst may be buf; otherwise it overlaps nothing. Neither
// needs more than 4-byte alignment.
#define DSP_FFT_DECLARE_IN_CACHE_LAST_PASSES(suffix)                                               \
    void DSP_FFT_NAME(LastRadix4Inv, suffix)(const float* buf, float* dst, const float* twiddles,  \
                                             uint32_t L);                                          \
    void DSP_FFT_NAME(LastRadix8Inv, suffix)(const float* buf, float* dst, const float* twiddles,  \
                                             uint32_t L);                                          \
    void DSP_FFT_NAME(LastRadix4Fwd, suffix)(const float* buf, float* dst, const float* twiddles,  \
                                             uint32_t L);                                          \
    void DSP_FFT_NAME(LastRadix8Fwd, suffix)(const float* buf, float* dst, const float* twiddles,  \
                                             uint32_t L);

namespace dsp::avx512
{
DSP_FFT_DECLARE_IN_CACHE_FIRST_PASSES(_Avx512)
DSP_FFT_DECLARE_IN_CACHE_MIDDLE_PASSES(_Avx512)
DSP_FFT_DECLARE_IN_CACHE_LAST_PASSES(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_IN_CACHE_FIRST_PASSES(_Apx)
DSP_FFT_DECLARE_IN_CACHE_MIDDLE_PASSES(_Apx)
DSP_FFT_DECLARE_IN_CACHE_LAST_PASSES(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_IN_CACHE_LAST_PASSES
#undef DSP_FFT_DECLARE_IN_CACHE_MIDDLE_PASSES
#undef DSP_FFT_DECLARE_IN_CACHE_FIRST_PASSES
