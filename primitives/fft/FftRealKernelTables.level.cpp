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
// This level's real kernel families: orders 2 to 4 the vector kernels of the real plan, 5 the
// complex kernel of 16 values with the split or merge; the other lengths one output a lane.
template <int kOrder, int kSigma, bool kScaled>
inline void realOrder(const float* src, float* dst, float scale)
{
    if constexpr (kOrder <= 4)
        fft::realVectorKernel<kOrder, kSigma, kScaled>(src, dst, scale);
    else
        fft::realHalfComplexKernel<kSigma, kScaled, (DSP_LEVEL >= 2)>(src, dst, scale);
}
#define DSP_FFT_DEFINE_REAL_FAMILY(name, body, sigma, scaled)                                      \
    template <int kSize> void DSP_LEVEL_FN(name)(const float* src, float* dst, float scale)        \
    {                                                                                              \
        body<kSize, sigma, scaled>(src, dst, scale);                                               \
    }
DSP_FFT_DEFINE_REAL_FAMILY(DspFftRealSmallInvScaled, realOrder, 1, true)
DSP_FFT_DEFINE_REAL_FAMILY(DspFftRealSmallInv, realOrder, 1, false)
DSP_FFT_DEFINE_REAL_FAMILY(DspFftRealSmallFwdScaled, realOrder, -1, true)
DSP_FFT_DEFINE_REAL_FAMILY(DspFftRealSmallFwd, realOrder, -1, false)
DSP_FFT_DEFINE_REAL_FAMILY(DspDftRealSmallInvScaled, fft::realLengthLanesKernel, 1, true)
DSP_FFT_DEFINE_REAL_FAMILY(DspDftRealSmallInv, fft::realLengthLanesKernel, 1, false)
DSP_FFT_DEFINE_REAL_FAMILY(DspDftRealSmallFwdScaled, fft::realLengthLanesKernel, -1, true)
DSP_FFT_DEFINE_REAL_FAMILY(DspDftRealSmallFwd, fft::realLengthLanesKernel, -1, false)
#undef DSP_FFT_DEFINE_REAL_FAMILY

namespace
{
using fftkernels::Kind;

// The member of level kLevel's family that serves n floats (n > 2) in a direction and scaling.
#define DSP_FFT_REAL_MEMBER(level, suffix)                                                         \
    if constexpr (kLevel == level)                                                                 \
    {                                                                                              \
        namespace at = DSP_FFT_LEVEL_NS(level);                                                    \
        constexpr int order = fftkernels::log2Of(n);                                               \
        if constexpr (fftkernels::isPowerOfTwo(n))                                                 \
            return kSigma > 0 ? (kScaled ? &at::DspFftRealSmallInvScaled##suffix<order>            \
                                         : &at::DspFftRealSmallInv##suffix<order>)                 \
                              : (kScaled ? &at::DspFftRealSmallFwdScaled##suffix<order>            \
                                         : &at::DspFftRealSmallFwd##suffix<order>);                \
        else                                                                                       \
            return kSigma > 0 ? (kScaled ? &at::DspDftRealSmallInvScaled##suffix<n>                \
                                         : &at::DspDftRealSmallInv##suffix<n>)                     \
                              : (kScaled ? &at::DspDftRealSmallFwdScaled##suffix<n>                \
                                         : &at::DspDftRealSmallFwd##suffix<n>);                    \
    }
template <int kLevel, int n, int kSigma, bool kScaled> constexpr DspFftKernel familyMember()
{
    DSP_FFT_REAL_KERNEL_TABLES(DSP_FFT_REAL_MEMBER)
    return nullptr;
}
#undef DSP_FFT_REAL_MEMBER

// The real kernel of n floats: 1 and 2 the routines of no level, the others the member of the
// level that owns the slot.
template <int n, int kSigma, bool kScaled> constexpr DspFftKernel realLengthKernel()
{
    if constexpr (n == 1)
        return kScaled ? &DspFftRealOrder0Scaled : &DspFftRealOrder0;
    else if constexpr (n == 2)
        return kScaled ? &DspFftRealOrder1Scaled : &DspFftRealOrder1;
    else
        return familyMember<fftkernels::realOwnerOf(DSP_LEVEL, n, kSigma, kScaled), n, kSigma,
                            kScaled>();
}
template <int kOrder, int kSigma, bool kScaled> constexpr DspFftKernel realOrderKernel()
{
    return realLengthKernel<1 << kOrder, kSigma, kScaled>();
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
