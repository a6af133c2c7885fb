// The real FFT kernels of 2^order points, orders 0 to 5 (level 0): straight-line code, one
// template per direction. Per-level header: include core/DspLevel.h first.
//
// Spectra are in the paired layout: float 0 holds X[0], float 1 X[N/2], floats 2k and 2k + 1 the
// real and imaginary part of X[k] for 0 < k < N/2.
//
// Forward: a decimation in frequency, u = x[n] + x[n + N/2] and v = x[n] - x[n + N/2] (the only
// place a scaled kernel multiplies); the even coefficients are the real transform of u, the odd
// ones the complex transform of N/4 points of w_N^n (v[n] - i v[n + N/4]), whose outputs are
// X[4j + 1] and, conjugated, X[N - 4j - 1]. Inverse: the mirror, x[n] = E[n] + O[n] and
// x[n + N/2] = E[n] - O[n], the odd coefficients doubled (and scaled) before their first sums.
#pragma once

#include "fft/FftPow2Kernels.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// z * w_N^e for 0 <= e < N/4, kSigma giving the sign of the exponent: e = N/8 as the sums of the
// parts times cos(pi/4), others in form A.
template <int n, int kSigma> inline Cx<float> realTwiddle(Cx<float> z, int e)
{
    if (e == 0) return z;
    if (8 * e == n)
    {
        const float h = kHalfSqrt2;
        return {mul(h, sub(z.re, signed_<kSigma>(z.im))), mul(h, add(z.im, signed_<kSigma>(z.re)))};
    }
    return rotate<n, kSigma, TwiddleForm::A>(z, e);
}

// The complex transform of 1, 2, 4 or 8 points, as the level-0 kernels compute it.
template <int n, int kSigma> inline void smallComplexDft(const Cx<float>* a, Cx<float>* y)
{
    if constexpr (n == 1)
        y[0] = a[0];
    else if constexpr (n == 2)
    {
        y[0] = a[0] + a[1];
        y[1] = a[0] - a[1];
    }
    else if constexpr (n == 4)
        butterfly4<kSigma>(a, y);
    else
        butterfly8<kSigma, Odd8::Direct>(a, y);
}

// The transforms of 1 and 2 real values, the same in both directions: s x[0]; s (x[0] + x[1]),
// s (x[0] - x[1]).
template <int n> inline void realOneOrTwo(const float* in, float* out, ScaleAt<float> atFirst)
{
    const auto scaledBy = [&](float v) { return atFirst.active ? mul(v, atFirst.s) : v; };
    if constexpr (n == 1)
        out[0] = scaledBy(in[0]);
    else
    {
        const float sum = add(in[0], in[1]), difference = sub(in[0], in[1]);
        out[0] = scaledBy(sum);
        out[1] = scaledBy(difference);
    }
}

// Forward transform of n real values x into the paired layout, the scale on u and v.
template <int n> inline void realForward(const float* x, float* out, ScaleAt<float> atFirst)
{
    if constexpr (n <= 2)
        realOneOrTwo<n>(x, out, atFirst);
    else
    {
        constexpr int half = n / 2, quarter = n / 4;
        float u[half], v[half];
        for (int i = 0; i < half; ++i)
        {
            u[i] = add(x[i], x[i + half]);
            v[i] = sub(x[i], x[i + half]);
            if (atFirst.active)
            {
                u[i] = mul(u[i], atFirst.s);
                v[i] = mul(v[i], atFirst.s);
            }
        }
        float even[half];
        realForward<half>(u, even, {false, 0.0f});
        out[0] = even[0];
        out[1] = even[1];
        for (int k = 1; k < quarter; ++k)
        {
            out[4 * k] = even[2 * k];
            out[4 * k + 1] = even[2 * k + 1];
        }
        Cx<float> z[quarter], y[quarter];
        for (int i = 0; i < quarter; ++i)
            z[i] = realTwiddle<n, -1>(Cx<float>{v[i], neg(v[i + quarter])}, i);
        smallComplexDft<quarter, -1>(z, y);
        for (int j = 0; j < quarter; ++j)
        {
            const int k = 4 * j + 1;
            const int at = k < half ? k : n - k;
            out[2 * at] = y[j].re;
            out[2 * at + 1] = k < half ? y[j].im : neg(y[j].im);
        }
    }
}

// Inverse transform of a paired spectrum into n real values; s (when active) multiplies the first
// sums of X[0] and X[N/2] and, doubled, the odd coefficients.
template <int n> inline void realInverse(const float* in, float* x, ScaleAt<float> atFirst)
{
    if constexpr (n <= 2)
        realOneOrTwo<n>(in, x, atFirst);
    else
    {
        constexpr int half = n / 2, quarter = n / 4;
        float even[half], e[half];
        even[0] = in[0];
        even[1] = in[1];
        for (int k = 1; k < quarter; ++k)
        {
            even[2 * k] = in[4 * k];
            even[2 * k + 1] = in[4 * k + 1];
        }
        realInverse<half>(even, e, atFirst);

        const float factor = atFirst.active ? mul(2.0f, atFirst.s) : 2.0f;
        Cx<float> z[quarter], r[quarter];
        for (int j = 0; j < quarter; ++j)
        {
            const int k = 4 * j + 1;
            const int at = k < half ? k : n - k;
            const Cx<float> coefficient{in[2 * at],
                                        k < half ? in[2 * at + 1] : neg(in[2 * at + 1])};
            z[j] = scaled(coefficient, factor);
        }
        smallComplexDft<quarter, 1>(z, r);
        float odd[half];
        for (int i = 0; i < quarter; ++i)
        {
            const Cx<float> q = realTwiddle<n, 1>(r[i], i);
            odd[i] = q.re;
            odd[i + quarter] = neg(q.im);
        }
        for (int i = 0; i < half; ++i)
        {
            x[i] = add(e[i], odd[i]);
            x[i + half] = sub(e[i], odd[i]);
        }
    }
}

// The kernels: all n floats are read before the first write, so the destination may be the
// source.
template <int kOrder, int kSigma, bool kScaled>
void realKernel(const float* src, float* dst, float scale)
{
    constexpr int n = 1 << kOrder;
    float in[n], out[n];
    for (int i = 0; i < n; ++i) in[i] = src[i];
    if constexpr (kSigma < 0)
        realForward<n>(in, out, {kScaled, scale});
    else
        realInverse<n>(in, out, {kScaled, scale});
    for (int i = 0; i < n; ++i) dst[i] = out[i];
}
} // namespace dsp::DSP_LEVEL_NS::fft
