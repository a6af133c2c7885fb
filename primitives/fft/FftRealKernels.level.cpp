// The real FFT kernels of level 0 and their two tables; rows 2 and 3 repeat the complex rows of
// the same direction.
#include "core/DspLevel.h"

#include "fft/FftRealKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Orders 0 and 1 are the same kernels in both directions.
template <int kOrder, int kSigma, bool kScaled> constexpr DspFftKernel realEntry()
{
    // Orders 0 and 1 give the same result in either direction: one float is copied or scaled, and
    // two floats both go through realTwoPoint. Forcing sigma to -1 makes both tables hold the same
    // instantiation for those orders.
    return &fft::realVectorKernel < kOrder, kOrder <= 1 ? -1 : kSigma, kScaled > ;
}
} // namespace

// Entry i is the real kernel of order i, so 2^i floats; entry 3, for example, transforms 8 floats.
#define DSP_REAL_ROW(sigma, scaled)                                                                \
    {                                                                                              \
        realEntry<0, sigma, scaled>(), realEntry<1, sigma, scaled>(),                              \
            realEntry<2, sigma, scaled>(), realEntry<3, sigma, scaled>(),                          \
            realEntry<4, sigma, scaled>(), realEntry<5, sigma, scaled>()                           \
    }
#define DSP_COMPLEX_ROW(sigma, scaled)                                                             \
    {                                                                                              \
        fft::pow2Entry<0, sigma, scaled>(), fft::pow2Entry<1, sigma, scaled>(),                    \
            fft::pow2Entry<2, sigma, scaled>(), fft::pow2Entry<3, sigma, scaled>(),                \
            fft::pow2Entry<4, sigma, scaled>(), fft::pow2Entry<5, sigma, scaled>()                 \
    }

// Indexed [row][order]: scaled real, unscaled real, scaled complex, unscaled complex. For example,
// [1][4] is the unscaled forward real kernel of 16 floats.
const DspFftKernel DspFftRealFwdKernels_Sse42[4][6] = {
    DSP_REAL_ROW(-1, true), DSP_REAL_ROW(-1, false), DSP_COMPLEX_ROW(-1, true),
    DSP_COMPLEX_ROW(-1, false)};
// Same row layout with sigma +1; its order 0 and 1 entries equal the forward table's pointers.
const DspFftKernel DspFftRealInvKernels_Sse42[4][6] = {
    DSP_REAL_ROW(1, true), DSP_REAL_ROW(1, false), DSP_COMPLEX_ROW(1, true),
    DSP_COMPLEX_ROW(1, false)};
#undef DSP_REAL_ROW
#undef DSP_COMPLEX_ROW
} // namespace dsp::DSP_LEVEL_NS
