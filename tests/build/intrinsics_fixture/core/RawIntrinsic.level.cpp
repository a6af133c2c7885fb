// A per-level kernel that adds with a raw intrinsic instead of the SIMD layer's add: the
// intrinsic check must reject it.
#include "core/DspLevel.h"

#include <immintrin.h>

namespace dsp::DSP_LEVEL_NS
{
__m128 fixtureSum(__m128 a, __m128 b)
{
    return _mm_add_ps(a, b);
}
} // namespace dsp::DSP_LEVEL_NS
