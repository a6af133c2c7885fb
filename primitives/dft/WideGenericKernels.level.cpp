// The generic first-stage and twiddle-stage kernels of the 16-lane levels (declared in
// dft/WideGenericKernels.h). One template each over the direction; levels 2 and 3 compile the same
// operations.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/GenericPairDft.h"
#include "dft/WideGenericKernels.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F16;
using simd::F4;

constexpr int kForward = -1;
constexpr int kInverse = 1;

// ---- first stage: the DFT matrix times a column -------------------------------------------------
// Output columns run in chunks of kVectors x 8; per column two accumulators, a = sum T x.re and
// b = sum T x.im (each component one fused multiply-add per row), then forward Y = a + i b,
// inverse Y = conj(T) x = (a.re + b.im, b.re - a.im), each component one rounded addition.

constexpr int kColumnsPerVector = 8;

// The matrix of a generic table of r points begins 16 r bytes in (after the roots and the two
// index runs).
const float* matrixOf(const void* table, int64_t r)
{
    return static_cast<const float*>(table) + 4 * r;
}

template <int kSigma> F16 combine(F16 a, F16 b)
{
    const F16 swapped = simd::swapPairs(b); // (b.im, b.re)
    if constexpr (kSigma == kForward)
        return simd::addSub(a, swapped); // (a.re - b.im, a.im + b.re)
    else
        return simd::subAdd(swapped, a); // (b.im + a.re, b.re - a.im)
}

// kVectors whole vectors of columns from column j on, or (kMasked) the first `floats` floats of
// one; masked lanes are neither read nor written.
template <int kSigma, int kVectors, bool kMasked>
void matrixChunk(const float* x, int64_t step, const float* matrix, int64_t r, int64_t j, float* y,
                 int floats)
{
    F16 a[kVectors], b[kVectors];
    for (int v = 0; v < kVectors; ++v) a[v] = simd::zero<F16>(), b[v] = simd::zero<F16>();
    const float* row = matrix + 2 * j;
    for (int64_t n = 0; n < r; ++n, row += 2 * r)
    {
        const F16 re = simd::set1<F16>(x[2 * n * step]);
        const F16 im = simd::set1<F16>(x[2 * n * step + 1]);
        for (int v = 0; v < kVectors; ++v)
        {
            const float* at = row + 2 * kColumnsPerVector * v;
            const F16 t = kMasked ? simd::loadPartial<F16>(at, floats) : simd::loadu<F16>(at);
            a[v] = simd::fmadd(t, re, a[v]);
            b[v] = simd::fmadd(t, im, b[v]);
        }
    }
    for (int v = 0; v < kVectors; ++v)
    {
        float* out = y + 2 * (j + kColumnsPerVector * v);
        if constexpr (kMasked)
            simd::storePartial(out, combine<kSigma>(a[v], b[v]), floats);
        else
            simd::storeu(out, combine<kSigma>(a[v], b[v]));
    }
}

template <int kSigma>
void firstGeneric(const float* src, int32_t stride, float* dst, int32_t length, int32_t columns,
                  const void* table)
{
    if (length <= 0 || columns <= 0) return;
    const int64_t r = length;
    const int64_t t = stride;
    const int64_t step = int64_t{columns} * t; // between the inputs of one column
    const float* matrix = matrixOf(table, r);
    constexpr int kWide = 4;
    for (int64_t k = 0; k < columns; ++k)
    {
        const float* x = src + 2 * k * t;
        float* y = dst + 2 * k * r;
        int64_t j = 0;
        for (; j + kWide * kColumnsPerVector <= r; j += kWide * kColumnsPerVector)
            matrixChunk<kSigma, kWide, false>(x, step, matrix, r, j, y, 0);
        for (; j + kColumnsPerVector <= r; j += kColumnsPerVector)
            matrixChunk<kSigma, 1, false>(x, step, matrix, r, j, y, 0);
        if (j < r)
            matrixChunk<kSigma, 1, true>(x, step, matrix, r, j, y, static_cast<int>(2 * (r - j)));
    }
}

// ---- twiddle stage: symmetric pairs, one position at a time -------------------------------------
// The column frame of dft/GenericPairDft.h at each position j: the twiddled inputs
// y_m = x_m w(m, j) (products rounded on their own, then one rounded sum; position 0 as it is) fold
// into pairs s_m = y_m + y_(c-m), e_m = y_m - y_(c-m), m = 1 .. h, kept in scratch;
// X0 = x0 + s_1 + .. + s_h, and output pair (k, c - k) comes from one fused chain per sum over m
// ascending, from x0 (the cosine sums) or zero (the sine sums).
using StagePolicy = pairdft::SumPolicy<pairdft::Fused, 1>;

// Where w(m, j) lies, in floats from the table start.
int64_t twiddleAt(int64_t c, int64_t m, int64_t j)
{
    if (c >= kWideGenericRowsFrom) return 2 * (c * j + m);
    return 2 * (8 * (c - 1) * (j / 8) + 8 * (m - 1) + j % 8);
}

// Position j of a block: x_m at src + 2 m d, X_q to dst + 2 q d (both already at the position);
// kTurned: the inputs are turned by w(m, j).
template <int kSigma, bool kTurned> struct StageColumn
{
    const float* src;
    float* dst;
    int64_t step; // floats between rows
    int64_t c;
    const float* twiddles;
    int64_t j;

    F4 first() const { return simd::loadTwo(src); }
    F4 pair(int64_t m) const
    {
        const F4 both = simd::loadTwoHigh(simd::loadTwo(src + m * step), src + (c - m) * step);
        if constexpr (!kTurned) return both;
        const F4 w = simd::loadTwoHigh(simd::loadTwo(twiddles + twiddleAt(c, m, j)),
                                       twiddles + twiddleAt(c, c - m, j));
        return kSigma == kForward ? simd::cmul(both, w) : simd::cmulConj(both, w);
    }
    void put(int64_t q, F4 x) const { simd::storeTwo(dst + q * step, x); }
    void putHigh(int64_t q, F4 x) const { simd::storeTwoHigh(dst + q * step, x); }
};

template <int kSigma>
void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                    const void* table, const float* twiddles, float* scratch)
{
    if (radix <= 0 || subLength <= 0) return;
    const int64_t c = radix;
    const int64_t step = 2 * int64_t{subLength};
    const pairdft::RootWalk walk(table, c);
    const F4 signs = pairdft::outputSigns(kSigma == kForward);
    pairdft::complexColumn<StagePolicy>(StageColumn<kSigma, false>{src, dst, step, c, twiddles, 0},
                                        c, walk, signs, scratch);
    for (int64_t j = 1; j < subLength; ++j)
        pairdft::complexColumn<StagePolicy>(
            StageColumn<kSigma, true>{src + 2 * j, dst + 2 * j, step, c, twiddles, j}, c, walk,
            signs, scratch);
}
} // namespace

void DSP_LEVEL_FN(DspDftFirstGenericFwd)(const float* src, int32_t stride, float* dst,
                                         int32_t length, int32_t columns, const void* table, float*)
{
    firstGeneric<kForward>(src, stride, dst, length, columns, table);
}

void DSP_LEVEL_FN(DspDftFirstGenericInv)(const float* src, int32_t stride, float* dst,
                                         int32_t length, int32_t columns, const void* table, float*)
{
    firstGeneric<kInverse>(src, stride, dst, length, columns, table);
}

void DSP_LEVEL_FN(DspDftTwiddleGenericFwd)(const float* src, float* dst, int32_t radix,
                                           int32_t subLength, const void* table,
                                           const float* twiddles, float* scratch)
{
    twiddleGeneric<kForward>(src, dst, radix, subLength, table, twiddles, scratch);
}

void DSP_LEVEL_FN(DspDftTwiddleGenericInv)(const float* src, float* dst, int32_t radix,
                                           int32_t subLength, const void* table,
                                           const float* twiddles, float* scratch)
{
    twiddleGeneric<kInverse>(src, dst, radix, subLength, table, twiddles, scratch);
}

const DspDftWideGenericKernels& DSP_LEVEL_FN(DspDftWideGenericKernels)()
{
    static constexpr DspDftWideGenericKernels kKernels{
        DSP_LEVEL_FN(DspDftFirstGenericInv), DSP_LEVEL_FN(DspDftFirstGenericFwd),
        DSP_LEVEL_FN(DspDftTwiddleGenericInv), DSP_LEVEL_FN(DspDftTwiddleGenericFwd)};
    return kKernels;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftWideGenericKernels, N, N, 2, 3);
