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
// Rows inverse scaled, inverse, forward scaled, forward.
template <int kOrder>
constexpr DspFftKernel kPow2Rows[4] = {
    &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, 1, true>,
    &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, 1, false>,
    &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, -1, true>,
    &fft::pow2ScalarKernel<DSP_LEVEL, kOrder, -1, false>,
};
constexpr const DspFftKernel* kPow2Orders[4] = {kPow2Rows<0>, kPow2Rows<1>, kPow2Rows<2>,
                                                kPow2Rows<3>};

#if DSP_LEVEL >= 1
template <int kLength>
constexpr DspFftKernel kLengthRows[4] = {
    &fft::lengthScalarKernel<kLength, 1, true>,
    &fft::lengthScalarKernel<kLength, 1, false>,
    &fft::lengthScalarKernel<kLength, -1, true>,
    &fft::lengthScalarKernel<kLength, -1, false>,
};
// By length; null at the powers of two.
constexpr const DspFftKernel* kLengths[16] = {
    nullptr,         nullptr,         kLengthRows<3>,  nullptr,
    kLengthRows<5>,  kLengthRows<6>,  kLengthRows<7>,  nullptr,
    kLengthRows<9>,  kLengthRows<10>, kLengthRows<11>, kLengthRows<12>,
    kLengthRows<13>, kLengthRows<14>, kLengthRows<15>, nullptr,
};
#else
// Rows forward scaled, forward, inverse scaled, inverse; orders 0 and 1 are the same kernels in
// both directions.
template <int kOrder>
constexpr DspFftKernel kRealRows[4] = {
    &fft::realScalarKernel<kOrder, -1, true>,
    &fft::realScalarKernel<kOrder, -1, false>,
    &fft::realScalarKernel<kOrder, kOrder <= 1 ? -1 : 1, true>,
    &fft::realScalarKernel<kOrder, kOrder <= 1 ? -1 : 1, false>,
};
constexpr const DspFftKernel* kRealOrders[6] = {kRealRows<0>, kRealRows<1>, kRealRows<2>,
                                                kRealRows<3>, kRealRows<4>, kRealRows<5>};
#endif
} // namespace

// The complex kernel of 2^order points (0 to 3) of a table row (inverse scaled, inverse, forward
// scaled, forward).
DspFftKernel fftScalarPow2Kernel(int order, int row)
{
    return kPow2Orders[order][row];
}

// The complex kernel of a length that is no power of two (3, 5 to 7, 9 to 15) of a table row;
// null at level 0, which has none.
DspFftKernel fftScalarLengthKernel(int length, int row)
{
#if DSP_LEVEL >= 1
    return kLengths[length - 1] ? kLengths[length - 1][row] : nullptr;
#else
    (void)length;
    (void)row;
    return nullptr;
#endif
}

// The real kernel of 2^order points (0 to 5) of level 0, forward or inverse, scaled or not; null
// at the other levels.
DspFftKernel fftScalarRealKernel(int order, bool forward, bool scaled)
{
#if DSP_LEVEL == 0
    return kRealOrders[order][(forward ? 0 : 2) + (scaled ? 0 : 1)];
#else
    (void)order;
    (void)forward;
    (void)scaled;
    return nullptr;
#endif
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftScalarPow2Kernel);
DSP_LEVEL_EXPORT_LOCAL(fftScalarLengthKernel);
DSP_LEVEL_EXPORT_LOCAL(fftScalarRealKernel);
