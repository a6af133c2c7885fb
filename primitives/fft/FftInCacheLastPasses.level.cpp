// The last passes of the in-cache complex FFT, at the AVX-512 levels: the final radix-4 or radix-8
// step over the R sub-transforms of length L = n / R in the split-block work array, written to the
// destination as interleaved values in natural order. Twiddle products are rounded real part first
// (form C) as in the middle passes; the radix-8 step rotates each odd difference by its own eighth
// turn before combining them. A run of 16 columns reads all R of its blocks before it writes, and
// writes the same R blocks' bytes, so the destination may be the work array itself.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftInCache.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using fft::operator+;
using fft::operator-;
using fft::TwiddleForm;
using fft::medium::minusTurn;
using fft::medium::plusTurn;
using fft::medium::twiddled;
using simd::F16;
constexpr int kRun = simd::kLanes<F16>;

// z = x + i y times the eighth turn w = e^(kSigma i pi / 4) (kPower 1) or its cube (kPower 3), with
// h = sqrt(1/2) rounded to nearest. Inverse: w z = (h (x - y), h (x + y)), w^3 z = (-h (x + y),
// h (x - y)); forward: the mirror images, so that conjugated data gives conjugated results.
template <int kSigma, int kPower> DSP_FFT_INLINE Cx<F16> eighthTurn(Cx<F16> z)
{
    const F16 h = simd::set1<F16>(fft::kHalfSqrt2Nearest), minusH = simd::neg(h);
    const F16 sum = simd::add(z.re, z.im), diff = simd::sub(z.re, z.im);
    if constexpr (kSigma > 0)
        return kPower == 1 ? Cx<F16>{simd::mul(h, diff), simd::mul(h, sum)}
                           : Cx<F16>{simd::mul(minusH, sum), simd::mul(h, diff)};
    else
        return kPower == 1 ? Cx<F16>{simd::mul(h, sum), simd::mul(minusH, diff)}
                           : Cx<F16>{simd::mul(minusH, diff), simd::mul(minusH, sum)};
}

// Radix 8 as three radix-2 stages over u_j (slots 0 .. 7 hold residues 0, 4, 2, 6, 1, 5, 3, 7):
// e_j, o_j = u_j +- u_(j+4); the even outputs a radix-4 step over e; the odd ones from o_0 and
// w^2 o_2, and from w o_1 and w^3 o_3 rotated separately.
template <int kSigma, class In, class Tw, class Put>
DSP_FFT_INLINE void lastRadix8(In in, Tw w, Put put)
{
    constexpr TwiddleForm kC = TwiddleForm::C;
    const Cx<F16> u1 = twiddled<kSigma, kC>(in(4), w(1)), u5 = twiddled<kSigma, kC>(in(5), w(5));
    const Cx<F16> e1 = u1 + u5, o1 = u1 - u5;
    const Cx<F16> u3 = twiddled<kSigma, kC>(in(6), w(3)), u7 = twiddled<kSigma, kC>(in(7), w(7));
    const Cx<F16> e3 = u3 + u7, o3 = u3 - u7;
    const Cx<F16> g = e1 + e3, h = e1 - e3;
    const Cx<F16> turned1 = eighthTurn<kSigma, 1>(o1), turned3 = eighthTurn<kSigma, 3>(o3);
    const Cx<F16> r = turned1 + turned3, v = turned1 - turned3;
    const Cx<F16> u2 = twiddled<kSigma, kC>(in(2), w(2)), u6 = twiddled<kSigma, kC>(in(3), w(6));
    const Cx<F16> e2 = u2 + u6, o2 = u2 - u6;
    const Cx<F16> u4 = twiddled<kSigma, kC>(in(1), w(4)), u0 = in(0);
    const Cx<F16> e0 = u0 + u4, o0 = u0 - u4;
    const Cx<F16> s = e0 + e2, d = e0 - e2;
    put(0, s + g);
    put(4, s - g);
    put(2, plusTurn<kSigma>(d, h));
    put(6, minusTurn<kSigma>(d, h));
    const Cx<F16> p = plusTurn<kSigma>(o0, o2), q = minusTurn<kSigma>(o0, o2);
    put(1, p + r);
    put(5, p - r);
    put(3, plusTurn<kSigma>(q, v));
    put(7, minusTurn<kSigma>(q, v));
}

// One run of 16 columns after another, each with its R - 1 twiddle rows; output m of column t goes
// to element m L + t of dst. Neither array needs more than 4-byte alignment.
template <int kRadix, int kSigma>
void lastPass(const float* buf, float* dst, const float* twiddles, uint32_t legLength)
{
    constexpr int kRunFloats = 2 * kRun * (kRadix - 1);
    const int64_t leg = legLength;
    for (int64_t column = 0; column < leg; column += kRun, twiddles += kRunFloats)
    {
        Cx<F16> rows[kRadix - 1];
        for (int j = 1; j < kRadix; ++j)
            rows[j - 1] = simd::loadSplitRows<false, F16>(twiddles + 2 * kRun * (j - 1));
        auto w = [&rows](int j) { return rows[j - 1]; };
        auto in = [buf, leg, column](int s)
        { return simd::loadSplitRows<false, F16>(buf + 2 * (s * leg + column)); };
        auto put = [dst, leg, column](int s, Cx<F16> x)
        { simd::storeInterleaved<false>(dst + 2 * (s * leg + column), x); };
        if constexpr (kRadix == 8)
            lastRadix8<kSigma>(in, w, put);
        else
            fft::medium::radix4<kSigma, TwiddleForm::C, F16>(in, w, put);
    }
}
} // namespace

void DSP_FFT_LEVEL_NAME(LastRadix4Inv)(const float* buf, float* dst, const float* twiddles,
                                       uint32_t L)
{
    lastPass<4, +1>(buf, dst, twiddles, L);
}
void DSP_FFT_LEVEL_NAME(LastRadix8Inv)(const float* buf, float* dst, const float* twiddles,
                                       uint32_t L)
{
    lastPass<8, +1>(buf, dst, twiddles, L);
}
void DSP_FFT_LEVEL_NAME(LastRadix4Fwd)(const float* buf, float* dst, const float* twiddles,
                                       uint32_t L)
{
    lastPass<4, -1>(buf, dst, twiddles, L);
}
void DSP_FFT_LEVEL_NAME(LastRadix8Fwd)(const float* buf, float* dst, const float* twiddles,
                                       uint32_t L)
{
    lastPass<8, -1>(buf, dst, twiddles, L);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
