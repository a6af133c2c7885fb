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
#pragma once

#include "fft/FftButterflies.h"
#include "fft/FftPow2Kernels.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// The transform of the prime length n over in[0], in[stride], ...: one first-stage transform
// where it is part of a composite length.
template <int n, int kSigma, class T> inline void primeDft(const Cx<T>* x, Cx<T>* y)
{
    constexpr int half = (n - 1) / 2;
    constexpr UnitCircle<n> w = kUnitCircle<n>;
    Cx<T> u[half + 1], v[half + 1];
    for (int k = 1; k <= half; ++k)
    {
        u[k] = x[k] + x[n - k];
        v[k] = x[k] - x[n - k];
    }
    Cx<T> sum = u[1];
    for (int k = 2; k <= half; ++k) sum = sum + u[k];
    y[0] = x[0] + sum;
    for (int m = 1; m <= half; ++m)
    {
        Cx<T> a = x[0], b;
        for (int k = 1; k <= half; ++k)
        {
            const int j = (k * m) % n; // cos(2 pi j / n) and sin, folded into 1 .. half
            const T c = T(w.cos[j]);
            const T s = T(j <= half ? w.sin[j] : -w.sin[n - j]);
            a = {fmadd(c, u[k].re, a.re), fmadd(c, u[k].im, a.im)};
            b = k == 1 ? scaled(v[k], s) : Cx<T>{fmadd(s, v[k].re, b.re), fmadd(s, v[k].im, b.im)};
        }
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

// The kernel of length n (one of 3, 5 to 7, 9 to 15). All values are read before the first
// write, so the destination may be the source.
template <int n, int kSigma, bool kScaled>
void lengthKernel(const float* src, float* dst, float scale)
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
} // namespace dsp::DSP_LEVEL_NS::fft
