// The inner power-of-two transform records of the transform engine at code levels 1 to 3: the
// complex one (id 4) and the real one (id 6), each with its size query, its initialisation and its
// compute entries. The committers reach them through the level's inner entry record; tests call
// them directly.
//
// Scaling flags: 1 forward by 1/N, 2 inverse by 1/N, 4 both by 1/sqrt(N), 8 neither.
// Complex orders from 19 and real orders from 20 run the large-order transform
// (fft/FftLargeOrderWide.h), up to complex 28 and real 29 at AVX2, 27 and 27 at the AVX-512 levels;
// larger orders are refused with -17 by the size queries and the initialisations.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

#define DSP_DFT_DECLARE_INNER_POW2(suffix)                                                         \
    DspStatus DspFftGetSizeInner##suffix(int32_t order, int32_t flag, int32_t hint,                \
                                         int32_t* specBytes, int32_t* initBytes,                   \
                                         int32_t* workBytes);                                      \
    DspStatus DspFftInitInner##suffix(DspFftSpecInner** spec, int32_t order, int32_t flag,         \
                                      int32_t hint, uint8_t* memory, uint8_t* initBuffer);         \
    DspStatus DspFftForwardInner##suffix(const float* src, float* dst,                             \
                                         const DspFftSpecInner* spec, uint8_t* work);              \
    DspStatus DspFftInverseInner##suffix(const float* src, float* dst,                             \
                                         const DspFftSpecInner* spec, uint8_t* work);              \
    void DspFftGetSizeRealHalf##suffix(int32_t halfOrder, int32_t* specBytes, int32_t* initBytes,  \
                                       int32_t* workBytes);                                        \
    DspStatus DspFftGetSizeRealInner##suffix(int32_t order, int32_t flag, int32_t hint,            \
                                             int32_t* specBytes, int32_t* initBytes,               \
                                             int32_t* workBytes);                                  \
    DspStatus DspFftInitRealInner##suffix(DspFftSpecRealInner** spec, int32_t order, int32_t flag, \
                                          int32_t hint, uint8_t* memory, uint8_t* initBuffer);     \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealForwardConjSym##suffix)                             \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealInverseConjSym##suffix)                             \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealForwardPacked##suffix)                              \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealInversePacked##suffix)                              \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealForwardPaired##suffix)                              \
    DSP_DFT_DECLARE_REAL_INNER_ENTRY(DspFftRealInversePaired##suffix)
#define DSP_DFT_DECLARE_REAL_INNER_ENTRY(name)                                                     \
    DspStatus name(const float* src, float* dst, const DspFftSpecRealInner* spec, uint8_t* work);

namespace dsp::avx2
{
DSP_DFT_DECLARE_INNER_POW2(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_DFT_DECLARE_INNER_POW2(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_DFT_DECLARE_INNER_POW2(_Apx)
} // namespace dsp::apx

#undef DSP_DFT_DECLARE_REAL_INNER_ENTRY
#undef DSP_DFT_DECLARE_INNER_POW2
