// This level's tables of straight-line real kernels (levels 1 to 3), filled at compile time: the
// real orders and lengths from their templates, the complex rows from the complex kernels that the
// level's other tables hold. Built at levels 1 to 3 only: level 0 has its own real tables.
#include "core/DspLevel.h"

#include <utility>

#include "core/DspLevelWarnings.h"
#include "fft/DftLengthKernels.h"
#include "fft/DftRealLengthKernels.h"
#include "fft/FftPow2Kernels.h"
#include "fft/FftRealKernelTables.h"
#include "fft/FftRealKernels.h"
#include "fft/FftRealOrder5.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fftkernels::Kind;

// The real kernel of 2^kOrder floats: orders 0 and 1 the routines of no level, 2 to 4 the vector
// kernels of the real plan, 5 the complex kernel of 16 values with the split or merge.
template <int kOrder, int kSigma, bool kScaled> constexpr DspFftKernel realOrderKernel()
{
    if constexpr (kOrder == 0)
        return kScaled ? &DspFftRealOrder0Scaled : &DspFftRealOrder0;
    else if constexpr (kOrder == 1)
        return kScaled ? &DspFftRealOrder1Scaled : &DspFftRealOrder1;
    else if constexpr (kOrder <= 4)
        return &fft::realVectorKernel<kOrder, kSigma, kScaled>;
    else
        return &fft::realHalfComplexKernel<kSigma, kScaled, (DSP_LEVEL >= 2)>;
}

// The real kernel of n floats.
template <int n, int kSigma, bool kScaled> constexpr DspFftKernel realLengthKernel()
{
    if constexpr (fftkernels::isPowerOfTwo(n))
        return realOrderKernel<fftkernels::log2Of(n), kSigma, kScaled>();
    else
        return &fft::realLengthLanesKernel<n, kSigma, kScaled>;
}

// The complex kernels of 2^kOrder values and of n values (null where the level has none).
template <int kOrder, int kSigma, bool kScaled> constexpr DspFftKernel complexOrderKernel()
{
    if constexpr (!fftkernels::hasEntry(Kind::ComplexPow2, DSP_LEVEL, kOrder))
        return nullptr;
    else
        return fft::pow2Entry<kOrder, fftkernels::sigmaOf(Kind::ComplexPow2, kOrder, kSigma),
                              kScaled>();
}
template <int n, int kSigma> constexpr DspFftKernel complexLengthKernel()
{
    constexpr int sigma = fftkernels::sigmaOf(Kind::ComplexLength, n - 1, kSigma);
    if constexpr (fftkernels::isPowerOfTwo(n))
        return fft::pow2Entry<fftkernels::log2Of(n), sigma, false>();
    else
        return &fft::lengthPairsKernel<n, sigma, false>;
}

template <int kSigma, std::size_t... I>
constexpr DspFftRealKernels orderRecord(std::index_sequence<I...>)
{
    return {{realOrderKernel<static_cast<int>(I), kSigma, true>()...},
            {realOrderKernel<static_cast<int>(I), kSigma, false>()...},
            {complexOrderKernel<static_cast<int>(I), kSigma, true>()...,
             complexOrderKernel<6, kSigma, true>(), complexOrderKernel<7, kSigma, true>()},
            {complexOrderKernel<static_cast<int>(I), kSigma, false>()...,
             complexOrderKernel<6, kSigma, false>(), complexOrderKernel<7, kSigma, false>()}};
}
template <int kSigma, std::size_t... I>
constexpr DspDftRealLengthKernels lengthGroup(std::index_sequence<I...>)
{
    return {{realLengthKernel<static_cast<int>(I) + 1, kSigma, true>()...},
            {realLengthKernel<static_cast<int>(I) + 1, kSigma, false>()...},
            {complexLengthKernel<static_cast<int>(I) + 1, kSigma>()...}};
}

constexpr DspFftRealKernels kInverseRecord = orderRecord<1>(std::make_index_sequence<6>());
constexpr DspFftRealKernels kForwardRecord = orderRecord<-1>(std::make_index_sequence<6>());
constexpr DspDftRealLengthKernels kInverseGroup = lengthGroup<1>(std::make_index_sequence<16>());
constexpr DspDftRealLengthKernels kForwardGroup = lengthGroup<-1>(std::make_index_sequence<16>());
static_assert(fftkernels::kRealRecordSigma[0] == 1 && fftkernels::kRealRecordSigma[1] == -1,
              "records alternate inverse, forward");
} // namespace

// Inverse and forward of the paired, packed and conjugate-symmetric entries.
const DspFftRealKernels DSP_LEVEL_FN(DspFftRealOrderKernelTable)[fftkernels::kRealRecords] = {
    kInverseRecord, kForwardRecord, kInverseRecord, kForwardRecord, kInverseRecord, kForwardRecord};
const DspDftRealLengthKernels DSP_LEVEL_FN(DspDftRealSmallKernelTable)[fftkernels::kRealRecords] = {
    kInverseGroup, kForwardGroup, kInverseGroup, kForwardGroup, kInverseGroup, kForwardGroup};
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
