// Look-ahead feedback passes: the denominator part of a run of outputs, four outputs at a time.
// A group's outputs depend only on the outputs before it and on its own four feed-forward values
// (iir/IirFeedbackGroup.h has the arithmetic of one group). Outputs left over after the last whole
// group run through the plain recursion one at a time. An output policy also writes each output
// y[order + k] to out[order + k]: nothing, rounded to float, or scaled to a saturated integer.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "iir/IirFeedbackGroup.h"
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

// Orders 1 and 2: the recursion carries its newest outputs as broadcasts.
template <int kOrder, class Output>
void feedbackFixed(const double* w, double* y, int64_t count, const double* fbMatrix, Output out)
{
    const WithinTaps h(fbMatrix, kOrder);
    FixedFeedback<kOrder> feedback(fbMatrix, y);
    const int64_t groups = count / 4;
    int64_t g = 0;
#if DSP_LEVEL >= 2
    // Two groups' within values at once, in the halves of a 512-bit register: the recursion is
    // short at these orders, and the arithmetic around it sets the pace.
    const WithinTapsPair hPair(h, h);
    for (; g + 2 <= groups; g += 2)
    {
        const QuadPair within = withinGroup(quadPairLoad(w + 4 * g), hPair);
        const Quad first = feedback.group(lowQuad(within));
        quadStore(y + kOrder + 4 * g, first);
        out.four(kOrder + 4 * g, first);
        const Quad second = feedback.group(highQuad(within));
        quadStore(y + kOrder + 4 * g + 4, second);
        out.four(kOrder + 4 * g + 4, second);
    }
#endif
    for (; g < groups; ++g)
    {
        const Quad result = feedback.group(withinGroup(w + 4 * g, h));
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
    const WithinTaps h(fbMatrix, order);
    const int64_t groups = count / 4;
    for (int64_t g = 0; g < groups; ++g)
    {
        double* yg = y + order + 4 * g;
        Quad sum = quadMul(quadLoad(fbMatrix + 4 * (order - 1)), quadSet1(yg[-order]));
        for (int32_t k = order - 2; k >= 0; --k)
            sum = quadAdd(sum, quadMul(quadLoad(fbMatrix + 4 * k), quadSet1(yg[-1 - k])));
        const Quad result = quadAdd(sum, withinGroup(w + 4 * g, h));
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
