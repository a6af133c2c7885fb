// One butterfly of the wide forms of 7 to 16 (the AVX-512 and APX twiddle stages), alone, for the
// tests: the same template on both layouts, so a value's bits can be compared across them and
// against a double evaluation without a stage around it. No caller in the library.
//
//   DspDftRadixFormProbe(radix, sigma, split, x, y)
//       x and y hold radix rows; unsplit, a row is 8 interleaved values (16 floats, fft::Pairs);
//       split, 16 values as 16 real parts then 16 imaginary parts (32 floats, fft::Cx). Radices
//       outside 7 .. 16 write nothing.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/WideRadixButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
template <int R, int kSigma> void probe(bool split, const float* x, float* y)
{
    using simd::F16;
    if (split)
    {
        fft::Cx<F16> in[R], out[R];
        for (int m = 0; m < R; ++m) in[m] = {simd::loadu(x + 32 * m), simd::loadu(x + 32 * m + 16)};
        dft::wideRadixDft<R, kSigma>(in, out);
        for (int k = 0; k < R; ++k)
        {
            simd::storeu(y + 32 * k, out[k].re);
            simd::storeu(y + 32 * k + 16, out[k].im);
        }
        return;
    }
    fft::Pairs<F16> in[R], out[R];
    for (int m = 0; m < R; ++m) in[m] = {simd::loadu(x + 16 * m)};
    dft::wideRadixDft<R, kSigma>(in, out);
    for (int k = 0; k < R; ++k) simd::storeu(y + 16 * k, out[k].v);
}

template <int R> void probeDirection(int32_t sigma, bool split, const float* x, float* y)
{
    if (sigma > 0)
        probe<R, 1>(split, x, y);
    else
        probe<R, -1>(split, x, y);
}
} // namespace

void DSP_LEVEL_FN(DspDftRadixFormProbe)(int32_t radix, int32_t sigma, int32_t split, const float* x,
                                        float* y)
{
    using Probe = void (*)(int32_t, bool, const float*, float*);
    constexpr Probe kProbes[] = {probeDirection<7>,  probeDirection<8>,  probeDirection<9>,
                                 probeDirection<10>, probeDirection<11>, probeDirection<12>,
                                 probeDirection<13>, probeDirection<14>, probeDirection<15>,
                                 probeDirection<16>};
    if (radix >= 7 && radix <= 16) kProbes[radix - 7](sigma, split != 0, x, y);
    simd::endWideCode();
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftRadixFormProbe, N, N, 2, 3);
