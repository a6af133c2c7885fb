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
// Every lane runs the same operations, so a value gets the same bits in whichever lane and at
// whichever vector width it is computed; the forward butterfly is the inverse one with the sign of
// every i term changed, so forward(conj x) = conj(inverse(x)) bit for bit.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ComplexRadixButterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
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
// and differences of the inputs three apart before the 3-point core.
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

template <int kSigma, class C> DSP_FFT_INLINE void radix16(const C* x, C* y)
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
    else if constexpr (kRadix == 8)
        radix8<kSigma>(x, y);
    else if constexpr (kRadix == 16)
        radix16<kSigma>(x, y);
    else
        fft::primeDft<kRadix, kSigma, Chains>(x, y);
}
} // namespace dsp::DSP_LEVEL_NS::dft

DSP_LEVEL_WARNINGS_END
