// Included first by every per-level source (*.level.cpp). The build compiles such a source once
// per code level with DSP_LEVEL set; this header turns the level into the namespace that holds
// everything the source defines and into the suffix of its dispatched bodies:
//
//   namespace dsp::DSP_LEVEL_NS { DspStatus DSP_LEVEL_FN(DspCopy)(...) { ... } }
//
// Helpers defined in such a source, inline ones and template instances included, must live in that
// namespace too: an inline function shared by two levels is kept once by the linker, and a lower
// level could then run code built for a higher one. The build rejects such symbols.
#pragma once

#ifndef DSP_LEVEL
#error "DspLevel.h belongs to per-level sources, which the build compiles with DSP_LEVEL set"
#endif

#if DSP_LEVEL == 0
#define DSP_LEVEL_NS sse42
#define DSP_LEVEL_SUFFIX _Sse42
#elif DSP_LEVEL == 1
#define DSP_LEVEL_NS avx2
#define DSP_LEVEL_SUFFIX _Avx2
#elif DSP_LEVEL == 2
#define DSP_LEVEL_NS avx512
#define DSP_LEVEL_SUFFIX _Avx512
#elif DSP_LEVEL == 3
#define DSP_LEVEL_NS apx
#define DSP_LEVEL_SUFFIX _Apx
#else
#error "DSP_LEVEL must be 0 to 3"
#endif

#define DSP_PASTE_IMPL(a, b) a##b
#define DSP_PASTE(a, b) DSP_PASTE_IMPL(a, b)
#define DSP_LEVEL_FN(name) DSP_PASTE(name, DSP_LEVEL_SUFFIX)

#include "core/DspLevelBodies.h"

namespace dsp::DSP_LEVEL_NS
{
// The code level of this copy: 0 SSE4.2, 1 AVX2, 2 AVX-512, 3 APX.
constexpr int kLevel = DSP_LEVEL;
// Levels 2 and 3 share the AVX-512 instruction set (the compiler has no APX).
constexpr bool kHasAvx512 = DSP_LEVEL >= 2;
constexpr bool kHasAvx2 = DSP_LEVEL >= 1;
} // namespace dsp::DSP_LEVEL_NS
