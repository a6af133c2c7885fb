// The column passes of the large-order transforms at the AVX2, AVX-512 and APX levels: one radix-4
// or radix-8 pass, in place, over a gathered strip of split blocks of eight. Inner routines: they
// check nothing and report nothing.
//
// data (32-byte aligned) holds `count` groups of R rows (R = 4 or 8) of `stride` points (a multiple
// of 8; 16 for the last radix 4), row q of a group the sub-transform rev(q) (rev over log2 R bits);
// the pass leaves in every group the R-point combination, rows in natural order: output k of
// position p in row k gets sum_q Y_rev(q)[p] w^(qk), the sub-transform twiddled by w^(p q') with
// w = e^(-+2 pi i / (R stride)) (Forward: minus, Inverse: plus).
//
// twiddles: the pass's section of the column twiddle table, read by every group alike; the caller
// moves its own pointer past it. Groups of eight positions p, each rows j of 8 cosines then 8
// negated sines of the forward factor (the inverse uses their conjugates):
//   radix 4, count > 1: j = 1, 2, 3 (48 floats a group), 3 stride factors;
//   radix 8: j = 1 .. 7 (112 floats a group), 7 stride factors;
//   radix 4, count 1 (the last pass of a strip): j = 1, 2 of the positions p < stride / 2 only (32
//   floats a group); position p + stride / 2 takes power k of position p times w_8^k (w_8 the
//   eighth turn of the direction), so w3 = w1 w2 is formed as w1 (x2 + x3 w2) and never stored.
// The eighth turns use sqrt(1/2) rounded to nearest (0x3F3504F3).
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_COLUMN_PASSES(suffix)                                                      \
    void DspFftForwardColumnRadix4Pass##suffix(float* data, int32_t stride, int32_t count,         \
                                               const float* twiddles);                             \
    void DspFftInverseColumnRadix4Pass##suffix(float* data, int32_t stride, int32_t count,         \
                                               const float* twiddles);                             \
    void DspFftForwardColumnRadix8Pass##suffix(float* data, int32_t stride, int32_t count,         \
                                               const float* twiddles);                             \
    void DspFftInverseColumnRadix8Pass##suffix(float* data, int32_t stride, int32_t count,         \
                                               const float* twiddles);

namespace dsp::avx2
{
DSP_FFT_DECLARE_COLUMN_PASSES(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_FFT_DECLARE_COLUMN_PASSES(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_COLUMN_PASSES(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_COLUMN_PASSES
