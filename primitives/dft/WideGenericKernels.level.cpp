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
// At position j the twiddled inputs y_m = x_m w(m, j) (products rounded on their own, then one
// rounded sum) fold into pairs s_m = y_(c-m) + y_m, e_m = y_m - y_(c-m), m = 1 .. h, kept in
// scratch; X0 = x0 + s_1 + .. + s_h. Output pair (k, c - k) comes from one fused chain per sum
// over m ascending, from x0 (the cosine sums) or zero (the sine sums).

// Where w(m, j) lies, in floats from the table start.
int64_t twiddleAt(int64_t c, int64_t m, int64_t j)
{
    if (c >= kWideGenericRowsFrom) return 2 * (c * j + m);
    return 2 * (8 * (c - 1) * (j / 8) + 8 * (m - 1) + j % 8);
}

template <int kSigma> F4 twiddled(const float* x, const float* w)
{
    const F4 value = simd::loadTwo(x);
    const F4 root = simd::loadTwo(w);
    return kSigma == kForward ? simd::cmul(value, root) : simd::cmulConj(value, root);
}

// Outputs k .. k + K - 1 of one position: output k + i in lanes (A, C, B, D), see
// pairdft::complexOutputs, each lane one fused chain over the pairs, m ascending.
template <int K>
void chainSums(const float* pairs, int64_t h, int64_t k, const pairdft::RootWalk& walk, F4 base,
               F4 (&sums)[K])
{
    uint32_t exponent[K];
    const int32_t* steps[K];
    for (int i = 0; i < K; ++i)
    {
        sums[i] = base;
        exponent[i] = static_cast<uint32_t>(2 * (k + i));
        steps[i] = walk.steps(k + i);
    }
    for (int64_t m = 1; m <= h; ++m)
    {
        const F4 pair = simd::load<F4>(pairs + 4 * (m - 1));
        for (int i = 0; i < K; ++i)
        {
            sums[i] = simd::fmadd(pair, walk.rootTwice(exponent[i]), sums[i]);
            exponent[i] = pairdft::RootWalk::next(steps[i], exponent[i]);
        }
    }
}

template <int kSigma, int K>
void writeOutputs(const float* pairs, int64_t h, int64_t k, const pairdft::RootWalk& walk, F4 base,
                  float* out, int64_t c, int64_t d)
{
    F4 sums[K];
    chainSums<K>(pairs, h, k, walk, base, sums);
    const F4 signs = pairdft::outputSigns(kSigma == kForward);
    for (int i = 0; i < K; ++i)
    {
        const F4 both = pairdft::complexOutputs(sums[i], signs);
        simd::storeTwo(out + 2 * (k + i) * d, both);
        simd::storeTwoHigh(out + 2 * (c - k - i) * d, both);
    }
}

template <int kSigma>
void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                    const void* table, const float* twiddles, float* scratch)
{
    if (radix <= 0 || subLength <= 0) return;
    const int64_t c = radix;
    const int64_t d = subLength;
    const int64_t h = (c - 1) / 2;
    const pairdft::RootWalk walk(table, c);
    for (int64_t j = 0; j < d; ++j)
    {
        const float* x = src + 2 * j;
        const F4 x0 = simd::loadTwo(x);
        F4 total = x0;
        for (int64_t m = 1; m <= h; ++m)
        {
            const float* low = x + 2 * m * d;
            const float* high = x + 2 * (c - m) * d;
            const F4 ym =
                j == 0 ? simd::loadTwo(low) : twiddled<kSigma>(low, twiddles + twiddleAt(c, m, j));
            const F4 yMirror = j == 0 ? simd::loadTwo(high)
                                      : twiddled<kSigma>(high, twiddles + twiddleAt(c, c - m, j));
            const F4 folded = pairdft::foldComplexValues(ym, yMirror, scratch, m);
            total = simd::add(total, folded); // lanes 0, 1: the pair sum
        }
        float* out = dst + 2 * j;
        simd::storeTwo(out, total);
        const F4 base = pairdft::complexBase(x0);
        int64_t k = 1;
        for (; k + 1 <= h; k += 2) writeOutputs<kSigma, 2>(scratch, h, k, walk, base, out, c, d);
        if (k <= h) writeOutputs<kSigma, 1>(scratch, h, k, walk, base, out, c, d);
    }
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
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericFwd, N, N, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftFirstGenericInv, N, N, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericFwd, N, N, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftTwiddleGenericInv, N, N, 2, 3);
