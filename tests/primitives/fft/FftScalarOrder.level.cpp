// This level's small kernels written one value at a time, in the operation order that the table's
// vector kernels keep: the tests compare the two bit for bit.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "fft/FftPow2Kernels.h"
#if DSP_LEVEL >= 1
#include "fft/DftLengthKernels.h"
#else
#include "fft/FftRealKernels.h"
#endif

namespace dsp::DSP_LEVEL_NS
{
namespace
{
template <int kOrder> constexpr DspFftKernel pow2Scalar(int row)
{
    constexpr DspFftKernel kRows[4] = {
        &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, 1, true>,
        &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, 1, false>,
        &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, -1, true>,
        &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, -1, false>,
    };
    return kRows[row];
}

#if DSP_LEVEL == 0
template <int kOrder> constexpr DspFftKernel realScalar(bool forward, bool scaled)
{
    // Orders 0 and 1 are the same kernels in both directions.
    constexpr int kInverse = kOrder <= 1 ? -1 : 1;
    return forward ? (scaled ? &fft::realScalarKernel<kOrder, -1, true>
                             : &fft::realScalarKernel<kOrder, -1, false>)
                   : (scaled ? &fft::realScalarKernel<kOrder, kInverse, true>
                             : &fft::realScalarKernel<kOrder, kInverse, false>);
}
#endif

#if DSP_LEVEL >= 1
template <int kLength> constexpr DspFftKernel lengthScalar(int row)
{
    constexpr DspFftKernel kRows[4] = {
        &fft::lengthScalarKernel<kLength, 1, true>,
        &fft::lengthScalarKernel<kLength, 1, false>,
        &fft::lengthScalarKernel<kLength, -1, true>,
        &fft::lengthScalarKernel<kLength, -1, false>,
    };
    return kRows[row];
}
#endif
} // namespace

// The complex kernel of 2^order points (0 to 3) of a table row (inverse scaled, inverse, forward
// scaled, forward).
DspFftKernel fftScalarPow2Kernel(int order, int row)
{
    switch (order)
    {
    case 0:
        return pow2Scalar<0>(row);
    case 1:
        return pow2Scalar<1>(row);
    case 2:
        return pow2Scalar<2>(row);
    default:
        return pow2Scalar<3>(row);
    }
}

// The complex kernel of a length that is no power of two (3, 5 to 7, 9 to 15) of a table row;
// null at level 0, which has none.
DspFftKernel fftScalarLengthKernel(int length, int row)
{
#if DSP_LEVEL >= 1
    switch (length)
    {
    case 3:
        return lengthScalar<3>(row);
    case 5:
        return lengthScalar<5>(row);
    case 6:
        return lengthScalar<6>(row);
    case 7:
        return lengthScalar<7>(row);
    case 9:
        return lengthScalar<9>(row);
    case 10:
        return lengthScalar<10>(row);
    case 11:
        return lengthScalar<11>(row);
    case 12:
        return lengthScalar<12>(row);
    case 13:
        return lengthScalar<13>(row);
    case 14:
        return lengthScalar<14>(row);
    case 15:
        return lengthScalar<15>(row);
    }
#endif
    (void)length;
    (void)row;
    return nullptr;
}

// The real kernel of 2^order points (0 to 5) of level 0, forward or inverse, scaled or not; null
// at the other levels.
DspFftKernel fftScalarRealKernel(int order, bool forward, bool scaled)
{
#if DSP_LEVEL == 0
    switch (order)
    {
    case 0:
        return realScalar<0>(forward, scaled);
    case 1:
        return realScalar<1>(forward, scaled);
    case 2:
        return realScalar<2>(forward, scaled);
    case 3:
        return realScalar<3>(forward, scaled);
    case 4:
        return realScalar<4>(forward, scaled);
    case 5:
        return realScalar<5>(forward, scaled);
    }
#endif
    (void)order;
    (void)forward;
    (void)scaled;
    return nullptr;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftScalarPow2Kernel);
DSP_LEVEL_EXPORT_LOCAL(fftScalarRealKernel);
DSP_LEVEL_EXPORT_LOCAL(fftScalarLengthKernel);
