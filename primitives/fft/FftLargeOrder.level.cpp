// The SSE4.2 level's large-order complex transform: bit reversal, then one level of rows and
// their combination, which recurses once for the largest orders. Built at level 0 only.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftBitReverse.h"
#include "fft/FftBlockKernels.h"
#include "fft/FftCombinationPasses.h"
#include "fft/FftLargeOrder.h"
#include "fft/FftLargeOrderSplit.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;
// The sign of the exponent: forward sums with e^(-2 pi i j k / N), inverse with e^(+2 pi i j k /
// N).
constexpr int kForward = -1;
constexpr int kInverse = 1;
// Every twiddle product rounded on its own.
constexpr fft::TwiddleForm kForm = fft::TwiddleForm::A;

// Picks the scale flag of the direction being run; any nonzero flag means the record's scale is
// applied.
template <int kSigma> bool scaledIn(const DspFftSpecHeader& head)
{
    return (kSigma == kForward ? head.forwardScaled : head.inverseScaled) != 0;
}

// The rows of one level: each holds the bit-reversed input of one row transform. A leaf row is
// transformed by the block kernel into the split-block layout and scaled while it is in cache.
template <int kSigma>
void rowTransforms(const DspFftLevel0Record& record, float* data, int32_t order, int32_t depth,
                   float* work)
{
    // For example, order 20 takes {8, 14}: 256 rows of 2^12 points. Order 27 takes {8, 14} with
    // inner order 19, which reaches the threshold and is split again as {4, 10} into 16 leaves of
    // order 15.
    const FftLargeOrderSplit split = fftLargeOrderSplit(order);
    const int32_t inner = order - split.split;
    const int64_t rows = int64_t{1} << split.split, rowPoints = int64_t{1} << inner;
    const bool scaled = scaledIn<kSigma>(record.header);
    for (int64_t r = 0; r < rows; ++r)
    {
        // Each point is two floats, so row r starts 2 r rowPoints floats in; the offset is 64-bit
        // because it grows with the order.
        float* row = data + 2 * r * rowPoints;
        if (inner >= kFftLargeSplitAgainOrder)
        {
            if constexpr (kSigma == kForward)
                DspFftForwardLargeOrderStep_Sse42(&record, row, inner, depth + 1, work);
            else
                DspFftInverseLargeOrderStep_Sse42(&record, row, inner, depth + 1, work);
            // No scaling here: the deeper level scales its own leaves, so scaling again would
            // apply the scale twice.
            continue;
        }
        // A leaf row of order below 18, left in the split-block layout that the gather of
        // combineRows reads.
        if constexpr (kSigma == kForward)
            DspFftForwardBlockKernel_Sse42(row, rowPoints, record.twiddles, work,
                                           kFftBlockSplitLayout);
        else
            DspFftInverseBlockKernel_Sse42(row, rowPoints, record.twiddles, work,
                                           kFftBlockSplitLayout);
        // Each leaf is scaled while it is still in cache. The transform is linear, so this equals
        // scaling the output. 2 rowPoints floats is at most 2^18 here, which fits in int32.
        if (scaled)
            DSP_LEVEL_FN(DspMulScalarInPlace)
            (record.header.scale, row, static_cast<int32_t>(2 * rowPoints));
    }
}

// The combination of one level, chunk by chunk: 64 columns of every row gathered into the work
// buffer, combined there, and scattered back (as interleaved values at depth 0).
template <int kSigma>
void combineRows(const DspFftLevel0Record& record, float* data, int32_t order, int32_t depth,
                 float* work)
{
    const FftLargeOrderSplit split = fftLargeOrderSplit(order);
    const int64_t rows = int64_t{1} << split.split;
    const int64_t rowPoints = int64_t{1} << (order - split.split);
    // Only the top level writes the caller's interleaved result; deeper levels keep split blocks
    // for the level above.
    const int32_t interleave = depth == 0 ? 1 : 0;
    // One cursor for the whole level: each chunk's combination consumes the next section of the
    // depth's table, so chunks must run in ascending column order.
    const auto* tw = static_cast<const float*>(record.combinationTwiddles[depth]);
    // Each chunk is 64 columns of all 2^split rows, which is 2^block points. For order 20 that is
    // 64 times 256, or 2^14 points, and this is what the work buffer holds.
    for (int64_t f = 0; f < rowPoints; f += kFftCombinationColumns)
    {
        DspFftGatherRows_Sse42(data + 2 * f, work, rowPoints, rows, kFftCombinationColumns);
        tw = fft::combination::combineChunk<kSigma, kForm, F4>(work, split.split, tw);
        DspFftScatterRows_Sse42(data + 2 * f, work, rowPoints, rows, kFftCombinationColumns,
                                interleave);
    }
}

template <int kSigma>
void levelStep(const DspFftLevel0Record& record, float* data, int32_t order, int32_t depth,
               float* work)
{
    // Rows must be complete before their combination reads them.
    rowTransforms<kSigma>(record, data, order, depth, work);
    combineRows<kSigma>(record, data, order, depth, work);
}

template <int kSigma>
void largeOrder(const DspFftLevel0Record& record, const float* src, float* dst, int32_t order,
                float* work)
{
    // Writes src into dst in bit-reversed order; work is its tile scratch. After this everything
    // is in place on dst, which is why src may equal dst.
    DspFftLargeOrderBitReverse_Sse42(src, dst, order, record.bitReverse, work);
    levelStep<kSigma>(record, dst, order, 0, work);
}

template <int kSigma>
const float* radix4Pass(float* work, int64_t l, int64_t h, const float* twiddles)
{
    // A single group is the level's last radix-4 pass, which takes twiddles for half the positions
    // and so gets its own routine.
    return h == 1 ? fft::combination::lastRadix4Pass<kSigma, kForm, F4>(work, l, twiddles)
                  : fft::combination::radixPass<4, kSigma, kForm, F4>(work, l, h, twiddles);
}
} // namespace

void DspFftForwardLargeOrder_Sse42(const DspFftLevel0Record* record, const float* src, float* dst,
                                   int32_t order, float* work)
{
    // The forward and inverse entry points differ only in the sign they pass.
    largeOrder<kForward>(*record, src, dst, order, work);
}

void DspFftInverseLargeOrder_Sse42(const DspFftLevel0Record* record, const float* src, float* dst,
                                   int32_t order, float* work)
{
    largeOrder<kInverse>(*record, src, dst, order, work);
}

void DspFftForwardLargeOrderStep_Sse42(const DspFftLevel0Record* record, float* data, int32_t order,
                                       int32_t depth, float* work)
{
    levelStep<kForward>(*record, data, order, depth, work);
}

void DspFftInverseLargeOrderStep_Sse42(const DspFftLevel0Record* record, float* data, int32_t order,
                                       int32_t depth, float* work)
{
    levelStep<kInverse>(*record, data, order, depth, work);
}

const float* DspFftForwardRadix4Pass_Sse42(float* work, int64_t l, int64_t h, const float* twiddles)
{
    return radix4Pass<kForward>(work, l, h, twiddles);
}

const float* DspFftInverseRadix4Pass_Sse42(float* work, int64_t l, int64_t h, const float* twiddles)
{
    return radix4Pass<kInverse>(work, l, h, twiddles);
}

const float* DspFftForwardRadix8Pass_Sse42(float* work, int64_t l, int64_t h, const float* twiddles)
{
    // Radix-8 passes have no last-pass form; every group count uses the general pass.
    return fft::combination::radixPass<8, kForward, kForm, F4>(work, l, h, twiddles);
}

const float* DspFftInverseRadix8Pass_Sse42(float* work, int64_t l, int64_t h, const float* twiddles)
{
    return fft::combination::radixPass<8, kInverse, kForm, F4>(work, l, h, twiddles);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
