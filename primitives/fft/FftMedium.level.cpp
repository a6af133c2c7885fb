// The SSE4.2 level's medium complex transforms of 8 to 131072 points: a bit-reversal gather fused
// with the first radix-4 butterflies, radix-4 passes until the bits left are a multiple of 3, then
// radix-8 passes, the last of which writes the interleaved output.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftEightPoints.h"
#include "fft/FftMedium.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using simd::F4;

bool aligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

// Eight interleaved points straight through, times the scale when kScaled. Reads before it writes;
// the source may start at any byte address.
template <int kSigma, bool kScaled> void eightPoints(const float* src, float* dst, float scale)
{
    float re[8], im[8];
    for (int i = 0; i < 8; ++i)
    {
        re[i] = simd::loadElement(src + 2 * i);
        im[i] = simd::loadElement(src + 2 * i + 1);
    }
    Cx<F4> low, high;
    fft::medium::eightPoints<kSigma>(re, im, low, high);
    if constexpr (kScaled)
    {
        low = fft::scaled(low, simd::set1<F4>(scale));
        high = fft::scaled(high, simd::set1<F4>(scale));
    }
    F4 x0, x1, x2, x3;
    simd::interleave(low.re, low.im, x0, x1);
    simd::interleave(high.re, high.im, x2, x3);
    simd::storeu(dst, x0);
    simd::storeu(dst + 4, x1);
    simd::storeu(dst + 8, x2);
    simd::storeu(dst + 12, x3);
}

template <int kSigma, bool kScaled>
void mediumTransform(const float* src, float* dst, int64_t n, const float* twiddles,
                     const int32_t* bitReverse, float* buffer, float scale)
{
    if (n == 8) return eightPoints<kSigma, kScaled>(src, dst, scale);
    const int order = __builtin_ctzll(static_cast<unsigned long long>(n));
    const bool dstAligned = aligned16(dst);
    // Out of place into an aligned destination, the destination itself holds the work.
    float* work = src != dst && dstAligned ? dst : buffer;
    if (!aligned16(src))
        fft::medium::firstPassSmall<kSigma, false>(src, work, n, bitReverse);
    else if (n >= 1024)
        fft::medium::firstPassLarge<kSigma>(src, work, n, bitReverse);
    else
        fft::medium::firstPassSmall<kSigma, true>(src, work, n, bitReverse);
    if (dstAligned)
        fft::medium::laterPasses<kSigma, false, F4>(
            work, n, order, twiddles, fft::medium::InterleavedOut<true, kScaled>{dst, scale});
    else
        fft::medium::laterPasses<kSigma, false, F4>(
            work, n, order, twiddles, fft::medium::InterleavedOut<false, kScaled>{dst, scale});
}
} // namespace

void DspFftForwardMedium_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                               const int32_t* bitReverse, float* buffer)
{
    mediumTransform<-1, false>(src, dst, n, twiddles, bitReverse, buffer, 1.0f);
}

void DspFftInverseMedium_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                               const int32_t* bitReverse, float* buffer)
{
    mediumTransform<1, false>(src, dst, n, twiddles, bitReverse, buffer, 1.0f);
}

void DspFftForwardMediumScaled_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                                     const int32_t* bitReverse, float* buffer, float scale)
{
    mediumTransform<-1, true>(src, dst, n, twiddles, bitReverse, buffer, scale);
}

void DspFftInverseMediumScaled_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                                     const int32_t* bitReverse, float* buffer, float scale)
{
    mediumTransform<1, true>(src, dst, n, twiddles, bitReverse, buffer, scale);
}
DSP_LEVEL_WARNINGS_END
} // namespace dsp::DSP_LEVEL_NS
