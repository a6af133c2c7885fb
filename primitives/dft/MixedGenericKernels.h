// The kernels that complete the AVX2 mixed-radix complex drivers' radix dispatch (one source,
// dft/MixedGenericKernels.level.cpp, built at level 1), both directions:
//
//   DspDftFirstGeneric{Inv,Fwd}_Avx2 (src, stride, dst, length, columns, table, scratch)
//       one first-stage block: column j's R = length values x_k = src[j stride + k columns stride]
//       transformed by their definition and written interleaved at dst + j R, j < columns
//   DspDftTwiddleGeneric{Inv,Fwd}_Avx2 (src, dst, radix, subLength, table, twiddles, scratch)
//       one twiddle-stage block of radix R and sub-length d: column k's inputs m d + k turned by
//       the stage twiddles (conjugated for the inverse) and transformed to q d + k; groups of four
//       values (four real parts, then four imaginary parts) in and out when 4 | d, interleaved
//       otherwise; src may equal dst
//   DspDftTwiddleRadix2{Inv,Fwd}_Avx2 (src, dst, subLength, blocks, twiddles)
//       the radix-2 stage over blocks of 2 d values in groups of four, d a multiple of 4;
//       blocks == 0 is one block written interleaved; src may equal dst
//
// The generic kernels take an odd R >= 3 with its generic table (dft/DftTwiddleTables.h) and a
// 16-byte aligned scratch of (R - 1) / 2 pair records: 16 bytes each, 64 bytes each on groups of
// four. columns, subLength or blocks < 0 (generic: <= 0) write nothing; nothing else is checked.
#pragma once

#include <cstdint>

namespace dsp
{
// A generic first-stage kernel: one block, its permutation entry already added to src.
using DspDftFirstGenericStage = void (*)(const float* src, int32_t stride, float* dst,
                                         int32_t length, int32_t columns, const void* table,
                                         float* scratch);
// A generic twiddle-stage kernel: one block of radix x subLength values.
using DspDftTwiddleGenericStage = void (*)(const float* src, float* dst, int32_t radix,
                                           int32_t subLength, const void* table,
                                           const float* twiddles, float* scratch);
} // namespace dsp

#if DSP_LEVEL == 1
namespace dsp::DSP_LEVEL_NS
{
#define DSP_FIRST_GENERIC(name)                                                                    \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t length,          \
                            int32_t columns, const void* table, float* scratch);
#define DSP_TWIDDLE_GENERIC(name)                                                                  \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t radix, int32_t subLength,        \
                            const void* table, const float* twiddles, float* scratch);
#define DSP_TWIDDLE_RADIX2(name)                                                                   \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t subLength, int32_t blocks,       \
                            const float* twiddles);
DSP_FIRST_GENERIC(DspDftFirstGenericInv)
DSP_FIRST_GENERIC(DspDftFirstGenericFwd)
DSP_TWIDDLE_GENERIC(DspDftTwiddleGenericInv)
DSP_TWIDDLE_GENERIC(DspDftTwiddleGenericFwd)
DSP_TWIDDLE_RADIX2(DspDftTwiddleRadix2Inv)
DSP_TWIDDLE_RADIX2(DspDftTwiddleRadix2Fwd)
#undef DSP_TWIDDLE_RADIX2
#undef DSP_TWIDDLE_GENERIC
#undef DSP_FIRST_GENERIC
} // namespace dsp::DSP_LEVEL_NS
#endif
