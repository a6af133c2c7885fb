// The butterflies of the odd-length real mixed-radix transform at levels 1 to 3 (one source,
// dft/RealButterflies.level.cpp), forward over packed half-spectra by decimation in time and
// inverse by decimation in frequency:
//
//   DspDftRealFirst{Radix3,5,7,11,13}Fwd_*    the length-p real DFT of every sample set, read
//                                             through the plan permutation
//   DspDftRealTwiddle{Radix..}Fwd_*           p packed half-spectra of length a, turned by the
//                                             stage twiddles, into one of length p a
//   DspDftRealTwiddle{Radix..}Inv_*           the mirror image: one of length p a into p of length
//   a DspDftRealLast{Radix..}Inv_*              the length-p real inverse DFT of every
//   half-spectrum,
//                                             written through the permutation
//   ...Generic...                             any odd radix, one block a call, by the pair
//                                             evaluator (dft/GenericPairDft.h) over the radix's
//                                             generic table, with a caller's scratch
//
// A packed half-spectrum of odd length n is Y0, Re Y1, Im Y1, .., Re Yh, Im Yh. Stage twiddles
// (cos, -sin of 2 pi q g / (p a)) lie per column, (p - 1) g + q - 1 (generic: p g + q), except for
// radices 3 and 5 at levels 2 and 3: grouped by eight columns, 8 (p - 1) (g / 8) + 8 (q - 1) + g
// % 8. The three levels run the same operations in the same order and give the same bits. Nothing
// is scaled or checked; blocks < 1 (and, first and last stages, stride count <= 0) touch nothing.
#pragma once

#include <cstdint>

namespace dsp
{
using DspDftRealFirstFwd = void (*)(const float* src, int32_t stride, float* dst, int32_t count,
                                    int32_t blocks, const int32_t* perm);
using DspDftRealTwiddleStage = void (*)(const float* src, float* dst, int32_t subLength,
                                        int32_t blocks, const float* twiddles);
using DspDftRealLastInv = void (*)(const float* src, int32_t stride, float* dst, int32_t count,
                                   int32_t blocks, const int32_t* perm);
using DspDftRealFirstGenericFwdFn = void (*)(const float* src, int32_t stride, float* dst,
                                             int32_t radix, int32_t count, const void* table,
                                             float* scratch);
using DspDftRealTwiddleGenericFn = void (*)(const float* src, float* dst, int32_t radix,
                                            int32_t subLength, const void* table,
                                            const float* twiddles, float* scratch);
using DspDftRealLastGenericInvFn = void (*)(const float* src, int32_t stride, float* dst,
                                            int32_t radix, int32_t count, const void* table,
                                            float* scratch);

// The fixed radices in the order of the kernel table's rows.
constexpr int32_t kRealButterflyRadices[] = {3, 5, 7, 11, 13};
constexpr int kRealButterflyRadixCount = 5;

// One level's butterflies, for the drivers and the tests.
struct DspDftRealButterflyKernels
{
    DspDftRealFirstFwd firstFwd[kRealButterflyRadixCount];
    DspDftRealTwiddleStage twiddleFwd[kRealButterflyRadixCount];
    DspDftRealTwiddleStage twiddleInv[kRealButterflyRadixCount];
    DspDftRealLastInv lastInv[kRealButterflyRadixCount];
    DspDftRealFirstGenericFwdFn firstGenericFwd;
    DspDftRealTwiddleGenericFn twiddleGenericFwd;
    DspDftRealTwiddleGenericFn twiddleGenericInv;
    DspDftRealLastGenericInvFn lastGenericInv;
};
} // namespace dsp

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
#define DSP_REAL_BUTTERFLIES_OF(radix)                                                             \
    void DSP_LEVEL_FN(DspDftRealFirst##radix##Fwd)(const float* src, int32_t stride, float* dst,   \
                                                   int32_t count, int32_t blocks,                  \
                                                   const int32_t* perm);                           \
    void DSP_LEVEL_FN(DspDftRealTwiddle##radix##Fwd)(                                              \
        const float* src, float* dst, int32_t subLength, int32_t blocks, const float* twiddles);   \
    void DSP_LEVEL_FN(DspDftRealTwiddle##radix##Inv)(                                              \
        const float* src, float* dst, int32_t subLength, int32_t blocks, const float* twiddles);   \
    void DSP_LEVEL_FN(DspDftRealLast##radix##Inv)(const float* src, int32_t stride, float* dst,    \
                                                  int32_t count, int32_t blocks,                   \
                                                  const int32_t* perm);
DSP_REAL_BUTTERFLIES_OF(Radix3)
DSP_REAL_BUTTERFLIES_OF(Radix5)
DSP_REAL_BUTTERFLIES_OF(Radix7)
DSP_REAL_BUTTERFLIES_OF(Radix11)
DSP_REAL_BUTTERFLIES_OF(Radix13)
#undef DSP_REAL_BUTTERFLIES_OF

void DSP_LEVEL_FN(DspDftRealFirstGenericFwd)(const float* src, int32_t stride, float* dst,
                                             int32_t radix, int32_t count, const void* table,
                                             float* scratch);
void DSP_LEVEL_FN(DspDftRealTwiddleGenericFwd)(const float* src, float* dst, int32_t radix,
                                               int32_t subLength, const void* table,
                                               const float* twiddles, float* scratch);
void DSP_LEVEL_FN(DspDftRealTwiddleGenericInv)(const float* src, float* dst, int32_t radix,
                                               int32_t subLength, const void* table,
                                               const float* twiddles, float* scratch);
void DSP_LEVEL_FN(DspDftRealLastGenericInv)(const float* src, int32_t stride, float* dst,
                                            int32_t radix, int32_t count, const void* table,
                                            float* scratch);

// This level's butterflies as one table.
const DspDftRealButterflyKernels& DSP_LEVEL_FN(DspDftRealButterflies)();
} // namespace dsp::DSP_LEVEL_NS
#endif
