// The cross-block radix-2 twiddle passes, one source for the AVX2, AVX-512 and APX levels. A step
// takes two neighbouring butterfly positions as one 128-bit row of two interleaved complex values,
// and every level runs the same 128-bit operations, so the three give the same bits.
//
// Each part of the product t = W y rounds one of its two products on its own and adds the other
// with a fused multiply-add. Which one is rounded first is fixed per quarter and direction (with
// w = (c, s) the table entry and y = (yr, yi)):
//
//   forward, first quarter   W = w        t = (c yr - s yi, s yr + c yi)   s yi, c yi rounded
//   forward, second quarter  W = -i w     t = (c yi + s yr, s yi - c yr)   s yr, c yr rounded
//   inverse, first quarter   W = conj w   t = (s yi + c yr, c yi - s yr)   c yr, s yr rounded
//   inverse, second quarter  W = i conj w t = (s yr - c yi, c yr + s yi)   c yi, s yi rounded
//
// The steps run on vector lanes: written as scalar complex products, the compiler would contract
// them into alternating fused forms of its own choosing.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftTwiddlePass.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;

// t = W y for two positions, w holding their two table entries. The fused factor is w forward and
// (s, c) inverse; the rounded products take the other arrangement of w and the other part of y.
template <int kSigma, bool kSecondQuarter> inline F4 twiddleProduct(F4 w, F4 y)
{
    const F4 fused = kSigma < 0 ? w : simd::swapPairs(w);
    const F4 rounded = kSigma < 0 ? simd::swapPairs(w) : w;
    if constexpr ((kSigma < 0) != kSecondQuarter)
        return simd::fmaddsub(fused, simd::dupEven(y), simd::mul(rounded, simd::dupOdd(y)));
    else
        return simd::fmsubadd(fused, simd::dupOdd(y), simd::mul(rounded, simd::dupEven(y)));
}

// The table entries of positions p and p + 1 of a stage that reads every stride-th entry.
inline F4 twiddlePair(const float* twiddles, int64_t p, int64_t stride)
{
    return simd::loadTwoHigh(simd::loadTwo(twiddles + 2 * p * stride),
                             twiddles + 2 * (p + 1) * stride);
}

// x + t to the first two points, x - t to the second two.
template <int kSigma, bool kSecondQuarter>
inline void butterflies(float* first, float* second, F4 w)
{
    const F4 x = simd::loadu<F4>(first);
    const F4 t = twiddleProduct<kSigma, kSecondQuarter>(w, simd::loadu<F4>(second));
    simd::storeu(first, simd::add(x, t));
    simd::storeu(second, simd::sub(x, t));
}

// The positions p0 .. p0 + count - 1 of one group of span points, first in its first quarter
// (points p and p + span / 2), then in its second (p + span / 4 and p + 3 span / 4).
template <int kSigma>
void chunkOfGroup(float* group, int64_t span, const float* twiddles, int64_t stride, int64_t p0,
                  int64_t count)
{
    const int64_t half = span / 2, quarter = span / 4;
    for (int64_t p = p0; p < p0 + count; p += 2)
        butterflies<kSigma, false>(group + 2 * p, group + 2 * (p + half),
                                   twiddlePair(twiddles, p, stride));
    for (int64_t p = p0; p < p0 + count; p += 2)
        butterflies<kSigma, true>(group + 2 * (quarter + p), group + 2 * (quarter + half + p),
                                  twiddlePair(twiddles, p, stride));
}

template <int kSigma>
void twiddlePass(float* data, int32_t n, int32_t blockLength, const float* twiddles, int32_t chunk)
{
    // Values no caller passes that would divide by zero or overlap two steps change nothing either.
    if (blockLength <= 0 || chunk < 4 || (chunk & (chunk - 1)) != 0) return;
    const int64_t blocks = n / blockLength;
    if (blocks < 2) return;
    const int64_t positions = chunk / 2; // per chunk
    int64_t groups = blocks / 2, chunks = blockLength / chunk, span = 2 * int64_t{blockLength};
    for (;;)
    {
        // The chunk loop outside the group loop: a chunk's twiddles serve every group.
        const int64_t stride = n / span;
        for (int64_t i = 0; i < chunks; ++i)
            for (int64_t g = 0; g < groups; ++g)
                chunkOfGroup<kSigma>(data + 2 * g * span, span, twiddles, stride, i * positions,
                                     positions);
        if (groups == 1) return;
        groups /= 2;
        chunks *= 2;
        span *= 2;
    }
}
} // namespace

void DSP_LEVEL_FN(DspFftInverseTwiddlePass)(float* data, int32_t n, int32_t blockLength,
                                            const float* twiddles, int32_t chunk)
{
    twiddlePass<+1>(data, n, blockLength, twiddles, chunk);
}
void DSP_LEVEL_FN(DspFftForwardTwiddlePass)(float* data, int32_t n, int32_t blockLength,
                                            const float* twiddles, int32_t chunk)
{
    twiddlePass<-1>(data, n, blockLength, twiddles, chunk);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
