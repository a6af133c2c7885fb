// The vector exponential's routines at every code level: the entry stubs that run slot 0 of their
// level's record, the three kernels of each record, the two special-element functions, the
// records and the kernels' hook words.
#pragma once

#include <cstdint>

#include "vm/VecMath.h"

#define DSP_VEC_EXP_DECLARE_LEVEL(suffix)                                                          \
    DspStatus DspVecExp##suffix(const float* src, float* dst, int32_t len);                        \
    DspStatus DspVecExpSlot0##suffix(const float* src, float* dst, int32_t len);                   \
    DspStatus DspVecExpSlot1##suffix(const float* src, float* dst, int32_t len);                   \
    DspStatus DspVecExpSlot2##suffix(const float* src, float* dst, int32_t len);                   \
    int32_t DspVecExpSpecialCase##suffix(const float* x, float* result) noexcept;                  \
    int32_t DspVecExpSpecialCaseDouble##suffix(const float* x, float* result) noexcept;            \
    extern const DspVecMathRecord DspVecExpRecord##suffix;                                         \
    extern DspVecMathHookWord DspVecExpSlot0HookWord##suffix;                                      \
    extern DspVecMathHookWord DspVecExpSlot1HookWord##suffix;                                      \
    extern DspVecMathHookWord DspVecExpSlot2HookWord##suffix;

namespace dsp::sse42
{
DSP_VEC_EXP_DECLARE_LEVEL(_Sse42)
}
namespace dsp::avx2
{
DSP_VEC_EXP_DECLARE_LEVEL(_Avx2)
}
namespace dsp::avx512
{
DSP_VEC_EXP_DECLARE_LEVEL(_Avx512)
}
namespace dsp::apx
{
DSP_VEC_EXP_DECLARE_LEVEL(_Apx)
}

#undef DSP_VEC_EXP_DECLARE_LEVEL
