// The twiddle-stage kernels of the mixed-radix complex transform at the 16-lane levels (one source,
// dft/MixedTwiddleKernels.level.cpp, built at levels 2 and 3), both directions:
//
//   DspDftTwiddleRadix{2,...,16}{Inv,Fwd}_{Avx512,Apx}
//       (src, dst, d, count, twiddles): the frame of dft/MixedTwiddleStage.h at one radix; no
//       result, d or count <= 0 writes nothing
//
// Both levels compile the same operations, so a level-2 kernel and its level-3 copy give the same
// bits.
#pragma once

#include <cstdint>

#include "dft/ComplexButterflies.h"

// The radices with a kernel of each direction at these levels, as a list that the declarations,
// the definitions and the kernel table expand.
#define DSP_WIDE_TWIDDLE_RADICES(X)                                                                \
    X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16)

namespace dsp
{
// One level's kernels by radix (index = radix), for the drivers and the tests; null where the
// level has none.
constexpr int kWideTwiddleRadixLimit = 17;
struct DspDftWideTwiddleKernels
{
    DspDftTwiddleStage inv[kWideTwiddleRadixLimit];
    DspDftTwiddleStage fwd[kWideTwiddleRadixLimit];
};
} // namespace dsp

#if defined(DSP_LEVEL) && DSP_LEVEL >= 2
namespace dsp::DSP_LEVEL_NS
{
#define DSP_WIDE_TWIDDLE_STAGE(name)                                                               \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t subLength, int32_t count,        \
                            const float* twiddles);
#define DSP_WIDE_TWIDDLE_OF(r)                                                                     \
    DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix##r##Inv)                                             \
    DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix##r##Fwd)
DSP_WIDE_TWIDDLE_RADICES(DSP_WIDE_TWIDDLE_OF)
#undef DSP_WIDE_TWIDDLE_OF
#undef DSP_WIDE_TWIDDLE_STAGE

// This level's kernels as one table.
const DspDftWideTwiddleKernels& DSP_LEVEL_FN(DspDftWideTwiddleKernels)();
} // namespace dsp::DSP_LEVEL_NS
#endif
