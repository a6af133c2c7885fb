// Building the level-0 FFT transform records: the head with the flag's scale, then the tables of
// the order's route (fft/FftRoutes.h), by the walk the size queries count (fft/FftRecordWalk.h).
#include "core/DspLevel.h"

#include "core/ZeroBytes.h"
#include "fft/FftLargeOrder.h"
#include "fft/FftMedium.h"
#include "fft/FftRecordLevel0Access.h"
#include "fft/FftRecordWalk.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Zeroes the head at the memory's first boundary and writes identifier, order, hint and the
// flag's scale. A flag outside 1, 2, 4 and 8 leaves identifier 0, so no transform takes the record.
DspFftLevel0Record* startRecord(uint8_t* specMemory, int32_t id, int32_t order, int32_t flag,
                                int32_t hint)
{
    auto* record = reinterpret_cast<DspFftLevel0Record*>(alignUp(specMemory));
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
DspStatus checkInit(DspFftSpec** ppSpec, const FftRoute* route, const uint8_t* specMemory)
{
    if (!ppSpec) return DspErrNullPointer;
    if (!route) return DspErrFftOrder;
    if (!specMemory) return DspErrNullPointer;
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
    auto* table = reinterpret_cast<float*>(alignUp(initBuffer));
    DSP_LEVEL_FN(DspFftMakeSineTable)(order, table);
    return {table, order};
}

// The bit-reverse table at `at` and the radix twiddles from the boundary after it, for the medium
// transform of order n; returns the boundary after the twiddles.
uint8_t* buildMediumTables(DspFftLevel0Record* record, uint8_t* at, int32_t n,
                           const SineTable& sine)
{
    void* bitReverse = at;
    void* twiddles = DSP_LEVEL_FN(DspFftMakeBitReverseTable)(n, bitReverse);
    record->bitReverse = static_cast<const int32_t*>(bitReverse);
    record->twiddles = static_cast<const float*>(twiddles);
    record->header.workSize = static_cast<int32_t>(int64_t{8} << n);
    return static_cast<uint8_t*>(
        DSP_LEVEL_FN(DspFftMakeRadixTwiddles)(n, sine.table, sine.order, twiddles));
}

// The record walk that builds: the head at the memory's first boundary, then each table where
// the one before it ends (the first one right behind the head, the real tables from a boundary).
class RecordBuilder
{
public:
    RecordBuilder(uint8_t* specMemory, uint8_t* initBuffer, int32_t id, int32_t order, int32_t flag,
                  int32_t hint)
        : specMemory_(specMemory), initBuffer_(initBuffer), id_(id), order_(order), flag_(flag),
          hint_(hint)
    {
    }

    DspStatus head(bool /*headOnly*/)
    {
        record_ = startRecord(specMemory_, id_, order_, flag_, hint_);
        if (record_->header.id == 0) return DspErrFftFlag;
        end_ = reinterpret_cast<uint8_t*>(record_) + sizeof(DspFftLevel0Record);
        return DspOk;
    }
    DspStatus sineTable(int32_t order)
    {
        sine_ = sineTableFor(order, initBuffer_);
        return sine_.table ? DspOk : DspErrNullPointer;
    }
    DspStatus coreTables(FftCore core, int32_t n)
    {
        if (core == FftCore::LargeOrder)
            end_ = static_cast<uint8_t*>(
                DSP_LEVEL_FN(DspFftInitLargeOrder)(record_, n, sine_.table, sine_.order, end_));
        else
            end_ = buildMediumTables(record_, end_, n, sine_);
        return DspOk;
    }
    DspStatus realTables(int32_t order)
    {
        // The sine table is of the full real length: the twiddles need its resolution.
        void* split = alignUp(end_);
        void* merge =
            DSP_LEVEL_FN(DspFftMakeRealHalfTwiddles)(order, sine_.table, sine_.order, split);
        DSP_LEVEL_FN(DspFftMakeRealTwiddles)(order, sine_.table, sine_.order, merge);
        record_->splitTable = static_cast<const float*>(split);
        record_->mergeTable = static_cast<const float*>(merge);
        return DspOk;
    }
    DspFftLevel0Record* record() const { return record_; }

private:
    uint8_t* specMemory_;
    uint8_t* initBuffer_;
    int32_t id_, order_, flag_, hint_;
    DspFftLevel0Record* record_ = nullptr;
    uint8_t* end_ = nullptr; // where the next table may start
    SineTable sine_{nullptr, 0};
};

DspStatus init(FftKind kind, DspFftSpec** ppSpec, int32_t order, int32_t flag, int32_t hint,
               uint8_t* specMemory, uint8_t* initBuffer)
{
    const FftRoute* route = fftRoute(kind, order);
    const DspStatus status = checkInit(ppSpec, route, specMemory);
    if (status != DspOk) return status;
    RecordBuilder builder(specMemory, initBuffer,
                          kind == FftKind::Complex ? kFftSpecComplexId : kFftSpecRealId, order,
                          flag, hint);
    const DspStatus built = walkFftRecord(kind, *route, order, builder);
    return built == DspOk ? publish(ppSpec, builder.record()) : built;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftInitComplex)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                          int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return init(FftKind::Complex, ppSpec, order, flag, hint, specMemory, initBuffer);
}

DspStatus DSP_LEVEL_FN(DspFftInitReal)(DspFftSpec** ppSpec, int32_t order, int32_t flag,
                                       int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return init(FftKind::Real, ppSpec, order, flag, hint, specMemory, initBuffer);
}
} // namespace dsp::DSP_LEVEL_NS
