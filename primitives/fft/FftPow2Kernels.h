// The complex FFT kernels of 2^order points, orders 0 to 7: straight-line code, one template for
// every level, order, direction and scaling. Per-level header: include core/DspLevel.h first.
//
// Orders 4 to 7 are one decimation in frequency N = P Q: P-point butterflies over inputs Q apart,
// the twiddles w_N^(jk), then Q-point butterflies whose outputs land at their natural positions.
// What the levels do differently (the twiddle form, the 8-point form of each stage, where the scale
// multiplies, the split second stage of order 5 at levels 2 and 3) is read from kPow2Plans.
#pragma once

#include <cstdint>
#include <cstring>

#include "fft/FftButterflies.h"
#include "fft/FftKernelTables.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// Where a scaled kernel multiplies by its scale.
enum class ScalePoint
{
    Inputs,
    Outputs,
    SecondStageSums, // the first sums and differences of every second-stage 4-point butterfly
};

// The first-stage P-point butterfly and the second stage.
enum class Stage
{
    Four,
    EightDirect,
    EightProductsFirst,
    EightStage,
    Sixteen,
    SplitFour, // order 5 at levels 2 and 3: a radix-2 step, twiddles, then 4-point butterflies
};

struct Pow2Plan
{
    Stage first;
    Stage second;
    TwiddleForm form;
    ScalePoint scale;
};

// Row = order, one table per level.
constexpr Pow2Plan kNoPlan{Stage::Four, Stage::Four, TwiddleForm::A, ScalePoint::Outputs};
// clang-format off
constexpr Pow2Plan kPow2Plans[4][8] = {
    { // level 0
        kNoPlan, kNoPlan,
        {Stage::Four, Stage::Four, TwiddleForm::A, ScalePoint::Outputs},
        {Stage::EightDirect, Stage::Four, TwiddleForm::A, ScalePoint::Outputs},
        {Stage::Four, Stage::Four, TwiddleForm::A, ScalePoint::SecondStageSums},
        {Stage::Four, Stage::EightStage, TwiddleForm::A, ScalePoint::Outputs},
        kNoPlan, kNoPlan,
    },
    { // level 1
        kNoPlan, kNoPlan,
        {Stage::Four, Stage::Four, TwiddleForm::B, ScalePoint::Outputs},
        {Stage::EightDirect, Stage::Four, TwiddleForm::B, ScalePoint::Outputs},
        {Stage::Four, Stage::Four, TwiddleForm::B, ScalePoint::Outputs},
        {Stage::Four, Stage::EightStage, TwiddleForm::B, ScalePoint::Inputs},
        {Stage::EightStage, Stage::EightStage, TwiddleForm::B, ScalePoint::Inputs},
        kNoPlan,
    },
    { // level 2
        kNoPlan, kNoPlan,
        {Stage::Four, Stage::Four, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::EightDirect, Stage::Four, TwiddleForm::C, ScalePoint::Outputs},
        {Stage::Four, Stage::Four, TwiddleForm::B, ScalePoint::Outputs},
        {Stage::Four, Stage::SplitFour, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::EightProductsFirst, Stage::EightProductsFirst, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::Sixteen, Stage::EightProductsFirst, TwiddleForm::C, ScalePoint::Inputs},
    },
    { // level 3: the same operations as level 2
        kNoPlan, kNoPlan,
        {Stage::Four, Stage::Four, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::EightDirect, Stage::Four, TwiddleForm::C, ScalePoint::Outputs},
        {Stage::Four, Stage::Four, TwiddleForm::B, ScalePoint::Outputs},
        {Stage::Four, Stage::SplitFour, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::EightProductsFirst, Stage::EightProductsFirst, TwiddleForm::C, ScalePoint::Inputs},
        {Stage::Sixteen, Stage::EightProductsFirst, TwiddleForm::C, ScalePoint::Inputs},
    },
};
// clang-format on

constexpr int stagePoints(Stage s)
{
    return s == Stage::Four || s == Stage::SplitFour ? 4 : s == Stage::Sixteen ? 16 : 8;
}

// One butterfly of kind kStage over a[0 .. P-1].
template <Stage kStage, int kSigma, class T>
inline void stageButterfly(const Cx<T>* a, Cx<T>* y, ScaleAt<T> atT)
{
    if constexpr (kStage == Stage::Four)
        butterfly4<kSigma>(a, y, atT);
    else if constexpr (kStage == Stage::EightDirect)
        butterfly8<kSigma, Odd8::Direct>(a, y);
    else if constexpr (kStage == Stage::EightProductsFirst)
        butterfly8<kSigma, Odd8::ProductsFirst>(a, y);
    else if constexpr (kStage == Stage::EightStage)
        butterfly8<kSigma, Odd8::Stage>(a, y);
    else
        butterfly16<kSigma>(a, y);
}

template <int n, class T> inline void loadValues(const float* src, Cx<T>* x)
{
    for (int i = 0; i < n; ++i) x[i] = {T(src[2 * i]), T(src[2 * i + 1])};
}
template <int n, class T> inline void storeValues(const Cx<T>* x, float* dst)
{
    for (int i = 0; i < n; ++i)
    {
        dst[2 * i] = x[i].re;
        dst[2 * i + 1] = x[i].im;
    }
}

// Second stage of order 5 at levels 2 and 3, for one k: y[j] = Y_k(j), j = 0 .. 7, to the outputs
// X[k + 8m] and X[k + 4 + 8m].
template <int kSigma, TwiddleForm kForm, class T>
inline void splitSecondStage(const Cx<T>* y, int k, Cx<T>* out)
{
    Cx<T> u[4], v[4], fu[4], fv[4];
    for (int j = 0; j < 4; ++j)
    {
        const Cx<T> upper = rotate<32, kSigma, kForm>(y[j + 4], 4 * k);
        u[j] = rotate<32, kSigma, kForm>(y[j] + upper, j * k);
        v[j] = rotate<32, kSigma, kForm>(y[j] - upper, j * (k + 4));
    }
    butterfly4<kSigma>(u, fu);
    butterfly4<kSigma>(v, fv);
    for (int m = 0; m < 4; ++m)
    {
        out[k + 8 * m] = fu[m];
        out[k + 4 + 8 * m] = fv[m];
    }
}

// The kernel of 2^kOrder points at level kLevel. The values are all read before the first write,
// so the destination may be the source.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2Kernel(const float* src, float* dst, float scale)
{
    using T = float;
    constexpr int n = 1 << kOrder;
    constexpr Pow2Plan plan = kPow2Plans[kLevel][kOrder];
    constexpr bool scaleInputs = kScaled && plan.scale == ScalePoint::Inputs;
    constexpr bool scaleOutputs = kScaled && plan.scale == ScalePoint::Outputs;
    const ScaleAt<T> atInputs{scaleInputs, scale};
    const ScaleAt<T> atOutputs{scaleOutputs, scale};

    Cx<T> x[n], out[n];
    loadValues<n>(src, x);
    for (int i = 0; i < n; ++i) x[i] = atInputs(x[i]);

    if constexpr (kOrder == 0)
        out[0] = x[0];
    else if constexpr (kOrder == 1)
    {
        out[0] = x[0] + x[1];
        out[1] = x[0] - x[1];
    }
    else if constexpr (kOrder <= 3)
        stageButterfly<plan.first, kSigma>(x, out, ScaleAt<T>{false, T()});
    else
    {
        constexpr int P = stagePoints(plan.first);
        constexpr int Q = n / P;
        const ScaleAt<T> atSums{kScaled && plan.scale == ScalePoint::SecondStageSums, scale};
        Cx<T> z[P][Q];
        for (int j = 0; j < Q; ++j)
        {
            Cx<T> a[P], y[P];
            for (int l = 0; l < P; ++l) a[l] = x[j + Q * l];
            stageButterfly<plan.first, kSigma>(a, y, ScaleAt<T>{false, T()});
            for (int k = 0; k < P; ++k)
                z[k][j] = plan.second == Stage::SplitFour
                              ? y[k]
                              : rotate<n, kSigma, plan.form>(y[k], j * k);
        }
        for (int k = 0; k < P; ++k)
        {
            if constexpr (plan.second == Stage::SplitFour)
                splitSecondStage<kSigma, plan.form>(z[k], k, out);
            else
            {
                Cx<T> y[Q];
                stageButterfly<plan.second, kSigma>(z[k], y, atSums);
                for (int m = 0; m < Q; ++m) out[k + P * m] = y[m];
            }
        }
    }

    for (int i = 0; i < n; ++i) out[i] = atOutputs(out[i]);
    storeValues<n>(out, dst);
}

// The level-0 kernels of orders 4 and 5 take a second copy with 16-byte aligned accesses when both
// buffers allow it; both copies compute the same values.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2KernelAligning(const float* src, float* dst, float scale)
{
    if (((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 15) == 0)
        pow2Kernel<kLevel, kOrder, kSigma, kScaled>(
            static_cast<const float*>(__builtin_assume_aligned(src, 16)),
            static_cast<float*>(__builtin_assume_aligned(dst, 16)), scale);
    else
        pow2Kernel<kLevel, kOrder, kSigma, kScaled>(src, dst, scale);
}

#if DSP_LEVEL <= 1
namespace orders01 = ::dsp::DSP_LEVEL_NS;
#define DSP_ORDER01(name) DSP_LEVEL_FN(name)
#else
namespace orders01 = ::dsp::avx2;
#define DSP_ORDER01(name) name##_Avx2
#endif

// The table entry of an order, direction and scaling at this level. Orders 0 and 1 are named
// functions of levels 0 and 1 that serve both directions; levels 2 and 3 take level 1's.
template <int kOrder, int kSigma, bool kScaled> constexpr DspFftKernel pow2Entry()
{
    if constexpr (kOrder == 0)
        return kScaled ? &orders01::DSP_ORDER01(DspFftOrder0Scaled)
                       : &orders01::DSP_ORDER01(DspFftOrder0);
    else if constexpr (kOrder == 1)
        return kScaled ? &orders01::DSP_ORDER01(DspFftOrder1Scaled)
                       : &orders01::DSP_ORDER01(DspFftOrder1);
    else if constexpr (DSP_LEVEL == 0 && kOrder >= 4)
        return &pow2KernelAligning<DSP_LEVEL, kOrder, kSigma, kScaled>;
    else
        return &pow2Kernel<DSP_LEVEL, kOrder, kSigma, kScaled>;
}
#undef DSP_ORDER01
} // namespace dsp::DSP_LEVEL_NS::fft
