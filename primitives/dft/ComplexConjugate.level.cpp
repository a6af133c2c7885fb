// The conjugation kernels of the AVX2, AVX-512 and APX levels: one walk
// (dft/ComplexConjugateWalk.h) at every level, each copy with its own constants. No SSE4.2 copy:
// the level-0 code has no caller for them.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "dft/ComplexConjugate.h"
#include "dft/ComplexConjugateWalk.h"

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspXorMaskCopy64)(const void* src, void* dst, uint32_t n)
{
    conjugate::conjugate<conjugate::FloatElement>(src, dst, n);
    simd::endWideCode();
}

DspStatus DSP_LEVEL_FN(DspConjCopy)(const float* src, float* dst, int32_t n)
{
    if (!src || !dst) return DspErrNullPointer;
    if (n <= 0) return DspErrSize;
    DSP_LEVEL_FN(DspXorMaskCopy64)(src, dst, static_cast<uint32_t>(n));
    return DspOk;
}

void DSP_LEVEL_FN(DspXorMaskInPlace64)(void* data, uint32_t n)
{
    conjugate::conjugate<conjugate::FloatElement>(data, data, n);
    simd::endWideCode();
}

void DSP_LEVEL_FN(DspConjComplexInt16InPlace)(void* data, uint32_t n)
{
    conjugate::conjugate<conjugate::Int16Element>(data, data, n);
    simd::endWideCode();
}

void DSP_LEVEL_FN(DspConjComplexInt16Copy)(const void* src, void* dst, uint32_t n)
{
    conjugate::conjugate<conjugate::Int16Element>(src, dst, n);
    simd::endWideCode();
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspXorMaskCopy64, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspConjCopy, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspXorMaskInPlace64, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspConjComplexInt16InPlace, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspConjComplexInt16Copy, N, 1, 2, 3);
