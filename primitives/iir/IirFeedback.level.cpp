// Look-ahead feedback passes: the denominator part of a run of outputs, four outputs at a time.
// A group's outputs depend only on the outputs before it and on its own four feed-forward values:
//
//   y[n + j] = past_j + within_j,   past_j = sum over k of D[k][j] * y[n - 1 - k]
//
// past_j is summed from the oldest output to the newest, so the newest (the one the previous
// group has just produced) enters last. within_j follows the fixed grouping
//   within_0 = w0, within_1 = w1 + h1 w0, within_2 = (h1 w1 + h2 w0) + w2,
//   within_3 = (h2 w1 + h3 w0) + (h1 w2 + w3).
// Outputs left over after the last whole group run through the plain recursion one at a time.
#include "core/DspLevel.h"
#include "iir/IirKernels.h"
#include "iir/IirVector.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

// The past outputs of a group as broadcasts, kAge = 0 being the newest: from memory before the
// first group, from the previous group's register after it.
struct PastFromMemory
{
    const double* y; // y[-1] is the newest past output

    template <int kAge> Quad get() const { return quadSet1(y[-1 - kAge]); }
};

struct PastFromGroup
{
    Quad previous;

    template <int kAge> Quad get() const
    {
        static_assert(kAge < 4, "a group holds the four newest outputs");
        return quadBroadcastLane<3 - kAge>(previous);
    }
};

Quad withinGroup(const double* w, Pair h12, Pair h23, double h1)
{
    const double w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    const Pair low = pairSet(w0, w1 + h1 * w0);
    const Pair cross = pairAdd(pairMul(h12, pairSet1(w1)), pairMul(h23, pairSet1(w0)));
    const Pair high = pairAdd(cross, pairSet(w2, h1 * w2 + w3));
    return quadFromPairs(low, high);
}

template <int kOrder, int kAge, typename Past> Quad pastSum(const Past& past, const Quad* rows)
{
    // Rows from the oldest (kAge = kOrder - 1) down to the newest (kAge = 0).
    const Quad term = quadMul(rows[kAge], past.template get<kAge>());
    if constexpr (kAge == kOrder - 1)
        return term;
    else
        return quadAdd(pastSum<kOrder, kAge + 1>(past, rows), term);
}

// The leftover outputs: y[m] = w + (c_N y[m - N] + ... + c_1 y[m - 1]).
template <bool kToFloat>
void recurse(const double* w, double* y, int64_t from, int64_t count, const double* fbMatrix,
             int32_t order, float* out)
{
    for (int64_t m = from; m < count; ++m)
    {
        double* ym = y + order + m;
        double sum = fbMatrix[4 * (order - 1)] * ym[-order];
        for (int32_t k = order - 1; k >= 1; --k) sum = sum + fbMatrix[4 * (k - 1)] * ym[-k];
        *ym = w[m] + sum;
        if constexpr (kToFloat) out[order + m] = static_cast<float>(*ym);
    }
}

// Orders 1 to 4: the matrix rows stay in registers and every past output of a group comes from
// the group before it.
template <int kOrder, bool kToFloat>
void feedbackFixed(const double* w, double* y, int64_t count, const double* fbMatrix, float* out)
{
    Quad rows[kOrder];
    for (int k = 0; k < kOrder; ++k) rows[k] = quadLoad(fbMatrix + 4 * k);
    const Pair h12 = pairLoad(fbMatrix + 4 * (kOrder + 1) + 2);
    const Pair h23 = pairLoad(fbMatrix + 4 * kOrder + 2);
    const double h1 = fbMatrix[0];

    const int64_t groups = count / 4;
    Quad previous = quadSet1(0.0);
    const auto finishGroup = [&](int64_t g, Quad past)
    {
        previous = quadAdd(past, withinGroup(w + 4 * g, h12, h23, h1));
        quadStore(y + kOrder + 4 * g, previous);
        if constexpr (kToFloat) quadStoreFloat(out + kOrder + 4 * g, previous);
    };
    if (groups > 0) finishGroup(0, pastSum<kOrder, 0>(PastFromMemory{y + kOrder}, rows));
    for (int64_t g = 1; g < groups; ++g)
        finishGroup(g, pastSum<kOrder, 0>(PastFromGroup{previous}, rows));
    recurse<kToFloat>(w, y, 4 * groups, count, fbMatrix, kOrder, out);
}

// Orders 5 and above: the past outputs are read back from y, oldest first.
template <bool kToFloat>
void feedbackGeneral(const double* w, double* y, int64_t count, const double* fbMatrix,
                     int32_t order, float* out)
{
    const Pair h12 = pairLoad(fbMatrix + 4 * (order + 1) + 2);
    const Pair h23 = pairLoad(fbMatrix + 4 * order + 2);
    const double h1 = fbMatrix[0];
    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g)
    {
        double* yg = y + order + 4 * g;
        Quad sum = quadMul(quadLoad(fbMatrix + 4 * (order - 1)), quadSet1(yg[-order]));
        for (int32_t k = order - 2; k >= 0; --k)
            sum = quadAdd(sum, quadMul(quadLoad(fbMatrix + 4 * k), quadSet1(yg[-1 - k])));
        const Quad result = quadAdd(sum, withinGroup(w + 4 * g, h12, h23, h1));
        quadStore(yg, result);
        if constexpr (kToFloat) quadStoreFloat(out + order + 4 * g, result);
    }
    recurse<kToFloat>(w, y, 4 * groups, count, fbMatrix, order, out);
}

template <bool kToFloat>
void feedback(const double* w, double* y, int64_t count, const double* fbMatrix, int32_t order,
              float* out)
{
    switch (order)
    {
    case 1:
        feedbackFixed<1, kToFloat>(w, y, count, fbMatrix, out);
        break;
    case 2:
        feedbackFixed<2, kToFloat>(w, y, count, fbMatrix, out);
        break;
    case 3:
        feedbackFixed<3, kToFloat>(w, y, count, fbMatrix, out);
        break;
    case 4:
        feedbackFixed<4, kToFloat>(w, y, count, fbMatrix, out);
        break;
    default:
        feedbackGeneral<kToFloat>(w, y, count, fbMatrix, order, out);
        break;
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirBlockIir)(const double* w, double* y, int64_t count, const double* fbMatrix,
                                  int32_t order)
{
    feedback<false>(w, y, count, fbMatrix, order, nullptr);
}

void DSP_LEVEL_FN(DspIirBlockIirToFloat)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, float* out)
{
    feedback<true>(w, y, count, fbMatrix, order, out);
}

void DSP_LEVEL_FN(DspIirBiquadBlockIirDouble)(const double* w, double* y, int64_t count,
                                              const double* fbMatrix)
{
    feedbackFixed<2, false>(w, y, count, fbMatrix, nullptr);
}
} // namespace dsp::DSP_LEVEL_NS
