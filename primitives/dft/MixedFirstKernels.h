// The first-stage kernels of the mixed-radix complex transform at the 16-lane levels (one source,
// dft/MixedFirstKernels.level.cpp, built at levels 2 and 3), both directions:
//
//   DspDftFirstRadix{3,5,6,7,8,9,11,12,13,14,16}{Inv,Fwd}_{Avx512,Apx}
//       (src, stride, dst, columns, blocks, perm): the frame of dft/MixedFirstStage.h at one
//       radix; no result, columns or blocks <= 0 writes nothing
//
// Both levels compile the same operations, so a level-2 kernel and its level-3 copy give the same
// bits.
#pragma once

#include <cstdint>

#include "dft/ComplexButterflies.h"

namespace dsp
{
// The radices with a first-stage kernel at levels 2 and 3, as a list that the declarations, the
// definitions and the kernel table expand.
#define DSP_WIDE_FIRST_RADICES(X) X(3) X(5) X(6) X(7) X(8) X(9) X(11) X(12) X(13) X(14) X(16)

// The same radices as a set (bit r for radix r), for checks against the planner's rules.
#define DSP_WIDE_FIRST_RADIX_BIT(r) | (1u << r)
constexpr uint32_t kWideFirstRadixSet = 0u DSP_WIDE_FIRST_RADICES(DSP_WIDE_FIRST_RADIX_BIT);
#undef DSP_WIDE_FIRST_RADIX_BIT

// One level's kernels by radix (index = radix), for the drivers and the tests; null where the
// level has none.
constexpr int kWideFirstRadixLimit = 17;
struct DspDftWideFirstKernels
{
    DspDftFirstStage inv[kWideFirstRadixLimit];
    DspDftFirstStage fwd[kWideFirstRadixLimit];
};
} // namespace dsp

#if defined(DSP_LEVEL) && DSP_LEVEL >= 2
namespace dsp::DSP_LEVEL_NS
{
#define DSP_WIDE_FIRST_STAGE(name)                                                                 \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t columns,         \
                            int32_t blocks, const int32_t* perm);
#define DSP_WIDE_FIRST_OF(r)                                                                       \
    DSP_WIDE_FIRST_STAGE(DspDftFirstRadix##r##Inv)                                                 \
    DSP_WIDE_FIRST_STAGE(DspDftFirstRadix##r##Fwd)
DSP_WIDE_FIRST_RADICES(DSP_WIDE_FIRST_OF)
#undef DSP_WIDE_FIRST_OF
#undef DSP_WIDE_FIRST_STAGE

// This level's kernels as one table.
const DspDftWideFirstKernels& DSP_LEVEL_FN(DspDftWideFirstKernels)();
} // namespace dsp::DSP_LEVEL_NS
#endif
