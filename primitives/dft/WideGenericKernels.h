// The generic kernels of the mixed-radix complex transform at the 16-lane levels (one source,
// dft/WideGenericKernels.level.cpp, built at levels 2 and 3), both directions; they serve the
// lengths and radices without a butterfly of their own:
//
//   DspDftFirstGeneric{Fwd,Inv}_{Avx512,Apx}(src, t, dst, r, c, table, scratch)
//       one first-stage block: for every column k < c the r-point DFT of x_n = src[k t + n c t]
//       (n < r), written in natural order at dst[k r + j]; by the r x r matrix of the generic
//       table of r (forward as stored, inverse conjugated); scratch is not read; r or c <= 0
//       writes nothing; src and dst must not overlap
//   DspDftTwiddleGeneric{Fwd,Inv}_{Avx512,Apx}(src, dst, c, d, table, twiddles, scratch)
//       one twiddle-stage block of an odd radix c and sub-length d: at every position j < d the
//       inputs x_m = src[m d + j] turned by their stage twiddles (position 0 as it is; conjugated
//       twiddles inverse) and transformed by the c-point DFT of the direction to dst[k d + j];
//       twiddles in the plan's arrangement of c (groups of eight below 17, rows of c values per
//       position from 17); scratch holds 8 (c - 1) bytes, 16-byte aligned; src may equal dst;
//       c or d <= 0 writes nothing
//   DspDftWideGenericKernels_{Avx512,Apx}()
//       the four as one table
//
// Values are interleaved complex floats, counts in complex values; nothing is scaled or checked.
// Both levels compile the same operations, so a level-2 kernel and its level-3 copy give the same
// bits, and each inverse kernel is the conjugate of its forward one on conjugated input, bit for
// bit.
#pragma once

#include <cstdint>

#include "dft/MixedGenericKernels.h" // the kernel types

namespace dsp
{
// Radices from here on read their twiddles as rows of c values per position.
constexpr int32_t kWideGenericRowsFrom = 17;

// One level's generic kernels, for the tests (the level-1 kernels own the exported names).
struct DspDftWideGenericKernels
{
    DspDftFirstGenericStage firstInv, firstFwd;
    DspDftTwiddleGenericStage twiddleInv, twiddleFwd;
};
} // namespace dsp

#if defined(DSP_LEVEL) && DSP_LEVEL >= 2
namespace dsp::DSP_LEVEL_NS
{
#define DSP_WIDE_FIRST_GENERIC(name)                                                               \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t length,          \
                            int32_t columns, const void* table, float* scratch);
#define DSP_WIDE_TWIDDLE_GENERIC(name)                                                             \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t radix, int32_t subLength,        \
                            const void* table, const float* twiddles, float* scratch);
DSP_WIDE_FIRST_GENERIC(DspDftFirstGenericFwd)
DSP_WIDE_FIRST_GENERIC(DspDftFirstGenericInv)
DSP_WIDE_TWIDDLE_GENERIC(DspDftTwiddleGenericFwd)
DSP_WIDE_TWIDDLE_GENERIC(DspDftTwiddleGenericInv)
#undef DSP_WIDE_TWIDDLE_GENERIC
#undef DSP_WIDE_FIRST_GENERIC

// This level's generic kernels as one table.
const DspDftWideGenericKernels& DSP_LEVEL_FN(DspDftWideGenericKernels)();
} // namespace dsp::DSP_LEVEL_NS
#endif
