// The small-length complex DFT kernels of this level (levels 1 to 3) and their table: lengths 1,
// 2, 4, 8 and 16 are the power-of-two kernels of orders 0 to 4, the others the kernels of
// fft/DftLengthKernels.h.
#include "core/DspLevel.h"

#include "fft/DftLengthKernels.h"
#include "fft/FftKernelTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Picks, at compile time, the kernel for one length, sign and scaling; every table entry comes
// from here.
template <int kLength, int kSigma, bool kScaled> constexpr DspFftKernel lengthEntry()
{
    // A power of two has one set bit, so n & (n - 1) is zero: 8 & 7 = 0 gives order
    // __builtin_ctz(8) = 3, 1 & 0 = 0 gives order 0, while 6 & 5 = 4 falls to the length kernel.
    if constexpr ((kLength & (kLength - 1)) == 0)
        return fft::pow2Entry<__builtin_ctz(kLength), kSigma, kScaled>();
    else
        return &fft::lengthPairsKernel<kLength, kSigma, kScaled>;
}
} // namespace

// Column i of a row holds length i + 1, so a row is indexed by length minus 1.
#define DSP_LENGTH_ROW(sigma, scaled)                                                              \
    {                                                                                              \
        lengthEntry<1, sigma, scaled>(), lengthEntry<2, sigma, scaled>(),                          \
            lengthEntry<3, sigma, scaled>(), lengthEntry<4, sigma, scaled>(),                      \
            lengthEntry<5, sigma, scaled>(), lengthEntry<6, sigma, scaled>(),                      \
            lengthEntry<7, sigma, scaled>(), lengthEntry<8, sigma, scaled>(),                      \
            lengthEntry<9, sigma, scaled>(), lengthEntry<10, sigma, scaled>(),                     \
            lengthEntry<11, sigma, scaled>(), lengthEntry<12, sigma, scaled>(),                    \
            lengthEntry<13, sigma, scaled>(), lengthEntry<14, sigma, scaled>(),                    \
            lengthEntry<15, sigma, scaled>(), lengthEntry<16, sigma, scaled>(),                    \
    }

// Row order is sigma 1 scaled, sigma 1 unscaled, sigma -1 scaled, sigma -1 unscaled: row = 2 ×
// (sigma < 0) + (unscaled).
const DspFftKernel DSP_LEVEL_FN(DspDftLengthKernels)[4][16] = {
    DSP_LENGTH_ROW(1, true),
    DSP_LENGTH_ROW(1, false),
    DSP_LENGTH_ROW(-1, true),
    DSP_LENGTH_ROW(-1, false),
};
#undef DSP_LENGTH_ROW
} // namespace dsp::DSP_LEVEL_NS
