// The real transforms through the chirp-z convolution at levels 1 to 3, one body per direction
// over the level's vector, calling the level's own clear, products and inner complex transforms.
//
// Forward: z = w x (each part of the chirp times the real sample), the circular convolution of
// length M with the conjugate chirp (forward transform, product with F, inverse transform), and
// X[k] = w[k] z[k] for the half spectrum only. Inverse: for a real result x[n] is the real part of
// the forward transform of conj X, so the full conjugate spectrum runs the same convolution and the
// last product keeps real parts only. Every product with a chirp value has the form of
// DspMulComplex: re = fma(ar, br, -round(ai bi)), im = fma(ar, bi, round(ai br)).
#include "core/DspLevel.h"

#include <cstring>

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/MemoryBlock.h"
#include "core/simd/Simd.h"
#include "dft/ComplexMultiply.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftRealViaComplex.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using V = simd::VecF;
constexpr int32_t kLanes = simd::kLanes<V>;

// What both directions read of the record.
struct Chirp
{
    int32_t n, m;
    const float* w; // the chirp, n complex values
    const float* f; // the transformed wrapped conjugate chirp, m complex values
    const DspDftSpecMixed* inner;
};

Chirp chirpOf(const DspDftSpecMixed* spec)
{
    return {spec->header.orderOrLength, spec->bluesteinLength,
            static_cast<const float*>(spec->chirp), static_cast<const float*>(spec->chirpSpectrum),
            spec->bluesteinSpec};
}

// z[i] = w[i] x[i] for i < n: W samples (two vectors of values) an iteration, then one masked
// iteration.
void chirpTimesSamples(const float* w, const float* x, float* z, int32_t n)
{
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
    {
        const V s = simd::loadu<V>(x + i);
        V lo, hi;
        simd::interleave(s, s, lo, hi);
        simd::storeu(z + 2 * i, simd::mul(simd::loadu<V>(w + 2 * i), lo));
        simd::storeu(z + 2 * i + kLanes, simd::mul(simd::loadu<V>(w + 2 * i + kLanes), hi));
    }
    const int rest = n - i;
    if (rest == 0) return;
    const V s = simd::loadPartial<V>(x + i, rest);
    V lo, hi;
    simd::interleave(s, s, lo, hi);
    const int low = 2 * rest < kLanes ? 2 * rest : kLanes, high = 2 * rest - low;
    simd::storePartial(z + 2 * i, simd::mul(simd::loadPartial<V>(w + 2 * i, low), lo), low);
    if (high > 0)
        simd::storePartial(z + 2 * i + kLanes,
                           simd::mul(simd::loadPartial<V>(w + 2 * i + kLanes, high), hi), high);
}

// Re(w z) of the W values in (w0, w1) and (z0, z1), one vector of real parts.
V realParts(V w0, V w1, V z0, V z1)
{
    // Even lanes: fma(wr, zr, -round(wi zi)); the odd lanes are dropped.
    const V r0 = simd::fmsub(w0, z0, simd::swapPairs(simd::mul(w0, z0)));
    const V r1 = simd::fmsub(w1, z1, simd::swapPairs(simd::mul(w1, z1)));
    V re, im;
    simd::deinterleave(r0, r1, re, im);
    return re;
}

// x[i] = Re(w[i] z[i]) for i < n: W values an iteration, then one masked iteration.
void realPartsOfProducts(const float* w, const float* z, float* x, int32_t n)
{
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
    {
        const float* wi = w + 2 * i;
        const float* zi = z + 2 * i;
        simd::storeu(x + i, realParts(simd::loadu<V>(wi), simd::loadu<V>(wi + kLanes),
                                      simd::loadu<V>(zi), simd::loadu<V>(zi + kLanes)));
    }
    const int rest = n - i;
    if (rest == 0) return;
    const int low = 2 * rest < kLanes ? 2 * rest : kLanes, high = 2 * rest - low;
    const float* wi = w + 2 * i;
    const float* zi = z + 2 * i;
    simd::storePartial(
        x + i,
        realParts(simd::loadPartial<V>(wi, low), simd::loadPartial<V>(wi + kLanes, high),
                  simd::loadPartial<V>(zi, low), simd::loadPartial<V>(zi + kLanes, high)),
        rest);
}

// The full spectrum's conjugate from the half spectrum: z[0] = X0, z[k] = conj Xk and
// z[n - k] = Xk. Odd n reads the packed layout (Re Xk at float 2k - 1), even n the paired one
// (Re Xk at float 2k, X(n/2) at float 1).
void conjugateFullSpectrum(const float* src, float* z, int32_t n)
{
    const int32_t shift = n % 2; // odd n: every pair one float earlier
    z[0] = src[0];
    z[1] = 0.0f;
    for (int32_t k = 1; k <= (n - 1) / 2; ++k)
    {
        const float re = src[2 * k - shift], im = src[2 * k + 1 - shift];
        z[2 * k] = re;
        z[2 * k + 1] = -im;
        z[2 * (n - k)] = re;
        z[2 * (n - k) + 1] = im;
    }
    if (shift == 0)
    {
        z[n] = src[1];
        z[n + 1] = 0.0f;
    }
}

// The half spectrum of z[0 .. n/2] into dst: packed for odd n, paired for even n.
void storeHalfSpectrum(const float* z, float* dst, int32_t n)
{
    dst[0] = z[0];
    if (n % 2 != 0)
    {
        std::memcpy(dst + 1, z + 2, sizeof(float) * static_cast<size_t>(n - 1));
        return;
    }
    dst[1] = z[n];
    std::memcpy(dst + 2, z + 2, sizeof(float) * static_cast<size_t>(n - 2));
}

// z (n values, the rest of the m cleared here) convolved circularly with the conjugate chirp, in
// place: forward transform, product with F, inverse transform. An inner status ends it at once.
DspStatus convolve(const Chirp& c, float* z, uint8_t* innerWork)
{
    if (c.m > c.n) DSP_LEVEL_FN(DspZeroDouble)(reinterpret_cast<double*>(z + 2 * c.n), c.m - c.n);
    if (const DspStatus s = DSP_LEVEL_FN(DspDftForwardMixed)(z, z, c.inner, innerWork)) return s;
    DSP_LEVEL_FN(DspMulComplexInPlace)(c.f, z, c.m);
    return DSP_LEVEL_FN(DspDftInverseMixed)(z, z, c.inner, innerWork);
}
} // namespace

DspStatus DSP_LEVEL_FN(DspDftRealViaComplexForward)(const DspDftSpecMixed* spec, const float* src,
                                                    float* dst, uint8_t* buffer)
{
    const Chirp c = chirpOf(spec);
    if (c.n <= 0) return DspOk;
    auto* z = reinterpret_cast<float*>(buffer);
    chirpTimesSamples(c.w, src, z, c.n);
    if (const DspStatus s = convolve(c, z, buffer + 8 * int64_t{c.m})) return s;
    // Only bins 0 .. n/2 are kept.
    DSP_LEVEL_FN(DspMulComplexInPlace)(c.w, z, c.n / 2 + 1);
    storeHalfSpectrum(z, dst, c.n);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspDftRealViaComplexInverse)(const DspDftSpecMixed* spec, const float* src,
                                                    float* dst, uint8_t* buffer)
{
    const Chirp c = chirpOf(spec);
    if (c.n <= 0) return DspOk;
    auto* z = reinterpret_cast<float*>(buffer);
    conjugateFullSpectrum(src, z, c.n);
    DSP_LEVEL_FN(DspMulComplexInPlace)(c.w, z, c.n);
    if (const DspStatus s = convolve(c, z, buffer + 8 * int64_t{c.m})) return s;
    realPartsOfProducts(c.w, z, dst, c.n);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftRealViaComplexForward, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealViaComplexInverse, N, 1, 2, 3);
