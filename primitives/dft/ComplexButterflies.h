// The complex butterflies of the mixed-radix transform's first and twiddle stages at the AVX2 level
// (one source, dft/ComplexButterflies.level.cpp), both directions:
//
//   DspDftFirstRadix{3,4,5,6,7,8,11,13,16}{Inv,Fwd}_Avx2, DspDftFirstRadix2_Avx2
//       the r-point DFTs of every block, read through the plan permutation: block j's column k
//       takes x_m = src[perm[j] + k stride + m count stride]; its outputs go to dst + (j count + k)
//       r, interleaved, or (radices 4, 8, 16) in groups of four values, four real parts then four
//       imaginary parts
//   DspDftTwiddleRadix{3,4,5,7,11,13}{Inv,Fwd}_Avx2
//       one stage over blocks of r d values: column q's inputs k d + q turned by the stage twiddles
//       (conjugated for the inverse) and transformed to k d + q; blocks >= 1 keep the layout
//       (groups of four when d is a multiple of 4), blocks == 0 is one block written interleaved
//
// Every kernel computes exactly the columns and blocks it is given; blocks < 0 (first stages:
// blocks <= 0) writes nothing, and nothing is checked. The twiddle arrangement is the planner's:
// pairs of columns (column 0 of an odd d skipped, r - 1 entries unread) or groups of four.
#pragma once

#include <cstdint>

namespace dsp
{
using DspDftFirstStage = void (*)(const float* src, int32_t stride, float* dst, int32_t count,
                                  int32_t blocks, const int32_t* perm);
using DspDftTwiddleStage = void (*)(const float* src, float* dst, int32_t subLength, int32_t blocks,
                                    const float* twiddles);

// The radices above 2 with a kernel of each direction, as lists that the radix tables, the
// declarations, the definitions and the kernel table expand (X is applied to each radix, in the
// order of the kernel table's rows).
#define DSP_COMPLEX_FIRST_RADICES(X) X(3) X(4) X(5) X(6) X(7) X(8) X(11) X(13) X(16)
#define DSP_COMPLEX_TWIDDLE_RADICES(X) X(3) X(4) X(5) X(7) X(11) X(13)

// The radices with a kernel of their own, in the order of the kernel table's rows.
#define DSP_COMPLEX_RADIX_VALUE(r) r,
constexpr int32_t kComplexFirstRadices[] = {2, DSP_COMPLEX_FIRST_RADICES(DSP_COMPLEX_RADIX_VALUE)};
constexpr int kComplexFirstRadixCount = sizeof(kComplexFirstRadices) / sizeof(int32_t);
constexpr int32_t kComplexTwiddleRadices[] = {DSP_COMPLEX_TWIDDLE_RADICES(DSP_COMPLEX_RADIX_VALUE)};
constexpr int kComplexTwiddleRadixCount = sizeof(kComplexTwiddleRadices) / sizeof(int32_t);
#undef DSP_COMPLEX_RADIX_VALUE

// One level's kernels, for the drivers and the tests (radix 2's one kernel in both columns).
struct DspDftComplexButterflyKernels
{
    DspDftFirstStage firstInv[kComplexFirstRadixCount];
    DspDftFirstStage firstFwd[kComplexFirstRadixCount];
    DspDftTwiddleStage twiddleInv[kComplexTwiddleRadixCount];
    DspDftTwiddleStage twiddleFwd[kComplexTwiddleRadixCount];
};
} // namespace dsp

#if DSP_LEVEL == 1
namespace dsp::DSP_LEVEL_NS
{
#define DSP_FIRST_STAGE(name)                                                                      \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t count,           \
                            int32_t blocks, const int32_t* perm);
#define DSP_TWIDDLE_STAGE(name)                                                                    \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t subLength, int32_t blocks,       \
                            const float* twiddles);
#define DSP_COMPLEX_FIRST_OF(r)                                                                    \
    DSP_FIRST_STAGE(DspDftFirstRadix##r##Inv) DSP_FIRST_STAGE(DspDftFirstRadix##r##Fwd)
#define DSP_COMPLEX_TWIDDLE_OF(r)                                                                  \
    DSP_TWIDDLE_STAGE(DspDftTwiddleRadix##r##Inv) DSP_TWIDDLE_STAGE(DspDftTwiddleRadix##r##Fwd)
DSP_FIRST_STAGE(DspDftFirstRadix2)
DSP_COMPLEX_FIRST_RADICES(DSP_COMPLEX_FIRST_OF)
DSP_COMPLEX_TWIDDLE_RADICES(DSP_COMPLEX_TWIDDLE_OF)
#undef DSP_COMPLEX_TWIDDLE_OF

// This level's kernels as one table.
const DspDftComplexButterflyKernels& DSP_LEVEL_FN(DspDftComplexButterflies)();
#undef DSP_COMPLEX_FIRST_OF
#undef DSP_TWIDDLE_STAGE
#undef DSP_FIRST_STAGE
} // namespace dsp::DSP_LEVEL_NS
#endif
