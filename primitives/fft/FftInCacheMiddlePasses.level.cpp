// The radix-8 and radix-4 middle passes of the in-cache complex FFT, at the AVX-512 levels: the
// medium transform's butterflies on 16-lane rows, with the twiddle products rounded real part first
// (form C) and sqrt(1/2) rounded to nearest. Column runs of 16 are the outer loop and groups the
// inner one, so that a run's twiddle rows are loaded once and stay in registers for every group.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftInCache.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using simd::F16;
constexpr int kRun = simd::kLanes<F16>;

// One radix-R pass: for each run of 16 columns its R - 1 twiddle rows, then the butterflies of
// that run in every group. Rows are read and written at any 4-byte alignment.
template <int kRadix, int kSigma>
void middlePass(float* buf, const float* twiddles, uint32_t legLength, uint64_t groups)
{
    constexpr int kRunFloats = 2 * kRun * (kRadix - 1);
    const int64_t leg = legLength, groupPoints = int64_t{kRadix} * leg;
    for (int64_t column = 0; column < leg; column += kRun, twiddles += kRunFloats)
    {
        Cx<F16> rows[kRadix - 1];
        for (int j = 1; j < kRadix; ++j)
            rows[j - 1] = simd::loadSplitRows<false, F16>(twiddles + 2 * kRun * (j - 1));
        auto w = [&rows](int j) { return rows[j - 1]; };
        float* first = buf + 2 * column;
        for (uint64_t g = 0; g < groups; ++g, first += 2 * groupPoints)
        {
            auto in = [first, leg](int s)
            { return simd::loadSplitRows<false, F16>(first + 2 * s * leg); };
            auto put = [first, leg](int s, Cx<F16> x)
            { simd::storeSplitRows<false>(first + 2 * s * leg, x); };
            if constexpr (kRadix == 8)
                fft::medium::radix8<kSigma, fft::TwiddleForm::C, fft::medium::EighthTurn::Nearest,
                                    F16>(in, w, put);
            else
                fft::medium::radix4<kSigma, fft::TwiddleForm::C, F16>(in, w, put);
        }
    }
}
} // namespace

void DSP_FFT_LEVEL_NAME(Radix8Inv)(float* buf, const float* twiddles, uint32_t L, uint64_t G)
{
    middlePass<8, +1>(buf, twiddles, L, G);
}
void DSP_FFT_LEVEL_NAME(Radix8Fwd)(float* buf, const float* twiddles, uint32_t L, uint64_t G)
{
    middlePass<8, -1>(buf, twiddles, L, G);
}
void DSP_FFT_LEVEL_NAME(Radix4Inv)(float* buf, const float* twiddles, uint32_t L, uint64_t G)
{
    middlePass<4, +1>(buf, twiddles, L, G);
}
void DSP_FFT_LEVEL_NAME(Radix4Fwd)(float* buf, const float* twiddles, uint32_t L, uint64_t G)
{
    middlePass<4, -1>(buf, twiddles, L, G);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
