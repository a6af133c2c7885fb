// The APX level's plan and transforms of orders 9 to 18 in its large-order routines: the bit
// reversal of the whole array, the stages of spans 2 to B = min(N, 16384) block by block with the
// butterflies of the twiddle pass over the same root table, then from order 15 the twiddle pass for
// the spans above B, and the record's scale once at the end. Built at level 3 only: no other level
// takes these orders through its large-order routines.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/AlignUp.h"
#include "core/DspLevelWarnings.h"
#include "fft/FftBitReverse.h"
#include "fft/FftRadix2Butterflies.h"
#include "fft/FftRootPlan.h"
#include "fft/FftTables.h"
#include "fft/FftTwiddlePass.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The radix twiddles the plan reserves, those of order 18, and the blocks of the in-block stages.
constexpr int32_t kRadixTableOrder = 18;
constexpr int64_t kRadixTableBytes = int64_t{8} << kRadixTableOrder;
constexpr int64_t kBlockPoints = 16384;
// The twiddle pass's chunk: 256 floats, 128 positions per run.
constexpr int32_t kCrossChunk = 256;

// Pair k = (cos, -sin)(2 pi k / N) for k < N / 4 from the quarter-wave sine table of order a >= n:
// sin(2 pi k / N) is entry k 2^(a - n), cos its mirror.
float* writeRootTable(int32_t order, const float* sine, int32_t sineOrder, float* roots)
{
    const int64_t quarter = (int64_t{1} << order) / 4, step = int64_t{1} << (sineOrder - order);
    for (int64_t k = 0; k < quarter; ++k)
    {
        roots[2 * k] = sine[(quarter - k) * step];
        roots[2 * k + 1] = -sine[k * step];
    }
    return roots + 2 * quarter;
}

// Spans 2 and 4 at once: every run of four points is the 4-point transform of its bit-reversed
// points, whose factors are 1 and the quarter turn of the direction; sums and differences only.
template <int kSigma> void firstTwoStages(float* block, int64_t points)
{
    for (int64_t p = 0; p < points; p += 4)
    {
        float* x = block + 2 * p;
        const float sr = x[0] + x[2], si = x[1] + x[3], tr = x[0] - x[2], ti = x[1] - x[3];
        const float ur = x[4] + x[6], ui = x[5] + x[7], vr = x[4] - x[6], vi = x[5] - x[7];
        // t + r v with r = -i forward (v (-i) = (vi, -vr)), +i inverse.
        const float rr = kSigma < 0 ? vi : -vi, ri = kSigma < 0 ? -vr : vr;
        x[0] = sr + ur;
        x[1] = si + ui;
        x[2] = tr + rr;
        x[3] = ti + ri;
        x[4] = sr - ur;
        x[5] = si - ui;
        x[6] = tr - rr;
        x[7] = ti - ri;
    }
}

// The stages of spans 2 .. points of a decimation-in-time transform inside one block of bit-
// reversed points: the block becomes its own DFT in natural order. Spans from 8 take their factors
// from the root table of the whole transform (n points) at stride n / span, as the twiddle pass
// does.
template <int kSigma> void blockStages(float* block, int64_t points, int64_t n, const float* roots)
{
    firstTwoStages<kSigma>(block, points);
    for (int64_t span = 8; span <= points; span *= 2)
        for (int64_t group = 0; group < points; group += span)
            fft::radix2::chunkOfGroup<kSigma>(block + 2 * group, span, roots, n / span, 0,
                                              span / 4);
}

template <int kSigma>
void transform(const DspFftSpecInner* spec, const float* src, float* dst, int32_t order)
{
    const int64_t n = int64_t{1} << order;
    const auto* bitReverse = static_cast<const int32_t*>(spec->bitReverse);
    if (src == dst)
        DSP_LEVEL_FN(DspFftLargeTileKernel)(dst, n, bitReverse);
    else
        DSP_LEVEL_FN(DspFftLargeTileKernelCopy)(src, dst, n, bitReverse);

    const auto* roots = static_cast<const float*>(spec->rootTwiddles);
    const int64_t block = n < kBlockPoints ? n : kBlockPoints;
    for (int64_t first = 0; first < n; first += block)
        blockStages<kSigma>(dst + 2 * first, block, n, roots);
    if (n > block)
    {
        if constexpr (kSigma < 0)
            DSP_LEVEL_FN(DspFftForwardTwiddlePass)
            (dst, static_cast<int32_t>(n), kBlockPoints, roots, kCrossChunk);
        else
            DSP_LEVEL_FN(DspFftInverseTwiddlePass)
            (dst, static_cast<int32_t>(n), kBlockPoints, roots, kCrossChunk);
    }

    const DspFftSpecHeader& header = spec->header;
    if (kSigma < 0 ? header.forwardScaled : header.inverseScaled)
        DSP_LEVEL_FN(DspMulScalarInPlace)(header.scale, dst, static_cast<int32_t>(2 * n));
}
} // namespace

void DSP_LEVEL_FN(DspFftGetRootPlanSizes)(int32_t order, int32_t* tableBytes, int32_t* initBytes,
                                          int32_t* workBytes)
{
    const int64_t n = int64_t{1} << order;
    *tableBytes = static_cast<int32_t>(alignUp(n + 4) + alignUp(2 * n) + kRadixTableBytes + 64);
    *initBytes = 0;
    *workBytes = static_cast<int32_t>(kRadixTableBytes);
}

void* DSP_LEVEL_FN(DspFftInitRootPlan)(DspFftSpecInner* spec, int32_t order, const float* sineTable,
                                       int32_t sineOrder, void* area)
{
    void* const radix = DSP_LEVEL_FN(DspFftMakeBitReverseTable)(order, area);
    spec->twiddles = radix;
    DspFftMakeRadixTwiddlesLarge_Apx(kRadixTableOrder, sineTable, sineOrder, radix);
    auto* const roots = reinterpret_cast<float*>(static_cast<char*>(radix) + kRadixTableBytes);
    spec->rootTwiddles = roots;
    spec->header.workSize = static_cast<int32_t>(kRadixTableBytes);
    return alignUp(writeRootTable(order, sineTable, sineOrder, roots));
}

void DSP_LEVEL_FN(DspFftForwardRootPlan)(const DspFftSpecInner* spec, const float* src, float* dst,
                                         int32_t order, float*)
{
    transform<-1>(spec, src, dst, order);
}
void DSP_LEVEL_FN(DspFftInverseRootPlan)(const DspFftSpecInner* spec, const float* src, float* dst,
                                         int32_t order, float*)
{
    transform<1>(spec, src, dst, order);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
