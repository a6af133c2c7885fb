// The complex FFT kernels of orders 0 to 7 of this level and their tables.
#include "core/DspLevel.h"

#include "fft/FftPow2Kernels.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL <= 1
// Orders 0 and 1 serve both directions; levels 2 and 3 use level 1's.
void DSP_LEVEL_FN(DspFftOrder0Scaled)(const float* src, float* dst, float scale)
{
    // Orders 0 and 1 have no twiddles, so kSigma 1 gives both directions; their plan scales the
    // outputs.
    fft::pow2PackedKernel<DSP_LEVEL, 0, 1, true>(src, dst, scale);
}
// The unscaled copy ignores scale: its ScaleAt objects are off.
void DSP_LEVEL_FN(DspFftOrder0)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 0, 1, false>(src, dst, scale);
}
void DSP_LEVEL_FN(DspFftOrder1Scaled)(const float* src, float* dst, float scale)
{
    // Order 1 writes (x0 + x1, x0 - x1), then multiplies both by scale.
    fft::pow2PackedKernel<DSP_LEVEL, 1, 1, true>(src, dst, scale);
}
void DSP_LEVEL_FN(DspFftOrder1)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 1, 1, false>(src, dst, scale);
}
#endif

// Opens one brace-initialised row with the entries of orders 0 to 5; DSP_POW2_ROW appends its
// variadic arguments and closes it, so passing an empty argument before the extras makes them
// start with a comma (orders 6 and 7), while passing nothing more ends the row at order 5.
#define DSP_POW2_ROW6(sigma, scaled)                                                               \
    {                                                                                              \
        fft::pow2Entry<0, sigma, scaled>(), fft::pow2Entry<1, sigma, scaled>(),                    \
            fft::pow2Entry<2, sigma, scaled>(), fft::pow2Entry<3, sigma, scaled>(),                \
            fft::pow2Entry<4, sigma, scaled>(), fft::pow2Entry<5, sigma, scaled>()
#define DSP_POW2_ROW(sigma, scaled, ...)                                                           \
    DSP_POW2_ROW6(sigma, scaled) __VA_ARGS__                                                       \
    }

#if DSP_LEVEL == 0
// Row 0 holds the scaled kernels and row 1 the unscaled ones; the column is the order. Inverse
// tables take kSigma 1 and forward tables take -1.
const DspFftKernel DspFftPow2InvKernels_Sse42[2][6] = {DSP_POW2_ROW(1, true, ),
                                                       DSP_POW2_ROW(1, false, )};
const DspFftKernel DspFftPow2FwdKernels_Sse42[2][6] = {DSP_POW2_ROW(-1, true, ),
                                                       DSP_POW2_ROW(-1, false, )};
#elif DSP_LEVEL == 1
// Order 7 is beyond this level: its entries are null and never read.
const DspFftKernel DspFftPow2Kernels_Avx2[4][8] = {
    DSP_POW2_ROW(1, true, , fft::pow2Entry<6, 1, true>(), nullptr),
    DSP_POW2_ROW(1, false, , fft::pow2Entry<6, 1, false>(), nullptr),
    DSP_POW2_ROW(-1, true, , fft::pow2Entry<6, -1, true>(), nullptr),
    DSP_POW2_ROW(-1, false, , fft::pow2Entry<6, -1, false>(), nullptr),
};
#else
// Rows run inverse scaled, inverse unscaled, forward scaled, forward unscaled. pow2Entry takes
// orders 0 and 1 from the level-1 functions, order 4 from pow2VectorKernel, and orders 5 to 7 from
// pow2PairsKernel.
const DspFftKernel DSP_LEVEL_FN(DspFftPow2Kernels)[4][8] = {
    DSP_POW2_ROW(1, true, , fft::pow2Entry<6, 1, true>(), fft::pow2Entry<7, 1, true>()),
    DSP_POW2_ROW(1, false, , fft::pow2Entry<6, 1, false>(), fft::pow2Entry<7, 1, false>()),
    DSP_POW2_ROW(-1, true, , fft::pow2Entry<6, -1, true>(), fft::pow2Entry<7, -1, true>()),
    DSP_POW2_ROW(-1, false, , fft::pow2Entry<6, -1, false>(), fft::pow2Entry<7, -1, false>()),
};
#endif
#undef DSP_POW2_ROW
#undef DSP_POW2_ROW6
} // namespace dsp::DSP_LEVEL_NS
