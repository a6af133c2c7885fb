// The SSE4.2 level's power-of-two kernels on split complex arrays (real parts in one array,
// imaginary parts in another): the medium transforms and the forward block kernel, the four-lane
// transforms of every eighth point, and the last radix-8 pass on its own. They run the passes of
// the interleaved medium transform over the same tables, with only the first pass (which gathers)
// and the last (which writes) adapted to the arrays, so each computes its interleaved twin's bits.
// Built at level 0 only: the other levels have their own.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockFirstPass.h"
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

int orderOf(int64_t n)
{
    return __builtin_ctzll(static_cast<unsigned long long>(n));
}

// The passes after the first over the n points in work; the last writes re and im.
template <int kSigma>
void passesToArrays(float* work, int64_t n, const float* twiddles, float* re, float* im)
{
    if (aligned16(re) && aligned16(im))
        fft::medium::laterPasses<kSigma, false, F4>(work, n, orderOf(n), twiddles,
                                                    fft::medium::SplitArrayOut<true>{re, im});
    else
        fft::medium::laterPasses<kSigma, false, F4>(work, n, orderOf(n), twiddles,
                                                    fft::medium::SplitArrayOut<false>{re, im});
}

template <int kSigma>
void mediumSplit(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int64_t n,
                 const float* twiddles, const int32_t* bitReverse, float* work)
{
    if (n == 8)
    {
        Cx<F4> low, high;
        fft::medium::eightPoints<kSigma>(srcRe, srcIm, low, high);
        simd::storeu(dstRe, low.re);
        simd::storeu(dstRe + 4, high.re);
        simd::storeu(dstIm, low.im);
        simd::storeu(dstIm + 4, high.im);
        return;
    }
    // The first pass reads all of the source before the last pass writes, so dst may be src.
    if (aligned16(srcRe) && aligned16(srcIm))
        fft::medium::firstPassSplit<kSigma, true>(srcRe, srcIm, work, n, bitReverse);
    else
        fft::medium::firstPassSplit<kSigma, false>(srcRe, srcIm, work, n, bitReverse);
    passesToArrays<kSigma>(work, n, twiddles, dstRe, dstIm);
}

// Four a-point transforms at once, lane r being the points 8 p + r of the arrays: a first pass on
// all four lanes (one vector holds the same point of each), whose step j gathers point b = T[j]/2
// = rev(j) and the points a/4, a/2 and 3a/4 further and leaves lane r as block j of quarter r of
// dst; then the passes of each quarter, in place.
template <int kSigma, bool kAligned>
void fourLaneFirstPass(const float* re, const float* im, float* dst, int64_t a,
                       const int32_t* bitReverse)
{
    const int64_t quarter = a / 4;
    auto at = [=](int64_t p)
    {
        return Cx<F4>{simd::loadRow<kAligned, F4>(re + 8 * p),
                      simd::loadRow<kAligned, F4>(im + 8 * p)};
    };
    for (int64_t j = 0; j < quarter; ++j)
    {
        const int64_t b = bitReverse[j] / 2;
        Cx<F4> y[4];
        fft::medium::firstButterflies<kSigma>(at(b), at(b + 2 * quarter), at(b + quarter),
                                              at(b + 3 * quarter), y);
        float* const block = dst + 8 * j;
        fft::medium::storeLanesAsBlocks(y, {block, block + 2 * a, block + 4 * a, block + 6 * a});
    }
}

template <int kSigma>
void fourLane(const float* srcRe, const float* srcIm, float* dst, int64_t a, const float* twiddles,
              const int32_t* bitReverse)
{
    if (aligned16(srcRe) && aligned16(srcIm))
        fourLaneFirstPass<kSigma, true>(srcRe, srcIm, dst, a, bitReverse);
    else
        fourLaneFirstPass<kSigma, false>(srcRe, srcIm, dst, a, bitReverse);
    for (int r = 0; r < 4; ++r)
        fft::medium::laterPasses<kSigma, false, F4>(dst + 2 * r * a, a, orderOf(a), twiddles,
                                                    fft::medium::SplitOut{});
}

template <int kSigma, class Out>
void lastRadix8(const float* src, int64_t a, int64_t count, const float* twiddles, const Out& out)
{
    fft::medium::naturalRadix8Pass<kSigma, fft::TwiddleForm::A, fft::medium::EighthTurn::UlpAbove,
                                   F4>(src, a, count, twiddles, out);
}

template <int kSigma>
void lastRadix8Interleaved(const float* src, float* dst, int64_t a, int64_t count,
                           const float* twiddles)
{
    if (aligned16(dst))
        lastRadix8<kSigma>(src, a, count, twiddles, fft::medium::InterleavedOut<true>{dst});
    else
        lastRadix8<kSigma>(src, a, count, twiddles, fft::medium::InterleavedOut<false>{dst});
}

template <int kSigma>
void lastRadix8Split(const float* src, float* dstRe, float* dstIm, int64_t a, int64_t count,
                     const float* twiddles)
{
    if (aligned16(dstRe) && aligned16(dstIm))
        lastRadix8<kSigma>(src, a, count, twiddles, fft::medium::SplitArrayOut<true>{dstRe, dstIm});
    else
        lastRadix8<kSigma>(src, a, count, twiddles,
                           fft::medium::SplitArrayOut<false>{dstRe, dstIm});
}
} // namespace

void DspFftForwardMediumSplit_Sse42(const float* srcRe, const float* srcIm, float* dstRe,
                                    float* dstIm, int32_t n, const float* twiddles,
                                    const int32_t* bitReverse, float* work)
{
    mediumSplit<-1>(srcRe, srcIm, dstRe, dstIm, n, twiddles, bitReverse, work);
}

void DspFftInverseMediumSplit_Sse42(const float* srcRe, const float* srcIm, float* dstRe,
                                    float* dstIm, int32_t n, const float* twiddles,
                                    const int32_t* bitReverse, float* work)
{
    mediumSplit<1>(srcRe, srcIm, dstRe, dstIm, n, twiddles, bitReverse, work);
}

void DspFftForwardBlockKernelSplit_Sse42(float* re, float* im, int64_t n, const float* twiddles,
                                         float* work)
{
    fft::block::contiguousFirstPassReIm<-1, F4>(re, im, work, n);
    passesToArrays<-1>(work, n, twiddles, re, im);
}

void DspFftForwardFourLane_Sse42(const float* srcRe, const float* srcIm, float* dst, int64_t a,
                                 const float* twiddles, const int32_t* bitReverse)
{
    fourLane<-1>(srcRe, srcIm, dst, a, twiddles, bitReverse);
}

void DspFftInverseFourLane_Sse42(const float* srcRe, const float* srcIm, float* dst, int64_t a,
                                 const float* twiddles, const int32_t* bitReverse)
{
    fourLane<1>(srcRe, srcIm, dst, a, twiddles, bitReverse);
}

void DspFftForwardLastRadix8_Sse42(const float* src, float* dst, int64_t a, int64_t count,
                                   const float* twiddles)
{
    lastRadix8Interleaved<-1>(src, dst, a, count, twiddles);
}

void DspFftInverseLastRadix8_Sse42(const float* src, float* dst, int64_t a, int64_t count,
                                   const float* twiddles)
{
    lastRadix8Interleaved<1>(src, dst, a, count, twiddles);
}

void DspFftForwardLastRadix8Split_Sse42(const float* src, float* dstRe, float* dstIm, int64_t a,
                                        int32_t count, const float* twiddles)
{
    lastRadix8Split<-1>(src, dstRe, dstIm, a, count, twiddles);
}

void DspFftInverseLastRadix8Split_Sse42(const float* src, float* dstRe, float* dstIm, int64_t a,
                                        int32_t count, const float* twiddles)
{
    lastRadix8Split<1>(src, dstRe, dstIm, a, count, twiddles);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
