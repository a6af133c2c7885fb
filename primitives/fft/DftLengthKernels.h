// The complex DFT kernels of the lengths 3, 5 to 7 and 9 to 15: straight-line code, one template
// per method for every level and direction. Per-level header (levels 1 to 3): include
// core/DspLevel.h first.
//
//   prime lengths 3, 5, 7, 11, 13: sums and differences of the symmetric pairs x[k], x[N - k],
//     then cosine sums of the sums and sine sums of the differences;
//   9: 3 x 3 with twiddles;
//   6, 10, 12, 14, 15: the prime-factor map over P x Q, Q-point transforms first, no twiddles.
// A sum of products by constants starts with a plain product (or, where x[0] is its first term,
// with a fused multiply-add onto x[0]) and folds in every further product with a fused
// multiply-add.
//
// In registers each complex value takes one 64-bit half of a 128-bit register, and equal
// first-stage transforms run two at a time, one in each half (lengthPairsKernel); the same
// operations one value at a time (lengthScalarKernel) give the same bits.
#pragma once

#include "core/DspLevelWarnings.h"
#include "fft/FftButterflies.h"
#include "fft/FftPackedButterflies.h"
#include "fft/FftValueLayouts.h"
#include "fft/PrimePairChains.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The transform of the prime length n of x[0 .. n-1]: a whole kernel, or a first- or second-stage
// transform of a composite length. C is either layout; two transforms run side by side where
// Pairs<F4> holds one value of each in its two halves. The pair core (fft/PrimePairChains.h) and
// the +-i step: y_m = cosine m + sigma i sine m, y_(n-m) = cosine m - sigma i sine m.
// Order names the chains' order (fft/PrimePairChains.h); the default takes the pairs ascending.
template <int n, int kSigma, class Order = AscendingChains<n>, class C>
DSP_FFT_INLINE void primeDft(const C* x, C* y)
{
    const PrimePairs<n, C> pairs = foldPairs<n>(x);
    y[0] = pairTotal(x[0], pairs);
    DSP_PRIME_UNROLL
    for (int m = 1; m <= PrimePairs<n, C>::kHalf; ++m)
    {
        const C a = cosineChain<n, Order>(m, x[0], pairs);
        const C b = sineChain<n, Order>(m, pairs);
        y[m] = a + timesI<kSigma>(b);
        y[n - m] = a - timesI<kSigma>(b);
    }
}

// Length 9: three 3-point transforms of (x[j], x[j + 3], x[j + 6]), the twiddles w_9, w_9^2,
// w_9^2, w_9^4 (each part one product and one fused multiply-add), three 3-point transforms.
template <int kSigma, class T> inline void dft9(const Cx<T>* x, Cx<T>* y)
{
    Cx<T> c[3][3];
    for (int j = 0; j < 3; ++j)
    {
        const Cx<T> column[3] = {x[j], x[j + 3], x[j + 6]};
        primeDft<3, kSigma>(column, c[j]);
    }
    for (int j = 1; j < 3; ++j)
        for (int r = 1; r < 3; ++r)
        {
            const int e = j * r;
            c[j][r] = twiddle<TwiddleForm::B>(c[j][r], T(kUnitCircle<9>.cos[e]),
                                              T(signed_<kSigma>(kUnitCircle<9>.sin[e])));
        }
    for (int r = 0; r < 3; ++r)
    {
        const Cx<T> row[3] = {c[0][r], c[1][r], c[2][r]};
        Cx<T> out[3];
        primeDft<3, kSigma>(row, out);
        for (int m = 0; m < 3; ++m) y[r + 3 * m] = out[m];
    }
}

// Lengths P Q with P and Q coprime: G_p = the Q-point transform of x[(Q p + P q) mod N], then the
// P-point transforms over p, X[k] = H[k mod P][k mod Q]. With P = 2 the scale multiplies G_0 and
// G_1; otherwise the caller scales the outputs.
template <int P, int Q, int kSigma, class T>
inline void primeFactorDft(const Cx<T>* x, Cx<T>* y, ScaleAt<T> atG)
{
    constexpr int n = P * Q;
    Cx<T> g[P][Q];
    for (int p = 0; p < P; ++p)
    {
        Cx<T> seq[Q];
        for (int q = 0; q < Q; ++q) seq[q] = x[(Q * p + P * q) % n];
        primeDft<Q, kSigma>(seq, g[p]);
        for (int r = 0; r < Q; ++r) g[p][r] = atG(g[p][r]);
    }
    for (int r = 0; r < Q; ++r)
    {
        Cx<T> column[P], h[P];
        for (int p = 0; p < P; ++p) column[p] = g[p][r];
        if constexpr (P == 2)
        {
            h[0] = column[0] + column[1];
            h[1] = column[0] - column[1];
        }
        else if constexpr (P == 3)
            primeDft<3, kSigma>(column, h);
        else
            butterfly4<kSigma>(column, h);
        // X[k] for the k with k mod P = j and k mod Q = r.
        for (int j = 0; j < P; ++j)
            for (int k = 0; k < n; ++k)
                if (k % P == j && k % Q == r) y[k] = h[j];
    }
}

// The kernel of length n (one of 3, 5 to 7, 9 to 15) on one value at a time: the operation order
// that lengthPairsKernel keeps, for checking it. All values are read before the first write, so
// the destination may be the source.
template <int n, int kSigma, bool kScaled>
void lengthScalarKernel(const float* src, float* dst, float scale)
{
    using T = float;
    constexpr bool scalesFirstStage = n == 6 || n == 10 || n == 14;
    const ScaleAt<T> atG{kScaled && scalesFirstStage, scale};
    const ScaleAt<T> atOutputs{kScaled && !scalesFirstStage, scale};
    Cx<T> x[n], y[n];
    loadValues<n>(src, x);
    if constexpr (n == 3 || n == 5 || n == 7 || n == 11 || n == 13)
        primeDft<n, kSigma>(x, y);
    else if constexpr (n == 9)
        dft9<kSigma>(x, y);
    else if constexpr (n == 12)
        primeFactorDft<4, 3, kSigma>(x, y, atG);
    else if constexpr (n == 15)
        primeFactorDft<3, 5, kSigma>(x, y, atG);
    else
        primeFactorDft<2, n / 2, kSigma>(x, y, atG);
    for (int i = 0; i < n; ++i) y[i] = atOutputs(y[i]);
    storeValues<n>(y, dst);
}

// ---- one complex value a 64-bit half ------------------------------------------------------------
// Each value sits in one half of a 128-bit register; equal first-stage transforms run two at a
// time, one in each half. The outputs are written front to back in groups of consecutive values.

// x[i] into the lower half, and x[i], x[j] into the two halves.
inline Pairs2 loadValue(const float* src, int i)
{
    return {simd::loadTwo(src + 2 * i)};
}
inline Pairs2 loadValues(const float* src, int i, int j)
{
    return {simd::loadTwoHigh(simd::loadTwo(src + 2 * i), src + 2 * j)};
}

// y[0 .. n-1] (each in its lower half) to dst: groups of 8 (levels 2 and 3, once), 4 (level 1 as
// often as they fit, levels 2 and 3 once), 2 and 1 values, one store each.
template <int n> inline void storeInGroups(const Pairs2* y, float* dst)
{
    int k = 0;
#if DSP_LEVEL >= 2
    if (n - k >= 8)
    {
        const simd::F8 low =
            simd::combine(firstValues(y[k], y[k + 1]).v, firstValues(y[k + 2], y[k + 3]).v);
        const simd::F8 high =
            simd::combine(firstValues(y[k + 4], y[k + 5]).v, firstValues(y[k + 6], y[k + 7]).v);
        simd::storeu(dst + 2 * k, simd::combine(low, high));
        k += 8;
    }
    constexpr int kMostFours = 1;
#else
    constexpr int kMostFours = n / 4;
#endif
    for (int i = 0; i < kMostFours && n - k >= 4; ++i, k += 4)
        simd::storeu(dst + 2 * k, simd::combine(firstValues(y[k], y[k + 1]).v,
                                                firstValues(y[k + 2], y[k + 3]).v));
    if (n - k >= 2)
    {
        simd::storeu(dst + 2 * k, firstValues(y[k], y[k + 1]).v);
        k += 2;
    }
    if (n - k == 1) simd::storeTwo(dst + 2 * k, y[k].v);
}

// Length 9: the 3-point transforms of columns 1 and 2 side by side (column 0 alone), their twiddles
// w_9, w_9^2 and w_9^2, w_9^4 in form B, then the three 3-point transforms of the rows.
template <int kSigma> DSP_FFT_INLINE void dft9Pairs(const float* src, Pairs2* y)
{
    Pairs2 column0[3], c0[3], column12[3], c12[3];
    for (int i = 0; i < 3; ++i)
    {
        column0[i] = loadValue(src, 3 * i);
        column12[i] = {simd::loadu<simd::F4>(src + 2 * (3 * i + 1))};
    }
    primeDft<3, kSigma>(column0, c0);
    primeDft<3, kSigma>(column12, c12);
    // Rows r = 1, 2: C[1][r] turned by w_9^r, C[2][r] by w_9^(2r); (kappa, kappa), (-tau, tau).
    for (int r = 1; r < 3; ++r)
    {
        const int e1 = r, e2 = 2 * r;
        const float t1 = signed_<kSigma>(kUnitCircle<9>.sin[e1]);
        const float t2 = signed_<kSigma>(kUnitCircle<9>.sin[e2]);
        const float kappa[4] = {kUnitCircle<9>.cos[e1], kUnitCircle<9>.cos[e1],
                                kUnitCircle<9>.cos[e2], kUnitCircle<9>.cos[e2]};
        const float tau[4] = {-t1, t1, -t2, t2};
        c12[r] = twiddle<TwiddleForm::B>(c12[r], simd::loadu<simd::F4>(kappa),
                                         simd::loadu<simd::F4>(tau));
    }
    for (int r = 0; r < 3; ++r)
    {
        const Pairs2 row[3] = {c0[r], c12[r], upperValue(c12[r])};
        Pairs2 out[3];
        primeDft<3, kSigma>(row, out);
        for (int m = 0; m < 3; ++m) y[r + 3 * m] = out[m];
    }
}

// The first-stage sequence of row p of the prime-factor map of P x Q: x[(Q p + P q) mod N].
template <int P, int Q> constexpr int mapped(int p, int q)
{
    return (Q * p + P * q) % (P * Q);
}
// X[k] of the second-stage output j of column r: the k with k mod P = j and k mod Q = r, as a
// table so that the kernels index it with constants.
template <int P, int Q> struct OutputMap
{
    int k[P][Q];
};
template <int P, int Q> constexpr OutputMap<P, Q> outputMap()
{
    OutputMap<P, Q> map{};
    for (int k = 0; k < P * Q; ++k) map.k[k % P][k % Q] = k;
    return map;
}
template <int P, int Q> constexpr OutputMap<P, Q> kOutputMap = outputMap<P, Q>();
template <int P, int Q> constexpr int outputOf(int j, int r)
{
    return kOutputMap<P, Q>.k[j][r];
}

// Lengths 2 Q (6, 10, 14): both Q-point transforms side by side, scaled by atG, then
// X[k] = G0 +- G1, + for even k.
template <int Q, int kSigma>
DSP_FFT_INLINE void primeFactor2Pairs(const float* src, Pairs2* y, ScaleAt<simd::F4> atG)
{
    Pairs2 sequence[Q], g[Q];
    for (int q = 0; q < Q; ++q)
        sequence[q] = loadValues(src, mapped<2, Q>(0, q), mapped<2, Q>(1, q));
    primeDft<Q, kSigma>(sequence, g);
    for (int r = 0; r < Q; ++r)
    {
        const Pairs2 gr = atG(g[r]);
        // (G0 + G1, G0 - G1)
        const Pairs2 h = firstValues(gr, gr) + Pairs2{simd::negLanes<0xC>(upperValue(gr).v)};
        y[outputOf<2, Q>(0, r)] = h;
        y[outputOf<2, Q>(1, r)] = upperValue(h);
    }
}

// Length 12 = 4 x 3: the 3-point transforms of rows 0, 1 and of rows 2, 3 side by side, then the
// 4-point butterflies over the rows.
template <int kSigma> DSP_FFT_INLINE void dft12Pairs(const float* src, Pairs2* y)
{
    Pairs2 s01[3], s23[3], g01[3], g23[3];
    for (int q = 0; q < 3; ++q)
    {
        s01[q] = loadValues(src, mapped<4, 3>(0, q), mapped<4, 3>(1, q));
        s23[q] = loadValues(src, mapped<4, 3>(2, q), mapped<4, 3>(3, q));
    }
    primeDft<3, kSigma>(s01, g01);
    primeDft<3, kSigma>(s23, g23);
    for (int r = 0; r < 3; ++r)
    {
        Pairs2 h01, h23;
        butterfly4Packed<kSigma>(g01[r], g23[r], h01, h23);
        y[outputOf<4, 3>(0, r)] = h01;
        y[outputOf<4, 3>(1, r)] = upperValue(h01);
        y[outputOf<4, 3>(2, r)] = h23;
        y[outputOf<4, 3>(3, r)] = upperValue(h23);
    }
}

// Length 15 = 3 x 5: the 5-point transforms of rows 0 and 1 side by side, row 2 alone, then the
// 3-point transforms over the rows.
template <int kSigma> DSP_FFT_INLINE void dft15Pairs(const float* src, Pairs2* y)
{
    Pairs2 s01[5], s2[5], g01[5], g2[5];
    for (int q = 0; q < 5; ++q)
    {
        s01[q] = loadValues(src, mapped<3, 5>(0, q), mapped<3, 5>(1, q));
        s2[q] = loadValue(src, mapped<3, 5>(2, q));
    }
    primeDft<5, kSigma>(s01, g01);
    primeDft<5, kSigma>(s2, g2);
    for (int r = 0; r < 5; ++r)
    {
        const Pairs2 column[3] = {g01[r], upperValue(g01[r]), g2[r]};
        Pairs2 h[3];
        primeDft<3, kSigma>(column, h);
        for (int j = 0; j < 3; ++j) y[outputOf<3, 5>(j, r)] = h[j];
    }
}

// The kernel of length n (one of 3, 5 to 7, 9 to 15), levels 1 to 3. All values are read before
// the first write, so the destination may be the source.
template <int n, int kSigma, bool kScaled>
void lengthPairsKernel(const float* src, float* dst, float scale)
{
    using V = simd::F4;
    constexpr bool scalesFirstStage = n == 6 || n == 10 || n == 14;
    const ScaleAt<V> atG{kScaled && scalesFirstStage, simd::set1<V>(scale)};
    const ScaleAt<V> atOutputs{kScaled && !scalesFirstStage, simd::set1<V>(scale)};
    Pairs2 y[n];
    if constexpr (n == 3 || n == 5 || n == 7 || n == 11 || n == 13)
    {
        Pairs2 x[n];
        for (int i = 0; i < n; ++i) x[i] = loadValue(src, i);
        primeDft<n, kSigma>(x, y);
    }
    else if constexpr (n == 9)
        dft9Pairs<kSigma>(src, y);
    else if constexpr (n == 12)
        dft12Pairs<kSigma>(src, y);
    else if constexpr (n == 15)
        dft15Pairs<kSigma>(src, y);
    else
        primeFactor2Pairs<n / 2, kSigma>(src, y, atG);
    for (int i = 0; i < n; ++i) y[i] = atOutputs(y[i]);
    storeInGroups<n>(y, dst);
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
