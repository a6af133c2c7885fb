// Element-wise products of interleaved complex float vectors, levels 1 to 3: the pointwise steps of
// the DFT engine (the chirp products of the Bluestein transform, twiddle products of the real
// transforms). Code of a level calls its own level's copy; there is no dispatcher.
//
//   DspMulComplex_*        dst[i] = src1[i] * src2[i]
//   DspMulComplexInPlace_* srcDst[i] = src[i] * srcDst[i]
//
// The first operand a is the table, the second b the data. Every element, in the vector body and
// the tail alike, is
//   re = fma(a.re, b.re, -round(a.im * b.im))   im = fma(a.re, b.im, round(a.im * b.re))
// so a result depends neither on its position nor on the level. len counts complex elements. No
// alignment is needed; dst may be src1 or src2 (every vector is read before it is written), but a
// partial overlap is not supported. Status: -8 for a null pointer (before anything else), -6 for
// len <= 0; nothing is read or written then.
#pragma once

#include <cstdint>

#include "dsp/DspStatus.h"

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspMulComplex)(const float* src1, const float* src2, float* dst,
                                      int32_t len);
DspStatus DSP_LEVEL_FN(DspMulComplexInPlace)(const float* src, float* srcDst, int32_t len);
} // namespace dsp::DSP_LEVEL_NS
#endif
