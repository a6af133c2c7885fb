// Building the level-0 FFT transform records: the head with the flag's scale, then the tables the
// record's order needs.
#include "core/DspLevel.h"

#include "core/ZeroBytes.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftMedium.h"
#include "fft/FftRecordLevel0Access.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Records without medium tables keep their split table on the first line after the head's.
constexpr int kSplitTableOffset = 192;

// Zeroes the head at the memory's first boundary and writes identifier, order, hint and the
// flag's scale. A flag outside 1, 2, 4 and 8 leaves identifier 0, so no transform takes the record.
DspFftLevel0Record* startRecord(uint8_t* specMemory, int32_t id, int32_t order, int32_t flag,
                                int32_t hint)
{
    auto* record = reinterpret_cast<DspFftLevel0Record*>(alignUp64(specMemory));
    DSP_LEVEL_FN(DspZeroBytes)(record, sizeof(DspFftLevel0Record));
    DspFftSpecHeader& head = record->header;
    head.orderOrLength = order;
    head.hint = hint;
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
    if (isValidFftFlag(flag) && order >= firstLargeOrder) return DspErrFftOrder;
    return DspOk;
}

DspStatus publish(DspFftSpec** ppSpec, DspFftLevel0Record* record)
{
    *ppSpec = reinterpret_cast<DspFftSpec*>(record);
    return DspOk;
}

// The quarter-wave sine table every other table is copied from: the stored one of sine order 10
// up to order 10, above that one of the transform's own order, built in the initialisation
// buffer (null when that buffer is missing).
struct SineTable
{
    const float* table;
    int32_t order;
};

SineTable sineTableFor(int32_t order, uint8_t* initBuffer)
{
    if (order <= kFftStoredSineOrder) return {DspFftSineTable1024, kFftStoredSineOrder};
    if (!initBuffer) return {nullptr, order};
    auto* table = reinterpret_cast<float*>(alignUp64(initBuffer));
    DSP_LEVEL_FN(DspFftMakeSineTable)(order, table);
    return {table, order};
}

// The bit-reverse table right behind the head and the radix twiddles after it, for the medium
// transform of order n; returns the boundary after the twiddles.
uint8_t* buildMediumTables(DspFftLevel0Record* record, int32_t n, const SineTable& sine)
{
    void* bitReverse = reinterpret_cast<uint8_t*>(record) + sizeof(DspFftLevel0Record);
    void* twiddles = DSP_LEVEL_FN(DspFftMakeBitReverseTable)(n, bitReverse);
    record->bitReverse = static_cast<const int32_t*>(bitReverse);
    record->twiddles = static_cast<const float*>(twiddles);
    record->header.workSize = static_cast<int32_t>(int64_t{8} << n);
    return static_cast<uint8_t*>(
        DSP_LEVEL_FN(DspFftMakeRadixTwiddles)(n, sine.table, sine.order, twiddles));
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftInitComplex)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                          int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    const DspStatus status =
        checkInit(ppSpec, order, flag, specMemory, kFftMaxComplexOrder, kFftLargeMinOrder);
    if (status != DspOk) return status;
    DspFftLevel0Record* record = startRecord(specMemory, kFftSpecComplexId, order, flag, hint);
    if (record->header.id == 0) return DspErrFftFlag;
    if (order <= kFftMaxKernelOrder) return publish(ppSpec, record);

    const SineTable sine = sineTableFor(order, initBuffer);
    if (!sine.table) return DspErrNullPointer;
    buildMediumTables(record, order, sine);
    return publish(ppSpec, record);
}

DspStatus DSP_LEVEL_FN(DspFftInitReal)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                       int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    const DspStatus status =
        checkInit(ppSpec, order, flag, specMemory, kFftMaxRealOrder, kFftLargeMinOrder + 1);
    if (status != DspOk) return status;
    DspFftLevel0Record* record = startRecord(specMemory, kFftSpecRealId, order, flag, hint);
    if (record->header.id == 0) return DspErrFftFlag;
    if (order <= kFftMaxRealKernelOrder) return publish(ppSpec, record);

    // The sine table of the full real length: the split and merge twiddles need its resolution.
    const SineTable sine = sineTableFor(order, initBuffer);
    if (!sine.table) return DspErrNullPointer;
    // Orders 5 and 6 run their half-length transform in a straight-line kernel, without tables.
    uint8_t* split = order <= kFftMaxKernelOrder + 1
                         ? reinterpret_cast<uint8_t*>(record) + kSplitTableOffset
                         : buildMediumTables(record, order - 1, sine);
    void* merge = DSP_LEVEL_FN(DspFftMakeRealHalfTwiddles)(order, sine.table, sine.order, split);
    DSP_LEVEL_FN(DspFftMakeRealTwiddles)(order, sine.table, sine.order, merge);
    record->splitTable = reinterpret_cast<const float*>(split);
    record->mergeTable = static_cast<const float*>(merge);
    return publish(ppSpec, record);
}
} // namespace dsp::DSP_LEVEL_NS
