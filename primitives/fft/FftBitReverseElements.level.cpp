// Bit reversal of 4-, 8- and 16-byte elements at every level: the whole-array reversal templates
// of fft/FftBitReverseTiles.h over the element size. The 8-byte routines are the complex-float
// kernels' instance, so they give the same bytes.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "fft/FftBitReverseElements.h"
#include "fft/FftBitReverseTiles.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Levels 1 to 3 clear the upper vector halves before returning.
inline void endOfKernel()
{
#if DSP_LEVEL > 0
    simd::endWideCode();
#endif
}

// Elements of kE floats; the end of the level's wide code before returning.
template <int kE> void reverseElements(void* data, int64_t n, const int32_t* table)
{
    bitreverse::reverseInPlace<kE>(static_cast<float*>(data), n, table);
    endOfKernel();
}
// The 8-byte copy above its threshold runs at the level's widest vector, as the complex-float
// kernel does; the other sizes stay at 16 bytes.
template <int kE, class V>
void reverseElementsCopy(const void* src, void* dst, int64_t n, const int32_t* table)
{
    bitreverse::reverseCopy<V, kE>(static_cast<const float*>(src), static_cast<float*>(dst), n,
                                   table);
    endOfKernel();
}
} // namespace

void DSP_LEVEL_FN(DspFftBitReverseFloat)(float* data, int64_t n, const int32_t* table)
{
    reverseElements<1>(data, n, table);
}
void DSP_LEVEL_FN(DspFftBitReverseDouble)(double* data, int64_t n, const int32_t* table)
{
    reverseElements<2>(data, n, table);
}
void DSP_LEVEL_FN(DspFftBitReverseComplexDouble)(double* data, int64_t n, const int32_t* table)
{
    reverseElements<4>(data, n, table);
}
void DSP_LEVEL_FN(DspFftBitReverseCopyFloat)(const float* src, float* dst, int64_t n,
                                             const int32_t* table)
{
    reverseElementsCopy<1, simd::F4>(src, dst, n, table);
}
void DSP_LEVEL_FN(DspFftBitReverseCopyDouble)(const double* src, double* dst, int64_t n,
                                              const int32_t* table)
{
    reverseElementsCopy<2, simd::VecF>(src, dst, n, table);
}
void DSP_LEVEL_FN(DspFftBitReverseCopyComplexDouble)(const double* src, double* dst, int64_t n,
                                                     const int32_t* table)
{
    reverseElementsCopy<4, simd::F4>(src, dst, n, table);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspFftBitReverseFloat);
DSP_LEVEL_EXPORT(DspFftBitReverseDouble);
DSP_LEVEL_EXPORT(DspFftBitReverseComplexDouble);
DSP_LEVEL_EXPORT(DspFftBitReverseCopyFloat);
DSP_LEVEL_EXPORT(DspFftBitReverseCopyDouble);
DSP_LEVEL_EXPORT(DspFftBitReverseCopyComplexDouble);
