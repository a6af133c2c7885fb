// The real DFT kernels of the lengths 3, 5 to 7 and 9 to 15 (levels 1 to 3): straight-line code,
// one template for every length, direction and scaling, in the paired layout (odd N: R0, R1, I1,
// ...; even N: R0, R(N/2), R1, I1, ...). Per-level header: include core/DspLevel.h first.
//
// One output a lane: the N outputs fill one 16-float vector (levels 2 and 3) or two 8-float ones
// (level 1), and every input value enters all of them at once, broadcast and multiplied by a
// constant vector that holds its coefficient for each output:
//
//   forward: the pairs x[k], x[N - k] enter as their sum on the lanes of real parts and their
//            difference on those of imaginary parts (one multiply-add by +-1, exact), so each
//            pair costs one product per output; x[0] and x[N/2] enter the real parts only;
//   inverse: y[j] = A(j) - B(j), the cosine part A from R0, R(N/2) and Rk times twice the
//            cosine, the sine part B from Ik times twice the sine (k = 1 .. (N - 1)/2): the
//            doubled constants of the unscaled kernels; the scaled kernels multiply R0 by s and
//            the other inputs by 2s and use plain constants.
//
// The scale enters once, on the first-stage values. Each output is two sums of products formed
// side by side (forward: x[0] and the odd pairs, the even pairs; inverse: A and B), each folding
// in its products with fused multiply-adds in order of k, and one final addition. The inputs are
// read one float at a time, the outputs written with a masked store: exactly N floats each way,
// every read before the first write, so the destination may be the source.
#pragma once

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftUnitCircle.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
constexpr int kRealLanesMost = 16;

// The paired layout of length n: the bin and part of output lane j (forward), or the float of
// input bin m's real or imaginary part (inverse).
template <int n> constexpr int pairedBinOf(int j)
{
    if (j == 0) return 0;
    if (n % 2 == 0) return j == 1 ? n / 2 : j / 2;
    return (j + 1) / 2;
}
template <int n> constexpr bool pairedIsImaginary(int j)
{
    if (j == 0 || (n % 2 == 0 && j == 1)) return false;
    return n % 2 == 0 ? j % 2 == 1 : j % 2 == 0;
}
template <int n> constexpr int pairedRealAt(int m)
{
    return n % 2 == 0 ? 2 * m : 2 * m - 1;
}

// cos and sin of 2 pi e / n for any e, each the float nearest its value, folded into the first
// half turn so that c(n - e) = c(e) and s(n - e) = -s(e) hold exactly.
template <int n> constexpr float cosOf(int e)
{
    e %= n;
    return kUnitCircle<n>.cos[2 * e <= n ? e : n - e];
}
template <int n> constexpr float sinOf(int e)
{
    e %= n;
    return 2 * e <= n ? kUnitCircle<n>.sin[e] : -kUnitCircle<n>.sin[n - e];
}

// The pairs (x[k], x[n - k]) or bins (Rk, Ik) of a length, k = 1 .. kRealPairs<n>.
template <int n> constexpr int kRealPairs = (n - 1) / 2;

struct RealLaneForward
{
    float first[kRealLanesMost];   // x[0]: 1 on the real parts
    float middle[kRealLanesMost];  // x[n/2] (even n): (-1)^m on the real parts
    float sign[kRealLanesMost];    // +1 on the real parts, -1 on the imaginary ones
    float pair[7][kRealLanesMost]; // pair k: cos(2 pi k m / n) or -sin(2 pi k m / n)
};
template <int n> constexpr RealLaneForward realLaneForward()
{
    RealLaneForward t{};
    for (int j = 0; j < n; ++j)
    {
        const int m = pairedBinOf<n>(j);
        const bool imaginary = pairedIsImaginary<n>(j);
        t.first[j] = imaginary ? 0.0f : 1.0f;
        t.middle[j] = imaginary ? 0.0f : m % 2 == 0 ? 1.0f : -1.0f;
        t.sign[j] = imaginary ? -1.0f : 1.0f;
        for (int k = 1; k <= kRealPairs<n>; ++k)
            t.pair[k - 1][j] = imaginary ? -sinOf<n>(k * m) : cosOf<n>(k * m);
    }
    return t;
}
template <int n> constexpr RealLaneForward kRealLaneForward = realLaneForward<n>();

struct RealLaneInverse
{
    float alternating[kRealLanesMost]; // R(n/2) (even n): (-1)^j
    float cosine[7][kRealLanesMost];   // Rk: cos(2 pi k j / n), doubled
    float sine[7][kRealLanesMost];     // Ik: sin(2 pi k j / n), doubled
};
template <int n, bool kDoubled> constexpr RealLaneInverse realLaneInverse()
{
    RealLaneInverse t{};
    const float factor = kDoubled ? 2.0f : 1.0f;
    for (int j = 0; j < n; ++j)
    {
        t.alternating[j] = j % 2 == 0 ? 1.0f : -1.0f;
        for (int k = 1; k <= kRealPairs<n>; ++k)
        {
            t.cosine[k - 1][j] = factor * cosOf<n>(k * j);
            t.sine[k - 1][j] = factor * sinOf<n>(k * j);
        }
    }
    return t;
}
template <int n, bool kDoubled>
constexpr RealLaneInverse kRealLaneInverse = realLaneInverse<n, kDoubled>();

// The vectors that hold n outputs: one of 16 floats, or two of 8.
#if DSP_LEVEL >= 2
using RealLaneVector = simd::F16;
#else
using RealLaneVector = simd::F8;
#endif
template <int n>
constexpr int
    kRealLaneVectors = (n + simd::kLanes<RealLaneVector> - 1) / simd::kLanes<RealLaneVector>;

template <int n> struct RealLaneRows
{
    RealLaneVector v[kRealLaneVectors<n>];
};

template <int n> inline RealLaneRows<n> constantRows(const float* lanes)
{
    RealLaneRows<n> rows;
    for (int i = 0; i < kRealLaneVectors<n>; ++i)
        rows.v[i] = simd::loadu<RealLaneVector>(lanes + i * simd::kLanes<RealLaneVector>);
    return rows;
}
inline RealLaneVector broadcastFloat(const float* p)
{
    return simd::set1<RealLaneVector>(simd::loadElement(p));
}
// acc + coefficients * value, lane by lane.
template <int n>
inline void foldIn(RealLaneRows<n>& acc, const float* coefficients, RealLaneVector value)
{
    const RealLaneRows<n> c = constantRows<n>(coefficients);
    for (int i = 0; i < kRealLaneVectors<n>; ++i) acc.v[i] = simd::fmadd(c.v[i], value, acc.v[i]);
}
template <int n> inline void storeRows(float* dst, const RealLaneRows<n>& rows)
{
    constexpr int lanes = simd::kLanes<RealLaneVector>;
    for (int i = 0; i < kRealLaneVectors<n>; ++i)
    {
        if ((i + 1) * lanes <= n)
            simd::storeu(dst + i * lanes, rows.v[i]);
        else
            simd::storePartial(dst + i * lanes, rows.v[i], n - i * lanes);
    }
}

template <int n, bool kScaled>
inline void realLanesForward(const float* src, float* dst, float scale)
{
    constexpr RealLaneForward t = kRealLaneForward<n>;
    constexpr int pairs = kRealPairs<n>;
    const RealLaneVector s = simd::set1<RealLaneVector>(scale);
    const auto atFirst = [&](RealLaneVector v) { return kScaled ? simd::mul(v, s) : v; };

    // Every input first, so that the destination may be the source.
    const RealLaneVector first = atFirst(broadcastFloat(src));
    RealLaneVector middle = first;
    if constexpr (n % 2 == 0) middle = atFirst(broadcastFloat(src + n / 2));
    RealLaneVector low[pairs], high[pairs];
    for (int k = 1; k <= pairs; ++k)
    {
        low[k - 1] = broadcastFloat(src + k);
        high[k - 1] = broadcastFloat(src + n - k);
    }

    // Two sums side by side, the odd pairs onto x[0] (and x[n/2]), the even pairs apart, added
    // last.
    RealLaneRows<n> acc, even;
    const RealLaneRows<n> firstRows = constantRows<n>(t.first), sign = constantRows<n>(t.sign);
    for (int i = 0; i < kRealLaneVectors<n>; ++i) acc.v[i] = simd::mul(firstRows.v[i], first);
    if constexpr (n % 2 == 0) foldIn<n>(acc, t.middle, middle);
    for (int k = 1; k <= pairs; ++k)
    {
        const RealLaneRows<n> c = constantRows<n>(t.pair[k - 1]);
        for (int i = 0; i < kRealLaneVectors<n>; ++i)
        {
            // x[k] + x[n - k] on the real parts' lanes, x[k] - x[n - k] on the imaginary ones'.
            const RealLaneVector value = atFirst(simd::fmadd(sign.v[i], high[k - 1], low[k - 1]));
            if (k % 2 == 1)
                acc.v[i] = simd::fmadd(c.v[i], value, acc.v[i]);
            else if (k == 2)
                even.v[i] = simd::mul(c.v[i], value);
            else
                even.v[i] = simd::fmadd(c.v[i], value, even.v[i]);
        }
    }
    if constexpr (pairs >= 2)
        for (int i = 0; i < kRealLaneVectors<n>; ++i) acc.v[i] = simd::add(acc.v[i], even.v[i]);
    storeRows<n>(dst, acc);
}

template <int n, bool kScaled>
inline void realLanesInverse(const float* src, float* dst, float scale)
{
    constexpr RealLaneInverse t = kRealLaneInverse<n, !kScaled>;
    constexpr int pairs = kRealPairs<n>;
    const RealLaneVector s = simd::set1<RealLaneVector>(scale);
    const RealLaneVector twiceS = simd::add(s, s);
    const auto atR0 = [&](RealLaneVector v) { return kScaled ? simd::mul(v, s) : v; };
    const auto atPair = [&](RealLaneVector v) { return kScaled ? simd::mul(v, twiceS) : v; };

    const RealLaneVector r0 = atR0(broadcastFloat(src));
    RealLaneVector middle = r0;
    if constexpr (n % 2 == 0) middle = atR0(broadcastFloat(src + 1));
    RealLaneVector re[pairs], im[pairs];
    for (int k = 1; k <= pairs; ++k)
    {
        re[k - 1] = atPair(broadcastFloat(src + pairedRealAt<n>(k)));
        im[k - 1] = atPair(broadcastFloat(src + pairedRealAt<n>(k) + 1));
    }

    // The cosine part A(j) and the sine part B(j) side by side; y[j] = A(j) - B(j).
    RealLaneRows<n> cosinePart, sinePart;
    for (int i = 0; i < kRealLaneVectors<n>; ++i) cosinePart.v[i] = r0;
    if constexpr (n % 2 == 0) foldIn<n>(cosinePart, t.alternating, middle);
    for (int k = 1; k <= pairs; ++k)
    {
        foldIn<n>(cosinePart, t.cosine[k - 1], re[k - 1]);
        if (k == 1)
        {
            const RealLaneRows<n> c = constantRows<n>(t.sine[0]);
            for (int i = 0; i < kRealLaneVectors<n>; ++i) sinePart.v[i] = simd::mul(c.v[i], im[0]);
        }
        else
            foldIn<n>(sinePart, t.sine[k - 1], im[k - 1]);
    }
    for (int i = 0; i < kRealLaneVectors<n>; ++i)
        cosinePart.v[i] = simd::sub(cosinePart.v[i], sinePart.v[i]);
    storeRows<n>(dst, cosinePart);
}

template <int n, int kSigma, bool kScaled>
void realLengthLanesKernel(const float* src, float* dst, float scale)
{
    if constexpr (kSigma < 0)
        realLanesForward<n, kScaled>(src, dst, scale);
    else
        realLanesInverse<n, kScaled>(src, dst, scale);
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
