// The butterflies of radices 9 to 15 of the 16-lane levels (2 and 3), shared by their twiddle
// stages and first stages: one template per radix over the complex layout C (fft::Pairs<V> or
// fft::Cx<T>) and the direction kSigma (+1 inverse, -1 forward), no twiddles. Per-level header
// (levels 1 to 3): include core/DspLevel.h first.
//
//   9    3 x 3 over the residue classes mod 3; the inner twiddles folded into nests of fused
//        multiply-adds over the ratio constants K1 .. K16
//   10   prime factor 2 x 5 (pairs five apart first), one 5-point step of 1/4, sqrt(5)/4,
//        (sqrt(5) - 1)/2 and sin(2 pi/5)
//   11   symmetric pairs; every cosine part and sine part a nest of fused multiply-adds whose terms
//        enter by falling coefficient magnitude (output pair 4 joins its two innermost terms
//        side by side)
//   12   prime factor 3 x 4, sqrt(3)/2 moved into the 4-point layer
//   13   the twelve inputs in the order of the powers of 2 mod 13: their components on the
//        characters of that cyclic group, scaled by the table K1 .. K21, recombined
//   14   prime factor 2 x 7, each 7-point core on the plain cosines and sines
//   15   prime factor 3 x 5, the 5-point step of 10 on the class sums, halved remainders and
//        differences, sqrt(3)/2 folded into the cross terms through mu and nu
//
// Every p +- i q step is one alternating fused step with the factor 1 (storePair), whose bits
// are those of the plain sums; a factor of q (sqrt(3)/2, a sine) is one product before it. The
// forward butterfly is the inverse one with every i term negated, so forward(conj x) =
// conj(inverse(x)) bit for bit, except radix 11's output 0: the forward sum adds the pair sums to
// one another before x_0, the inverse one adds them to x_0 one by one.
#pragma once

#ifndef DSP_LEVEL_NS
#error "WideRadixButterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "dft/ComplexRadixButterflies.h"
#include "dft/ComplexRadixConstants.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::dft
{
// s times z, one rounding a part.
template <class C> DSP_FFT_INLINE C times(float s, C z)
{
    return fft::scaled(z, fft::splat<RealOf<C>>(s));
}

// ---- 9 ------------------------------------------------------------------------------------------
// The 3-point sums over the classes (x_r, x_r+3, x_r+6): S = x_r + A, H = x_r - A / 2 and the
// differences D0 = x6 - x3, D1 = x4 - x7, D2 = x8 - x5; then the outer 3-point sums of the S and
// the nests of the output pairs (1, 8), (2, 7) and (4, 5).
template <int kSigma, class C> DSP_FFT_INLINE void radix9Nest(const C* x, C* y)
{
    using namespace radix_constants;
    const C A0 = x[3] + x[6], D0 = x[6] - x[3], S0 = x[0] + A0, H0 = fused(-0.5f, A0, x[0]);
    const C A1 = x[4] + x[7], D1 = x[4] - x[7], S1 = x[1] + A1, H1 = fused(-0.5f, A1, x[1]);
    const C A2 = x[5] + x[8], D2 = x[8] - x[5], S2 = x[2] + A2, H2 = fused(-0.5f, A2, x[2]);
    const C Q = S2 + S1, T = S2 - S1, P = fused(-0.5f, Q, S0);
    y[0] = S0 + Q;
    const C A27 =
        fused(kNineK4, fused(kNineK3, fused(kNineK2, fused(kNineK1, H1, D2), D1), H2), H0);
    const C B27 =
        fused(kNineK8, D0, fused(kNineK7, fused(kNineK6, fused(kNineK5, D1, H2), D2), H1));
    const C E1 = fused(kNineK9, H2, D2), E2 = fused(kNineK10, D2, H2);
    const C E3 = fused(kNineK11, D1, H1), E4 = fused(kNineK12, H1, D1);
    const C F1 = fused(kNineK13, E3, E1), F2 = fused(-kNineK13, E3, E1);
    const C F3 = fused(kNineK14, E4, E2), F4 = fused(-kNineK14, E4, E2);
    const C A18 = fused(kNineK15, F1, H0), B18 = fused(-kNineK8, D0, F3);
    const C G1 = fused(-0.5f, F1, F4), G2 = fused(kNineK16, F3, F2);
    const C A45 = fused(kNineK15, G1, H0), B45 = fused(kNineK15, G2, D0);
    storePair<kSigma>(y, 1, 8, A18, times(kSinFourNinthsPi, B18));
    storePair<kSigma>(y, 2, 7, A27, times(kSinFourNinthsPi, B27));
    storePair<kSigma>(y, 6, 3, P, times(kSinThirdPi, T));
    storePair<kSigma>(y, 5, 4, A45, times(kSinThirdPi, B45));
}

// ---- the 5-point step of 10 and 15 --------------------------------------------------------------
// The real-coefficient parts of a 5-point DFT of z: with zq = z1 + z4, zd = z1 - z4, zr = z3 + z2,
// ze = z2 - z3, zp = zq + zr: the sum z0 + zp, the cosine parts z0 - zp / 4 +- sqrt(5)/4 (zq - zr)
// and the sine parts over sin(2 pi/5), zd + g ze and ze - g zd (g = (sqrt(5) - 1)/2).
template <class C> struct FiveParts
{
    C sum, cosine1, cosine2, sine1, sine2;
};
template <class C> DSP_FFT_INLINE FiveParts<C> fiveParts(C z0, C z1, C z2, C z3, C z4)
{
    using namespace radix_constants;
    const C zq = z1 + z4, zd = z1 - z4, zr = z3 + z2, ze = z2 - z3;
    const C zp = zq + zr, zn = zq - zr;
    const C centre = fused(-0.25f, zp, z0);
    return {z0 + zp, fused(kFiveHalfRootFive, zn, centre), fused(-kFiveHalfRootFive, zn, centre),
            fused(kFiveGolden, ze, zd), fused(-kFiveGolden, zd, ze)};
}

// The 5-point DFT of z into y[at[0 .. 4]]: forward Z1 = c1 - i s s1, Z2 = c2 + i s s2.
template <int kSigma, class C> DSP_FFT_INLINE void fivePoint(const C* z, C* y, const int* at)
{
    const FiveParts<C> f = fiveParts(z[0], z[1], z[2], z[3], z[4]);
    y[at[0]] = f.sum;
    plusMinusI<kSigma>(f.cosine1, times(radix_constants::kFiveSine, f.sine1), y[at[1]], y[at[4]]);
    plusMinusI<kSigma>(f.cosine2, times(radix_constants::kFiveSine, f.sine2), y[at[3]], y[at[2]]);
}

// ---- 10 and 14: 2 x Q ---------------------------------------------------------------------------
// The pairs (x_2r, x_2r+Q) of the prime-factor map, their sums and differences, a Q-point core on
// each half; output k of the sums' core lands at the even index congruent to k mod Q, of the
// differences' core at the odd one.
template <int Q, class C> struct HalvesOf
{
    C sum[Q];
    C difference[Q];
};
template <int Q, class C> DSP_FFT_INLINE HalvesOf<Q, C> halvesOf(const C* x)
{
    HalvesOf<Q, C> h;
    DSP_PRIME_UNROLL
    for (int r = 0; r < Q; ++r)
    {
        const C first = x[fft::mapped<2, Q>(0, r)], second = x[fft::mapped<2, Q>(1, r)];
        h.sum[r] = first + second;
        h.difference[r] = first - second;
    }
    return h;
}
template <int Q> struct HalfOutputs
{
    int at[2][Q];
};
template <int Q> constexpr HalfOutputs<Q> halfOutputs()
{
    HalfOutputs<Q> h{};
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r < Q; ++r) h.at[half][r] = fft::outputOf<2, Q>(half, r);
    return h;
}

template <int kSigma, class C> DSP_FFT_INLINE void radix10PrimeFactor(const C* x, C* y)
{
    constexpr HalfOutputs<5> kAt = halfOutputs<5>();
    const HalvesOf<5, C> h = halvesOf<5>(x);
    fivePoint<kSigma>(h.sum, y, kAt.at[0]);
    fivePoint<kSigma>(h.difference, y, kAt.at[1]);
}

// The 7-point core of 14: cosine parts three fused steps from z0 (the negative terms first, in
// rising pair order, then cos(2 pi/7)), sine parts a product and two fused steps in the order of
// kSineOrder (one order per half: 0 the sums, 1 the differences).
constexpr int kSevenCosineOrder[3][3] = {{2, 3, 1}, {1, 2, 3}, {1, 3, 2}};
constexpr int kSevenSineOrder[2][3][3] = {{{1, 2, 3}, {3, 2, 1}, {2, 3, 1}},
                                          {{3, 2, 1}, {1, 2, 3}, {3, 2, 1}}};

template <int kSigma, int kHalf, class C>
DSP_FFT_INLINE void sevenPoint(const C* z, C* y, const int* at)
{
    C u[4], v[4];
    DSP_PRIME_UNROLL
    for (int q = 1; q <= 3; ++q)
    {
        u[q] = z[q] + z[7 - q];
        v[q] = z[q] - z[7 - q];
    }
    y[at[0]] = z[0] + (u[1] + (u[2] + u[3]));
    DSP_PRIME_UNROLL
    for (int j = 1; j <= 3; ++j)
    {
        C cosine = z[0];
        DSP_PRIME_UNROLL
        for (int i = 0; i < 3; ++i)
        {
            const int q = kSevenCosineOrder[j - 1][i];
            cosine = fused(fft::cosineOf<7>(q, j), u[q], cosine);
        }
        const int first = kSevenSineOrder[kHalf][j - 1][0];
        C sine = times(fft::sineOf<7>(first, j), v[first]);
        DSP_PRIME_UNROLL
        for (int i = 1; i < 3; ++i)
        {
            const int q = kSevenSineOrder[kHalf][j - 1][i];
            sine = fused(fft::sineOf<7>(q, j), v[q], sine);
        }
        plusMinusI<kSigma>(cosine, sine, y[at[j]], y[at[7 - j]]);
    }
}

template <int kSigma, class C> DSP_FFT_INLINE void radix14PrimeFactor(const C* x, C* y)
{
    constexpr HalfOutputs<7> kAt = halfOutputs<7>();
    const HalvesOf<7, C> h = halvesOf<7>(x);
    sevenPoint<kSigma, 0>(h.sum, y, kAt.at[0]);
    sevenPoint<kSigma, 1>(h.difference, y, kAt.at[1]);
}

// ---- 11 -----------------------------------------------------------------------------------------
// Pair sums u_q = x_q + x_(11-q) and differences v_q = x_q - x_(11-q). Output pair j: the cosine
// nest x0 - g0 (u_a - g1 (u_b - g2 (u_c - g3 (u_d - g4 u_e)))) over kElevenCosineOrder[j] and the
// sine nest v_a +- s1 (v_b +- s2 (v_c +- s3 (v_d +- s4 v_e))) over kElevenSineOrder[j] with the
// signs kElevenSineSigns[j] (outermost first), times sin(6 pi/11); pair 4 instead nests
// (v_c + s3 v_d) + s5 v_e at its core. The nest is +- the sine sum: kElevenSinePlus says which.
constexpr int kElevenCosineOrder[5][5] = {
    {5, 1, 4, 2, 3}, {3, 5, 2, 1, 4}, {2, 4, 5, 3, 1}, {4, 3, 1, 5, 2}, {1, 2, 3, 4, 5}};
constexpr int kElevenSineOrder[5][5] = {
    {3, 2, 4, 1, 5}, {4, 1, 2, 5, 3}, {1, 3, 5, 4, 2}, {2, 5, 1, 3, 4}, {5, 4, 3, 2, 1}};
constexpr int kElevenSineSigns[5][4] = {
    {1, 1, 1, 1}, {-1, 1, -1, 1}, {-1, -1, 1, -1}, {1, -1, 1, 1}, {-1, -1, -1, -1}};
constexpr bool kElevenSinePlus[5] = {true, false, true, false, true};

template <class C> DSP_FFT_INLINE C elevenCosine(int j, C x0, const C* u)
{
    using namespace radix_constants;
    constexpr float kGamma[5] = {kElevenGamma0, kElevenGamma1, kElevenGamma2, kElevenGamma3,
                                 kElevenGamma4};
    const int* order = kElevenCosineOrder[j - 1];
    C w = u[order[4]];
    DSP_PRIME_UNROLL
    for (int i = 3; i >= 0; --i) w = fused(-kGamma[i + 1], w, u[order[i]]);
    return fused(-kGamma[0], w, x0);
}

template <class C> DSP_FFT_INLINE C elevenSine(int j, const C* v)
{
    using namespace radix_constants;
    constexpr float kSigmaRatio[5] = {kElevenSigma0, kElevenSigma1, kElevenSigma2, kElevenSigma3,
                                      kElevenSigma4};
    const int* order = kElevenSineOrder[j - 1];
    const int* sign = kElevenSineSigns[j - 1];
    C w;
    int from;
    if (j == 4)
    {
        w = fused(sign[3] * kElevenSigma5, v[order[4]],
                  fused(sign[2] * kElevenSigma3, v[order[3]], v[order[2]]));
        from = 1;
    }
    else
    {
        w = v[order[4]];
        from = 3;
    }
    DSP_PRIME_UNROLL
    for (int i = from; i >= 0; --i) w = fused(sign[i] * kSigmaRatio[i + 1], w, v[order[i]]);
    return times(kElevenSigma0, w);
}

template <int kSigma, class C> DSP_FFT_INLINE void radix11Nest(const C* x, C* y)
{
    C u[6], v[6];
    DSP_PRIME_UNROLL
    for (int q = 1; q <= 5; ++q)
    {
        u[q] = x[q] + x[11 - q];
        v[q] = x[q] - x[11 - q];
    }
    if constexpr (kSigma > 0)
        y[0] = ((((x[0] + u[1]) + u[2]) + u[3]) + u[4]) + u[5];
    else
        y[0] = x[0] + (u[1] + (u[2] + (u[3] + (u[5] + u[4]))));
    DSP_PRIME_UNROLL
    for (int j = 1; j <= 5; ++j)
    {
        const C cosine = elevenCosine(j, x[0], u), sine = elevenSine(j, v);
        if (kElevenSinePlus[j - 1])
            storePair<kSigma>(y, j, 11 - j, cosine, sine);
        else
            storePair<kSigma>(y, 11 - j, j, cosine, sine);
    }
}

// ---- 12 -----------------------------------------------------------------------------------------
// Four 3-point groups (y_(4a + 3b) mod 12, a = 0, 1, 2) with P = u1 + u2, S = u0 + P,
// M = u0 - P / 2 and the differences of kTwelveDifference; then the 4-point layer, sqrt(3)/2
// fused into its sums of the M and D.
template <int kSigma, class C> DSP_FFT_INLINE void radix12PrimeFactor(const C* x, C* y)
{
    const float k = radix_constants::kSinThirdPi;
    C S[4], M[4], D[4];
    DSP_PRIME_UNROLL
    for (int b = 0; b < 4; ++b)
    {
        const C u0 = x[fft::mapped<4, 3>(b, 0)], u1 = x[fft::mapped<4, 3>(b, 1)],
                u2 = x[fft::mapped<4, 3>(b, 2)];
        const C P = u1 + u2;
        S[b] = u0 + P;
        M[b] = fused(-0.5f, P, u0);
        D[b] = b == 3 ? u1 - u2 : u2 - u1; // y8 - y4, y11 - y7, y2 - y10, y1 - y5
    }
    const C A = S[0] + S[2], B = S[0] - S[2], Cs = S[1] - S[3], G = S[1] + S[3];
    y[0] = A + G;
    y[6] = A - G;
    storePair<kSigma>(y, 9, 3, B, Cs);
    const C E1 = D[0] - D[2], E2 = D[0] + D[2], F1 = D[1] - D[3], F2 = D[1] + D[3];
    const C J = M[0] - M[2], L = M[1] - M[3], H = M[0] + M[2], N = M[1] + M[3];
    const C K1 = fused(k, F2, J), K2 = fused(-k, F2, J);
    const C O1 = fused(k, E1, L), O2 = fused(-k, E1, L);
    storePair<kSigma>(y, 1, 11, K1, O2);
    storePair<kSigma>(y, 5, 7, K2, O1);
    const C R1 = H + N, R2 = H - N, Q1 = E2 + F1, Q2 = F1 - E2;
    storePair<kSigma>(y, 8, 4, R1, times(k, Q1));
    storePair<kSigma>(y, 10, 2, R2, times(k, Q2));
}

// ---- 13 -----------------------------------------------------------------------------------------
// Pair sums and differences, the three-term sums and remainders inside the cosets of {1, 3, 9},
// the components e on the characters of the cyclic group of 2^q mod 13, then the cosine sums A_j
// and the scaled sine sums B_j as two-term fused steps over K1 .. K21, and
// y_j, y_(13-j) = A_j +- i P_j with one rounded product P_j = K B_j.
template <int kSigma, class C> DSP_FFT_INLINE void radix13Characters(const C* x, C* y)
{
    const auto K = [](int n) { return radix_constants::kThirteen[n - 1]; };
    const float h = radix_constants::kSinThirdPi;
    const C a1 = x[4] + x[10], d1 = x[10] - x[4], a2 = x[3] + x[9], d2 = x[9] - x[3];
    const C a3 = x[5] + x[8], d3 = x[8] - x[5], a4 = x[6] + x[11], d4 = x[11] - x[6];
    const C a5 = x[2] + x[7], d5 = x[7] - x[2];
    const C g1 = x[12] + a1, g2 = x[1] + a2;
    const C h1 = fused(0.5f, a1, fft::negated(x[12])), h2 = fused(-0.5f, a2, x[1]);
    const C a6 = a4 + a5, d6 = d4 + d5, a7 = a4 - a5, d7 = d4 - d5;
    const C h3 = fused(-0.5f, a6, a3), h4 = fused(-0.5f, d6, d3);

    const C sR = g1 + g2, sN = a3 + a6, sA = sR + sN;
    y[0] = x[0] + sA;
    const C e6 = sR - sN, e3r = g2 - g1, e3i = d3 + d6, d8 = d1 - d2, d9 = d1 + d2;
    const C h5 = h2 - h1, h6 = h1 + h2;
    const C e4r = h5 + h3, e2r = h5 - h3, e4i = d8 + d7, e2i = d8 - d7;
    const C e1r = fused(-h, a7, h6), e5r = fused(h, a7, h6);
    const C e1i = fused(-h, d9, h4), e5i = fused(h, d9, h4);

    // The cosine sums.
    const C y1 = fused(K(1), e4r, e4i), y2 = fused(K(2), e4i, e4r);
    const C y3 = fused(K(3), e2r, e2i), y4 = fused(K(4), e2i, e2r);
    const C y5 = fused(K(5), y3, y2), y6 = fused(-K(5), y3, y2);
    const C y7 = fused(K(13), y4, e6), y8 = fused(K(14), e6, y4);
    const C z0 = fused(K(15), sA, x[0]);
    const C z1 = fused(K(16), y1, z0), z2 = fused(K(17), y1, z0);
    const C z3 = fused(K(18), y7, z2), z4 = fused(-K(18), y7, z2);
    const C A1 = fused(K(19), y8, z1), A5 = fused(-K(19), y8, z1);
    const C A2 = fused(K(16), y5, z4), A6 = fused(-K(16), y5, z4);
    const C A3 = fused(K(16), y6, z3), A4 = fused(-K(16), y6, z3);

    // The scaled sine sums.
    const C f1 = fused(K(6), e3i, e3r), f2 = fused(-K(6), e3r, e3i);
    const C f3 = fused(K(7), e5r, e5i), f4 = fused(-K(7), e5i, e5r);
    const C f5 = fused(K(8), e1r, e1i), f6 = fused(-K(8), e1i, e1r);
    const C f7 = fused(-K(9), f5, f3), f8 = fused(K(9), f5, f3);
    const C f9 = fused(-K(9), f6, f4), f10 = fused(K(9), f6, f4);
    const C B1 = fused(K(10), f2, f7), B5 = fused(K(10), f1, f9);
    const C f11 = fused(-K(12), f7, f2), f12 = fused(-K(12), f9, f1);
    const C B2 = fused(K(20), f8, f12), B6 = fused(-K(20), f8, f12);
    const C B4 = fused(K(20), f10, f11), B3 = fused(-K(20), f10, f11);

    // P_j is minus the sine sum for j = 1, 3 and the sine sum otherwise.
    storePair<kSigma>(y, 12, 1, A1, times(K(11), B1));
    storePair<kSigma>(y, 2, 11, A2, times(K(21), B2));
    storePair<kSigma>(y, 10, 3, A3, times(K(21), B3));
    storePair<kSigma>(y, 4, 9, A4, times(K(21), B4));
    storePair<kSigma>(y, 5, 8, A5, times(K(11), B5));
    storePair<kSigma>(y, 6, 7, A6, times(K(21), B6));
}

// ---- 15 -----------------------------------------------------------------------------------------
// Five 3-point groups (b, p, q) = (y_3m, y_(3m+5), y_(3m+10)): A = q + p, D = q - p, S = b + A,
// H = b - A / 2; the 5-point parts of the S, H and D over m; the H and D parts crossed with
// mu = sin(pi/3) sin(2 pi/5) and nu = sin(pi/3) / sin(2 pi/5).
template <int kSigma, class C> DSP_FFT_INLINE void radix15PrimeFactor(const C* x, C* y)
{
    using namespace radix_constants;
    C S[5], H[5], D[5];
    DSP_PRIME_UNROLL
    for (int m = 0; m < 5; ++m)
    {
        const C b = x[fft::mapped<3, 5>(0, m)], p = x[fft::mapped<3, 5>(1, m)],
                q = x[fft::mapped<3, 5>(2, m)];
        const C A = q + p;
        D[m] = q - p;
        S[m] = b + A;
        H[m] = fused(-0.5f, A, b);
    }
    const FiveParts<C> s = fiveParts(S[0], S[1], S[2], S[3], S[4]);
    const FiveParts<C> hp = fiveParts(H[0], H[1], H[2], H[3], H[4]);
    const FiveParts<C> dp = fiveParts(D[0], D[1], D[2], D[3], D[4]);
    y[0] = s.sum;
    storePair<kSigma>(y, 5, 10, hp.sum, times(kSinThirdPi, dp.sum));
    storePair<kSigma>(y, 6, 9, s.cosine1, times(kFiveSine, s.sine1));
    storePair<kSigma>(y, 3, 12, s.cosine2, times(kFiveSine, s.sine2));
    const C U1 = fused(kFifteenMu, dp.sine1, hp.cosine1),
            U2 = fused(-kFifteenMu, dp.sine1, hp.cosine1);
    const C U3 = fused(-kFifteenMu, dp.sine2, hp.cosine2),
            U4 = fused(kFifteenMu, dp.sine2, hp.cosine2);
    const C V1 = fused(kFifteenNu, dp.cosine1, hp.sine1),
            V2 = fused(-kFifteenNu, dp.cosine1, hp.sine1);
    const C V3 = fused(-kFifteenNu, dp.cosine2, hp.sine2),
            V4 = fused(kFifteenNu, dp.cosine2, hp.sine2);
    storePair<kSigma>(y, 1, 14, U1, times(kFiveSine, V2));
    storePair<kSigma>(y, 11, 4, U2, times(kFiveSine, V1));
    storePair<kSigma>(y, 8, 7, U3, times(kFiveSine, V4));
    storePair<kSigma>(y, 13, 2, U4, times(kFiveSine, V3));
}

// y = the kRadix-point DFT of x in direction kSigma as the twiddle stages of the 16-lane levels
// run it: radices 9 to 15 above, the others the wide forms of dft/ComplexRadixButterflies.h.
template <int kRadix, int kSigma, class C> DSP_FFT_INLINE void wideRadixDft(const C* x, C* y)
{
    if constexpr (kRadix == 9)
        radix9Nest<kSigma>(x, y);
    else if constexpr (kRadix == 10)
        radix10PrimeFactor<kSigma>(x, y);
    else if constexpr (kRadix == 11)
        radix11Nest<kSigma>(x, y);
    else if constexpr (kRadix == 12)
        radix12PrimeFactor<kSigma>(x, y);
    else if constexpr (kRadix == 13)
        radix13Characters<kSigma>(x, y);
    else if constexpr (kRadix == 14)
        radix14PrimeFactor<kSigma>(x, y);
    else if constexpr (kRadix == 15)
        radix15PrimeFactor<kSigma>(x, y);
    else
        radixDft<kRadix, kSigma, typename PrimeChainsOf<kRadix>::Type, ButterflyForm::Wide>(x, y);
}
} // namespace dsp::DSP_LEVEL_NS::dft

DSP_LEVEL_WARNINGS_END
