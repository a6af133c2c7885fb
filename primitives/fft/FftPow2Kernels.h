// The complex FFT kernels of 2^order points, orders 0 to 7: straight-line code, one template for
// every level, order, direction and scaling. Per-level header: include core/DspLevel.h first.
//
// Orders 4 to 7 are one decimation in frequency N = P Q: P-point butterflies over inputs Q apart,
// the twiddles w_N^(jk), then Q-point butterflies whose outputs land at their natural positions.
// What the levels do differently (the twiddle form, the 8-point form of each stage, where the scale
// multiplies, the split second stage of order 5 at levels 2 and 3) is read from kPow2Plans.
//
// Layouts in registers (the results do not depend on them):
//   orders 0 to 3: two complex values a 128-bit register (pow2PackedKernel);
//   orders 4 to 6 at levels 0 and 1, order 4 at levels 2 and 3: rows of real parts and rows of
//     imaginary parts, one value a lane (pow2VectorKernel);
//   orders 5 to 7 at levels 2 and 3: eight interleaved complex values a 512-bit register
//     (pow2PairsKernel).
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftButterflies.h"
#include "fft/FftKernelTables.h"
#include "fft/FftPackedButterflies.h"
#include "fft/FftPow2Plans.h"
#include "fft/FftValueLayouts.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The kernel of 2^kOrder points (0 to 3) at level kLevel on one value at a time: the operation
// order that pow2PackedKernel keeps, for checking it. The values are all read before the first
// write, so the destination may be the source.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2ScalarKernel(const float* src, float* dst, float scale)
{
    using T = float;
    constexpr int n = 1 << kOrder;
    constexpr Pow2Plan plan = pow2Plan(kLevel, kOrder);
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
    else
    {
        static_assert(kOrder <= 3, "orders 4 to 7 run pow2VectorKernel");
        stageButterfly<plan.first, kSigma>(x, out, ScaleAt<T>{false, T()});
    }

    for (int i = 0; i < n; ++i) out[i] = atOutputs(out[i]);
    storeValues<n>(out, dst);
}

// ---- orders 0 to 3: two values a 128-bit register -----------------------------------------------
// The kernel of 2^kOrder points (0 to 3) at level kLevel, two neighbouring values a register; at
// levels 2 and 3 order 2 reads its eight floats with one masked 512-bit load. The values are all
// read before the first write, so the destination may be the source.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2PackedKernel(const float* src, float* dst, float scale)
{
    using V = simd::F4;
    constexpr Pow2Plan plan = pow2Plan(kLevel, kOrder);
    constexpr bool scaleInputs = kScaled && plan.scale == ScalePoint::Inputs;
    const ScaleAt<V> atInputs{scaleInputs, simd::set1<V>(scale)};
    const ScaleAt<V> atOutputs{kScaled && plan.scale == ScalePoint::Outputs, simd::set1<V>(scale)};
    if constexpr (kOrder == 0)
    {
        simd::storeTwo(dst, atOutputs(atInputs(Pairs2{simd::loadTwo(src)})).v);
        return;
    }
    else
    {
        constexpr int kRegisters = (1 << kOrder) / 2;
        Pairs2 x[kRegisters], y[kRegisters];
#if DSP_LEVEL >= 2
        if constexpr (kOrder == 2)
        {
            simd::F16 all = simd::loadPartial<simd::F16>(src, 8);
            if constexpr (scaleInputs) all = simd::mul(all, simd::set1<simd::F16>(scale));
            x[0] = {simd::lowHalf(simd::lowHalf(all))};
            x[1] = {simd::highHalf(simd::lowHalf(all))};
        }
        else
#endif
            for (int i = 0; i < kRegisters; ++i)
                x[i] = atInputs(Pairs2{simd::loadu<V>(src + 4 * i)});

        if constexpr (kOrder == 1)
            // (x0 + x1, x0 - x1)
            y[0] =
                firstValues(x[0], x[0]) + Pairs2{simd::negLanes<0xC>(secondValues(x[0], x[0]).v)};
        else if constexpr (kOrder == 2)
            butterfly4Packed<kSigma>(x[0], x[1], y[0], y[1]);
        else
        {
            static_assert(plan.first == Stage::EightDirect, "order 3 is the direct 8-point form");
            butterfly8Packed<kSigma>(x, y);
        }

        for (int i = 0; i < kRegisters; ++i) y[i] = atOutputs(y[i]);
#if DSP_LEVEL >= 2
        if constexpr (kOrder == 2)
            simd::storeu(dst, simd::combine(y[0].v, y[1].v));
        else
#endif
            for (int i = 0; i < kRegisters; ++i) simd::storeu(dst + 4 * i, y[i].v);
    }
}

// ---- orders 4 to 6 on rows of real and of imaginary parts ---------------------------------------
// Vectors of W lanes hold W values of neighbouring j (first stage) or k (second stage) as a row of
// real parts and a row of imaginary parts: W = 4 for orders 4 and 5, 8 for order 6.
#if DSP_LEVEL >= 1
template <int n> using LaneVector = std::conditional_t<(n >= 64), simd::F8, simd::F4>;
#else
template <int n> using LaneVector = simd::F4;
#endif

// cos and sin of 2 pi j k / n, by [k][j].
template <int n, int P, int Q> struct TwiddleGrid
{
    float cos[P][Q];
    float sin[P][Q];
};
template <int n, int P, int Q> constexpr TwiddleGrid<n, P, Q> twiddleGrid()
{
    TwiddleGrid<n, P, Q> g{};
    for (int k = 0; k < P; ++k)
        for (int j = 0; j < Q; ++j)
        {
            g.cos[k][j] = kUnitCircle<n>.cos[j * k % n];
            g.sin[k][j] = kUnitCircle<n>.sin[j * k % n];
        }
    return g;
}
template <int n, int P, int Q> constexpr TwiddleGrid<n, P, Q> kTwiddleGrid = twiddleGrid<n, P, Q>();

// z times w_n^(jk) lane by lane, for row k of the grid and the lanes j0 .. j0 + W - 1.
template <int n, int P, int Q, int kSigma, TwiddleForm kForm, class V>
inline Cx<V> twiddleLanes(Cx<V> z, int k, int j0)
{
    const V kappa = simd::loadu<V>(&kTwiddleGrid<n, P, Q>.cos[k][j0]);
    const V tau = signed_<kSigma>(simd::loadu<V>(&kTwiddleGrid<n, P, Q>.sin[k][j0]));
    return twiddle<kForm>(z, kappa, tau);
}

// The kernel of 2^kOrder points (4 to 6; 4 at levels 2 and 3) at level kLevel: N = P Q, first-stage
// butterflies over inputs Q apart on vectors of W neighbouring j, the twiddles on whole vectors
// (lanes with j k = 0 multiply by 1 + 0 i), W x W transposes, then second-stage butterflies on
// vectors of W neighbouring k, each result being W neighbouring outputs. All inputs are read before
// the first write, so the destination may be the source.
template <int kLevel, int kOrder, int kSigma, bool kScaled, bool kAligned = false>
void pow2VectorKernel(const float* src, float* dst, float scale)
{
    constexpr int n = 1 << kOrder;
    constexpr Pow2Plan plan = pow2Plan(kLevel, kOrder);
    using V = LaneVector<n>;
    constexpr int w = simd::kLanes<V>;
    constexpr int P = stagePoints(plan.first);
    constexpr int Q = n / P;
    constexpr int QB = Q / w, PB = P / w; // vectors per row of j, of k
    static_assert(plan.second != Stage::SplitFour, "the split order 5 runs pow2PairsKernel");
    const V s = simd::set1<V>(scale);
    const ScaleAt<V> atInputs{kScaled && plan.scale == ScalePoint::Inputs, s};
    const ScaleAt<V> atOutputs{kScaled && plan.scale == ScalePoint::Outputs, s};
    const ScaleAt<V> atSums{kScaled && plan.scale == ScalePoint::SecondStageSums, s};

    // z[k][jb]: Y_k(j), twiddled, for the j of block jb.
    Cx<V> z[P][QB];
    for (int jb = 0; jb < QB; ++jb)
    {
        Cx<V> a[P], y[P];
        for (int l = 0; l < P; ++l)
            a[l] = atInputs(simd::loadInterleaved<kAligned, V>(src + 2 * (jb * w + Q * l)));
        stageButterfly<plan.first, kSigma>(a, y, ScaleAt<V>{false, s});
        for (int k = 0; k < P; ++k)
            z[k][jb] = k == 0 ? y[k] : twiddleLanes<n, P, Q, kSigma, plan.form>(y[k], k, jb * w);
    }

    // t[j][kb]: Z_k(j) for the k of block kb, by W x W transposes.
    Cx<V> t[Q][PB];
    for (int kb = 0; kb < PB; ++kb)
        for (int jb = 0; jb < QB; ++jb)
        {
            Cx<V> block[w];
            for (int i = 0; i < w; ++i) block[i] = z[kb * w + i][jb];
            transposeValues(block);
            for (int i = 0; i < w; ++i) t[jb * w + i][kb] = block[i];
        }
    Cx<V> outputs[PB][Q];
    for (int kb = 0; kb < PB; ++kb)
    {
        Cx<V> a[Q];
        for (int j = 0; j < Q; ++j) a[j] = t[j][kb];
        stageButterfly<plan.second, kSigma>(a, outputs[kb], atSums);
    }
    // X[k + P m] for the W neighbouring k of block kb.
    for (int m = 0; m < Q; ++m)
        for (int kb = 0; kb < PB; ++kb)
            simd::storeInterleaved<kAligned>(dst + 2 * (P * m + kb * w), atOutputs(outputs[kb][m]));
}

#if DSP_LEVEL >= 2
// ---- orders 5 to 7 at levels 2 and 3: eight values a register -----------------------------------

// Twiddle vectors in interleaved form: (kappa, kappa) and (-tau, tau) per lane, tau = kSigma sin,
// by [row][lane]. Lane j of row k turns by w_n^(jk); with kSplit (order 5) lanes 4 to 7 hold the
// differences of j = 0 .. 3, turned by w_n^(j(k + 4)).
template <int n, int kRows, int kSigma, bool kSplit> struct PairTwiddles
{
    float kappa[kRows][16];
    float tau[kRows][16];
};
template <int n, int kRows, int kSigma, bool kSplit>
constexpr PairTwiddles<n, kRows, kSigma, kSplit> pairTwiddles()
{
    PairTwiddles<n, kRows, kSigma, kSplit> t{};
    for (int k = 0; k < kRows; ++k)
        for (int lane = 0; lane < 8; ++lane)
        {
            const int e = kSplit && lane >= 4 ? (lane - 4) * (k + 4) : lane * k;
            const float sin = kUnitCircle<n>.sin[e % n];
            const float tau = kSigma > 0 ? sin : -sin;
            t.kappa[k][2 * lane] = t.kappa[k][2 * lane + 1] = kUnitCircle<n>.cos[e % n];
            t.tau[k][2 * lane] = -tau;
            t.tau[k][2 * lane + 1] = tau;
        }
    return t;
}
template <int n, int kRows, int kSigma, bool kSplit>
constexpr PairTwiddles<n, kRows, kSigma, kSplit>
    kPairTwiddles = pairTwiddles<n, kRows, kSigma, kSplit>();

template <int n, int kRows, int kSigma, bool kSplit, TwiddleForm kForm>
inline Pairs8 twiddleRow(Pairs8 z, int k)
{
    constexpr const PairTwiddles<n, kRows, kSigma, kSplit>& t =
        kPairTwiddles<n, kRows, kSigma, kSplit>;
    return twiddle<kForm>(z, simd::loadu<simd::F16>(t.kappa[k]), simd::loadu<simd::F16>(t.tau[k]));
}

// The kernel of 2^kOrder points (5 to 7) at level kLevel (2 or 3), the same operations as
// pow2VectorKernel in registers of eight values: first-stage butterflies over whole registers
// (lane j), twiddles, 8 x 8 transposes (order 5: the radix-2 step on register halves and 4 x 4
// transposes), second-stage butterflies whose registers are eight consecutive outputs.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2PairsKernel(const float* src, float* dst, float scale)
{
    using V = simd::F16;
    constexpr int n = 1 << kOrder;
    constexpr Pow2Plan plan = pow2Plan(kLevel, kOrder);
    constexpr int P = stagePoints(plan.first);
    constexpr int Q = n / P;
    static_assert(Q == 8, "the first stage runs on eight neighbouring j");
    const V s = simd::set1<V>(scale);
    const ScaleAt<V> atInputs{kScaled && plan.scale == ScalePoint::Inputs, s};
    const ScaleAt<V> atOutputs{kScaled && plan.scale == ScalePoint::Outputs, s};

    Pairs8 y[P];
    {
        Pairs8 a[P];
        for (int l = 0; l < P; ++l) a[l] = atInputs(Pairs8{simd::loadu<V>(src + 2 * Q * l)});
        stageButterfly<plan.first, kSigma>(a, y, ScaleAt<V>{false, s});
    }

    if constexpr (plan.second == Stage::SplitFour)
    {
        // Each register k becomes (u_k | v_k): the lower four j plus and minus the upper four
        // turned by w_32^(4k), then u_k turned by w_32^(jk) and v_k by w_32^(j(k + 4)).
        Pairs8 w[4];
        for (int k = 0; k < 4; ++k)
        {
            const V lower = simd::shuffleBlocks<_MM_SHUFFLE(1, 0, 1, 0)>(y[k].v, y[k].v);
            Pairs8 upper{simd::shuffleBlocks<_MM_SHUFFLE(3, 2, 3, 2)>(y[k].v, y[k].v)};
            if (k == 2)
                upper = timesI<kSigma>(upper);
            else if (k != 0)
            {
                const float tau = signed_<kSigma>(kUnitCircle<32>.sin[4 * k]);
                upper = twiddle<plan.form>(upper, simd::set1<V>(kUnitCircle<32>.cos[4 * k]),
                                           simd::negLanes<0x5555>(simd::set1<V>(tau)));
            }
            w[k] = twiddleRow<32, 4, kSigma, true, plan.form>(
                Pairs8{add(lower, simd::negLanes<0xFF00>(upper.v))}, k);
        }
        transposePairs4InHalves(w);
        Pairs8 out[4];
        butterfly4<kSigma>(w, out);
        for (int m = 0; m < 4; ++m) simd::storeu(dst + 16 * m, atOutputs(out[m]).v);
        return;
    }

    for (int k = 1; k < P; ++k) y[k] = twiddleRow<n, P, kSigma, false, plan.form>(y[k], k);
    // Blocks of eight k: after the transpose, register j holds Z_k(j) for the eight k.
    for (int kb = 0; kb < P / 8; ++kb)
    {
        Pairs8* block = y + 8 * kb;
        transposePairs8(block);
        Pairs8 out[8];
        stageButterfly<plan.second, kSigma>(block, out, ScaleAt<V>{false, s});
        // X[8 kb + P m .. + 7]
        for (int m = 0; m < 8; ++m) simd::storeu(dst + 2 * (P * m + 8 * kb), atOutputs(out[m]).v);
    }
}
#endif

// The level-0 kernels of orders 4 and 5 take a second copy with 16-byte aligned accesses when both
// buffers allow it; both copies compute the same values.
template <int kLevel, int kOrder, int kSigma, bool kScaled>
void pow2KernelAligning(const float* src, float* dst, float scale)
{
    if (((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 15) == 0)
        pow2VectorKernel<kLevel, kOrder, kSigma, kScaled, true>(src, dst, scale);
    else
        pow2VectorKernel<kLevel, kOrder, kSigma, kScaled, false>(src, dst, scale);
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
#if DSP_LEVEL >= 2
    else if constexpr (kOrder >= 5)
        return &pow2PairsKernel<DSP_LEVEL, kOrder, kSigma, kScaled>;
#endif
    else if constexpr (kOrder >= 4)
        return &pow2VectorKernel<DSP_LEVEL, kOrder, kSigma, kScaled>;
    else
        return &pow2PackedKernel<DSP_LEVEL, kOrder, kSigma, kScaled>;
}
#undef DSP_ORDER01
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
