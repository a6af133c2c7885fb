// The large-order complex transform of the AVX2, AVX-512 and APX levels: bit reversal by tiles,
// then one level of rows and their combination, which recurses once for orders 27 and 28. One
// body for the three levels; only the block transform of the leaves differs (and the APX level
// also takes orders 9 to 18, on a plan of their own: fft/FftRootPlan.h). All point offsets
// are 64-bit: a row times the chunk stride passes 2^31 floats from order 27 on.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftBitReverse.h"
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftColumnPasses.h"
#include "fft/FftCombinationPlan.h"
#include "fft/FftLargeBlocks.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftLargeOrderWide.h"
#include "fft/FftRootPlan.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr int kForward = -1;
constexpr int kInverse = 1;
#if DSP_LEVEL == 3
constexpr auto gatherRows = avx512::DspFftGatherRows_Avx512;
#else
constexpr auto gatherRows = DSP_LEVEL_FN(DspFftGatherRows);
#endif
constexpr auto scatterRows = DSP_LEVEL_FN(DspFftScatterRows);
constexpr auto scaleInPlace = DSP_LEVEL_FN(DspMulScalarInPlace);
constexpr auto bitReverse = DSP_LEVEL_FN(DspFftLargeOrderBitReverse);

template <int kSigma> bool scaledIn(const DspFftSpecHeader& head)
{
    return (kSigma == kForward ? head.forwardScaled : head.inverseScaled) != 0;
}

// The leaf: n points in bit-reversed order at row become their transform in split groups. The
// only routine the levels do not share: the AVX2 level's block kernel, the AVX-512 levels' block
// transforms (the same operations).
template <int kSigma> void blockTransform(float* row, int64_t n, const float* twiddles, float* work)
{
#if DSP_LEVEL == 1
    if constexpr (kSigma == kForward)
        DspFftForwardBlockKernel_Avx2(row, n, twiddles, work);
    else
        DspFftInverseBlockKernel_Avx2(row, n, twiddles, work);
#else
    if constexpr (kSigma == kForward)
        DSP_LEVEL_FN(DspFftForwardBlock)(row, n, twiddles, work);
    else
        DSP_LEVEL_FN(DspFftInverseBlock)(row, n, twiddles, work);
#endif
}

// Every column pass of a level of 2^split rows over one gathered chunk, in place on the work
// buffer; each pass reads its section of the level's table, and the cursor moves past it.
template <int kSigma> const float* combineChunk(float* work, int32_t split, const float* tw)
{
    const FftCombinationPlan plan = fftCombinationPlan(split);
    for (int32_t i = 0; i < plan.count; ++i)
    {
        const FftCombinationPass& pass = plan.passes[i];
        const auto stride = static_cast<int32_t>(pass.rowLength);
        const auto count = static_cast<int32_t>(pass.groups);
        if (pass.radix == 4)
        {
            if constexpr (kSigma == kForward)
                DSP_LEVEL_FN(DspFftForwardColumnRadix4Pass)(work, stride, count, tw);
            else
                DSP_LEVEL_FN(DspFftInverseColumnRadix4Pass)(work, stride, count, tw);
        }
        else if constexpr (kSigma == kForward)
            DSP_LEVEL_FN(DspFftForwardColumnRadix8Pass)(work, stride, count, tw);
        else
            DSP_LEVEL_FN(DspFftInverseColumnRadix8Pass)(work, stride, count, tw);
        tw += 2 * fftCombinationTwiddles(pass);
    }
    return tw;
}

template <int kSigma>
void levelStep(const DspFftSpecInner& spec, float* data, int32_t order, int32_t depth, float* work);

// The rows of one level, in address order: a leaf row is transformed and, when the direction
// scales, scaled while it is still in cache; a longer row is a level of its own.
template <int kSigma>
void rowTransforms(const DspFftSpecInner& spec, float* data, int32_t order, int32_t depth,
                   float* work)
{
    const FftLargeOrderSplit split = fftWideLargeOrderSplit(order);
    const int32_t inner = order - split.split;
    const int64_t rows = int64_t{1} << split.split, rowPoints = int64_t{1} << inner;
    const bool scaled = scaledIn<kSigma>(spec.header);
    const auto* twiddles = static_cast<const float*>(spec.twiddles);
    for (int64_t r = 0; r < rows; ++r)
    {
        float* const row = data + 2 * r * rowPoints;
        if (inner > kFftWideLeafMaxOrder)
        {
            levelStep<kSigma>(spec, row, inner, depth + 1, work);
            continue;
        }
        blockTransform<kSigma>(row, rowPoints, twiddles, work);
        if (scaled) scaleInPlace(spec.header.scale, row, static_cast<int32_t>(2 * rowPoints));
    }
}

// The combination of one level, chunk by chunk: 64 columns of every row gathered into the work
// buffer, combined there, and scattered back (as interleaved points at depth 0). The level's
// twiddle cursor runs on from chunk to chunk.
template <int kSigma>
void combineRows(const DspFftSpecInner& spec, float* data, int32_t order, int32_t depth,
                 float* work)
{
    const FftLargeOrderSplit split = fftWideLargeOrderSplit(order);
    const int64_t rows = int64_t{1} << split.split;
    const int64_t rowPoints = int64_t{1} << (order - split.split);
    const int32_t interleave = depth == 0 ? 1 : 0;
    const auto* tw = static_cast<const float*>(spec.levelTwiddles[depth]);
    for (int64_t f = 0; f < rowPoints; f += kFftCombinationColumns)
    {
        gatherRows(data + 2 * f, work, rowPoints, rows, kFftCombinationColumns);
        tw = combineChunk<kSigma>(work, split.split, tw);
        scatterRows(data + 2 * f, work, rowPoints, rows, kFftCombinationColumns, interleave);
    }
}

template <int kSigma>
void levelStep(const DspFftSpecInner& spec, float* data, int32_t order, int32_t depth, float* work)
{
    rowTransforms<kSigma>(spec, data, order, depth, work);
    combineRows<kSigma>(spec, data, order, depth, work);
}

template <int kSigma>
void largeOrder(const DspFftSpecInner& spec, const float* src, float* dst, int32_t order,
                float* work)
{
#if DSP_LEVEL == 3
    // Orders 9 to 18, which only direct callers pass at this level: the plan of roots of unity.
    if (order < kFftWideLargeMinOrder)
    {
        if constexpr (kSigma == kForward)
            DspFftForwardRootPlan_Apx(&spec, src, dst, order, work);
        else
            DspFftInverseRootPlan_Apx(&spec, src, dst, order, work);
        return;
    }
#endif
    bitReverse(src, dst, order, static_cast<const int32_t*>(spec.bitReverse), work);
    levelStep<kSigma>(spec, dst, order, 0, work);
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardLargeOrder)(const DspFftSpecInner* spec, const float* src,
                                           float* dst, int32_t order, float* work)
{
    largeOrder<kForward>(*spec, src, dst, order, work);
}

void DSP_LEVEL_FN(DspFftInverseLargeOrder)(const DspFftSpecInner* spec, const float* src,
                                           float* dst, int32_t order, float* work)
{
    largeOrder<kInverse>(*spec, src, dst, order, work);
}

void DSP_LEVEL_FN(DspFftForwardLargeOrderStep)(const DspFftSpecInner* spec, float* data,
                                               int32_t order, int32_t depth, float* work)
{
    levelStep<kForward>(*spec, data, order, depth, work);
}

void DSP_LEVEL_FN(DspFftInverseLargeOrderStep)(const DspFftSpecInner* spec, float* data,
                                               int32_t order, int32_t depth, float* work)
{
    levelStep<kInverse>(*spec, data, order, depth, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

// The transforms at the levels that have them, for the tests.
DSP_LEVEL_EXPORT_MAP(DspFftForwardLargeOrder, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftInverseLargeOrder, N, 1, 2, 3);
