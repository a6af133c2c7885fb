// The complex butterflies of the mixed-radix transform's first and twiddle stages: one template
// per radix over the complex layout C (fft::Cx<T> or fft::Pairs<V>) and the direction kSigma (+1
// inverse, -1 forward). Per-level header (levels 1 to 3): include core/DspLevel.h first.
//
//   2            the sum and the difference
//   3 .. 13      the pair core (fft/PrimePairChains.h) in the chain order of the radix (below);
//                a twiddle stage of 11 or 13 picks an order per path
//   4            fft::butterfly4
//   6            the 2 x 3 prime-factor map, no twiddles: the 3-point transforms first (first
//                stages, level 1) or the pairs three apart first (ButterflyForm::Wide)
//   8, 16        4-point butterflies with the rotations w^(r k) between them, each rotation one
//                product and one fused multiply-add (fft::TwiddleForm::B), k = 0 included
//
// ButterflyForm::Wide, the twiddle stages of the AVX-512 and APX levels, takes other forms of 7,
// 8 and 16 (one order per butterfly, the inverse the forward's mirror image):
//
//   7            symmetric pairs, each cosine part three nested fused steps over ratios of the
//                cosines, each sine part two nested fused steps over ratios of the sines and one
//                product (the ratios from dft/ComplexRadixConstants.h)
//   8, 16        pairs R/2 apart first (decimation in frequency), sqrt(1/2) and, at 16, tan(pi/8)
//                and cos(pi/8) fused into the sums beside them
//
// and the radices 9 to 15 in forms of their own (dft/WideRadixButterflies.h, whose wideRadixDft
// picks the form of every radix for those levels).
//
// Every lane runs the same operations, so a value gets the same bits in whichever lane and at
// whichever vector width it is computed; the forward butterfly is the inverse one with the sign of
// every i term changed, so forward(conj x) = conj(inverse(x)) bit for bit.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ComplexRadixButterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "dft/ComplexRadixConstants.h"
#include "fft/DftLengthKernels.h"
#include "fft/FftButterflies.h"
#include "fft/PrimePairChains.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::dft
{
using fft::operator+;
using fft::operator-;
using fft::RealOf;

// The chain orders of the prime radices (fft/PrimePairChains.h): every cosine chain opens with a
// plain product and adds x_0 after its last term; the chains of the outputs m whose bit is set in
// kCosineSwaps or kSineSwaps take pair 2 before pair 1, the rest take the pairs ascending.
template <unsigned kCosineSwaps = 0, unsigned kSineSwaps = 0> struct ProductFirstChains
{
    static constexpr bool kX0Last = true;
    static constexpr int step(bool swapped, int i) { return swapped && i < 2 ? 2 - i : i + 1; }
    static constexpr int cosineK(int m, int i) { return step((kCosineSwaps >> m) & 1u, i); }
    static constexpr int sineK(int m, int i) { return step((kSineSwaps >> m) & 1u, i); }
};

// Radix 3 fuses its one cosine term onto x_0. Radix 5: the cosine chains open with the product by
// cos(4 pi / 5), the sine chains with the product by sin(2 pi / 5). 7, 11, 13: pairs ascending.
template <int kRadix> struct PrimeChainsOf
{
    using Type = ProductFirstChains<>;
};
template <> struct PrimeChainsOf<3>
{
    using Type = fft::AscendingChains<3>;
};
template <> struct PrimeChainsOf<5>
{
    using Type = ProductFirstChains<1u << 1, 1u << 2>;
};

// z times w_n^e (w_n = exp(kSigma 2 pi i / n)), one product and one fused multiply-add a part,
// for every e (the exact quarter turns too, like the others).
template <int n, int kSigma, class C> DSP_FFT_INLINE C rotatedBy(C z, int e)
{
    using V = RealOf<C>;
    const float kappa = fft::kUnitCircle<n>.cos[e % n];
    const float tau = fft::signed_<kSigma>(fft::kUnitCircle<n>.sin[e % n]);
    if constexpr (std::is_same_v<C, fft::Cx<V>>)
        return fft::twiddle<fft::TwiddleForm::B>(z, fft::splat<V>(kappa), fft::splat<V>(tau));
    else
        return fft::twiddle<fft::TwiddleForm::B>(z, fft::splat<V>(kappa),
                                                 simd::negLanes<0x5555>(fft::splat<V>(tau)));
}

// Where a radix has more than one order of operations, the kernel names the one it runs. Standard:
// the orders above. Wide: the twiddle stages of the 16-lane levels, where radix 6 takes the sums
// and differences of the inputs three apart before the 3-point core, and 7, 8 and 16 take their
// wide forms (below).
enum class ButterflyForm
{
    Standard,
    Wide,
};

// Interleaved twiddles w (one (cos, -sin) a value) as the two factors of fft::twiddle on Pairs:
// the real parts duplicated, and the imaginary parts duplicated with the signs that turn z into
// z w (forward) or z conj(w) (inverse). The conjugate is a sign flip of the product by the
// imaginary part, never of a stored twiddle.
template <class V> struct SplitTwiddle
{
    V kappa;
    V tau;
};
template <int kSigma, class V> DSP_FFT_INLINE SplitTwiddle<V> splitTwiddle(V w)
{
    constexpr int kNegated = kSigma > 0 ? 0xAAAA : 0x5555;
    return {simd::dupEven(w), simd::negLanes<kNegated>(simd::dupOdd(w))};
}

// z times the interleaved twiddles w in form kForm, conjugated for the inverse direction.
template <fft::TwiddleForm kForm, int kSigma, class V>
DSP_FFT_INLINE fft::Pairs<V> turnedPairs(fft::Pairs<V> z, V w)
{
    const SplitTwiddle<V> t = splitTwiddle<kSigma>(w);
    return fft::twiddle<kForm>(z, t.kappa, t.tau);
}

// y = DFT of 2, 6, 8 and 16 points x (direction kSigma), as described on top.
template <int kSigma, class C> DSP_FFT_INLINE void radix2(const C* x, C* y)
{
    y[0] = x[0] + x[1];
    y[1] = x[0] - x[1];
}

template <int kSigma, class C> DSP_FFT_INLINE void radix6(const C* x, C* y)
{
    C g[2][3];
    for (int p = 0; p < 2; ++p)
    {
        const C seq[3] = {x[fft::mapped<2, 3>(p, 0)], x[fft::mapped<2, 3>(p, 1)],
                          x[fft::mapped<2, 3>(p, 2)]};
        fft::primeDft<3, kSigma>(seq, g[p]);
    }
    for (int r = 0; r < 3; ++r)
    {
        y[fft::outputOf<2, 3>(0, r)] = g[0][r] + g[1][r];
        y[fft::outputOf<2, 3>(1, r)] = g[0][r] - g[1][r];
    }
}

// The sums a and differences b of the inputs three apart, in the order of the prime-factor map
// (inputs 0, 4, 2 and their partners 3, 1, 5), then the 3-point core on each: the a give the even
// outputs 0, 2, 4, the b the odd outputs 3, 5, 1.
template <int kSigma, class C> DSP_FFT_INLINE void radix6PairsFirst(const C* x, C* y)
{
    constexpr int kFirst[3] = {0, 4, 2};
    C a[3], b[3], even[3], odd[3];
    DSP_PRIME_UNROLL
    for (int k = 0; k < 3; ++k)
    {
        a[k] = x[kFirst[k]] + x[(kFirst[k] + 3) % 6];
        b[k] = x[kFirst[k]] - x[(kFirst[k] + 3) % 6];
    }
    fft::primeDft<3, kSigma>(a, even);
    fft::primeDft<3, kSigma>(b, odd);
    DSP_PRIME_UNROLL
    for (int k = 0; k < 3; ++k)
    {
        y[2 * k] = even[k];
        y[(2 * k + 3) % 6] = odd[k];
    }
}

template <int kSigma, class C> DSP_FFT_INLINE void radix8(const C* x, C* y)
{
    C even[4], odd[4], e[4], o[4];
    for (int k = 0; k < 4; ++k)
    {
        even[k] = x[2 * k];
        odd[k] = x[2 * k + 1];
    }
    fft::butterfly4<kSigma>(even, e);
    fft::butterfly4<kSigma>(odd, o);
    for (int k = 0; k < 4; ++k)
    {
        const C t = rotatedBy<8, kSigma>(o[k], k);
        y[k] = e[k] + t;
        y[k + 4] = e[k] - t;
    }
}

// x: the inputs, or anything that gives input i as x[i] (a loader that reads each where it is
// first used).
template <int kSigma, class C, class In> DSP_FFT_INLINE void radix16(const In& x, C* y)
{
    C f[4][4];
    for (int r = 0; r < 4; ++r)
    {
        const C column[4] = {x[r], x[r + 4], x[r + 8], x[r + 12]};
        fft::butterfly4<kSigma>(column, f[r]);
        if (r > 0)
            for (int k = 0; k < 4; ++k) f[r][k] = rotatedBy<16, kSigma>(f[r][k], r * k);
    }
    for (int k = 0; k < 4; ++k)
    {
        const C row[4] = {f[0][k], f[1][k], f[2][k], f[3][k]};
        C out[4];
        fft::butterfly4<kSigma>(row, out);
        for (int q = 0; q < 4; ++q) y[k + 4 * q] = out[q];
    }
}

// ---- the wide forms of 7, 8 and 16 --------------------------------------------------------------
// p + kSigma i q and p - kSigma i q. Interleaved values at levels 1 to 3 take one alternating
// fused step each with the factor 1 on p and the parts of q exchanged: the same bits as the sums.
template <int kSigma, class C> DSP_FFT_INLINE void plusMinusI(C p, C q, C& plus, C& minus)
{
    using V = RealOf<C>;
    if constexpr (std::is_same_v<C, fft::Pairs<V>> && DSP_LEVEL >= 1)
    {
        const V one = fft::splat<V>(1.0f), swapped = simd::swapPairs(q.v);
        const V sum = simd::fmaddsub(one, p.v, swapped),
                difference = simd::fmsubadd(one, p.v, swapped);
        plus = {kSigma > 0 ? sum : difference};
        minus = {kSigma > 0 ? difference : sum};
    }
    else
    {
        plus = p + fft::timesI<kSigma>(q);
        minus = p - fft::timesI<kSigma>(q);
    }
}

// y[kPlus] = p + kSigma i q, y[kMinus] = p - kSigma i q.
template <int kSigma, class C> DSP_FFT_INLINE void storePair(C* y, int kPlus, int kMinus, C p, C q)
{
    plusMinusI<kSigma>(p, q, y[kPlus], y[kMinus]);
}

// c u + a, rounded once.
template <class C> DSP_FFT_INLINE C fused(float c, C u, C a)
{
    return fft::fmaddReal(fft::splat<RealOf<C>>(c), u, a);
}

// 7 points: s_k = x_k + x_(7-k), t_k = x_k - x_(7-k); the cosine part of outputs m and 7 - m is
// x_0 - a3 (u - a2 (v - a1 w)) over the s_k, the sine part b3 (p +- b2 (q +- b1 r)) over the t_k,
// each bracket one fused step from the inside out and the product by b3 last. The ratio constants
// make x_0 + sum_k cos(2 pi k m / 7) s_k and sum_k sin(2 pi k m / 7) t_k of them.
template <int kSigma, class C> DSP_FFT_INLINE void radix7Ratio(const C* x, C* y)
{
    using namespace radix_constants;
    const C s1 = x[6] + x[1], s2 = x[5] + x[2], s3 = x[4] + x[3];
    const C t1 = x[1] - x[6], t2 = x[2] - x[5], t3 = x[3] - x[4];
    y[0] = x[0] + (s1 + (s3 + s2));
    const auto cosine = [&](C u, C v, C w)
    { return fused(-kSevenA3, fused(-kSevenA2, fused(-kSevenA1, w, v), u), x[0]); };
    const auto sine = [](C inner) { return fft::scaled(inner, fft::splat<RealOf<C>>(kSevenB3)); };
    storePair<kSigma>(y, 1, 6, cosine(s3, s1, s2),
                      sine(fused(kSevenB2, fused(kSevenB1, t3, t1), t2)));
    storePair<kSigma>(y, 2, 5, cosine(s2, s3, s1),
                      sine(fused(-kSevenB2, fused(kSevenB1, t2, t3), t1)));
    storePair<kSigma>(y, 3, 4, cosine(s1, s2, s3),
                      sine(fused(-kSevenB2, fused(-kSevenB1, t1, t2), t3)));
}

// 8 points: the pairs four apart, the odd half's rotations by w_8 and w_8^3 as sqrt(1/2) fused
// into the sums with the pairs' differences, then the 4-point butterflies' sums. The signs are
// those of the forward transform; the inverse is its mirror image (every i term negated).
template <int kSigma, class C> DSP_FFT_INLINE void radix8Split(const C* x, C* y)
{
    const float r = fft::kHalfSqrt2Nearest;
    const C a0 = x[0] + x[4], b0 = x[0] - x[4];
    const C a2 = x[6] + x[2], b2 = x[2] - x[6];
    const C a1 = x[5] + x[1], b1 = x[1] - x[5];
    const C a3 = x[7] + x[3], b3 = x[7] - x[3];
    const C u = b3 - b1, v = b3 + b1;
    const C p = fused(-r, v, b0), q = fused(r, v, b0);
    const C s1 = fused(-r, u, b2), s2 = fused(r, u, b2);
    const C A = a0 + a2, B = a0 - a2, Cd = a3 - a1, D = a3 + a1;
    y[0] = A + D;
    y[4] = A - D;
    storePair<kSigma>(y, 6, 2, B, Cd);
    storePair<kSigma>(y, 1, 7, q, s1);
    storePair<kSigma>(y, 5, 3, p, s2);
}

// 16 points: the pairs eight apart; the even half two levels of 4-point sums with sqrt(1/2) fused
// in; the odd half writes w_16 = cos(pi/8) (1 - i tan(pi/8)) and w_16^3 = cos(pi/8) (tan(pi/8) -
// i), so tan(pi/8) is fused into the sums of the odd pairs' differences and cos(pi/8) into the last
// sums, with no product standing alone. Signs as in radix8Split.
template <int kSigma, class C> DSP_FFT_INLINE void radix16Split(const C* x, C* y)
{
    const float r = fft::kHalfSqrt2Nearest, tau = radix_constants::kTanEighthPi;
    const float kappa = fft::kUnitCircle<16>.cos[1];
    const C A0 = x[0] + x[8], B0 = x[0] - x[8];
    const C A4 = x[12] + x[4], B4 = x[4] - x[12];
    const C A2 = x[10] + x[2], B2 = x[2] - x[10];
    const C A6 = x[14] + x[6], B6 = x[14] - x[6];
    const C A1 = x[9] + x[1], B1 = x[1] - x[9];
    const C A5 = x[13] + x[5], B5 = x[5] - x[13];
    const C A3 = x[11] + x[3], B3 = x[11] - x[3];
    const C A7 = x[15] + x[7], B7 = x[15] - x[7];

    // Outputs 0, 4, 8, 12 and 2, 6, 10, 14.
    const C P0 = A0 + A4, P1 = A0 - A4, Q0 = A6 + A2, Q1 = A6 - A2;
    const C R0 = A7 + A3, R1 = A7 - A3, S0 = A5 + A1, S1 = A1 - A5;
    const C E0 = P0 + Q0, E1 = P0 - Q0, F0 = R0 + S0, F1 = R0 - S0;
    y[0] = E0 + F0;
    y[8] = E0 - F0;
    storePair<kSigma>(y, 12, 4, E1, F1);
    const C G = R1 + S1, H = R1 - S1;
    const C U1 = fused(-r, G, P1), U2 = fused(r, G, P1);
    const C V1 = fused(r, H, Q1), V2 = fused(-r, H, Q1);
    storePair<kSigma>(y, 14, 2, U2, V1);
    storePair<kSigma>(y, 6, 10, U1, V2);

    // The odd outputs.
    const C K = B6 + B2, M = B6 - B2;
    const C C1 = fused(-r, K, B0), C2 = fused(r, K, B0);
    const C D1 = fused(r, M, B4), D2 = fused(-r, M, B4);
    const C e1 = fused(tau, B1, B5), e2 = fused(-tau, B5, B1);
    const C f1 = fused(tau, B7, B3), f2 = fused(-tau, B3, B7);
    const C g1 = f2 + e2, g2 = f2 - e2, h1 = e1 - f1, h2 = f1 + e1;
    const C Z1 = fused(kappa, g1, C2), Z2 = fused(-kappa, g1, C2);
    const C Z3 = fused(kappa, h1, D2), Z4 = fused(-kappa, h1, D2);
    const C Z5 = fused(kappa, h2, C1), Z6 = fused(-kappa, h2, C1);
    const C Z7 = fused(kappa, g2, D1), Z8 = fused(-kappa, g2, D1);
    storePair<kSigma>(y, 1, 15, Z1, Z3);
    storePair<kSigma>(y, 9, 7, Z2, Z4);
    storePair<kSigma>(y, 13, 3, Z5, Z7);
    storePair<kSigma>(y, 5, 11, Z6, Z8);
}

// y = the kRadix-point DFT of x in direction kSigma; Chains orders a prime radix's chains, kForm
// picks a composite radix's order.
template <int kRadix, int kSigma, class Chains = typename PrimeChainsOf<kRadix>::Type,
          ButterflyForm kForm = ButterflyForm::Standard, class C>
DSP_FFT_INLINE void radixDft(const C* x, C* y)
{
    if constexpr (kRadix == 2)
        radix2<kSigma>(x, y);
    else if constexpr (kRadix == 4)
        fft::butterfly4<kSigma>(x, y);
    else if constexpr (kRadix == 6 && kForm == ButterflyForm::Wide)
        radix6PairsFirst<kSigma>(x, y);
    else if constexpr (kRadix == 6)
        radix6<kSigma>(x, y);
    else if constexpr (kRadix == 7 && kForm == ButterflyForm::Wide)
        radix7Ratio<kSigma>(x, y);
    else if constexpr (kRadix == 8 && kForm == ButterflyForm::Wide)
        radix8Split<kSigma>(x, y);
    else if constexpr (kRadix == 8)
        radix8<kSigma>(x, y);
    else if constexpr (kRadix == 16 && kForm == ButterflyForm::Wide)
        radix16Split<kSigma>(x, y);
    else if constexpr (kRadix == 16)
        radix16<kSigma>(x, y);
    else
        fft::primeDft<kRadix, kSigma, Chains>(x, y);
}
} // namespace dsp::DSP_LEVEL_NS::dft

DSP_LEVEL_WARNINGS_END
