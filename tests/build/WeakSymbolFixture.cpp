// A per-level source whose inline helper is either in the level namespace (one copy per level)
// or outside it (one weak symbol defined by both levels, which the build check must reject).
#include "core/DspLevel.h"

#ifdef FIXTURE_HELPER_OUTSIDE_LEVEL
namespace fixture
#else
namespace dsp::DSP_LEVEL_NS
#endif
{
template <typename T>
__attribute__((noinline)) T twice(T x)
{
    return x + x;
}
} // namespace

namespace dsp::DSP_LEVEL_NS
{
#ifdef FIXTURE_HELPER_OUTSIDE_LEVEL
using fixture::twice;
#endif
float fixtureEntry(float x) { return twice(x); }
} // namespace dsp::DSP_LEVEL_NS
