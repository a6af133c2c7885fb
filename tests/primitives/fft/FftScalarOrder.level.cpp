// This level's small kernels written one value at a time, in the operation order that the table's
// vector kernels keep: the tests compare the two bit for bit.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "fft/FftPow2Kernels.h"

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
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftScalarPow2Kernel);
