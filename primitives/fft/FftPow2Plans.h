// What the power-of-two kernels of orders 2 to 7 do differently level by level: the first-stage
// and second-stage butterflies, the twiddle form and where a scaled kernel multiplies, as data
// (kPow2Plans), and the butterfly of each stage kind. Per-level header: include core/DspLevel.h
// first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftPow2Plans.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "fft/FftButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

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

// Row = order, one table per level; level 3 runs level 2's operations.
constexpr Pow2Plan kNoPlan{Stage::Four, Stage::Four, TwiddleForm::A, ScalePoint::Outputs};
// clang-format off
constexpr Pow2Plan kPow2Plans[3][8] = {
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
};
// clang-format on
constexpr Pow2Plan pow2Plan(int level, int order)
{
    return kPow2Plans[level < 3 ? level : 2][order];
}

constexpr int stagePoints(Stage s)
{
    return s == Stage::Four || s == Stage::SplitFour ? 4 : s == Stage::Sixteen ? 16 : 8;
}

// One butterfly of kind kStage over a[0 .. P-1].
template <Stage kStage, int kSigma, class C>
DSP_FFT_INLINE void stageButterfly(const C* a, C* y, ScaleAt<RealOf<C>> atT)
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
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
