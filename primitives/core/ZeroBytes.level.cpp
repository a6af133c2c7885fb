// The checked byte clear: the level's zero kernel up to 32768 bytes, the bulk zero above.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/ZeroBytes.h"

namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspZeroBytes)(void* p, int32_t n)
{
    if (!p) return DspErrNullPointer;
    if (n <= 0) return DspErrSize;
#if DSP_LEVEL >= 1
    if (n > 0x8000)
    {
        DSP_LEVEL_FN(DspZeroBytesBulk)(p, n);
        return DspOk;
    }
#endif
    DSP_LEVEL_FN(DspZeroBytesKernel)(p, n);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspZeroBytes);
