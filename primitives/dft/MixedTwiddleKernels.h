// The twiddle-stage kernels of the mixed-radix complex transform at the 16-lane levels (one source,
// dft/MixedTwiddleKernels.level.cpp, built at levels 2 and 3), both directions:
//
//   DspDftTwiddleRadix{2,3,4,5,6,7,8,16}{Inv,Fwd}_{Avx512,Apx}
//       (src, dst, d, count, twiddles): the frame of dft/MixedTwiddleStage.h at one radix; no
//       result, d or count <= 0 writes nothing
//
// All but DspDftTwiddleRadix7Inv_Avx512 and DspDftTwiddleRadix8Inv_Apx, which come with the
// kernels of radices 9 to 15. Both levels compile the same operations, so a level-2 kernel and its
// level-3 copy give the same bits.
#pragma once

#include <cstdint>

#include "dft/ComplexButterflies.h"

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
DSP_WIDE_TWIDDLE_OF(2)
DSP_WIDE_TWIDDLE_OF(3)
DSP_WIDE_TWIDDLE_OF(4)
DSP_WIDE_TWIDDLE_OF(5)
DSP_WIDE_TWIDDLE_OF(6)
DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix7Fwd)
DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix8Fwd)
DSP_WIDE_TWIDDLE_OF(16)
#if DSP_LEVEL == 2
DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix8Inv)
#else
DSP_WIDE_TWIDDLE_STAGE(DspDftTwiddleRadix7Inv)
#endif
#undef DSP_WIDE_TWIDDLE_OF
#undef DSP_WIDE_TWIDDLE_STAGE

// This level's kernels as one table.
const DspDftWideTwiddleKernels& DSP_LEVEL_FN(DspDftWideTwiddleKernels)();
} // namespace dsp::DSP_LEVEL_NS
#endif
