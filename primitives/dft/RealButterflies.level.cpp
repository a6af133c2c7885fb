// The butterflies of the odd-length real mixed-radix transform, levels 1 to 3 (declared in
// dft/RealButterflies.h). Four frames over one core:
//
//   forward first stage     the real prime-length DFT of each sample set (fft/PrimePairChains.h)
//   forward twiddle stage   column 0 as a real set; every other column turned by its twiddles and
//                           transformed as complex values (fft::primeDft), Z_k to k a + g and
//                           conj Z_(p-k) to k a - g
//   inverse twiddle stage   column 0 from the doubled half-spectrum terms; every other column
//                           from A_m and the conjugated mirror terms (fft::primeDft, inverse), each
//                           run turned by the conjugated twiddle
//   inverse last stage      the real inverse DFT of each half-spectrum, through the permutation
//
// Every value runs on vector lanes of the SIMD layer (a real value in lane 0 of a 128-bit
// register, a complex one in lanes 0 and 1), so the compiler cannot fuse a product into a later
// sum, and every level gives the same bits. Twiddle products are one rounded product and one fused
// multiply-add (fft::TwiddleForm::B). Generic radices run the pair evaluator of
// dft/GenericPairDft.h with separately rounded products, as the direct DFT does.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/GenericPairDft.h"
#include "dft/RealButterflies.h"
#include "fft/DftLengthKernels.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Pairs2;
using simd::F4;
using Policy = pairdft::SeparateRounding;
// Outputs of a generic radix computed side by side: their sum chains are latency-bound, so four
// chains hide each other's latency (any count gives the same bits).
constexpr int kGenericOutputsAtOnce = 4;

// ---- where the stage twiddles of column g, run q lie (complex entries) ----

// Radices 3 and 5 at levels 2 and 3 read the arrangement grouped by eight columns.
template <int p> constexpr bool kGroupedTwiddles = DSP_LEVEL >= 2 && (p == 3 || p == 5);

template <int p> inline int64_t twiddleEntry(int64_t g, int q)
{
    if constexpr (kGroupedTwiddles<p>)
        return 8 * (p - 1) * (g / 8) + 8 * (q - 1) + g % 8;
    else
        return (p - 1) * g + (q - 1);
}

// ---- values on lanes ----

inline F4 realAt(const float* x)
{
    return simd::setFirst<F4>(*x);
}
inline Pairs2 complexAt(const float* x)
{
    return {simd::loadTwo(x)};
}
inline void store(float* y, Pairs2 z)
{
    simd::storeTwo(y, z.v);
}

// z times twiddles w, one (cos, -sin) a value, or times their conjugates: the products by the
// imaginary parts rounded, then one fused multiply-add each. Every width gives the same bits.
template <bool kConjugate, class V> inline fft::Pairs<V> turnedBy(fft::Pairs<V> z, V w)
{
    const V tau = simd::negLanes < kConjugate ? 0xAAAA : 0x5555 > (simd::dupOdd(w));
    return fft::twiddle<fft::TwiddleForm::B>(z, simd::dupEven(w), tau);
}
inline Pairs2 turned(Pairs2 z, const float* entry)
{
    return turnedBy<false>(z, simd::loadTwo(entry));
}
inline Pairs2 turnedBack(Pairs2 z, const float* entry)
{
    return turnedBy<true>(z, simd::loadTwo(entry));
}

// ---- the fixed radices: one real set ----

// The length-p real DFT of x_q = x[q step]: Y0 to y[0], Re Y_k and Im Y_k to y[2 k spacing - 1]
// and y[2 k spacing].
template <int p> void realForward(const float* x, int64_t step, float* y, int64_t spacing)
{
    F4 v[p];
    DSP_PRIME_UNROLL
    for (int q = 0; q < p; ++q) v[q] = realAt(x + q * step);
    const fft::PrimePairs<p, F4> pairs = fft::foldPairs<p>(v);
    y[0] = simd::firstLane(fft::pairTotal(v[0], pairs));
    DSP_PRIME_UNROLL
    for (int k = 1; k <= fft::PrimePairs<p, F4>::kHalf; ++k)
    {
        // Y_k = cosine k - i sine k.
        y[2 * k * spacing - 1] = simd::firstLane(fft::cosineChain(k, v[0], pairs));
        y[2 * k * spacing] = simd::firstLane(simd::neg(fft::sineChain(k, pairs)));
    }
}

// The length-p real inverse DFT of the packed half-spectrum with X0 at x[0] and Re X_m, Im X_m at
// x[2 m spacing - 1], x[2 m spacing]: y_n to y[n step]. The terms are doubled (exactly) first, so
// the chains with the plain constants give the products by the doubled ones.
template <int p> void realInverse(const float* x, int64_t spacing, float* y, int64_t step)
{
    fft::PrimePairs<p, F4> pairs;
    const F4 x0 = realAt(x);
    DSP_PRIME_UNROLL
    for (int m = 1; m <= fft::PrimePairs<p, F4>::kHalf; ++m)
    {
        const F4 re = realAt(x + 2 * m * spacing - 1), im = realAt(x + 2 * m * spacing);
        pairs.set(m, simd::add(re, re), simd::add(im, im));
    }
    y[0] = simd::firstLane(fft::pairTotal(x0, pairs));
    DSP_PRIME_UNROLL
    for (int j = 1; j <= fft::PrimePairs<p, F4>::kHalf; ++j)
    {
        // y_j = c_j - s_j, y_(p-j) = c_j + s_j.
        const F4 c = fft::cosineChain(j, x0, pairs);
        const F4 s = fft::sineChain(j, pairs);
        y[j * step] = simd::firstLane(simd::sub(c, s));
        y[(p - j) * step] = simd::firstLane(simd::add(c, s));
    }
}

// ---- the fixed radices: one complex column ----

// Forward column g >= 1 of the block at x (sub-length a) into the half-spectrum at y.
template <int p> void forwardColumn(const float* x, float* y, int64_t a, int64_t g, const float* w)
{
    Pairs2 v[p], z[p];
    v[0] = complexAt(x + 2 * g - 1);
    DSP_PRIME_UNROLL
    for (int q = 1; q < p; ++q)
        v[q] = turned(complexAt(x + q * a + 2 * g - 1), w + 2 * twiddleEntry<p>(g, q));
    fft::primeDft<p, -1>(v, z);
    store(y + 2 * g - 1, z[0]);
    DSP_PRIME_UNROLL
    for (int k = 1; k <= (p - 1) / 2; ++k)
    {
        store(y + 2 * (k * a + g) - 1, z[k]);
        store(y + 2 * (k * a - g) - 1, fft::conj(z[p - k]));
    }
}

// Inverse column k >= 1 of the half-spectrum at x (length p a) into the runs at y.
template <int p> void inverseColumn(const float* x, float* y, int64_t a, int64_t k, const float* w)
{
    Pairs2 v[p], z[p];
    v[0] = complexAt(x + 2 * k - 1);
    DSP_PRIME_UNROLL
    for (int m = 1; m <= (p - 1) / 2; ++m)
    {
        v[m] = complexAt(x + 2 * (m * a + k) - 1);
        v[p - m] = fft::conj(complexAt(x + 2 * (m * a - k) - 1));
    }
    fft::primeDft<p, 1>(v, z);
    store(y + 2 * k - 1, z[0]);
    DSP_PRIME_UNROLL
    for (int j = 1; j < p; ++j)
        store(y + j * a + 2 * k - 1, turnedBack(z[j], w + 2 * twiddleEntry<p>(k, j)));
}

#if DSP_LEVEL >= 2
// ---- radices 3 and 5 at levels 2 and 3: sixteen lanes at a time ----
// The same operations as the walks above, on 16-float vectors: eight columns of a twiddle stage
// (re and im interleaved), or sixteen sets of a first or last stage (one real value a lane).
using simd::F16;
using Pairs8 = fft::Pairs<F16>;

// Up to eight columns from g on: 1 .. 7 (group 0 without column 0), then 8 G .. 8 G + 7, the last
// group cut at the last column.
template <class ColumnsFn> void forEachColumnGroup(int64_t lastColumn, ColumnsFn columns)
{
    for (int64_t g = 1; g <= lastColumn;)
    {
        const int64_t end = (g | 7) < lastColumn ? (g | 7) : lastColumn;
        columns(g, static_cast<int>(end - g + 1));
        g = end + 1;
    }
}

inline Pairs8 columnsAt(const float* x, int n)
{
    return {simd::loadPartial<F16>(x, 2 * n)};
}
inline void storeColumns(float* y, Pairs8 z, int n)
{
    simd::storePartial(y, z.v, 2 * n);
}
// Values 0 .. n-1 in reverse order: lane l takes lane 2 n - 2 - l + 2 (l & 1).
inline Pairs8 reversed(Pairs8 z, int n)
{
    const simd::I16 lanes = simd::laneIndices<simd::I16>();
    const simd::I16 index =
        simd::addI(simd::subI(simd::set1I<simd::I16>(2 * n - 2), lanes),
                   simd::shiftLeft<1>(simd::andI(lanes, simd::set1I<simd::I16>(1))));
    return {simd::permute(z.v, index)};
}
// z times the n twiddles from `entry` on (or their conjugates), loaded masked.
template <bool kConjugate> inline Pairs8 turnedColumns(Pairs8 z, const float* entry, int n)
{
    return turnedBy<kConjugate>(z, simd::loadPartial<F16>(entry, 2 * n));
}

// Forward columns g .. g + n - 1: conj Z_(p-k) of the last column goes lowest.
template <int p>
void forwardColumns(const float* x, float* y, int64_t a, int64_t g, int n, const float* w)
{
    Pairs8 v[p], z[p];
    v[0] = columnsAt(x + 2 * g - 1, n);
    DSP_PRIME_UNROLL
    for (int q = 1; q < p; ++q)
        v[q] = turnedColumns<false>(columnsAt(x + q * a + 2 * g - 1, n),
                                    w + 2 * twiddleEntry<p>(g, q), n);
    fft::primeDft<p, -1>(v, z);
    storeColumns(y + 2 * g - 1, z[0], n);
    DSP_PRIME_UNROLL
    for (int k = 1; k <= (p - 1) / 2; ++k)
    {
        storeColumns(y + 2 * (k * a + g) - 1, z[k], n);
        storeColumns(y + 2 * (k * a - g - n + 1) - 1, fft::conj(reversed(z[p - k], n)), n);
    }
}

// Inverse columns g .. g + n - 1: the mirrored terms load from the last column's on, reversed.
template <int p>
void inverseColumns(const float* x, float* y, int64_t a, int64_t g, int n, const float* w)
{
    Pairs8 v[p], z[p];
    v[0] = columnsAt(x + 2 * g - 1, n);
    DSP_PRIME_UNROLL
    for (int m = 1; m <= (p - 1) / 2; ++m)
    {
        v[m] = columnsAt(x + 2 * (m * a + g) - 1, n);
        v[p - m] = fft::conj(reversed(columnsAt(x + 2 * (m * a - g - n + 1) - 1, n), n));
    }
    fft::primeDft<p, 1>(v, z);
    storeColumns(y + 2 * g - 1, z[0], n);
    DSP_PRIME_UNROLL
    for (int j = 1; j < p; ++j)
        storeColumns(y + j * a + 2 * g - 1,
                     turnedColumns<true>(z[j], w + 2 * twiddleEntry<p>(g, j), n), n);
}

// The lane walks of the first and last stages invert the blocks' offsets into a table of at most
// this many entries (a breadth-first pass has at most 222 blocks); more take the scalar walk.
constexpr int32_t kMostLaneBlocks = 256;

// The first stage with blocks = stride: sixteen source offsets o at a time, each lane one set.
template <int p>
void firstForwardLanes(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                       const int32_t* perm)
{
    alignas(64) int32_t destination[kMostLaneBlocks];
    for (int32_t j = 0; j < blocks; ++j) destination[perm[j]] = p * count * j;
    const int64_t setStep = int64_t{stride} * count;
    alignas(64) float lanes[p][16];
    for (int32_t m = 0; m < count; ++m)
        for (int32_t o = 0; o < blocks; o += 16)
        {
            const int n = blocks - o < 16 ? blocks - o : 16;
            const float* x = src + o + int64_t{m} * stride;
            F16 v[p];
            DSP_PRIME_UNROLL
            for (int q = 0; q < p; ++q) v[q] = simd::loadPartial<F16>(x + q * setStep, n);
            const fft::PrimePairs<p, F16> pairs = fft::foldPairs<p>(v);
            simd::store(lanes[0], fft::pairTotal(v[0], pairs));
            DSP_PRIME_UNROLL
            for (int k = 1; k <= (p - 1) / 2; ++k)
            {
                simd::store(lanes[2 * k - 1], fft::cosineChain(k, v[0], pairs));
                simd::store(lanes[2 * k], simd::neg(fft::sineChain(k, pairs)));
            }
            for (int l = 0; l < n; ++l)
            {
                float* y = dst + destination[o + l] + int64_t{p} * m;
                DSP_PRIME_UNROLL
                for (int i = 0; i < p; ++i) y[i] = lanes[i][l];
            }
        }
}

// The last stage with blocks = stride: sixteen destinations at a time, each lane gathering one
// half-spectrum.
template <int p>
void lastInverseLanes(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                      const int32_t* perm)
{
    alignas(64) int32_t source[kMostLaneBlocks];
    for (int32_t j = 0; j < blocks; ++j) source[perm[j]] = p * count * j;
    const int64_t runStep = int64_t{stride} * count;
    alignas(64) float lanes[p][16];
    for (int32_t m = 0; m < count; ++m)
        for (int32_t o = 0; o < blocks; o += 16)
        {
            const int n = blocks - o < 16 ? blocks - o : 16;
            for (int l = 0; l < 16; ++l)
            {
                const float* x = src + (l < n ? source[o + l] + int64_t{p} * m : 0);
                DSP_PRIME_UNROLL
                for (int i = 0; i < p; ++i) lanes[i][l] = l < n ? x[i] : 0.0f;
            }
            fft::PrimePairs<p, F16> pairs;
            const F16 x0 = simd::load<F16>(lanes[0]);
            DSP_PRIME_UNROLL
            for (int k = 1; k <= (p - 1) / 2; ++k)
            {
                const F16 re = simd::load<F16>(lanes[2 * k - 1]);
                const F16 im = simd::load<F16>(lanes[2 * k]);
                pairs.set(k, simd::add(re, re), simd::add(im, im));
            }
            float* y = dst + o + int64_t{m} * stride;
            simd::storePartial(y, fft::pairTotal(x0, pairs), n);
            DSP_PRIME_UNROLL
            for (int j = 1; j <= (p - 1) / 2; ++j)
            {
                const F16 c = fft::cosineChain(j, x0, pairs);
                const F16 s = fft::sineChain(j, pairs);
                simd::storePartial(y + j * runStep, simd::sub(c, s), n);
                simd::storePartial(y + (p - j) * runStep, simd::add(c, s), n);
            }
        }
}
#endif

// ---- the fixed-radix frames ----

template <int p>
void firstForward(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                  const int32_t* perm)
{
    const int64_t setStep = int64_t{stride} * count;
    if (blocks < 1 || setStep <= 0) return;
#if DSP_LEVEL >= 2
    if constexpr (kGroupedTwiddles<p>)
        if (blocks == stride && blocks <= kMostLaneBlocks)
            return firstForwardLanes<p>(src, stride, dst, count, blocks, perm);
#endif
    for (int32_t j = 0; j < blocks; ++j)
    {
        const float* block = src + perm[j];
        float* out = dst + int64_t{j} * count * p;
        for (int32_t m = 0; m < count; ++m)
            realForward<p>(block + int64_t{m} * stride, setStep, out + int64_t{m} * p, 1);
    }
}

template <int p>
void twiddleForward(const float* src, float* dst, int32_t subLength, int32_t blocks,
                    const float* twiddles)
{
    const int64_t a = subLength, size = int64_t{p} * subLength;
    for (int32_t j = 0; j < blocks; ++j)
    {
        const float* x = src + j * size;
        float* y = dst + j * size;
        realForward<p>(x, a, y, a);
#if DSP_LEVEL >= 2
        if constexpr (kGroupedTwiddles<p>)
        {
            forEachColumnGroup((a - 1) / 2, [&](int64_t g, int n)
                               { forwardColumns<p>(x, y, a, g, n, twiddles); });
            continue;
        }
#endif
        for (int64_t g = 1; g <= (a - 1) / 2; ++g) forwardColumn<p>(x, y, a, g, twiddles);
    }
}

template <int p>
void twiddleInverse(const float* src, float* dst, int32_t subLength, int32_t blocks,
                    const float* twiddles)
{
    const int64_t a = subLength, size = int64_t{p} * subLength;
    for (int32_t j = 0; j < blocks; ++j)
    {
        const float* x = src + j * size;
        float* y = dst + j * size;
        realInverse<p>(x, a, y, a);
#if DSP_LEVEL >= 2
        if constexpr (kGroupedTwiddles<p>)
        {
            forEachColumnGroup((a - 1) / 2, [&](int64_t g, int n)
                               { inverseColumns<p>(x, y, a, g, n, twiddles); });
            continue;
        }
#endif
        for (int64_t k = 1; k <= (a - 1) / 2; ++k) inverseColumn<p>(x, y, a, k, twiddles);
    }
}

template <int p>
void lastInverse(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                 const int32_t* perm)
{
    const int64_t runStep = int64_t{stride} * count;
    if (blocks < 1 || runStep <= 0) return;
#if DSP_LEVEL >= 2
    if constexpr (kGroupedTwiddles<p>)
        if (blocks == stride && blocks <= kMostLaneBlocks)
            return lastInverseLanes<p>(src, stride, dst, count, blocks, perm);
#endif
    for (int32_t j = 0; j < blocks; ++j)
    {
        float* base = dst + perm[j];
        const float* in = src + int64_t{j} * count * p;
        for (int32_t m = 0; m < count; ++m)
            realInverse<p>(in + int64_t{m} * p, 1, base + int64_t{m} * stride, runStep);
    }
}

// ---- generic radices ----

// The outputs of a generic column g >= 1 from its quadruples (K at a time, the same bits at any K):
// forward Z_k to element k a + g and conj Z_(p-k) to k a - g; inverse Z_j and Z_(p-j), turned
// back by their twiddles, to column g of runs j and p - j.
template <bool kForward> struct GenericColumnOutputs
{
    const float* pairs;
    int64_t p;
    int64_t a;
    int64_t g;
    F4 base; // (Re, 0, Im, 0) of the column's first term
    pairdft::RootWalk walk;
    const float* w;

    template <int K> void write(float* y, int64_t k) const
    {
        const int64_t h = (p - 1) / 2;
        F4 bases[K], sums[K];
        for (int i = 0; i < K; ++i) bases[i] = base;
        pairdft::complexPairSums<Policy, K>(pairs, h, k, walk, bases, sums);
        for (int i = 0; i < K; ++i)
        {
            const int64_t j = k + i;
            const F4 out = pairdft::complexOutputs(sums[i], pairdft::outputSigns(kForward));
            if constexpr (kForward)
            {
                simd::storeTwo(y + 2 * (j * a + g) - 1, out);
                simd::storeTwoHigh(y + 2 * (j * a - g) - 1, simd::negLanes<0x8>(out));
            }
            else
            {
                const F4 twiddles =
                    simd::loadTwoHigh(simd::loadTwo(w + 2 * (p * g + j)), w + 2 * (p * g + p - j));
                const F4 turnedOut = turnedBy<true>(Pairs2{out}, twiddles).v;
                simd::storeTwo(y + j * a + 2 * g - 1, turnedOut);
                simd::storeTwoHigh(y + (p - j) * a + 2 * g - 1, turnedOut);
            }
        }
    }
};

// Forward column g >= 1 of a generic block: the turned values folded into quadruples, Z_0, then
// Z_k and conj Z_(p-k).
void genericForwardColumn(const float* x, float* y, int64_t p, int64_t a, int64_t g,
                          const pairdft::RootWalk& walk, const float* w, float* scratch)
{
    const F4 y0 = simd::loadTwo(x + 2 * g - 1);
    F4 total = y0;
    for (int64_t q = 1; q <= (p - 1) / 2; ++q)
    {
        const Pairs2 yq = turned(complexAt(x + q * a + 2 * g - 1), w + 2 * (p * g + q));
        const Pairs2 ym = turned(complexAt(x + (p - q) * a + 2 * g - 1), w + 2 * (p * g + p - q));
        total = simd::add(total, pairdft::foldComplexValues(yq.v, ym.v, scratch, q));
    }
    simd::storeTwo(y + 2 * g - 1, total);
    pairdft::forEachOutput<kGenericOutputsAtOnce>(
        GenericColumnOutputs<true>{scratch, p, a, g, pairdft::complexBase(y0), walk, w}, y,
        (p - 1) / 2);
}

// Inverse column g >= 1 of a generic block: A_m and the conjugated mirror terms folded, Z_0, then
// Z_j and Z_(p-j) turned back.
void genericInverseColumn(const float* x, float* y, int64_t p, int64_t a, int64_t g,
                          const pairdft::RootWalk& walk, const float* w, float* scratch)
{
    const F4 a0 = simd::loadTwo(x + 2 * g - 1);
    F4 total = a0;
    for (int64_t m = 1; m <= (p - 1) / 2; ++m)
    {
        const F4 am = simd::loadTwo(x + 2 * (m * a + g) - 1);
        const F4 bm = simd::negLanes<0x2>(simd::loadTwo(x + 2 * (m * a - g) - 1));
        total = simd::add(total, pairdft::foldComplexValues(am, bm, scratch, m));
    }
    simd::storeTwo(y + 2 * g - 1, total);
    pairdft::forEachOutput<kGenericOutputsAtOnce>(
        GenericColumnOutputs<false>{scratch, p, a, g, pairdft::complexBase(a0), walk, w}, y,
        (p - 1) / 2);
}

// ---- generic first and last stages: sets side by side ----
// Where the sets of a generic first stage (or the outputs of a generic last stage) lie one float
// apart (stride 1), a vector of the level holds one set a lane: the pair folds and the sums of the
// one-set walk (pairdft::foldRealSamples or doubleSpectrumPairs, then realPairSums with its odd
// and even partial sums) run per lane, so every set keeps its bits.
using SetLanes = simd::VecF;
constexpr int kSetLanes = simd::kLanes<SetLanes>;
constexpr int64_t kMostSetPairs = 31; // radices up to 63 (a plan's reach 47)

// The pairs of the sets in the lanes, and the sums (P, Q) of output k over them.
struct SetPairs
{
    int64_t h;
    SetLanes x0;
    SetLanes total;
    SetLanes u[kMostSetPairs];
    SetLanes d[kMostSetPairs];

    void sums(int64_t k, const pairdft::RootWalk& walk, SetLanes& p, SetLanes& q) const
    {
        const SetLanes zero = simd::zero<SetLanes>();
        pairdft::OutputWalk output(walk, k);
        SetLanes pOdd = x0, qOdd = zero, pEven = zero, qEven = zero;
        int64_t j = 1;
        for (; j + 1 <= h; j += 2)
        {
            const float* odd = walk.rootAddress(output.odd);
            const float* even = walk.rootAddress(output.even);
            pOdd = simd::add(simd::mul(u[j - 1], simd::set1<SetLanes>(odd[0])), pOdd);
            qOdd = simd::add(simd::mul(d[j - 1], simd::set1<SetLanes>(odd[1])), qOdd);
            pEven = simd::add(simd::mul(u[j], simd::set1<SetLanes>(even[0])), pEven);
            qEven = simd::add(simd::mul(d[j], simd::set1<SetLanes>(even[1])), qEven);
            output.advance();
        }
        if (j <= h)
        {
            // The one-set walk adds the last pair to lanes 0, 1 and 0 x 0 to lanes 2, 3.
            const float* odd = walk.rootAddress(output.odd);
            pOdd = simd::add(simd::mul(u[j - 1], simd::set1<SetLanes>(odd[0])), pOdd);
            qOdd = simd::add(simd::mul(d[j - 1], simd::set1<SetLanes>(odd[1])), qOdd);
            pEven = simd::add(simd::mul(zero, zero), pEven);
            qEven = simd::add(simd::mul(zero, zero), qEven);
        }
        p = simd::add(pOdd, pEven);
        q = simd::add(qOdd, qEven);
    }
};

// Forward: sets m .. m + n - 1, set l's samples at x[l + q step], into the half-spectra at y.
void genericFirstSets(const float* x, int64_t step, float* y, int64_t p, int n,
                      const pairdft::RootWalk& walk)
{
    SetPairs pairs;
    pairs.h = (p - 1) / 2;
    pairs.x0 = simd::loadPartial<SetLanes>(x, n);
    pairs.total = pairs.x0;
    for (int64_t j = 1; j <= pairs.h; ++j)
    {
        const SetLanes a = simd::loadPartial<SetLanes>(x + j * step, n);
        const SetLanes b = simd::loadPartial<SetLanes>(x + (p - j) * step, n);
        pairs.u[j - 1] = simd::add(a, b);
        pairs.d[j - 1] = simd::sub(a, b);
        pairs.total = simd::add(pairs.total, pairs.u[j - 1]);
    }
    alignas(64) float rows[2 * kMostSetPairs + 1][kSetLanes];
    simd::store(rows[0], pairs.total);
    for (int64_t k = 1; k <= pairs.h; ++k)
    {
        SetLanes re, im;
        pairs.sums(k, walk, re, im);
        simd::store(rows[2 * k - 1], re);
        simd::store(rows[2 * k], im);
    }
    for (int l = 0; l < n; ++l)
        for (int64_t i = 0; i < p; ++i) y[l * p + i] = rows[i][l];
}

// Inverse: half-spectra i .. i + n - 1 (p floats each from x on), output n of half-spectrum l at
// y[l + n step].
void genericLastSets(const float* x, float* y, int64_t step, int64_t p, int n,
                     const pairdft::RootWalk& walk)
{
    // Element i of the n half-spectra, one a lane (zero past the last).
    const auto element = [&](int64_t i)
    {
        alignas(64) float lanes[kSetLanes];
        for (int l = 0; l < kSetLanes; ++l) lanes[l] = l < n ? x[l * p + i] : 0.0f;
        return simd::load<SetLanes>(lanes);
    };
    SetPairs pairs;
    pairs.h = (p - 1) / 2;
    pairs.x0 = element(0);
    pairs.total = pairs.x0;
    const SetLanes two = simd::set1<SetLanes>(2.0f);
    for (int64_t j = 1; j <= pairs.h; ++j)
    {
        pairs.u[j - 1] = simd::mul(two, element(2 * j - 1));
        pairs.d[j - 1] = simd::mul(two, element(2 * j));
        pairs.total = simd::add(pairs.total, pairs.u[j - 1]);
    }
    simd::storePartial(y, pairs.total, n);
    for (int64_t k = 1; k <= pairs.h; ++k)
    {
        SetLanes sum, difference;
        pairs.sums(k, walk, sum, difference);
        simd::storePartial(y + k * step, simd::add(sum, difference), n);
        simd::storePartial(y + (p - k) * step, simd::sub(sum, difference), n);
    }
}
} // namespace

#define DSP_REAL_BUTTERFLIES_OF(p)                                                                 \
    void DSP_LEVEL_FN(DspDftRealFirstRadix##p##Fwd)(const float* src, int32_t stride, float* dst,  \
                                                    int32_t count, int32_t blocks,                 \
                                                    const int32_t* perm)                           \
    {                                                                                              \
        firstForward<p>(src, stride, dst, count, blocks, perm);                                    \
    }                                                                                              \
    void DSP_LEVEL_FN(DspDftRealTwiddleRadix##p##Fwd)(                                             \
        const float* src, float* dst, int32_t subLength, int32_t blocks, const float* twiddles)    \
    {                                                                                              \
        twiddleForward<p>(src, dst, subLength, blocks, twiddles);                                  \
    }                                                                                              \
    void DSP_LEVEL_FN(DspDftRealTwiddleRadix##p##Inv)(                                             \
        const float* src, float* dst, int32_t subLength, int32_t blocks, const float* twiddles)    \
    {                                                                                              \
        twiddleInverse<p>(src, dst, subLength, blocks, twiddles);                                  \
    }                                                                                              \
    void DSP_LEVEL_FN(DspDftRealLastRadix##p##Inv)(const float* src, int32_t stride, float* dst,   \
                                                   int32_t count, int32_t blocks,                  \
                                                   const int32_t* perm)                            \
    {                                                                                              \
        lastInverse<p>(src, stride, dst, count, blocks, perm);                                     \
    }
DSP_REAL_BUTTERFLIES_OF(3)
DSP_REAL_BUTTERFLIES_OF(5)
DSP_REAL_BUTTERFLIES_OF(7)
DSP_REAL_BUTTERFLIES_OF(11)
DSP_REAL_BUTTERFLIES_OF(13)
#undef DSP_REAL_BUTTERFLIES_OF

void DSP_LEVEL_FN(DspDftRealFirstGenericFwd)(const float* src, int32_t stride, float* dst,
                                             int32_t radix, int32_t count, const void* table,
                                             float* scratch)
{
    const int64_t p = radix, h = (p - 1) / 2, setStep = int64_t{stride} * count;
    const pairdft::RootWalk walk(table, p);
    int32_t m = 0;
    if (stride == 1 && h <= kMostSetPairs)
        for (; m < count; m += kSetLanes)
        {
            const int n = count - m < kSetLanes ? count - m : kSetLanes;
            genericFirstSets(src + m, setStep, dst + int64_t{m} * p, p, n, walk);
        }
    for (; m < count; ++m)
    {
        const float* x = src + int64_t{m} * stride;
        float* y = dst + int64_t{m} * p;
        y[0] = pairdft::foldRealSamples(x, setStep, p, scratch);
        pairdft::forEachOutput<kGenericOutputsAtOnce>(
            pairdft::RealOutputs<Policy, true>{scratch, h, p, x[0], walk}, y, h);
    }
}

void DSP_LEVEL_FN(DspDftRealTwiddleGenericFwd)(const float* src, float* dst, int32_t radix,
                                               int32_t subLength, const void* table,
                                               const float* twiddles, float* scratch)
{
    const int64_t p = radix, a = subLength, h = (p - 1) / 2;
    const pairdft::RootWalk walk(table, p);
    dst[0] = pairdft::foldRealSamples(src, a, p, scratch);
    pairdft::forEachOutput<kGenericOutputsAtOnce>(
        pairdft::RealOutputs<Policy, true>{scratch, h, p, src[0], walk, a}, dst, h);
    for (int64_t g = 1; g <= (a - 1) / 2; ++g)
        genericForwardColumn(src, dst, p, a, g, walk, twiddles, scratch);
}

void DSP_LEVEL_FN(DspDftRealTwiddleGenericInv)(const float* src, float* dst, int32_t radix,
                                               int32_t subLength, const void* table,
                                               const float* twiddles, float* scratch)
{
    const int64_t p = radix, a = subLength, h = (p - 1) / 2;
    const pairdft::RootWalk walk(table, p);
    dst[0] = pairdft::doubleSpectrumPairs(src, a, h, scratch);
    pairdft::forEachOutput<kGenericOutputsAtOnce>(
        pairdft::RealOutputs<Policy, false>{scratch, h, p, src[0], walk, a}, dst, h);
    for (int64_t k = 1; k <= (a - 1) / 2; ++k)
        genericInverseColumn(src, dst, p, a, k, walk, twiddles, scratch);
}

void DSP_LEVEL_FN(DspDftRealLastGenericInv)(const float* src, int32_t stride, float* dst,
                                            int32_t radix, int32_t count, const void* table,
                                            float* scratch)
{
    const int64_t p = radix, h = (p - 1) / 2, runStep = int64_t{stride} * count;
    const pairdft::RootWalk walk(table, p);
    int32_t i = 0;
    if (stride == 1 && h <= kMostSetPairs)
        for (; i < count; i += kSetLanes)
        {
            const int n = count - i < kSetLanes ? count - i : kSetLanes;
            genericLastSets(src + int64_t{i} * p, dst + i, runStep, p, n, walk);
        }
    for (; i < count; ++i)
    {
        const float* x = src + int64_t{i} * p;
        float* y = dst + int64_t{i} * stride;
        y[0] = pairdft::doubleSpectrumPairs(x, 1, h, scratch);
        pairdft::forEachOutput<kGenericOutputsAtOnce>(
            pairdft::RealOutputs<Policy, false>{scratch, h, p, x[0], walk, runStep}, y, h);
    }
}

const DspDftRealButterflyKernels& DSP_LEVEL_FN(DspDftRealButterflies)()
{
    static constexpr DspDftRealButterflyKernels kKernels{
        {DSP_LEVEL_FN(DspDftRealFirstRadix3Fwd), DSP_LEVEL_FN(DspDftRealFirstRadix5Fwd),
         DSP_LEVEL_FN(DspDftRealFirstRadix7Fwd), DSP_LEVEL_FN(DspDftRealFirstRadix11Fwd),
         DSP_LEVEL_FN(DspDftRealFirstRadix13Fwd)},
        {DSP_LEVEL_FN(DspDftRealTwiddleRadix3Fwd), DSP_LEVEL_FN(DspDftRealTwiddleRadix5Fwd),
         DSP_LEVEL_FN(DspDftRealTwiddleRadix7Fwd), DSP_LEVEL_FN(DspDftRealTwiddleRadix11Fwd),
         DSP_LEVEL_FN(DspDftRealTwiddleRadix13Fwd)},
        {DSP_LEVEL_FN(DspDftRealTwiddleRadix3Inv), DSP_LEVEL_FN(DspDftRealTwiddleRadix5Inv),
         DSP_LEVEL_FN(DspDftRealTwiddleRadix7Inv), DSP_LEVEL_FN(DspDftRealTwiddleRadix11Inv),
         DSP_LEVEL_FN(DspDftRealTwiddleRadix13Inv)},
        {DSP_LEVEL_FN(DspDftRealLastRadix3Inv), DSP_LEVEL_FN(DspDftRealLastRadix5Inv),
         DSP_LEVEL_FN(DspDftRealLastRadix7Inv), DSP_LEVEL_FN(DspDftRealLastRadix11Inv),
         DSP_LEVEL_FN(DspDftRealLastRadix13Inv)},
        DSP_LEVEL_FN(DspDftRealFirstGenericFwd),
        DSP_LEVEL_FN(DspDftRealTwiddleGenericFwd),
        DSP_LEVEL_FN(DspDftRealTwiddleGenericInv),
        DSP_LEVEL_FN(DspDftRealLastGenericInv)};
    return kKernels;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftRealButterflies, N, 1, 2, 3);
