// The feed-forward and feedback passes of a float direct form of order 1 to 4 in one pass: each
// group's four feed-forward values are summed in registers from four-sample loads of the input
// and resolved at once, so their arithmetic fills the time the recursion leaves idle and they
// never make a round trip through memory. Every output comes from the same operations in the same
// order as the two passes give it, so the bits are theirs. The recursion hands its newest outputs
// on by lane moves: with the feed-forward sums in the same loop, fewer operations beat a shorter
// dependency.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "core/simd/Simd.h"
#include "iir/IirFeedbackGroup.h"
#include "iir/IirKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

constexpr Carry kDirectCarry = Carry::laneMoves;

inline double widen(const float* p)
{
    return static_cast<double>(simd::loadElement(p));
}

template <int kOrder>
void directBlock(const float* x, double* y, int64_t count, const double* ffPairs,
                 const double* fbMatrix, float* out)
{
    Quad taps[kOrder + 1];
    for (int j = 0; j <= kOrder; ++j) taps[j] = quadSet1(ffPairs[2 * j]);
    const WithinTaps h(fbMatrix, kOrder);
    FixedFeedback<kOrder, kDirectCarry> feedback(fbMatrix, y);

    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g)
    {
        // The feed-forward values as the feed-forward pass's lanes sum them, oldest input first.
        const float* xg = x + 4 * g;
        Quad w = quadMul(taps[kOrder], quadLoadWidened(xg));
        for (int j = kOrder - 1; j >= 0; --j)
            w = quadAdd(w, quadMul(taps[j], quadLoadWidened(xg + kOrder - j)));
        const Quad result = feedback.group(withinGroup(w, h));
        quadStore(y + kOrder + 4 * g, result);
        quadStoreFloat(out + kOrder + 4 * g, result);
    }
    // The leftover outputs one at a time: y[m] = w + (c_N y[m - N] + ... + c_1 y[m - 1]).
    for (int64_t k = 4 * groups; k < count; ++k)
    {
        double w = ffPairs[2 * kOrder] * widen(x + k);
        for (int j = kOrder - 1; j >= 0; --j) w = w + ffPairs[2 * j] * widen(x + k + kOrder - j);
        double* yk = y + kOrder + k;
        double sum = fbMatrix[4 * (kOrder - 1)] * yk[-kOrder];
        for (int i = kOrder - 1; i >= 1; --i) sum = sum + fbMatrix[4 * (i - 1)] * yk[-i];
        *yk = w + sum;
        simd::storeElement(out + kOrder + k, static_cast<float>(*yk));
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectBlockFromFloat)(const float* x, double* y, int64_t count,
                                              const double* ffPairs, const double* fbMatrix,
                                              int32_t order, float* out)
{
    switch (order)
    {
    case 1:
        directBlock<1>(x, y, count, ffPairs, fbMatrix, out);
        break;
    case 2:
        directBlock<2>(x, y, count, ffPairs, fbMatrix, out);
        break;
    case 3:
        directBlock<3>(x, y, count, ffPairs, fbMatrix, out);
        break;
    default:
        directBlock<4>(x, y, count, ffPairs, fbMatrix, out);
        break;
    }
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectBlockFromFloat);
