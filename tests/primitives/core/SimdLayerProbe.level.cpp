// Per-level probe of the SIMD layer for the layer's own test.
#include "core/DspLevel.h"
#include "core/simd/Simd.h"

namespace dsp::sse42
{
void simdPartialCopy(const float* src, float* dst, int n);
}
namespace dsp::avx2
{
void simdPartialCopy(const float* src, float* dst, int n);
}
namespace dsp::avx512
{
void simdPartialCopy(const float* src, float* dst, int n);
}
namespace dsp::apx
{
void simdPartialCopy(const float* src, float* dst, int n);
}

namespace dsp::DSP_LEVEL_NS
{
void simdPartialCopy(const float* src, float* dst, int n)
{
    simd::storePartial(dst, simd::loadPartial(src, n), n);
}
} // namespace dsp::DSP_LEVEL_NS

#if DSP_LEVEL == 0 // the level switch is compiled once
namespace dsp::test
{
void simdPartialCopy(int level, const float* src, float* dst, int n)
{
    switch (level)
    {
    case 0: sse42::simdPartialCopy(src, dst, n); break;
    case 1: avx2::simdPartialCopy(src, dst, n); break;
    case 2: avx512::simdPartialCopy(src, dst, n); break;
    default: apx::simdPartialCopy(src, dst, n); break;
    }
}

int simdFloats(int level) { return level == 0 ? 4 : level == 1 ? 8 : 16; }
} // namespace dsp::test
#endif
