// A level object with an instruction on an MMX register (movq %mm0, %mm0, spelled as bytes since
// the level flags leave MMX off), as the compiler may emit for a 64-bit value when MMX is enabled:
// the level check must reject it. The object is only inspected, never run.
#include "core/DspLevel.h"

namespace dsp::DSP_LEVEL_NS
{
void fixtureThroughMmx()
{
    asm volatile(".byte 0x0f, 0x6f, 0xc0");
}
} // namespace dsp::DSP_LEVEL_NS
