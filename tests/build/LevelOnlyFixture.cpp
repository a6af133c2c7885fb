// A source that holds code at level 2 only, the old way: a whole-file #if on DSP_LEVEL. Compiled at
// level 2 its object defines the function (accepted); compiled at level 0 it defines nothing, which
// the build check must reject.
#include "core/DspLevel.h"

#if DSP_LEVEL == 2
namespace dsp::DSP_LEVEL_NS
{
float fixtureLevelTwoOnly(float x)
{
    return x * 0.5f;
}
} // namespace dsp::DSP_LEVEL_NS
#endif
