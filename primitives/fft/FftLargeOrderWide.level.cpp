// The large-order complex transform of the AVX2, AVX-512 and APX levels: bit reversal by tiles,
// then one level of rows and their combination, which recurses once for orders 27 and 28. One
// body for the three levels; only the block transform of the leaves differs. All point offsets
// are 64-bit: a row times the chunk stride passes 2^31 floats from order 27 on.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftBitReverse.h"
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftCombinationPasses.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftLargeOrderWide.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr int kForward = -1;
constexpr int kInverse = 1;
// Twiddle products as two multiplies and two fused multiply-adds per eight values.
constexpr fft::TwiddleForm kForm = fft::TwiddleForm::B;
using Group = simd::F8;

template <int kSigma> bool scaledIn(const DspFftSpecHeader& head)
{
    return (kSigma == kForward ? head.forwardScaled : head.inverseScaled) != 0;
}

// The leaf: n points in bit-reversed order at row become their transform in split groups.
template <int kSigma> void blockTransform(float* row, int64_t n, const float* twiddles, float* work)
{
    if constexpr (kSigma == kForward)
        DspFftForwardBlockKernel_Avx2(row, n, twiddles, work);
    else
        DspFftInverseBlockKernel_Avx2(row, n, twiddles, work);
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
        if (scaled)
            DSP_LEVEL_FN(DspMulScalarInPlace)
            (spec.header.scale, row, static_cast<int32_t>(2 * rowPoints));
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
#if DSP_LEVEL == 3
        avx512::DspFftGatherRows_Avx512(data + 2 * f, work, rowPoints, rows,
                                        kFftCombinationColumns);
#else
        DSP_LEVEL_FN(DspFftGatherRows)(data + 2 * f, work, rowPoints, rows, kFftCombinationColumns);
#endif
        tw = fft::combination::combineChunk<kSigma, kForm, Group>(work, split.split, tw);
        DSP_LEVEL_FN(DspFftScatterRows)
        (data + 2 * f, work, rowPoints, rows, kFftCombinationColumns, interleave);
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
    DSP_LEVEL_FN(DspFftLargeOrderBitReverse)
    (src, dst, order, static_cast<const int32_t*>(spec.bitReverse), work);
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
DSP_LEVEL_EXPORT_MAP(DspFftForwardLargeOrder, N, 1, N, N);
DSP_LEVEL_EXPORT_MAP(DspFftInverseLargeOrder, N, 1, N, N);
