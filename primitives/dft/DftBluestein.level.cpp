// The chirp-z path of the mixed-radix transform records at code levels 1 to 3, one body: the
// level's own inner record, products, conjugating copy, clears and scaling.
//
// X[k] = c[k] sum_n (c[n] x[n]) conj(c[k - n]) with c[n] = exp(-pi i n^2 / N), from
// n k = (n^2 + k^2 - (k - n)^2) / 2: the sum is a circular convolution of length M >= 2N - 1 with
// the conjugate chirp wrapped around M, run as forward transform, product with the transformed
// filter (1/M folded in) and inverse transform. The inverse DFT is the forward one read at
// (N - k) mod N.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "dft/ComplexConjugate.h"
#include "dft/ComplexMultiply.h"
#include "dft/DftBluestein.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftTwiddleTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Complex value i of interleaved floats, as the 8-byte unit the clears move.
double* unitsAt(float* values, int64_t i)
{
    return reinterpret_cast<double*>(values + 2 * i);
}

// Complex value i of interleaved floats.
struct Pair
{
    float re, im;
};
Pair pairAt(const float* values, int64_t i)
{
    return {values[2 * i], values[2 * i + 1]};
}
void setPair(float* values, int64_t i, Pair p)
{
    values[2 * i] = p.re;
    values[2 * i + 1] = p.im;
}

// chirp[k] = circle[k^2 mod 2n] over a full-circle table of 2n values; k^2 advances by the odd
// numbers, reduced by one subtraction.
void fillChirp(float* chirp, const float* circle, int32_t n)
{
    const int64_t g = 2 * int64_t{n};
    int64_t index = 0;
    for (int64_t k = 0; k < n; ++k)
    {
        setPair(chirp, k, pairAt(circle, index));
        index += 2 * k + 1;
        if (index >= g) index -= g;
    }
}

// The filter of the circular convolution: conj(c[n]) at n and at M - n, zeros between.
void wrapConjugateChirp(const float* chirp, float* filter, int32_t n, int32_t m)
{
    DSP_LEVEL_FN(DspConjCopy)(chirp, filter, n);
    if (m > n) DSP_LEVEL_FN(DspZeroDouble)(unitsAt(filter, n), m - n);
    for (int32_t k = 1; k < n; ++k) setPair(filter, m - k, pairAt(filter, k));
}

// Exchanges dst[j] and dst[n - j] for 0 < j < n - j.
void reverseTail(float* dst, int32_t n)
{
    for (int32_t j = 1, k = n - 1; j < k; ++j, --k)
    {
        const Pair t = pairAt(dst, j);
        setPair(dst, j, pairAt(dst, k));
        setPair(dst, k, t);
    }
}
} // namespace

DspStatus DSP_LEVEL_FN(DspDftGetBluesteinSizes)(DspDftSpecMixed* spec, int32_t n, int32_t g,
                                                int64_t* specBytes, int64_t* initBytes,
                                                int64_t* workBytes)
{
    *specBytes = *initBytes = *workBytes = 0;
    const int32_t m = DspDftBluesteinLength(n);
    int32_t innerSpec = 0, innerInit = 0, innerWork = 0;
    const DspStatus status =
        DSP_LEVEL_FN(DspDftGetSizeMixed)(m, 8, 0, &innerSpec, &innerInit, &innerWork);
    if (status != DspOk) return status;
    const int64_t w = alignUp(int64_t{innerWork});
    const int64_t callWork = 8 * int64_t{m} + w + 64;
    // A built chirp table takes 16n bytes, which the 8m >= 16n - 8 bytes of convolution buffer,
    // unused while initialising, cover beyond the 2n counted here.
    const int64_t chirpTable = n == g ? alignUp(2 * int64_t{n}) : 0;
    *specBytes = alignUp(8 * int64_t{n}) + alignUp(8 * int64_t{m}) + alignUp(int64_t{innerSpec});
    *initBytes = chirpTable + alignUp(int64_t{innerInit}) + alignUp(callWork);
    *workBytes = w + alignUp(callWork);
    spec->header.workSize = callWork > 2147483647 ? 0 : static_cast<int32_t>(callWork);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspDftInitBluestein)(DspDftSpecMixed* spec, int32_t n, const float* table,
                                            int32_t g, uint8_t* specCursor, uint8_t* initCursor)
{
    const int32_t m = DspDftBluesteinLength(n);
    spec->bluesteinLength = m;
    auto* chirp = reinterpret_cast<float*>(alignUp(specCursor));
    auto* filter = alignUp(chirp + 2 * int64_t{n});
    spec->chirp = chirp;
    spec->chirpSpectrum = filter;

    const float* circle = table;
    uint8_t* area = initCursor;
    if (n == g)
    {
        uint8_t* built = alignUp(initCursor);
        area = alignUp(DSP_LEVEL_FN(DspDftMakeTwiddles)(2 * n, built));
        circle = reinterpret_cast<const float*>(built);
    }
    fillChirp(chirp, circle, n);
    wrapConjugateChirp(chirp, filter, n, m);

    auto* inner = alignUp(reinterpret_cast<DspDftSpecMixed*>(filter + 2 * int64_t{m}));
    spec->bluesteinSpec = inner;
    if (const DspStatus s = DSP_LEVEL_FN(DspDftInitMixed)(m, 8, 0, inner, area)) return s;
    if (const DspStatus s = DSP_LEVEL_FN(DspDftForwardMixed)(filter, filter, inner, area)) return s;
    DSP_LEVEL_FN(DspMulScalarInPlace)(1.0f / static_cast<float>(m), filter, 2 * m);
    spec->header.workSize = 8 * m + inner->header.workSize + 64;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspDftBluestein)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                        int32_t n, int32_t direction, uint8_t* work)
{
    const int32_t m = spec->bluesteinLength;
    const auto* chirp = static_cast<const float*>(spec->chirp);
    const auto* filter = static_cast<const float*>(spec->chirpSpectrum);
    const DspDftSpecMixed* inner = spec->bluesteinSpec;
    auto* buffer = reinterpret_cast<float*>(work);
    uint8_t* innerWork = work + 8 * int64_t{m};

    DSP_LEVEL_FN(DspMulComplex)(chirp, src, buffer, n);
    if (m > n) DSP_LEVEL_FN(DspZeroDouble)(unitsAt(buffer, n), m - n);
    if (const DspStatus s = DSP_LEVEL_FN(DspDftForwardMixed)(buffer, buffer, inner, innerWork))
        return s;
    DSP_LEVEL_FN(DspMulComplexInPlace)(filter, buffer, m);
    if (const DspStatus s = DSP_LEVEL_FN(DspDftInverseMixed)(buffer, buffer, inner, innerWork))
        return s;
    DSP_LEVEL_FN(DspMulComplex)(chirp, buffer, dst, n);
    if (direction < 0) reverseTail(dst, n);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftGetBluesteinSizes, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftInitBluestein, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftBluestein, N, 1, 2, 3);
