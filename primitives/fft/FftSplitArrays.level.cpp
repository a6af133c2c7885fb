// The power-of-two kernels on split complex arrays (real parts in one array, imaginary parts in
// another) of the SSE4.2 and AVX2 levels. Each runs the passes of its level's interleaved twin over
// the same tables, with only the first pass (which reads the arrays) and the last (which writes
// them) adapted, so each computes its twin's bits.
//   Level 0: the medium transforms and the forward block kernel, the four-lane transforms of every
//   eighth point, and the last radix-8 pass on its own.
//   Level 1: the medium transforms on 8-lane rows and the forward block kernel.
// Built at levels 0 and 1: the AVX-512 levels have their own 16-lane split transform.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockFirstPass.h"
#include "fft/FftMediumPasses.h"

#if DSP_LEVEL == 0
#include "fft/FftEightPoints.h"
#include "fft/FftMedium.h"
#else
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftMediumNarrow.h"
#include "fft/FftNarrowSchedule.h"
#endif

DSP_LEVEL_WARNINGS_BEGIN

#if DSP_LEVEL == 0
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

#else // DSP_LEVEL == 1

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using simd::F8;

bool aligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

// j reversed over 3 bits.
constexpr int kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The first pass from split arrays: for every s < n / 4 the 4-point transform of the points s,
// s + n/2, s + n/4, s + 3n/4 becomes the width-4 block at work point rev(s) (rev over log2 n bits),
// as in the interleaved gather. Step k reads eight neighbouring points from r = 4 T[8 k] in each
// quarter of both arrays; transform l (base r + l) belongs at point 4 k of eighth rev3(l), so the
// eighths fill in step. The step after the last would read the table's closing 0.
template <int kSigma>
void firstPassFromArrays(const float* re, const float* im, float* work, int64_t n,
                         const int32_t* bitReverse)
{
    const int64_t quarter = n / 4, eighth = n / 8;
    auto at = [re, im](int64_t p) {
        return Cx<F8>{simd::loadRow<false, F8>(re + p), simd::loadRow<false, F8>(im + p)};
    };
    const int32_t* entry = bitReverse;
    for (int64_t k = 0;; ++k, entry += 8)
    {
        const int64_t r = 4 * int64_t{*entry};
        Cx<F8> y[4];
        fft::medium::firstButterflies<kSigma>(at(r), at(r + 2 * quarter), at(r + quarter),
                                              at(r + 3 * quarter), y);
        // Within each 128-bit half, row j of a transposed set holds lane j (lower half) and lane
        // j + 4 (upper half) of outputs 0 .. 3; a block pairs such real and imaginary halves.
        simd::transpose4(y[0].re, y[1].re, y[2].re, y[3].re);
        simd::transpose4(y[0].im, y[1].im, y[2].im, y[3].im);
        for (int j = 0; j < 4; ++j)
        {
            float* const low = work + 2 * (4 * k + eighth * kReversed3[j]);
            float* const high = work + 2 * (4 * k + eighth * kReversed3[j + 4]);
            simd::store(low, simd::pickHalves<0x20>(y[j].re, y[j].im));
            simd::store(high, simd::pickHalves<0x31>(y[j].re, y[j].im));
        }
        if (entry[8] == 0) break;
    }
}

// The narrow schedule's passes after the first over the n points in work; the last writes re and
// im. firstPass(first, points) as fft::narrow::laterPasses takes it.
template <int kSigma, class FirstPass>
void passesToArrays(float* work, int64_t n, const float* twiddles, FirstPass&& firstPass, float* re,
                    float* im)
{
    if (aligned32(re) && aligned32(im))
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, firstPass,
                                         fft::medium::SplitArrayOut<true>{re, im});
    else
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, firstPass,
                                         fft::medium::SplitArrayOut<false>{re, im});
}

// The first pass reads all of the source before the last pass writes, so dst may be src.
template <int kSigma>
void mediumSplit(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int64_t n,
                 const float* twiddles, const int32_t* bitReverse, float* work)
{
    firstPassFromArrays<kSigma>(srcRe, srcIm, work, n, bitReverse);
    auto alreadyDone = [](int64_t, int64_t) {};
    passesToArrays<kSigma>(work, n, twiddles, alreadyDone, dstRe, dstIm);
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardMediumSplit)(const float* srcRe, const float* srcIm, float* dstRe,
                                            float* dstIm, int32_t n, const float* twiddles,
                                            const int32_t* bitReverse, float* work)
{
    mediumSplit<-1>(srcRe, srcIm, dstRe, dstIm, n, twiddles, bitReverse, work);
}

void DSP_LEVEL_FN(DspFftInverseMediumSplit)(const float* srcRe, const float* srcIm, float* dstRe,
                                            float* dstIm, int32_t n, const float* twiddles,
                                            const int32_t* bitReverse, float* work)
{
    mediumSplit<1>(srcRe, srcIm, dstRe, dstIm, n, twiddles, bitReverse, work);
}

// Each 2048-point section's first pass runs when the schedule opens the section: the runs of four
// points of both arrays, eight points a step, become the section's width-4 blocks in work (the
// layout the pass to 16-point transforms reads, as in the interleaved kernel's 4-lane first pass).
void DSP_LEVEL_FN(DspFftForwardBlockKernelSplit)(float* re, float* im, int64_t n,
                                                 const float* twiddles, float* work)
{
    auto firstPass = [re, im, work](int64_t first, int64_t points)
    {
        fft::block::contiguousFirstPassReIm<-1, simd::F4>(re + first, im + first, work + 2 * first,
                                                          points);
    };
    passesToArrays<-1>(work, n, twiddles, firstPass, re, im);
}
} // namespace dsp::DSP_LEVEL_NS
#endif

DSP_LEVEL_WARNINGS_END
