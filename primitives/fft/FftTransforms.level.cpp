// The level-0 FFT transforms, each along its order's route (fft/FftRoutes.h): straight-line
// kernels for the smallest orders, the medium transform above them and the large-order transform
// from order 18 (fft/FftLargeOrder.h); a real transform of order 5 and above runs the complex
// transform of half its length with a split pass after it (forward) or a merge pass before it
// (inverse).
#include "core/DspLevel.h"

#include "core/simd/Simd.h"
#include "fft/FftKernelTables.h"
#include "fft/FftLargeOrder.h"
#include "fft/FftMedium.h"
#include "fft/FftRecordLevel0Access.h"
#include "fft/FftRoutes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr int kForward = -1;
constexpr int kInverse = 1;
// Rows of the complex kernel tables: scaled, then not.
constexpr int kScaledRow = 0;
constexpr int kUnscaledRow = 1;
// Rows of the real kernel tables: real kernels scaled and not, then the complex ones.
constexpr int kRealScaledRow = 0;
constexpr int kRealRow = 1;
constexpr int kComplexScaledRow = 2;
constexpr int kComplexRow = 3;

// The record when it is of the expected kind; else null, with the refusal in status:
// a null record first, then a wrong identifier.
const DspFftLevel0Record* checkRecord(const DspFftSpec* spec, int32_t id, DspStatus& status)
{
    const DspFftLevel0Record* record = level0Record(spec);
    status = !record ? DspErrNullPointer : record->header.id != id ? DspErrBadContext : DspOk;
    return status == DspOk ? record : nullptr;
}

// The last check, after the buffers': a work buffer when the record needs one.
DspStatus checkWork(const DspFftLevel0Record& record, const uint8_t* work)
{
    return record.header.workSize > 0 && !work ? DspErrNullPointer : DspOk;
}

template <int kSigma> bool scaledIn(const DspFftSpecHeader& head)
{
    return (kSigma == kForward ? head.forwardScaled : head.inverseScaled) != 0;
}

// The work buffer from its first boundary on, or none when the record needs none.
float* alignedWork(const DspFftLevel0Record& record, uint8_t* work)
{
    return record.header.workSize > 0 ? reinterpret_cast<float*>(alignUp(work)) : nullptr;
}

// The medium transform of 2^order complex values from src to dst (possibly the same), times the
// scale when the direction applies one: the scaled twin multiplies each value as it writes it,
// which gives the bits of a multiplication after the transform (the scale of a record is finite,
// nonzero and not 1 at these orders).
template <int kSigma>
void mediumTransform(const DspFftLevel0Record& record, int32_t order, const float* src, float* dst,
                     uint8_t* work)
{
    const int64_t n = int64_t{1} << order;
    float* buffer = alignedWork(record, work);
    if (scaledIn<kSigma>(record.header))
    {
        const auto transform = kSigma == kForward ? DSP_LEVEL_FN(DspFftForwardMediumScaled)
                                                  : DSP_LEVEL_FN(DspFftInverseMediumScaled);
        transform(src, dst, n, record.twiddles, record.bitReverse, buffer, record.header.scale);
    }
    else
    {
        const auto transform = kSigma == kForward ? DSP_LEVEL_FN(DspFftForwardMedium)
                                                  : DSP_LEVEL_FN(DspFftInverseMedium);
        transform(src, dst, n, record.twiddles, record.bitReverse, buffer);
    }
}

// The transform of 2^order complex values along the medium or the large-order core; both apply the
// direction's scale themselves (the large one to each leaf row while it is in cache).
template <int kSigma>
void powerOfTwoTransform(const DspFftLevel0Record& record, FftCore core, int32_t order,
                         const float* src, float* dst, uint8_t* work)
{
    if (core == FftCore::Medium) return mediumTransform<kSigma>(record, order, src, dst, work);
    const auto transform = kSigma == kForward ? DSP_LEVEL_FN(DspFftForwardLargeOrder)
                                              : DSP_LEVEL_FN(DspFftInverseLargeOrder);
    transform(&record, src, dst, order, alignedWork(record, work));
}

template <int kSigma>
DspStatus complexTransform(const float* src, float* dst, const DspFftSpec* spec, uint8_t* work)
{
    DspStatus status;
    const DspFftLevel0Record* record = checkRecord(spec, kFftSpecComplexId, status);
    if (!record) return status;
    if (!src || !dst) return DspErrNullPointer;
    if ((status = checkWork(*record, work)) != DspOk) return status;

    const DspFftSpecHeader& head = record->header;
    const int32_t order = head.orderOrLength;
    // Only a record that was never initialised (or was overwritten) has an order without a route.
    const FftRoute* route = fftRoute(FftKind::Complex, order);
    if (!route) return DspErrFftOrder;
    if (route->core == FftCore::Medium || route->core == FftCore::LargeOrder)
    {
        powerOfTwoTransform<kSigma>(*record, route->core, order, src, dst, work);
        return DspOk;
    }
    const auto& kernels =
        kSigma == kForward ? DspFftPow2FwdKernels_Sse42 : DspFftPow2InvKernels_Sse42;
    kernels[scaledIn<kSigma>(head) ? kScaledRow : kUnscaledRow][order](src, dst, head.scale);
    return DspOk;
}

// A real transform's buffer needs no alignment, not even a float's: its single floats are moved
// as bytes.
using simd::loadElement;
using simd::storeElement;

// The real kernels and the split pass leave X[N/2] in float 1 (the paired layout); the record's
// layout keeps it in float N, with zero imaginary parts at floats 1 and N + 1.
void pairedToConjSym(float* data, int32_t order)
{
    const int32_t n = 1 << order;
    if (order > 0)
    {
        storeElement(data + n, loadElement(data + 1));
        storeElement(data + n + 1, 0.0f);
    }
    storeElement(data + 1, 0.0f);
}

template <int kSigma> DspStatus realTransform(float* data, const DspFftSpec* spec, uint8_t* work)
{
    DspStatus status;
    const DspFftLevel0Record* record = checkRecord(spec, kFftSpecRealId, status);
    if (!record) return status;
    if (!data) return DspErrNullPointer;
    if ((status = checkWork(*record, work)) != DspOk) return status;

    const DspFftSpecHeader& head = record->header;
    const int32_t order = head.orderOrLength;
    const FftRoute* route = fftRoute(FftKind::Real, order);
    if (!route) return DspErrFftOrder;
    const bool scaled = scaledIn<kSigma>(head);
    const auto& kernels =
        kSigma == kForward ? DspFftRealFwdKernels_Sse42 : DspFftRealInvKernels_Sse42;
    const int32_t n = 1 << order;
    if (route->core == FftCore::RealKernel)
    {
        if (kSigma == kInverse && order > 0) storeElement(data + 1, loadElement(data + n));
        kernels[scaled ? kRealScaledRow : kRealRow][order](data, data, head.scale);
        if (kSigma == kForward) pairedToConjSym(data, order);
        return DspOk;
    }

    // The N floats read as N/2 complex values, transformed by the complex transform of half the
    // length, which also applies the scale.
    const auto halfTransform = [&]
    {
        if (route->core == FftCore::Kernel)
            kernels[scaled ? kComplexScaledRow : kComplexRow][order - 1](data, data, head.scale);
        else
            powerOfTwoTransform<kSigma>(*record, route->core, order - 1, data, data, work);
    };
    const int64_t m = n / 2;
    if (kSigma == kForward)
    {
        halfTransform();
        // X[0] and X[N/2] from Z[0], then the other bins from the pairs (Z[k], Z[M - k]).
        const float a = loadElement(data), b = loadElement(data + 1);
        storeElement(data, a + b);
        storeElement(data + 1, a - b);
        DSP_LEVEL_FN(DspFftRealForwardSplit)(data, m, record->splitTable);
        pairedToConjSym(data, order);
    }
    else
    {
        // Z[0] from X[0] and X[N/2]; the imaginary parts in floats 1 and N + 1 are never read.
        const float r0 = loadElement(data), rN = loadElement(data + n);
        storeElement(data, rN + r0);
        storeElement(data + 1, r0 - rN);
        DSP_LEVEL_FN(DspFftRealInverseMerge)(data, data, m, record->mergeTable);
        halfTransform();
    }
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftForwardComplex)(const float* src, float* dst, const DspFftSpec* spec,
                                             uint8_t* work)
{
    return complexTransform<kForward>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftInverseComplex)(const float* src, float* dst, const DspFftSpec* spec,
                                             uint8_t* work)
{
    return complexTransform<kInverse>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftForwardRealConjSymInPlace)(float* srcDst, const DspFftSpec* spec,
                                                        uint8_t* work)
{
    return realTransform<kForward>(srcDst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftInverseRealConjSymInPlace)(float* srcDst, const DspFftSpec* spec,
                                                        uint8_t* work)
{
    return realTransform<kInverse>(srcDst, spec, work);
}
} // namespace dsp::DSP_LEVEL_NS
