// Building the level-0 FFT spec records: the head with the flag's scale, then the tables the
// record's order needs.
#include "core/DspLevel.h"

#if DSP_LEVEL == 0
#include "core/ZeroBytes.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftSpecLevel0Access.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
bool isValidFlag(int32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8;
}

// Zeroes the head at the memory's first boundary and writes identifier, order, hint and the
// flag's scale. A flag outside 1, 2, 4 and 8 leaves identifier 0, so no transform takes the record.
DspFftSpecLevel0* startRecord(uint8_t* specMemory, int32_t id, int32_t order, int32_t flag,
                              int32_t hint)
{
    auto* record = reinterpret_cast<DspFftSpecLevel0*>(alignUp64(specMemory));
    DSP_LEVEL_FN(DspZeroBytes)(record, sizeof(DspFftSpecLevel0));
    DspFftSpecHeader& head = record->header;
    head.orderOrLength = order;
    head.hint = hint;
    record->reserved0 = 0;
    const int64_t points = int64_t{1} << order;
    switch (flag)
    {
    case 1:
    case 2:
        head.forwardScaled = flag == 1;
        head.inverseScaled = flag == 2;
        head.scale = 1.0f / static_cast<float>(points);
        break;
    case 4:
        head.forwardScaled = head.inverseScaled = 1;
        head.scale = static_cast<float>(1.0 / DSP_LEVEL_FN(DspSqrt)(static_cast<double>(points)));
        break;
    case 8:
        break;
    default:
        head.id = 0;
        return record;
    }
    head.id = id;
    return record;
}

// The checks of both initialisations, in their order; nothing is written before they pass.
DspStatus checkInit(DspFftSpec** ppSpec, int32_t order, int32_t flag, const uint8_t* specMemory,
                    uint32_t maxOrder, int32_t firstLargeOrder)
{
    if (!ppSpec) return DspErrNullPointer;
    if (static_cast<uint32_t>(order) > maxOrder) return DspErrFftOrder;
    if (!specMemory) return DspErrNullPointer;
    // The large-order plan is not built at this level yet: no record of those orders exists, so
    // a caller with a fallback takes it.
    if (isValidFlag(flag) && order >= firstLargeOrder) return DspErrFftOrder;
    return DspOk;
}

DspStatus publish(DspFftSpec** ppSpec, DspFftSpecLevel0* record)
{
    *ppSpec = reinterpret_cast<DspFftSpec*>(record);
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftInitComplex)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                          int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    const DspStatus status =
        checkInit(ppSpec, order, flag, specMemory, kFftMaxComplexOrder, kFftLargeMinOrder);
    if (status != DspOk) return status;
    DspFftSpecLevel0* record = startRecord(specMemory, kFftSpecComplexId, order, flag, hint);
    if (record->header.id == 0) return DspErrFftFlag;
    if (order <= kFftMaxKernelOrder) return publish(ppSpec, record);
    (void)initBuffer;
    return DspErrFftOrder;
}

DspStatus DSP_LEVEL_FN(DspFftInitReal)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                       int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    const DspStatus status =
        checkInit(ppSpec, order, flag, specMemory, kFftMaxRealOrder, kFftLargeMinOrder + 1);
    if (status != DspOk) return status;
    DspFftSpecLevel0* record = startRecord(specMemory, kFftSpecRealId, order, flag, hint);
    if (record->header.id == 0) return DspErrFftFlag;
    if (order <= kFftMaxRealKernelOrder) return publish(ppSpec, record);
    (void)initBuffer;
    return DspErrFftOrder;
}
} // namespace dsp::DSP_LEVEL_NS
#endif
