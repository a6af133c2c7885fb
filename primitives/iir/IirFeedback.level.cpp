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
// An output policy also writes each output y[order + k] to out[order + k]: nothing, rounded to
// float, or scaled to a saturated integer.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "iir/IirKernels.h"
#include "iir/IirScaledOutput.h"
#include "iir/IirVector.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

// Output policies: one(i, y) writes out[i], four(i, q) writes out[i .. i + 3].

struct NoOutput
{
    void one(int64_t, double) const {}
    void four(int64_t, Quad) const {}
};

struct FloatOutput
{
    float* out;
    void one(int64_t i, double y) const { simd::storeElement(out + i, static_cast<float>(y)); }
    void four(int64_t i, Quad q) const { quadStoreFloat(out + i, q); }
};

template <class Int> struct ScaledIntOutput
{
    Int* out;
    ScaledOutput<double, Int> scaled;
    ScaledIntOutput(Int* o, int32_t scale) : out(o), scaled(scale) {}
    void one(int64_t i, double y) const { simd::storeElement(out + i, scaled(y)); }
    void four(int64_t i, Quad q) const
    {
        scaled.pair(lowPair(q), out + i);
        scaled.pair(highPair(q), out + i + 2);
    }
};

// within_0 .. within_3 of a group from its four feed-forward values, in the fixed grouping.
Quad withinGroup(const double* w, Pair h12, Pair h23, double h1)
{
    const double w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    const Pair low = pairSet(w0, w1 + h1 * w0);
    const Pair cross = pairAdd(pairMul(h12, pairSet1(w1)), pairMul(h23, pairSet1(w0)));
    const Pair high = pairAdd(cross, pairSet(w2, h1 * w2 + w3));
    return quadFromPairs(low, high);
}

// The leftover outputs: y[m] = w + (c_N y[m - N] + ... + c_1 y[m - 1]).
template <class Output>
void recurse(const double* w, double* y, int64_t from, int64_t count, const double* fbMatrix,
             int32_t order, Output out)
{
    for (int64_t m = from; m < count; ++m)
    {
        double* ym = y + order + m;
        double sum = fbMatrix[4 * (order - 1)] * ym[-order];
        for (int32_t k = order - 1; k >= 1; --k) sum = sum + fbMatrix[4 * (k - 1)] * ym[-k];
        *ym = w[m] + sum;
        out.one(order + m, *ym);
    }
}

// Orders 1 and 2: every past output of a group comes from the group before it. Besides the
// group's four outputs, the loop carries each of its newest N outputs as a broadcast, computed
// with the same operations from broadcast matrix entries, so that the next group's sums start
// without first moving a lane across the register: the group-to-group dependency is one
// multiplication and N additions.
template <int kOrder, class Output>
void feedbackFixed(const double* w, double* y, int64_t count, const double* fbMatrix, Output out)
{
    Quad rows[kOrder];            // rows[k] = D[k][0..3]
    Quad entries[kOrder][kOrder]; // entries[k][age] = D[k][3 - age] in every lane
    for (int k = 0; k < kOrder; ++k)
    {
        rows[k] = quadLoad(fbMatrix + 4 * k);
        for (int age = 0; age < kOrder; ++age)
            entries[k][age] = quadSet1(fbMatrix[4 * k + 3 - age]);
    }
    const Pair h12 = pairLoad(fbMatrix + 4 * (kOrder + 1) + 2);
    const Pair h23 = pairLoad(fbMatrix + 4 * kOrder + 2);
    const double h1 = fbMatrix[0];

    // newest[age] = y[n - 1 - age] in every lane, for the group starting at n.
    Quad newest[kOrder];
    for (int age = 0; age < kOrder; ++age) newest[age] = quadSet1(y[kOrder - 1 - age]);

    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g)
    {
        const Quad within = withinGroup(w + 4 * g, h12, h23, h1);
        // past_j = D[N-1][j] y[n-N] + ... + D[0][j] y[n-1], oldest first.
        Quad past = quadMul(rows[kOrder - 1], newest[kOrder - 1]);
        for (int k = kOrder - 2; k >= 0; --k) past = quadAdd(past, quadMul(rows[k], newest[k]));
        const Quad result = quadAdd(past, within);

        // The same sums for lanes 3, 2, ... as broadcasts.
        Quad next[kOrder];
        for (int age = 0; age < kOrder; ++age)
        {
            Quad lane = quadMul(entries[kOrder - 1][age], newest[kOrder - 1]);
            for (int k = kOrder - 2; k >= 0; --k)
                lane = quadAdd(lane, quadMul(entries[k][age], newest[k]));
            next[age] = quadAdd(lane, quadSet1(quadLane(within, 3 - age)));
        }
        for (int age = 0; age < kOrder; ++age) newest[age] = next[age];

        quadStore(y + kOrder + 4 * g, result);
        out.four(kOrder + 4 * g, result);
    }
    recurse(w, y, 4 * groups, count, fbMatrix, kOrder, out);
}

// Orders 3 and 4: the four outputs of a group as four chains of scalar operations, which need
// no lane moves at all and, with three or four past outputs, fewer operations than carrying
// broadcasts.
template <int kOrder, class Output>
void feedbackScalar(const double* w, double* y, int64_t count, const double* fbMatrix, Output out)
{
    double d[kOrder][4];
    for (int k = 0; k < kOrder; ++k)
        for (int j = 0; j < 4; ++j) d[k][j] = fbMatrix[4 * k + j];
    const double h1 = fbMatrix[0], h2 = fbMatrix[1], h3 = fbMatrix[2];
    double newest[kOrder];
    for (int age = 0; age < kOrder; ++age) newest[age] = y[kOrder - 1 - age];
    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g)
    {
        const double* wg = w + 4 * g;
        const double w0 = wg[0], w1 = wg[1], w2 = wg[2], w3 = wg[3];
        const double within[4] = {w0, w1 + h1 * w0, (h1 * w1 + h2 * w0) + w2,
                                  (h2 * w1 + h3 * w0) + (h1 * w2 + w3)};
        double r[4];
        for (int j = 0; j < 4; ++j)
        {
            double past = d[kOrder - 1][j] * newest[kOrder - 1];
            for (int k = kOrder - 2; k >= 0; --k) past = past + d[k][j] * newest[k];
            r[j] = past + within[j];
        }
        for (int age = 0; age < kOrder; ++age) newest[age] = r[3 - age];
        double* yg = y + kOrder + 4 * g;
        for (int j = 0; j < 4; ++j) yg[j] = r[j];
        for (int j = 0; j < 4; ++j) out.one(kOrder + 4 * g + j, r[j]);
    }
    recurse(w, y, 4 * groups, count, fbMatrix, kOrder, out);
}

// Orders 5 and above: the past outputs are read back from y, oldest first.
template <class Output>
void feedbackGeneral(const double* w, double* y, int64_t count, const double* fbMatrix,
                     int32_t order, Output out)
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
        out.four(order + 4 * g, result);
    }
    recurse(w, y, 4 * groups, count, fbMatrix, order, out);
}

template <class Output>
void feedback(const double* w, double* y, int64_t count, const double* fbMatrix, int32_t order,
              Output out)
{
    switch (order)
    {
    case 1:
        feedbackFixed<1>(w, y, count, fbMatrix, out);
        break;
    case 2:
        feedbackFixed<2>(w, y, count, fbMatrix, out);
        break;
    case 3:
        feedbackScalar<3>(w, y, count, fbMatrix, out);
        break;
    case 4:
        feedbackScalar<4>(w, y, count, fbMatrix, out);
        break;
    default:
        feedbackGeneral(w, y, count, fbMatrix, order, out);
        break;
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirBlockIir)(const double* w, double* y, int64_t count, const double* fbMatrix,
                                  int32_t order)
{
    feedback(w, y, count, fbMatrix, order, NoOutput{});
}

void DSP_LEVEL_FN(DspIirBlockIirToFloat)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, float* out)
{
    feedback(w, y, count, fbMatrix, order, FloatOutput{out});
}

void DSP_LEVEL_FN(DspIirBlockIirToInt32)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, int32_t* out,
                                         int32_t scale)
{
    feedback(w, y, count, fbMatrix, order, ScaledIntOutput<int32_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirBlockIirToInt16)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, int16_t* out,
                                         int32_t scale)
{
    feedback(w, y, count, fbMatrix, order, ScaledIntOutput<int16_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirBiquadBlockIirDouble)(const double* w, double* y, int64_t count,
                                              const double* fbMatrix)
{
    feedbackFixed<2>(w, y, count, fbMatrix, NoOutput{});
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirBlockIir);
DSP_LEVEL_EXPORT(DspIirBlockIirToFloat);
DSP_LEVEL_EXPORT(DspIirBlockIirToInt32);
DSP_LEVEL_EXPORT(DspIirBlockIirToInt16);
DSP_LEVEL_EXPORT(DspIirBiquadBlockIirDouble);
