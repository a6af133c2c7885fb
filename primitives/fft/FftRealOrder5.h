// The real transform of 32 floats through the complex transform of 16 values (levels 1 to 3): the
// level's complex kernel of order 4 and the split or merge of N = 32 with its factors built in.
// Per-level header: include core/DspLevel.h first.
//
//   forward: Z = the complex forward transform (scaled) of z[m] = x[2m] + i x[2m + 1], written to
//            the destination; (Re Z[0] + Im Z[0], Re Z[0] - Im Z[0]) = (X[0], X[16]); the split
//            of the pairs k, 16 - k for k = 1 .. 8.
//   inverse: (X[0] + X[16], X[0] - X[16]) to destination floats 0, 1; the merge of bins 1 .. 15;
//            the complex inverse transform (scaled) in place on the destination, last.
// kEndsFromDestination: the inverse reads X[0] and X[16] from destination floats 0 and 1 (their
// callers at levels 2 and 3 put them there) instead of from the source.
#pragma once

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftPow2Kernels.h"
#include "fft/FftRealSplitPasses.h"
#include "fft/FftUnitCircle.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The entries of k = 1 .. 8 in natural order, two floats each: the split's (cos/2, 1/2 - sin/2),
// the merge's (cos, -sin) of theta_k = 2 pi k / 32, each the float nearest its value.
struct HalfComplexEntries
{
    float split[16];
    float merge[16];
};
constexpr HalfComplexEntries halfComplexEntries()
{
    HalfComplexEntries t{};
    for (int k = 1; k <= 8; ++k)
    {
        const float c = kUnitCircle<32>.cos[k], s = kUnitCircle<32>.sin[k];
        t.split[2 * (k - 1)] = 0.5f * c;
        t.split[2 * (k - 1) + 1] = static_cast<float>(0.5 - 0.5 * static_cast<double>(s));
        t.merge[2 * (k - 1)] = c;
        t.merge[2 * (k - 1) + 1] = -s;
    }
    return t;
}
constexpr HalfComplexEntries kHalfComplexEntries = halfComplexEntries();

// The pass over pairs 1 .. 8 of 16 values: one step of two vectors of four values each way.
template <realsplit::Pass kPass> inline void halfComplexPass(const float* src, float* dst)
{
    using V = simd::F8;
    const float* entries =
        kPass == realsplit::Pass::split ? kHalfComplexEntries.split : kHalfComplexEntries.merge;
    realsplit::runSteps<kPass, V, realsplit::TableOrder::natural, false>(
        src, dst, 16, 1, 1,
        [entries](int64_t, V& t0, V& t1)
        {
            t0 = simd::loadu<V>(entries);
            t1 = simd::loadu<V>(entries + 8);
        });
}

// (p[0] + p[1], p[0] - p[1]) to dst[0], dst[1].
inline void sumAndDifference(const float* p, float* dst)
{
    const simd::F4 v = simd::loadTwo(p);
    const simd::F4 first = simd::permuteInLanes<_MM_SHUFFLE(0, 0, 0, 0)>(v);
    const simd::F4 second = simd::negLanes<0x2>(simd::permuteInLanes<_MM_SHUFFLE(1, 1, 1, 1)>(v));
    simd::storeTwo(dst, simd::add(first, second));
}

template <int kSigma, bool kScaled, bool kEndsFromDestination>
void realHalfComplexKernel(const float* src, float* dst, float scale)
{
    constexpr DspFftKernel complex16 = pow2Entry<4, kSigma, kScaled>();
    if constexpr (kSigma < 0)
    {
        complex16(src, dst, scale);
        sumAndDifference(dst, dst);
        halfComplexPass<realsplit::Pass::split>(dst, dst);
    }
    else
    {
        sumAndDifference(kEndsFromDestination ? dst : src, dst);
        halfComplexPass<realsplit::Pass::merge>(src, dst);
        complex16(dst, dst, scale);
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
