// Per-level table of the memory-block routines for the tests.
#include "core/DspLevel.h"

#include "core/MemoryBlock.h"
#include "primitives/memory/MemoryProbe.h"

namespace dsp::sse42
{
// The four per-level tables are declared here so that memoryRoutines, compiled only in the level-0
// build, can reach every level's copy of kMemoryRoutines.
extern const test::MemoryRoutines kMemoryRoutines;
}
namespace dsp::avx2
{
extern const test::MemoryRoutines kMemoryRoutines;
}
namespace dsp::avx512
{
extern const test::MemoryRoutines kMemoryRoutines;
}
namespace dsp::apx
{
extern const test::MemoryRoutines kMemoryRoutines;
}

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL == 0
namespace
{
// Adapts level 0's set32 kernel, which takes the value by address, to the probe's by-value
// signature by passing the address of the local parameter for the length of the call.
void* set32KernelByValue(uint32_t value, void* dst, int32_t count)
{
    return DSP_LEVEL_FN(DspSet32Kernel)(&value, dst, count);
}
} // namespace

// The initialisers are positional and follow the field order of MemoryRoutines; routines level 0
// lacks stay null, so tests skip them there.
const test::MemoryRoutines kMemoryRoutines = {
    DSP_LEVEL_FN(DspCopyBytes),
    DSP_LEVEL_FN(DspCopyDouble),
    DSP_LEVEL_FN(DspZeroDouble),
    DSP_LEVEL_FN(DspCopyBytesKernel),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    DSP_LEVEL_FN(DspZeroBytesKernel),
    nullptr,
    nullptr,
    DSP_LEVEL_FN(DspSet32Large),
    set32KernelByValue,
    nullptr,
};
#else
// Levels 1 to 3 supply every field, in the same positional order.
const test::MemoryRoutines kMemoryRoutines = {
    DSP_LEVEL_FN(DspCopyBytes),       DSP_LEVEL_FN(DspCopyDouble),
    DSP_LEVEL_FN(DspZeroDouble),      DSP_LEVEL_FN(DspCopyBytesKernel),
    DSP_LEVEL_FN(DspCopyBytesLarge),  DSP_LEVEL_FN(DspCopyBytesRep),
    DSP_LEVEL_FN(DspStreamCopy64),    DSP_LEVEL_FN(DspBackwardCopy64),
    DSP_LEVEL_FN(DspZeroBytesKernel), DSP_LEVEL_FN(DspZeroBytesBulk),
    DSP_LEVEL_FN(DspZeroBytesRep),    DSP_LEVEL_FN(DspSet32Large),
    DSP_LEVEL_FN(DspSet32Kernel),     DSP_LEVEL_FN(DspSetBytesKernel),
};
#endif
} // namespace dsp::DSP_LEVEL_NS

#if DSP_LEVEL == 0 // the level switch is compiled once
namespace dsp::test
{
// Level 0 maps to sse42, 1 to avx2 and 2 to avx512; any other value, negative ones included, gets
// apx.
const MemoryRoutines& memoryRoutines(int level)
{
    switch (level)
    {
    case 0:
        return sse42::kMemoryRoutines;
    case 1:
        return avx2::kMemoryRoutines;
    case 2:
        return avx512::kMemoryRoutines;
    default:
        return apx::kMemoryRoutines;
    }
}
} // namespace dsp::test
#endif
