// A level-2 source whose vector constant is either built at compile time (accepted) or, at
// namespace scope, by code that runs when the library loads (rejected by the build check: that
// code is AVX-512 and would run on every processor).
#include <immintrin.h>

#include "core/DspLevel.h"

namespace dsp::DSP_LEVEL_NS
{
#ifdef FIXTURE_LOAD_TIME_CONSTANT
const __m512 kHalves = _mm512_set1_ps(0.5f);
#endif

void fixtureHalve(float* p)
{
#ifndef FIXTURE_LOAD_TIME_CONSTANT
    const __m512 kHalves = _mm512_set1_ps(0.5f);
#endif
    _mm512_storeu_ps(p, _mm512_mul_ps(_mm512_loadu_ps(p), kHalves));
}
} // namespace dsp::DSP_LEVEL_NS
