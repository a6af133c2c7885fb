// Byte counts of the level-0 FFT transform records: the complex and real size queries and the sizes
// of the large-order plan.
#include "core/DspLevel.h"

#include <algorithm>

#include "fft/FftLargeOrderSplit.h"
#include "fft/FftRecordLevel0Access.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Every caller block is used from its first 64-byte boundary: this much slack pays for that.
constexpr int32_t kAlignSlack = 64;
// Record of the orders whose transforms need no table: the head, its alignment and a spare line.
constexpr int32_t kHeaderOnlyBytes = 208;

constexpr int64_t roundDown64(int64_t bytes)
{
    return bytes & ~int64_t{63};
}

// The bit-reverse table after the 144-byte head and the radix twiddles of a complex transform of
// order n, 6 to 17, with the alignment of each (the 256 that the queries add covers the head).
constexpr int64_t mediumTableBytes(int32_t n)
{
    const int64_t points = int64_t{1} << n;
    return roundDown64(8 * points + 71) + roundDown64(points + 67);
}

// The quarter-wave sine table of the transform's own order, built in the initialisation buffer
// from order 11 on, with its alignment margin.
constexpr int64_t sineTableBytes(int32_t order)
{
    return roundDown64((int64_t{1} << order) + 67) + kAlignSlack;
}

// The checks both queries make, in their order; the order limit of the kind comes last.
DspStatus checkQuery(int32_t order, int32_t flag, const int32_t* specBytes,
                     const int32_t* initBytes, const int32_t* workBytes, uint32_t maxOrder)
{
    if (static_cast<uint32_t>(order) > 30) return DspErrFftOrder; // beyond any kind, first
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (!isValidFftFlag(flag)) return DspErrFftFlag;
    if (static_cast<uint32_t>(order) > maxOrder) return DspErrFftOrder;
    return DspOk;
}

void writeCounts(int64_t spec, int64_t init, int64_t work, int32_t* specBytes, int32_t* initBytes,
                 int32_t* workBytes)
{
    *specBytes = static_cast<int32_t>(spec);
    *initBytes = static_cast<int32_t>(init);
    *workBytes = static_cast<int32_t>(work);
}
} // namespace

void DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)(int32_t order, int32_t* specBytes,
                                                int32_t* initBytes, int32_t* workBytes)
{
    const FftLargeOrderSplit split = fftLargeOrderSplit(order);
    const int32_t inner = order - split.split;
    int64_t spec, work;
    if (inner >= kFftLargeSplitAgainOrder)
    {
        int32_t innerSpec, innerInit, innerWork;
        DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)(inner, &innerSpec, &innerInit, &innerWork);
        spec = innerSpec;
        work = innerWork;
    }
    else
    {
        // The leaf's radix twiddles with their alignment; its rows are transformed in place.
        spec = (int64_t{8} << inner) + kAlignSlack;
        work = int64_t{8} << inner;
    }
    spec += int64_t{4} << order; // this level's combination twiddles
    work = std::max(work, int64_t{8} << split.block);
    writeCounts(spec, 0, work, specBytes, initBytes, workBytes);
}

void DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(int32_t order, int32_t* specBytes, int32_t* initBytes,
                                            int32_t* workBytes)
{
    int32_t stepSpec, stepInit, stepWork;
    DSP_LEVEL_FN(DspFftGetLargeOrderSizesStep)(order, &stepSpec, &stepInit, &stepWork);
    int64_t spec = stepSpec, work = stepWork;
    if (order == kFftLargeMinOrder)
        spec += (int64_t{1} << order) + kAlignSlack; // the ordinary bit-reverse table
    else
    {
        spec += (int64_t{1} << (order - 10)) + 4160; // the block bit-reverse table
        work = std::max<int64_t>(work, 65536);
    }
    writeCounts(spec, 0, work, specBytes, initBytes, workBytes);
}

void DSP_LEVEL_FN(DspFftGetSizeRealHalf)(int32_t m, int32_t* specBytes, int32_t* initBytes,
                                         int32_t* workBytes)
{
    if (m > kFftMaxMediumOrder)
    {
        DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(m, specBytes, initBytes, workBytes);
        return;
    }
    writeCounts(mediumTableBytes(m), 0, roundDown64((int64_t{8} << m) + 63), specBytes, initBytes,
                workBytes);
}

DspStatus DSP_LEVEL_FN(DspFftGetSizeComplex)(int32_t order, int32_t flag, int32_t /*hint*/,
                                             int32_t* specBytes, int32_t* initBytes,
                                             int32_t* workBytes)
{
    const DspStatus status =
        checkQuery(order, flag, specBytes, initBytes, workBytes, kFftMaxComplexOrder);
    if (status != DspOk) return status;

    if (order <= kFftMaxKernelOrder)
        writeCounts(kHeaderOnlyBytes, 0, 0, specBytes, initBytes, workBytes);
    else if (order <= kFftMaxMediumOrder)
        writeCounts(mediumTableBytes(order) + 256,
                    order > kFftStoredSineOrder ? sineTableBytes(order) : 0,
                    (int64_t{8} << order) + kAlignSlack, specBytes, initBytes, workBytes);
    else
    {
        int32_t spec, init, work;
        DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(order, &spec, &init, &work);
        writeCounts(int64_t{spec} + 256, sineTableBytes(order), int64_t{work} + kAlignSlack,
                    specBytes, initBytes, workBytes);
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftGetSizeReal)(int32_t order, int32_t flag, int32_t /*hint*/,
                                          int32_t* specBytes, int32_t* initBytes,
                                          int32_t* workBytes)
{
    const DspStatus status =
        checkQuery(order, flag, specBytes, initBytes, workBytes, kFftMaxRealOrder);
    if (status != DspOk) return status;

    if (order <= kFftMaxRealKernelOrder)
    {
        writeCounts(kHeaderOnlyBytes, 0, 0, specBytes, initBytes, workBytes);
        return DspOk;
    }
    // The half-length complex transform; orders 5 and 6 run it in a straight-line kernel.
    int32_t halfSpec = 0, halfInit = 0, halfWork = 0;
    if (order > kFftMaxKernelOrder + 1)
        DSP_LEVEL_FN(DspFftGetSizeRealHalf)(order - 1, &halfSpec, &halfInit, &halfWork);
    // One split or merge table; above order 20 the blocked form, far smaller than 2N.
    const int64_t realTable = order <= 20 ? roundDown64((int64_t{2} << order) + 63)
                                          : roundDown64((int64_t{8} << (order - 12)) + 8255);
    writeCounts(int64_t{halfSpec} + 2 * realTable + 256,
                order > kFftStoredSineOrder ? int64_t{halfInit} + sineTableBytes(order) : 0,
                halfWork > 0 ? int64_t{halfWork} + kAlignSlack : 0, specBytes, initBytes,
                workBytes);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
