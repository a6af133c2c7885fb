// The descriptor operations that are the same at every code level: they only move integers
// between the descriptor and the caller.
#include "dft/DftDescriptor.h"

namespace dsp
{
namespace
{
DspDftBatch& batchOf(DspDftDescriptor* d)
{
    return *static_cast<DspDftBatch*>(d->batch.items);
}
const DspDftBatch& batchOf(const DspDftDescriptor* d)
{
    return *static_cast<const DspDftBatch*>(d->batch.items);
}
} // namespace

// No operation: the slot is kept so that the table has its fixed shape.
int32_t DspDftReservedSlot(DspDftDescriptor*)
{
    return kDftOk;
}

int32_t DspDftGetInputDistance(const DspDftDescriptor* d, int64_t* value)
{
    *value = batchOf(d).inputDistance;
    return kDftOk;
}

int32_t DspDftGetOutputDistance(const DspDftDescriptor* d, int64_t* value)
{
    *value = batchOf(d).outputDistance;
    return kDftOk;
}

int32_t DspDftGetTransformCount(const DspDftDescriptor* d, int64_t* value)
{
    *value = batchOf(d).transformCount;
    return kDftOk;
}

int32_t DspDftSetInputDistance(DspDftDescriptor* d, int64_t value)
{
    batchOf(d).inputDistance = value;
    return kDftOk;
}

int32_t DspDftSetOutputDistance(DspDftDescriptor* d, int64_t value)
{
    batchOf(d).outputDistance = value;
    return kDftOk;
}

int32_t DspDftGetRank(const DspDftDescriptor* d, int64_t* value)
{
    *value = d->dims.count;
    return kDftOk;
}

void DspDftDetachList(DspDftDimensionList* list)
{
    list->items = nullptr;
}
} // namespace dsp
