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

#include "core/DspLevelWarnings.h"
#include "fft/FftButterflies.h"
#include "fft/FftPackedButterflies.h"
#include "fft/FftValueLayouts.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// z * w_N^e for 0 <= e < N/4, kSigma giving the sign of the exponent: e = N/8 as the sums of the
// parts times cos(pi/4), others in form A.
template <int n, int kSigma> inline Cx<float> realTwiddle(Cx<float> z, int e)
{
    if (e == 0) return z;
    if (8 * e == n)
    {
        const float h = kHalfSqrt2Nearest;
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

// The kernels one value at a time: the operation order that realVectorKernel keeps, for checking
// it. All n floats are read before the first write, so the destination may be the source.
template <int kOrder, int kSigma, bool kScaled>
void realScalarKernel(const float* src, float* dst, float scale)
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

// ---- in registers -------------------------------------------------------------------------------
// The same operations on vectors: n real values as rows of four floats (n = 2: lanes 0, 1 of one),
// a spectrum in the paired layout as its n / 2 slots of two floats, each in the lower half of a
// register (slot 0: X[0], X[N/2]; slot k: X[k]), and the odd coefficients' complex transform on
// two values a register.
using simd::F4;

template <int n> constexpr int kRows = n < 4 ? 1 : n / 4;

// Rows to slots and back.
template <int n> inline void slotsOfRows(const F4* rows, Pairs2* slots)
{
    for (int k = 0; k < n / 2; ++k)
        slots[k] = {k % 2 == 0 ? rows[k / 2]
                               : simd::asFloat(simd::unpackHi(simd::asDouble(rows[k / 2]),
                                                              simd::asDouble(rows[k / 2])))};
}
template <int n> inline void rowsOfSlots(const Pairs2* slots, F4* rows)
{
    if constexpr (n == 2)
        rows[0] = slots[0].v;
    else
        for (int r = 0; r < n / 4; ++r) rows[r] = firstValues(slots[2 * r], slots[2 * r + 1]).v;
}

// (x[0] + x[1], x[0] - x[1]) in lanes 0, 1, times s when active.
inline F4 realTwoPoint(F4 x, ScaleAt<F4> atFirst)
{
    const F4 first = simd::permuteInLanes<_MM_SHUFFLE(0, 0, 0, 0)>(x);
    const F4 second = simd::negLanes<0x2>(simd::permuteInLanes<_MM_SHUFFLE(1, 1, 1, 1)>(x));
    const F4 y = simd::add(first, second);
    return atFirst.active ? simd::mul(y, atFirst.s) : y;
}

// Twiddle vectors for the values e0, e0 + 1 of register m, e0 = 2 m: (kappa, kappa), (-tau, tau),
// tau = kSigma sin.
template <int n, int kSigma> struct RealTwiddles
{
    float kappa[n / 8 + 1][4];
    float tau[n / 8 + 1][4];
};
template <int n, int kSigma> constexpr RealTwiddles<n, kSigma> realTwiddles()
{
    RealTwiddles<n, kSigma> t{};
    for (int m = 0; m <= n / 8; ++m)
        for (int i = 0; i < 2; ++i)
        {
            const int e = (2 * m + i) % n;
            const float tau = kSigma > 0 ? kUnitCircle<n>.sin[e] : -kUnitCircle<n>.sin[e];
            t.kappa[m][2 * i] = t.kappa[m][2 * i + 1] = kUnitCircle<n>.cos[e];
            t.tau[m][2 * i] = -tau;
            t.tau[m][2 * i + 1] = tau;
        }
    return t;
}
template <int n, int kSigma>
constexpr RealTwiddles<n, kSigma> kRealTwiddles = realTwiddles<n, kSigma>();

// How realTwiddle turns the value e: 0 unchanged, 1 by the sums times cos(pi/4), 2 in form A.
template <int n> constexpr int realTwiddleKind(int e)
{
    return e == 0 ? 0 : 8 * e == n ? 1 : 2;
}
template <int n, int kSigma> inline Pairs2 realTwiddleOfKind(Pairs2 z, int m, int kind)
{
    if (kind == 0) return z;
    if (kind == 1) return scaled(z + timesI<kSigma>(z), simd::set1<F4>(kHalfSqrt2Nearest));
    return twiddle<TwiddleForm::A>(z, simd::loadu<F4>(kRealTwiddles<n, kSigma>.kappa[m]),
                                   simd::loadu<F4>(kRealTwiddles<n, kSigma>.tau[m]));
}

// realTwiddle on the two values 2 m and 2 m + 1 of a register (only the first when one).
template <int n, int kSigma> inline Pairs2 realTwiddlePair(Pairs2 z, int m, bool one)
{
    const int k0 = realTwiddleKind<n>(2 * m), k1 = one ? 0 : realTwiddleKind<n>(2 * m + 1);
    const Pairs2 first = realTwiddleOfKind<n, kSigma>(z, m, k0);
    if (k0 == k1) return first;
    return {simd::blend<0xC>(first.v, realTwiddleOfKind<n, kSigma>(z, m, k1).v)};
}

// The complex transform of q = 1, 2, 4 or 8 values held two a register (q = 1: one).
template <int q, int kSigma> inline void realOddDft(const Pairs2* a, Pairs2* y)
{
    if constexpr (q == 1)
        y[0] = a[0];
    else if constexpr (q == 2)
        y[0] = firstValues(a[0], a[0]) + Pairs2{simd::negLanes<0xC>(upperValue(a[0]).v)};
    else if constexpr (q == 4)
        butterfly4Packed<kSigma>(a[0], a[1], y[0], y[1]);
    else
        butterfly8Packed<kSigma>(a, y);
}

// Forward transform of n real values into n / 2 slots, the scale on u and v.
template <int n> inline void realForwardRows(const F4* x, Pairs2* slots, ScaleAt<F4> atFirst)
{
    if constexpr (n == 2)
        slots[0] = {realTwoPoint(x[0], atFirst)};
    else
    {
        constexpr int half = n / 2, quarter = n / 4, pairs = quarter < 2 ? 1 : quarter / 2;
        // u and v as rows; for n = 4 the upper two of x[0] are moved down first.
        F4 u[kRows<half>], v[kRows<half>];
        for (int r = 0; r < kRows<half>; ++r)
        {
            const F4 low = x[r];
            F4 high;
            if constexpr (n == 4)
                high = simd::asFloat(simd::unpackHi(simd::asDouble(low), simd::asDouble(low)));
            else
                high = x[r + kRows<half>];
            u[r] = simd::add(low, high);
            v[r] = simd::sub(low, high);
            if (atFirst.active)
            {
                u[r] = simd::mul(u[r], atFirst.s);
                v[r] = simd::mul(v[r], atFirst.s);
            }
        }
        Pairs2 even[half / 2];
        realForwardRows<half>(u, even, {false, atFirst.s});
        slots[0] = even[0];
        for (int k = 1; k < quarter; ++k) slots[2 * k] = even[k];

        // z[i] = w_n^i (v[i] - i v[i + quarter]), two values a register.
        Pairs2 z[pairs], y[pairs];
        if constexpr (quarter == 1)
            z[0] = {simd::negLanes<0x2>(v[0])};
        else if constexpr (quarter == 2)
            z[0] = {simd::unpackLo(v[0], simd::neg(simd::highPairToLow(v[0], v[0])))};
        else
            for (int c = 0; c < quarter / 4; ++c)
            {
                const F4 negatedHigh = simd::neg(v[c + quarter / 4]);
                z[2 * c] = {simd::unpackLo(v[c], negatedHigh)};
                z[2 * c + 1] = {simd::unpackHi(v[c], negatedHigh)};
            }
        // (A fresh array: gcc 12's scalar replacement of aggregates fails on z turned in place.)
        Pairs2 turned[pairs];
        for (int m = 0; m < pairs; ++m) turned[m] = realTwiddlePair<n, -1>(z[m], m, quarter == 1);
        realOddDft<quarter, -1>(turned, y);
        // y[j] is X[4j + 1], or conjugated X[n - 4j - 1] beyond the middle.
        for (int j = 0; j < quarter; ++j)
        {
            const Pairs2 value = j % 2 == 0 ? y[j / 2] : upperValue(y[j / 2]);
            const int k = 4 * j + 1;
            if (k < half)
                slots[k] = value;
            else
                slots[n - k] = conj(value);
        }
    }
}

// Inverse transform of n / 2 slots into n real values as rows; s (when active) multiplies the
// first sums of X[0] and X[N/2] and, doubled, the odd coefficients.
template <int n> inline void realInverseRows(const Pairs2* slots, F4* x, ScaleAt<F4> atFirst)
{
    if constexpr (n == 2)
        x[0] = realTwoPoint(slots[0].v, atFirst);
    else
    {
        constexpr int half = n / 2, quarter = n / 4, pairs = quarter < 2 ? 1 : quarter / 2;
        Pairs2 even[half / 2];
        even[0] = slots[0];
        for (int k = 1; k < quarter; ++k) even[k] = slots[2 * k];
        F4 e[kRows<half>];
        realInverseRows<half>(even, e, atFirst);

        const F4 factor =
            atFirst.active ? simd::mul(simd::set1<F4>(2.0f), atFirst.s) : simd::set1<F4>(2.0f);
        Pairs2 z[pairs], r[pairs];
        for (int j = 0; j < quarter; ++j)
        {
            const int k = 4 * j + 1;
            const Pairs2 coefficient = k < half ? slots[k] : conj(slots[n - k]);
            if (j % 2 == 0)
                z[j / 2] = coefficient;
            else
                z[j / 2] = firstValues(z[j / 2], coefficient);
        }
        Pairs2 doubled[pairs], q[pairs];
        for (int m = 0; m < pairs; ++m) doubled[m] = scaled(z[m], factor);
        realOddDft<quarter, 1>(doubled, r);
        for (int m = 0; m < pairs; ++m) q[m] = realTwiddlePair<n, 1>(r[m], m, quarter == 1);
        // odd[i] = Re q[i], odd[i + quarter] = -Im q[i], as rows.
        F4 odd[kRows<half>];
        if constexpr (quarter == 1)
            odd[0] = simd::negLanes<0x2>(q[0].v);
        else if constexpr (quarter == 2)
        {
            const F4 parts = simd::permuteInLanes<_MM_SHUFFLE(3, 1, 2, 0)>(q[0].v);
            odd[0] = simd::negLanes<0xC>(parts); // (re0, re1, -im0, -im1)
        }
        else
            for (int c = 0; c < quarter / 4; ++c)
            {
                F4 re, im;
                simd::deinterleave(q[2 * c].v, q[2 * c + 1].v, re, im);
                odd[c] = re;
                odd[c + quarter / 4] = simd::neg(im);
            }
        if constexpr (n == 4)
        {
            // x[0 .. 1] = e + odd, x[2 .. 3] = e - odd
            x[0] = simd::asFloat(simd::unpackLo(simd::asDouble(simd::add(e[0], odd[0])),
                                                simd::asDouble(simd::sub(e[0], odd[0]))));
        }
        else
            for (int c = 0; c < kRows<half>; ++c)
            {
                x[c] = simd::add(e[c], odd[c]);
                x[c + kRows<half>] = simd::sub(e[c], odd[c]);
            }
    }
}

// The kernels of orders 1 to 5 on vectors, order 0 one float. All n floats are read before the
// first write, so the destination may be the source.
template <int kOrder, int kSigma, bool kScaled>
void realVectorKernel(const float* src, float* dst, float scale)
{
    constexpr int n = 1 << kOrder;
    const ScaleAt<F4> atFirst{kScaled, simd::set1<F4>(scale)};
    if constexpr (n == 1)
    {
        const float x = simd::loadElement(src);
        simd::storeElement(dst, kScaled ? mul(x, scale) : x);
        return;
    }
    else
    {
        F4 rows[kRows<n>];
        if constexpr (n == 2)
            rows[0] = simd::loadTwo(src);
        else
            for (int r = 0; r < n / 4; ++r) rows[r] = simd::loadu<F4>(src + 4 * r);
        Pairs2 slots[n / 2];
        if constexpr (kSigma < 0)
        {
            realForwardRows<n>(rows, slots, atFirst);
            rowsOfSlots<n>(slots, rows);
        }
        else
        {
            slotsOfRows<n>(rows, slots);
            realInverseRows<n>(slots, rows, atFirst);
        }
        if constexpr (n == 2)
            simd::storeTwo(dst, rows[0]);
        else
            for (int r = 0; r < n / 4; ++r) simd::storeu(dst + 4 * r, rows[r]);
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
