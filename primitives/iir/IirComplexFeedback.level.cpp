// Complex feedback passes: the denominator recursion over a block of complex outputs,
//   y[m] = w[n] + sum over k = 1..N of c_k y[m - k],   m = N + n,
// two outputs per step, neither computed from the other:
//   y[m]     = w[n] + sum over k of g0[k] y[m - k]
//   y[m + 1] = (w[n + 1] + c_1 w[n]) + sum over k of g1[k] y[m - k]
// with g0[k] = c_k and g1[k] = c_1 c_k + c_(k+1) from the feedback records; an odd last output
// takes the first form alone. The sums run from the oldest output to the newest, the same in
// every path, so orders 1, 2 and 4, which carry the newest outputs from step to step in
// registers, give the bits of the general path, which reads its window back from y.
// One template serves every output: none (the complex-double pass, whose outputs are y itself),
// or each output also converted to out[m] as scaled integers or floats. The converting passes at
// orders 1 and 2 keep their outputs in registers and store to y only what the next block needs:
// the last N outputs of the pairs and an odd last output.
#include <type_traits>

#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirComplex.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;
using simd::D2;

// The complex-double pass: its outputs are y itself.
struct NoConversion
{
    void operator()(int64_t, D2) const {}
};

// kOrder 1, 2 or 4: the last kOrder outputs live in registers; kOrder 0: any order, the window
// read back from y.
template <int kOrder, class Output>
void feedback(const double* w, double* y, int64_t count, const DspIirComplexFeedbackRecord* table,
              int32_t order, Output out)
{
    constexpr bool kInRegisters = kOrder > 0;
    constexpr bool kConverts = !std::is_same_v<Output, NoConversion>;
    constexpr bool kStoreEvery = !(kInRegisters && kOrder <= 2 && kConverts);
    const int32_t n = kInRegisters ? kOrder : order;

    // history[j] = y[m - kOrder + j] for the step at m.
    Spread history[kInRegisters ? kOrder : 1];
    if constexpr (kInRegisters)
        for (int j = 0; j < kOrder; ++j) history[j] = spreadComplex(y + 2 * j);
    // y[m - k], spread.
    const auto past = [&](const double* ym, int32_t k)
    {
        if constexpr (kInRegisters)
            return history[kOrder - k];
        else
            return spreadComplex(ym - 2 * k);
    };

    int64_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        double* ym = y + 2 * (n + i);
        Spread v = past(ym, n);
        D2 sum0 = tapProduct(table[n - 1].lookAhead0, v);
        D2 sum1 = tapProduct(table[n - 1].lookAhead1, v);
        for (int32_t k = n - 1; k >= 1; --k)
        {
            v = past(ym, k);
            sum0 = simd::add(sum0, tapProduct(table[k - 1].lookAhead0, v));
            sum1 = simd::add(sum1, tapProduct(table[k - 1].lookAhead1, v));
        }
        const D2 w0 = simd::loadu<D2>(w + 2 * i), w1 = simd::loadu<D2>(w + 2 * i + 2);
        const D2 y0 = simd::add(w0, sum0);
        const D2 y1 = simd::add(simd::add(w1, tapProduct(table[0].lookAhead0, spread(w0))), sum1);
        if constexpr (kStoreEvery)
        {
            storeComplex(ym, y0);
            storeComplex(ym + 2, y1);
        }
        out(n + i, y0);
        out(n + i + 1, y1);
        if constexpr (kInRegisters)
        {
            for (int j = 0; j + 2 < kOrder; ++j) history[j] = history[j + 2];
            if constexpr (kOrder >= 2) history[kOrder - 2] = spread(y0);
            history[kOrder - 1] = spread(y1);
        }
    }
    if constexpr (!kStoreEvery)
        if (i > 0)
            for (int j = 0; j < kOrder; ++j) storeComplex(y + 2 * (i + j), unspread(history[j]));
    if (i < count)
    {
        double* ym = y + 2 * (n + i);
        D2 sum = tapProduct(table[n - 1].lookAhead0, past(ym, n));
        for (int32_t k = n - 1; k >= 1; --k)
            sum = simd::add(sum, tapProduct(table[k - 1].lookAhead0, past(ym, k)));
        const D2 last = simd::add(simd::loadu<D2>(w + 2 * i), sum);
        storeComplex(ym, last);
        out(n + i, last);
    }
}

template <class Output>
void feedbackOfOrder(const double* w, double* y, int64_t count,
                     const DspIirComplexFeedbackRecord* table, int32_t order, Output out)
{
    switch (order)
    {
    case 1:
        feedback<1>(w, y, count, table, order, out);
        break;
    case 2:
        feedback<2>(w, y, count, table, order, out);
        break;
    case 4:
        feedback<4>(w, y, count, table, order, out);
        break;
    default:
        feedback<0>(w, y, count, table, order, out);
        break;
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirBlockIirComplexDouble)(const double* w, double* y, int64_t count,
                                               const DspIirComplexFeedbackRecord* table,
                                               int32_t order)
{
    feedbackOfOrder(w, y, count, table, order, NoConversion{});
}

void DSP_LEVEL_FN(DspIirBlockIirToComplexInt32)(const double* w, double* y, int64_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, int32_t* out, int32_t scale)
{
    feedbackOfOrder(w, y, count, table, order, ScaledComplexOutput<int32_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirBlockIirToComplexInt16)(const double* w, double* y, int64_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, int16_t* out, int32_t scale)
{
    feedbackOfOrder(w, y, count, table, order, ScaledComplexOutput<int16_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirBlockIirToComplexFloat)(const double* w, double* y, int32_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, float* out)
{
    feedbackOfOrder(w, y, count, table, order, StoreOutput<float>{out});
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirBlockIirComplexDouble);
DSP_LEVEL_EXPORT(DspIirBlockIirToComplexInt32);
DSP_LEVEL_EXPORT(DspIirBlockIirToComplexInt16);
DSP_LEVEL_EXPORT(DspIirBlockIirToComplexFloat);
