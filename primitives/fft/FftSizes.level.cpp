// Byte counts of the level-0 FFT transform records: the complex and real size queries and the sizes
// of the large-order plan.
#include "core/DspLevel.h"

#include <algorithm>

#include "fft/FftLargeOrderSplit.h"
#include "fft/FftRecordLevel0Access.h"
#include "fft/FftRecordWalk.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Every caller block is used from its first 64-byte boundary: this much slack pays for that.
constexpr int32_t kAlignSlack = 64;
// The head alone, and the head raised to whole lines when tables follow it.
constexpr int64_t kHeadBytes = sizeof(DspFftLevel0Record);
constexpr int64_t kHeadLineBytes = 192;

constexpr int64_t roundDown64(int64_t bytes)
{
    return bytes & ~int64_t{63};
}

// The bit-reverse table after the 144-byte head and the radix twiddles of a complex transform of
// order n, 6 to 17, with the alignment of each (the head step counts the head and its margin).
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

// One split or merge table of a real transform; above order 20 the blocked form, far smaller
// than 2N.
constexpr int64_t realTableBytes(int32_t order)
{
    return order <= 20 ? roundDown64((int64_t{2} << order) + 63)
                       : roundDown64((int64_t{8} << (order - 12)) + 8255);
}

// The checks both queries make, in their order; the last order of the kind's routes comes last.
DspStatus checkQuery(int32_t order, int32_t flag, const int32_t* specBytes,
                     const int32_t* initBytes, const int32_t* workBytes, FftKind kind)
{
    if (static_cast<uint32_t>(order) > 30) return DspErrFftOrder; // beyond any kind, first
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (!isValidFftFlag(flag)) return DspErrFftFlag;
    if (!fftRoute(kind, order)) return DspErrFftOrder;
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

namespace
{
// The counts of the tables of the complex transform of order n that runs along `core`: the
// medium transform's bit-reverse table and radix twiddles with its work, or the large-order plan.
void writeCoreCounts(FftCore core, int32_t n, int32_t* specBytes, int32_t* initBytes,
                     int32_t* workBytes)
{
    if (core == FftCore::LargeOrder)
        DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(n, specBytes, initBytes, workBytes);
    else
        writeCounts(mediumTableBytes(n), 0, roundDown64((int64_t{8} << n) + 63), specBytes,
                    initBytes, workBytes);
}
} // namespace

void DSP_LEVEL_FN(DspFftGetSizeRealHalf)(int32_t m, int32_t* specBytes, int32_t* initBytes,
                                         int32_t* workBytes)
{
    const FftRoute* route = fftRoute(FftKind::Complex, m);
    writeCoreCounts(route && route->core == FftCore::LargeOrder ? FftCore::LargeOrder
                                                                : FftCore::Medium,
                    m, specBytes, initBytes, workBytes);
}

namespace
{
// The record walk that counts: each block adds the bytes it is given, which cover what the
// initialisation's walk builds there.
class RecordCounter
{
public:
    DspStatus head(bool headOnly)
    {
        spec_ += kAlignSlack + (headOnly ? kHeadBytes : kHeadLineBytes);
        return DspOk;
    }
    DspStatus sineTable(int32_t order)
    {
        if (order > kFftStoredSineOrder) init_ += sineTableBytes(order);
        return DspOk;
    }
    DspStatus coreTables(FftCore core, int32_t n)
    {
        int32_t spec, init, work;
        writeCoreCounts(core, n, &spec, &init, &work);
        spec_ += spec;
        init_ += init;
        coreWork_ = work;
        return DspOk;
    }
    DspStatus realTables(int32_t order)
    {
        spec_ += 2 * realTableBytes(order);
        return DspOk;
    }
    // The work of the complex transform, with the alignment margin when there is any.
    void write(int32_t* specBytes, int32_t* initBytes, int32_t* workBytes) const
    {
        writeCounts(spec_, init_, coreWork_ > 0 ? coreWork_ + kAlignSlack : 0, specBytes, initBytes,
                    workBytes);
    }

private:
    int64_t spec_ = 0, init_ = 0, coreWork_ = 0;
};

DspStatus getSize(FftKind kind, int32_t order, int32_t flag, int32_t* specBytes, int32_t* initBytes,
                  int32_t* workBytes)
{
    const DspStatus status = checkQuery(order, flag, specBytes, initBytes, workBytes, kind);
    if (status != DspOk) return status;
    RecordCounter counter;
    walkFftRecord(kind, *fftRoute(kind, order), order, counter);
    counter.write(specBytes, initBytes, workBytes);
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftGetSizeComplex)(int32_t order, int32_t flag, int32_t /*hint*/,
                                             int32_t* specBytes, int32_t* initBytes,
                                             int32_t* workBytes)
{
    return getSize(FftKind::Complex, order, flag, specBytes, initBytes, workBytes);
}

DspStatus DSP_LEVEL_FN(DspFftGetSizeReal)(int32_t order, int32_t flag, int32_t /*hint*/,
                                          int32_t* specBytes, int32_t* initBytes,
                                          int32_t* workBytes)
{
    return getSize(FftKind::Real, order, flag, specBytes, initBytes, workBytes);
}
} // namespace dsp::DSP_LEVEL_NS
