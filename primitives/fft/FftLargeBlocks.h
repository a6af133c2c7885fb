// The block transforms of the AVX-512 and APX levels' large-order transforms, and the radix-4 pass
// that streams over a block. Inner routines: they check nothing and report nothing.
//
// Block: one block of n = 2^d points (d = 15 .. 18; any even d from 12 or odd d from 13 works)
// whose values already lie in bit-reversed order (position p holds input rev_d(p)) becomes its
// unscaled DFT (Forward: e^(-2 pi i j k / n), Inverse: e^(+2 pi i j k / n)), in place, left as
// split blocks of eight (points 8 m .. 8 m + 7 at floats 16 m .. 16 m + 15: eight real parts, then
// eight imaginary parts). twiddles: the 8-lane radix twiddle table of order d (the level's narrow
// builder, fft/FftTables.h). work: 32-byte-aligned scratch of 8 n bytes, written only when the
// block is off a 32-byte boundary. The same operations as the AVX2 level's block kernel
// (fft/FftBlockKernelNarrow.h), so every level gives the same bits.
//
// Radix-4 pass: src (32-byte aligned) holds `count` groups of four rows of `stride` points (a
// multiple of 8) in split blocks of eight, each group's rows the sub-transforms 0, 2, 1, 3 of a
// transform of 4 stride points; the pass combines them and writes the groups, in natural row
// order and split blocks of eight, to dst (src itself, or another array at any float alignment).
// *twiddles points at the pass's section of the radix twiddle table (stride / 8 groups of 48
// floats: rows j = 1, 2, 3 of cos and -sin of 2 pi j p / (4 stride)), read once per group; the
// pass moves it past the section.
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_LARGE_BLOCKS(suffix)                                                       \
    void DspFftForwardBlock##suffix(float* data, int64_t n, const float* twiddles, float* work);   \
    void DspFftInverseBlock##suffix(float* data, int64_t n, const float* twiddles, float* work);   \
    void DspFftForwardBlockRadix4Pass##suffix(float* src, float* dst, const float** twiddles,      \
                                              int32_t stride, int32_t count);                      \
    void DspFftInverseBlockRadix4Pass##suffix(float* src, float* dst, const float** twiddles,      \
                                              int32_t stride, int32_t count);

namespace dsp::avx512
{
DSP_FFT_DECLARE_LARGE_BLOCKS(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_LARGE_BLOCKS(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_LARGE_BLOCKS
