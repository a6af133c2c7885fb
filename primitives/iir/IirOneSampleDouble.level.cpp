// The one-sample steps of the double-precision filters, in transposed direct form. Level 0 rounds
// every product and every sum; levels 1 to 3 fuse the recursion's multiply-adds:
//
//   direct form   y = b0 x + d[0]                 (product rounded, then the sum)
//                 d[k] = (x b[k+1] - (y a[k+1])) + d[k+1]
//                 level 0: every step rounded; levels 1 to 3: x b[k+1] minus the rounded y a[k+1]
//                 is one fused multiply-subtract
//   cascade       level 0: y = b0 x + d0, d0 = b1 x + (c1 y + d1), d1 = b2 x + c2 y
//                 levels 1 to 3: y = fma(b0, x, d0), d0 = fma(c1, y, fma(b1, x, d1)),
//                 d1 = fma(c2, y, b2 x) with b2 x rounded
//
// where c1 = -a1 and c2 = -a2 come from the cascade's one-sample table. Each step reads its input
// before it writes its output.
#include <cmath>

#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirDouble.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

// d[k] from d[k+1] for one lane or a vector of lanes.
template <class V> inline V delayUpdate(V x, V b, V a, V y, V next)
{
    const V ya = mul(y, a);
    if constexpr (kLevel == 0)
        return add(sub(mul(x, b), ya), next);
    else
        return add(fmsub(x, b, ya), next);
}

inline double delayUpdate(double x, double b, double a, double y, double next)
{
    const double ya = y * a;
    if constexpr (kLevel == 0)
        return (x * b - ya) + next;
    else
        return std::fma(x, b, -ya) + next;
}

// Updates d[k] for k in [k, order) with vectors of V, then returns the first k left over. Each
// vector loads d[k+1 ..] before it stores d[k ..], and the next one starts past what it stored.
template <class V>
inline int32_t delayUpdates(int32_t k, int32_t order, double x, double y, const double* beta,
                            const double* alpha, double* d)
{
    constexpr int32_t kLanes = simd::kLanes<V>;
    const V xs = set1<V>(x), ys = set1<V>(y);
    for (; order - k >= kLanes; k += kLanes)
        storeu(d + k, delayUpdate(xs, loadu<V>(beta + k + 1), loadu<V>(alpha + k + 1), ys,
                                  loadu<V>(d + k + 1)));
    return k;
}

double directStep(DspIirState* state, double x)
{
    const double* beta = state->taps;
    const int32_t order = state->delayLength;
    const double* alpha = beta + order;
    double* d = state->delayLine;
    const double y = beta[0] * x + d[0];
    int32_t k = 0;
#if DSP_LEVEL >= 1
    k = delayUpdates<D4>(k, order, x, y, beta, alpha, d);
#endif
    k = delayUpdates<D2>(k, order, x, y, beta, alpha, d);
    if (k < order) d[k] = delayUpdate(x, beta[k + 1], alpha[k + 1], y, d[k + 1]);
    return y;
}

double biquadStep(DspIirState* state, double v)
{
    const double* t = state->sectionTaps;
    double* d = state->delayLine;
    const int32_t length = state->delayLength;
    for (int32_t i = 0; i < length; i += 2, t += 6)
    {
        const double b0 = t[0], b1 = t[2], b2 = t[3], c1 = t[4], c2 = t[5];
        const double d0 = d[i], d1 = d[i + 1];
        double y;
        if constexpr (kLevel == 0)
        {
            y = b0 * v + d0;
            d[i] = b1 * v + (c1 * y + d1);
            d[i + 1] = b2 * v + c2 * y;
        }
        else
        {
            y = std::fma(b0, v, d0);
            d[i] = std::fma(c1, y, std::fma(b1, v, d1));
            d[i + 1] = std::fma(c2, y, b2 * v);
        }
        v = y;
    }
    return v;
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectOneSampleDouble)(const double* in, double* out, DspIirState* state)
{
    *out = directStep(state, *in);
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleDouble)(const double* in, double* out, DspIirState* state)
{
    *out = biquadStep(state, *in);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectOneSampleDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleDouble);
