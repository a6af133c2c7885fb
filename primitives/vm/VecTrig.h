// The vector sine and cosine at every code level: the entry points, which run slot 1 of their
// level's record, the three kernels of each record, the special-value helpers, the records and the
// kernels' hook words. Each level's FFT code calls its own level's entry points; there is no
// dispatch row.
#pragma once

#include <cstdint>

#include "vm/VecMath.h"

#define DSP_VEC_TRIG_DECLARE_FUNCTION(name, suffix)                                                \
    DspStatus DspVec##name##suffix(const float* src, float* dst, int32_t len);                     \
    DspStatus DspVec##name##Slot0##suffix(const float* src, float* dst, int32_t len);              \
    DspStatus DspVec##name##Slot1##suffix(const float* src, float* dst, int32_t len);              \
    DspStatus DspVec##name##Slot2##suffix(const float* src, float* dst, int32_t len);              \
    extern const DspVecMathRecord DspVec##name##Record##suffix;                                    \
    extern DspVecMathHookWord DspVec##name##Slot0HookWord##suffix;                                 \
    extern DspVecMathHookWord DspVec##name##Slot1HookWord##suffix;                                 \
    extern DspVecMathHookWord DspVec##name##Slot2HookWord##suffix;

// The special-value helpers: 0 and nothing written for a finite x; 19 and the default NaN (x * 0)
// for an infinity; 0 and the NaN made quiet (x * x) for a NaN. The sine's takes the element, the
// cosine's its address. The sine's is DspVecTrigSpecialCase at the SSE4.2 and AVX2 levels and
// DspVecSinSpecialCase at the AVX-512 and APX levels; one body serves every name.
#define DSP_VEC_TRIG_DECLARE_LEVEL(suffix, sineSpecialCase)                                        \
    DSP_VEC_TRIG_DECLARE_FUNCTION(Sin, suffix)                                                     \
    DSP_VEC_TRIG_DECLARE_FUNCTION(Cos, suffix)                                                     \
    DspStatus sineSpecialCase##suffix(float x, float* out) noexcept;                               \
    DspStatus DspVecCosSpecialCase##suffix(const float* x, float* out) noexcept;

namespace dsp::sse42
{
DSP_VEC_TRIG_DECLARE_LEVEL(_Sse42, DspVecTrigSpecialCase)
}
namespace dsp::avx2
{
DSP_VEC_TRIG_DECLARE_LEVEL(_Avx2, DspVecTrigSpecialCase)
}
namespace dsp::avx512
{
DSP_VEC_TRIG_DECLARE_LEVEL(_Avx512, DspVecSinSpecialCase)
}
namespace dsp::apx
{
DSP_VEC_TRIG_DECLARE_LEVEL(_Apx, DspVecSinSpecialCase)
}

#undef DSP_VEC_TRIG_DECLARE_LEVEL
#undef DSP_VEC_TRIG_DECLARE_FUNCTION

#ifdef DSP_LEVEL_NS
// The sine's special-value helper under this level's name.
#if DSP_LEVEL <= 1
#define DSP_VEC_SIN_SPECIAL_CASE DSP_LEVEL_FN(DspVecTrigSpecialCase)
#else
#define DSP_VEC_SIN_SPECIAL_CASE DSP_LEVEL_FN(DspVecSinSpecialCase)
#endif
#endif
