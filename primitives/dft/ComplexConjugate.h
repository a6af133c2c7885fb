// Element-wise conjugation of complex arrays at the AVX2, AVX-512 and APX levels, every copy the
// same 16-byte code:
//
//   - complex floats (8 bytes, real part first): the sign bit of every imaginary part flipped by an
//     XOR, NaNs and zeros included; real parts come back bit for bit, no flag is raised. Read as
//     doubles, the same XOR negates every element. DspXorMaskCopy64 is the copy that the Bluestein
//     chirp of the DFT engine is conjugated with, DspXorMaskInPlace64 its in-place twin;
//   - complex 16-bit values (two signed 16-bit integers, real part in the low half): the imaginary
//     part v becomes -v with signed saturation, so -32768 gives 32767.
//
// Any byte alignment; a count n of 0 writes nothing. Copies: src and dst do not overlap. Inner
// routines: they check nothing and report nothing.
//
// DspConjCopy is the checked conjugating copy of n complex floats over DspXorMaskCopy64: -8 for a
// null pointer before -6 for n <= 0, nothing read or written then; else 0.
#pragma once

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp
{
#define DSP_DECLARE_COMPLEX_CONJUGATE(suffix)                                                      \
    void DspXorMaskCopy64_##suffix(const void* src, void* dst, uint32_t n);                        \
    void DspXorMaskInPlace64_##suffix(void* data, uint32_t n);                                     \
    void DspConjComplexInt16InPlace_##suffix(void* data, uint32_t n);                              \
    void DspConjComplexInt16Copy_##suffix(const void* src, void* dst, uint32_t n);                 \
    DspStatus DspConjCopy_##suffix(const float* src, float* dst, int32_t n);

namespace avx2
{
DSP_DECLARE_COMPLEX_CONJUGATE(Avx2)
}
namespace avx512
{
DSP_DECLARE_COMPLEX_CONJUGATE(Avx512)
}
namespace apx
{
DSP_DECLARE_COMPLEX_CONJUGATE(Apx)
}
#undef DSP_DECLARE_COMPLEX_CONJUGATE
} // namespace dsp
