// The one walk over a level-0 transform record, block by block in layout order, that both the size
// query (a walker that counts each block's bytes) and the initialisation (a walker that builds
// each block in the caller's memory) run, so that the counts and the layout come from the same
// route and the same steps. Per-level header (level 0): include core/DspLevel.h first.
//
// A walker has four steps, each answering a status; the walk stops at the first that is not DspOk:
//   head(headOnly)           the 144-byte head (headOnly: no table follows it)
//   sineTable(order)         the quarter-wave sine table the tables are copied from
//   coreTables(core, n)      the tables of the complex transform of order n that the route runs
//   realTables(order)        the split and merge tables of a real transform
#pragma once

#include "dsp/DspStatus.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftRoutes.h"

namespace dsp::DSP_LEVEL_NS
{
static_assert(fftRoute(FftKind::Complex, kFftLargeMinOrder)->core == FftCore::LargeOrder &&
                  fftRoute(FftKind::Complex, kFftLargeMinOrder - 1)->core != FftCore::LargeOrder &&
                  fftMaxOrder(FftKind::Complex) == kFftLargeMaxOrder,
              "the large-order route covers the orders of the large-order split table");

template <class Walker>
DspStatus walkFftRecord(FftKind kind, const FftRoute& route, int32_t order, Walker& walker)
{
    const FftRecordShape shape = fftRecordShape(kind, route, order);
    DspStatus status = walker.head(shape.headOnly);
    if (status != DspOk || shape.headOnly) return status;
    if ((status = walker.sineTable(order)) != DspOk) return status;
    if (shape.core == FftCore::Medium || shape.core == FftCore::LargeOrder)
        if ((status = walker.coreTables(shape.core, shape.coreOrder)) != DspOk) return status;
    return shape.realTables ? walker.realTables(order) : DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
