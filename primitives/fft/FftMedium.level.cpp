// The SSE4.2 level's medium complex transforms of 8 to 131072 points: a bit-reversal gather fused
// with the first radix-4 butterflies, radix-4 passes until the bits left are a multiple of 3, then
// radix-8 passes, the last of which writes the interleaved output.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftMedium.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using fft::operator+;
using fft::operator-;
using simd::F4;

bool aligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

// The 4-point transform of x[first], x[first + 2], x[first + 4], x[first + 6] (real and imaginary
// parts apart), bin k into lane k of the rows.
template <int kSigma> Cx<F4> fourPoints(const float* re, const float* im, int first)
{
    const float sr = re[first] + re[first + 4], si = im[first] + im[first + 4];
    const float tr = re[first] - re[first + 4], ti = im[first] - im[first + 4];
    const float ur = re[first + 2] + re[first + 6], ui = im[first + 2] + im[first + 6];
    const float vr = re[first + 2] - re[first + 6], vi = im[first + 2] - im[first + 6];
    // Bins 1 and 3: t + r(v) and t - r(v), r the quarter turn of the direction.
    const float r1 = kSigma < 0 ? tr + vi : tr - vi, i1 = kSigma < 0 ? ti - vr : ti + vr;
    const float r3 = kSigma < 0 ? tr - vi : tr + vi, i3 = kSigma < 0 ? ti + vr : ti - vr;
    const float binRe[4] = {sr + ur, r1, sr - ur, r3}, binIm[4] = {si + ui, i1, si - ui, i3};
    return {simd::loadu<F4>(binRe), simd::loadu<F4>(binIm)};
}

// Eight points straight through: the 4-point transforms of the even and the odd points, the odd
// ones rotated by W8^k, then X[k] and X[k + 4] as sum and difference, times the scale when kScaled.
// Reads before it writes.
template <int kSigma, bool kScaled> void eightPoints(const float* src, float* dst, float scale)
{
    float re[8], im[8];
    for (int i = 0; i < 8; ++i)
    {
        re[i] = src[2 * i];
        im[i] = src[2 * i + 1];
    }
    const Cx<F4> e = fourPoints<kSigma>(re, im, 0), o = fourPoints<kSigma>(re, im, 1);
    constexpr float c = fft::kHalfSqrt2UlpAbove;
    const float wr[4] = {1.0f, c, 0.0f, -c}, wi[4] = {0.0f, -c, -1.0f, -c};
    const Cx<F4> w = {simd::loadu<F4>(wr), simd::loadu<F4>(wi)};
    const Cx<F4> t = fft::medium::twiddled<kSigma, fft::TwiddleForm::A>(o, w);
    Cx<F4> low = e + t, high = e - t;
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
