// The complex butterflies of the mixed-radix transform's first and twiddle stages at level 1
// (declared in dft/ComplexButterflies.h): two frames over the radix templates of
// dft/ComplexRadixButterflies.h.
//
//   first stage     each value gathered with an 8-byte load; radices 4, 8, 16: eights of columns
//                   as split rows (real parts, imaginary parts) while more than four remain, then
//                   the last one to four, lanes past the last column repeating it, transposed into
//                   each column's groups of four; the other radices: columns four a 256-bit
//                   vector, pairs, a lone column, interleaved
//   twiddle stage   interleaved data: column 0 of an odd d alone and unturned, fours, a last pair;
//                   four-value groups: eights (two groups joined), then a last four; blocks == 0
//                   interleaves the groups at the store; radix 7 at d = 4 runs two blocks a vector
//
// Every value runs on vector lanes, so a column's result has the same bits in every lane and at
// every width. The twiddle product is one product and one fused multiply-add (fft::TwiddleForm::B)
// on both layouts, and every path runs the same operations, except on the twiddle stages of 11
// and 13, whose paths fix their own orders (StagePath below).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/ComplexButterflies.h"
#include "dft/ComplexRadixButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using fft::Pairs;
using simd::D2;
using simd::F4;
using simd::F8;

template <int R> constexpr bool kGroupsOfFour = R == 4 || R == 8 || R == 16;

// ---- first stage --------------------------------------------------------------------------------

// Input m of kColumns columns (1, 2 or 4) one element step apart, m at m mStep.
template <int kColumns> struct Gather
{
    using V = std::conditional_t<kColumns == 4, F8, F4>;
    const float* base;
    int64_t step;
    int64_t mStep;

    Pairs<V> operator()(int m) const
    {
        const float* x = base + 2 * m * mStep;
        if constexpr (kColumns == 1)
            return {simd::loadTwo(x)};
        else if constexpr (kColumns == 2)
            return {simd::loadTwoHigh(simd::loadTwo(x), x + 2 * step)};
        else
            return {simd::combine(simd::loadTwoHigh(simd::loadTwo(x), x + 2 * step),
                                  simd::loadTwoHigh(simd::loadTwo(x + 4 * step), x + 6 * step))};
    }
};

// The outputs y[0 .. R-1] of the one or two columns in the halves of y to out and out + R values.
template <int R, bool kTwo> void storeColumns(const F4* y, float* out)
{
    int q = 0;
    for (; q + 1 < R; q += 2)
    {
        const D2 a = simd::asDouble(y[q]), b = simd::asDouble(y[q + 1]);
        simd::storeu(out + 2 * q, simd::asFloat(simd::unpackLo(a, b)));
        if constexpr (kTwo) simd::storeu(out + 2 * (R + q), simd::asFloat(simd::unpackHi(a, b)));
    }
    if (q < R)
    {
        simd::storeTwo(out + 2 * q, y[q]);
        if constexpr (kTwo) simd::storeTwoHigh(out + 2 * (R + q), y[q]);
    }
}

// kColumns columns of one block: gathered, transformed, stored from out on.
template <int R, int kSigma, int kColumns>
DSP_FFT_INLINE void firstColumns(Gather<kColumns> in, float* out)
{
    using V = typename Gather<kColumns>::V;
    Pairs<V> x[R], y[R];
    DSP_PRIME_UNROLL
    for (int m = 0; m < R; ++m) x[m] = in(m);
    dft::radixDft<R, kSigma>(x, y);
    F4 halves[R];
    if constexpr (kColumns == 4)
    {
        for (int q = 0; q < R; ++q) halves[q] = simd::lowHalf(y[q].v);
        storeColumns<R, true>(halves, out);
        for (int q = 0; q < R; ++q) halves[q] = simd::highHalf(y[q].v);
        storeColumns<R, true>(halves, out + 4 * R);
    }
    else
    {
        for (int q = 0; q < R; ++q) halves[q] = y[q].v;
        storeColumns<R, kColumns == 2>(halves, out);
    }
}

// Radices 4, 8 and 16: up to four (F4) or eight (F8) columns as split rows (real parts, imaginary
// parts), so that the products by i are free and the outputs of a column come out as its groups of
// four by a transpose of each four outputs. Lanes past the last column repeat it and are not
// stored, so every column, however many share the vectors, runs the same operations.
template <class V> constexpr int kSplitColumns = sizeof(V) / sizeof(float);

// Columns c .. c + 3 of row p as split real and imaginary parts, clamped to the last column.
DSP_FFT_INLINE void loadSplitFour(const float* p, int64_t step, int c, int last, F4& re, F4& im)
{
    const auto at = [&](int i) { return p + 2 * (c + i < last ? c + i : last) * step; };
    const F4 low = simd::loadTwoHigh(simd::loadTwo(at(0)), at(1));
    const F4 high = simd::loadTwoHigh(simd::loadTwo(at(2)), at(3));
    simd::deinterleave(low, high, re, im);
}

// The four outputs q[0 .. 3] (F4 split rows) of columns c .. c + 3 as each column's group g;
// columns from `columns` on are dropped.
template <int R>
DSP_FFT_INLINE void storeSplitFour(const F4* re4, const F4* im4, int c, int columns, int g,
                                   float* out)
{
    F4 re[4], im[4];
    simd::interleave4(re4[0], re4[1], re4[2], re4[3], re[0], re[1], re[2], re[3]);
    simd::interleave4(im4[0], im4[1], im4[2], im4[3], im[0], im[1], im[2], im[3]);
    for (int i = 0; i < 4 && c + i < columns; ++i)
    {
        simd::storeu(out + 2 * (c + i) * R + 8 * g, re[i]);
        simd::storeu(out + 2 * (c + i) * R + 8 * g + 4, im[i]);
    }
}

// Input m of up to kSplitColumns<V> columns as split rows, read where the butterfly uses it.
template <class V> struct SplitLoader
{
    const float* base;
    int64_t step, mStep;
    int last; // the last column

    DSP_FFT_INLINE Cx<V> operator[](int m) const
    {
        const float* p = base + 2 * m * mStep;
        F4 re0, im0;
        loadSplitFour(p, step, 0, last, re0, im0);
        if constexpr (std::is_same_v<V, F4>)
            return {re0, im0};
        else
        {
            F4 re1, im1;
            loadSplitFour(p, step, 4, last, re1, im1);
            return {simd::combine(re0, re1), simd::combine(im0, im1)};
        }
    }
};

template <int R, int kSigma, class V>
DSP_FFT_INLINE void firstSplitColumns(const float* base, int64_t step, int64_t mStep, int columns,
                                      float* out)
{
    const SplitLoader<V> load{base, step, mStep, columns - 1};
    Cx<V> y[R];
    // Radix 16 reads each input where its column's butterfly uses it: its sixteen inputs and
    // sixteen outputs would take twice the registers there are, and the spills cost more than the
    // butterflies.
    if constexpr (R == 16)
        dft::radix16<kSigma>(load, y);
    else
    {
        Cx<V> x[R];
        DSP_PRIME_UNROLL
        for (int m = 0; m < R; ++m) x[m] = load[m];
        dft::radixDft<R, kSigma>(x, y);
    }
    for (int g = 0; g < R / 4; ++g)
    {
        const Cx<V>* q = y + 4 * g;
        F4 re[4], im[4];
        if constexpr (std::is_same_v<V, F4>)
        {
            for (int i = 0; i < 4; ++i) re[i] = q[i].re, im[i] = q[i].im;
            storeSplitFour<R>(re, im, 0, columns, g, out);
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                re[i] = simd::lowHalf(q[i].re), im[i] = simd::lowHalf(q[i].im);
            storeSplitFour<R>(re, im, 0, columns, g, out);
            for (int i = 0; i < 4; ++i)
                re[i] = simd::highHalf(q[i].re), im[i] = simd::highHalf(q[i].im);
            storeSplitFour<R>(re, im, 4, columns, g, out);
        }
    }
}

template <int R, int kSigma>
void firstStage(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                const int32_t* perm)
{
    const int64_t step = stride, mStep = int64_t(count) * stride;
    for (int32_t j = 0; j < blocks; ++j)
    {
        const float* base = src + 2 * int64_t(perm[j]);
        float* out = dst + 2 * int64_t(j) * count * R;
        int32_t k = 0;
        if constexpr (kGroupsOfFour<R>)
        {
            // Eights while more than four columns remain, then the last one to four.
            for (; count - k > 4; k += 8)
                firstSplitColumns<R, kSigma, F8>(base + 2 * k * step, step, mStep,
                                                 count - k < 8 ? count - k : 8, out + 2 * k * R);
            if (count - k > 0)
                firstSplitColumns<R, kSigma, F4>(base + 2 * k * step, step, mStep, count - k,
                                                 out + 2 * k * R);
        }
        else
        {
            for (; count - k >= 4; k += 4)
                firstColumns<R, kSigma>(Gather<4>{base + 2 * k * step, step, mStep},
                                        out + 2 * k * R);
            for (; count - k >= 2; k += 2)
                firstColumns<R, kSigma>(Gather<2>{base + 2 * k * step, step, mStep},
                                        out + 2 * k * R);
            if (count - k == 1)
                firstColumns<R, kSigma>(Gather<1>{base + 2 * k * step, step, mStep},
                                        out + 2 * k * R);
        }
    }
}

// ---- twiddle stage ------------------------------------------------------------------------------

// The paths of a twiddle stage. Column 0 of an odd d runs the pair path's operations.
enum class Path
{
    Pair,
    Fours,
    LastFour,
    Eights,
};

// How a path of radix R forms its chains and its twiddle products. Every radix but 11 and 13 runs
// one order and one product (fft::TwiddleForm::B) on all its paths, so all paths give the same
// bits. The twiddle stages of 11 and 13 take pair 2 first in some chains, a different set per
// path; their forward interleaved paths round both products of the twiddle multiply (form A), and
// the last group of four forms the imaginary part with the product by the real part rounded.
template <int R> struct PathSwaps
{
    unsigned cosine[4];
    unsigned sine[4];
};
template <int R> constexpr PathSwaps<R> kPathSwaps{};
template <>
constexpr PathSwaps<11> kPathSwaps<11>{{0x00, 0x04, 0x3E, 0x1E}, {0x38, 0x38, 0x3E, 0x3E}};
template <>
constexpr PathSwaps<13> kPathSwaps<13>{{0x00, 0x0C, 0x7E, 0x1E}, {0x70, 0x70, 0x7E, 0x7E}};

template <int R, int kSigma, Path kPath> struct StagePath
{
    static constexpr bool kPerPath = R == 11 || R == 13;
    using Chains = std::conditional_t<
        kPerPath,
        dft::ProductFirstChains<kPathSwaps<R>.cosine[int(kPath)], kPathSwaps<R>.sine[int(kPath)]>,
        typename dft::PrimeChainsOf<R>::Type>;
    static constexpr fft::TwiddleForm kForm =
        kPerPath && kSigma < 0 && (kPath == Path::Pair || kPath == Path::Fours)
            ? fft::TwiddleForm::A
            : fft::TwiddleForm::B;
    static constexpr bool kImaginaryByC = kPerPath && kPath == Path::LastFour;
};

// z times the twiddles w (interleaved, one (cos, -sin) a value), or times their conjugates for the
// inverse direction.
template <class P, int kSigma, class V> DSP_FFT_INLINE Pairs<V> turned(Pairs<V> z, V w)
{
    return dft::turnedPairs<P::kForm, kSigma>(z, w);
}
template <class P, int kSigma, class V> DSP_FFT_INLINE Cx<V> turned(Cx<V> z, Cx<V> w)
{
    const V tau = fft::signed_<-kSigma>(w.im);
    const Cx<V> b = fft::twiddle<P::kForm>(z, w.re, tau);
    if constexpr (P::kImaginaryByC)
        return {b.re, fft::twiddle<fft::TwiddleForm::C>(z, w.re, tau).im};
    else
        return b;
}

// One group of interleaved columns (kColumns = 1, 2 or 4) at x and y, d apart; twiddles of input k
// at w + 4 (k - 1) (two columns) and, for four columns, the next pair's at 4 (R - 1) further.
template <int R, int kSigma, int kColumns>
DSP_FFT_INLINE void interleavedColumns(const float* x, float* y, int64_t d, const float* w)
{
    using V = std::conditional_t<kColumns == 4, F8, F4>;
    using P = StagePath<R, kSigma, kColumns == 4 ? Path::Fours : Path::Pair>;
    Pairs<V> a[R], z[R];
    if constexpr (kColumns == 1)
    {
        DSP_PRIME_UNROLL
        for (int k = 0; k < R; ++k) a[k] = {simd::loadTwo(x + 2 * k * d)};
    }
    else
    {
        a[0] = {simd::loadu<V>(x)};
        DSP_PRIME_UNROLL
        for (int k = 1; k < R; ++k)
        {
            V t;
            if constexpr (kColumns == 2)
                t = simd::loadu<F4>(w + 4 * (k - 1));
            else
                t = simd::combine(simd::loadu<F4>(w + 4 * (k - 1)),
                                  simd::loadu<F4>(w + 4 * (R - 1) + 4 * (k - 1)));
            a[k] = turned<P, kSigma>(Pairs<V>{simd::loadu<V>(x + 2 * k * d)}, t);
        }
    }
    dft::radixDft<R, kSigma, typename P::Chains>(a, z);
    DSP_PRIME_UNROLL
    for (int k = 0; k < R; ++k)
    {
        if constexpr (kColumns == 1)
            simd::storeTwo(y + 2 * k * d, z[k].v);
        else
            simd::storeu(y + 2 * k * d, z[k].v);
    }
}

template <int R, int kSigma>
void interleavedBlock(const float* x, float* y, int64_t d, const float* tw)
{
    int64_t j = 0;
    const float* w = tw;
    if (d & 1)
    {
        interleavedColumns<R, kSigma, 1>(x, y, d, nullptr);
        w += 2 * (R - 1);
        j = 1;
    }
    for (; d - j >= 4; j += 4, w += 8 * (R - 1))
        interleavedColumns<R, kSigma, 4>(x + 2 * j, y + 2 * j, d, w);
    if (d - j >= 2) interleavedColumns<R, kSigma, 2>(x + 2 * j, y + 2 * j, d, w);
}

// Four-value groups: one (F4) or two (F8, the second `apart` floats on) of real and imaginary
// parts.
template <class V> DSP_FFT_INLINE Cx<V> loadGroups(const float* p, int64_t apart)
{
    if constexpr (std::is_same_v<V, F4>)
        return {simd::loadu<F4>(p), simd::loadu<F4>(p + 4)};
    else
        return {simd::combine(simd::loadu<F4>(p), simd::loadu<F4>(p + apart)),
                simd::combine(simd::loadu<F4>(p + 4), simd::loadu<F4>(p + apart + 4))};
}
template <bool kInterleave> DSP_FFT_INLINE void storeGroups(float* p, Cx<F4> z, int64_t)
{
    if constexpr (kInterleave)
    {
        simd::storeu(p, simd::unpackLo(z.re, z.im));
        simd::storeu(p + 4, simd::unpackHi(z.re, z.im));
    }
    else
    {
        simd::storeu(p, z.re);
        simd::storeu(p + 4, z.im);
    }
}
template <bool kInterleave> DSP_FFT_INLINE void storeGroups(float* p, Cx<F8> z, int64_t apart)
{
    storeGroups<kInterleave>(p, Cx<F4>{simd::lowHalf(z.re), simd::lowHalf(z.im)}, 0);
    storeGroups<kInterleave>(p + apart, Cx<F4>{simd::highHalf(z.re), simd::highHalf(z.im)}, 0);
}

// The columns of one or two four-value groups (the second dataApart floats on); twiddles of input
// k at w + 8 (k - 1) and the second group's twiddlesApart floats further: the next group of the
// block, or (two blocks at once) the same group of the next block.
template <int R, int kSigma, class V, bool kInterleave>
DSP_FFT_INLINE void groupedColumns(const float* x, float* y, int64_t d, const float* w,
                                   int64_t dataApart = 8, int64_t twiddlesApart = 8 * (R - 1))
{
    using P = StagePath<R, kSigma, std::is_same_v<V, F8> ? Path::Eights : Path::LastFour>;
    Cx<V> a[R], z[R];
    a[0] = loadGroups<V>(x, dataApart);
    DSP_PRIME_UNROLL
    for (int k = 1; k < R; ++k)
    {
        Cx<V> t;
        if constexpr (std::is_same_v<V, F4>)
            t = loadGroups<F4>(w + 8 * (k - 1), 0);
        else
        {
            const Cx<F4> lo = loadGroups<F4>(w + 8 * (k - 1), 0);
            const Cx<F4> hi = loadGroups<F4>(w + twiddlesApart + 8 * (k - 1), 0);
            t = {simd::combine(lo.re, hi.re), simd::combine(lo.im, hi.im)};
        }
        a[k] = turned<P, kSigma>(loadGroups<V>(x + 2 * k * d, dataApart), t);
    }
    dft::radixDft<R, kSigma, typename P::Chains>(a, z);
    DSP_PRIME_UNROLL
    for (int k = 0; k < R; ++k) storeGroups<kInterleave>(y + 2 * k * d, z[k], dataApart);
}

template <int R, int kSigma, bool kInterleave>
void groupedBlock(const float* x, float* y, int64_t d, const float* tw)
{
    int64_t j = 0;
    const float* w = tw;
    for (; d - j >= 8; j += 8, w += 16 * (R - 1))
        groupedColumns<R, kSigma, F8, kInterleave>(x + 2 * j, y + 2 * j, d, w);
    if (d - j >= 4) groupedColumns<R, kSigma, F4, kInterleave>(x + 2 * j, y + 2 * j, d, w);
}

template <int R, int kSigma>
void twiddleStage(const float* src, float* dst, int32_t subLength, int32_t blocks,
                  const float* twiddles)
{
    const int64_t d = subLength;
    if (blocks < 0 || d < 1) return;
    if (d % 4 != 0)
    {
        for (int32_t b = 0; b < (blocks == 0 ? 1 : blocks); ++b)
            interleavedBlock<R, kSigma>(src + 2 * b * R * d, dst + 2 * b * R * d, d, twiddles);
    }
    else if (blocks == 0)
        groupedBlock<R, kSigma, true>(src, dst, d, twiddles);
    else
    {
        int32_t b = 0;
        // Radix 7 at d = 4: one group a block, so two blocks share a vector.
        if constexpr (R == 7)
            for (; d == 4 && blocks - b >= 2; b += 2)
                groupedColumns<R, kSigma, F8, false>(src + 2 * b * R * d, dst + 2 * b * R * d, d,
                                                     twiddles, 2 * R * d, 0);
        for (; b < blocks; ++b)
            groupedBlock<R, kSigma, false>(src + 2 * b * R * d, dst + 2 * b * R * d, d, twiddles);
    }
}
} // namespace

// ---- entry points -------------------------------------------------------------------------------

#define DSP_FIRST_STAGE_BODY(name, r, sigma)                                                       \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t count,           \
                            int32_t blocks, const int32_t* perm)                                   \
    {                                                                                              \
        firstStage<r, sigma>(src, stride, dst, count, blocks, perm);                               \
    }
#define DSP_TWIDDLE_STAGE_BODY(name, r, sigma)                                                     \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t subLength, int32_t blocks,       \
                            const float* twiddles)                                                 \
    {                                                                                              \
        twiddleStage<r, sigma>(src, dst, subLength, blocks, twiddles);                             \
    }
#define DSP_COMPLEX_FIRST_OF(r)                                                                    \
    DSP_FIRST_STAGE_BODY(DspDftFirstRadix##r##Inv, r, 1)                                           \
    DSP_FIRST_STAGE_BODY(DspDftFirstRadix##r##Fwd, r, -1)
#define DSP_COMPLEX_TWIDDLE_OF(r)                                                                  \
    DSP_TWIDDLE_STAGE_BODY(DspDftTwiddleRadix##r##Inv, r, 1)                                       \
    DSP_TWIDDLE_STAGE_BODY(DspDftTwiddleRadix##r##Fwd, r, -1)

DSP_FIRST_STAGE_BODY(DspDftFirstRadix2, 2, 1)
DSP_COMPLEX_FIRST_RADICES(DSP_COMPLEX_FIRST_OF)
DSP_COMPLEX_TWIDDLE_RADICES(DSP_COMPLEX_TWIDDLE_OF)

const DspDftComplexButterflyKernels& DSP_LEVEL_FN(DspDftComplexButterflies)()
{
#define DSP_FIRST_INV(r) DSP_LEVEL_FN(DspDftFirstRadix##r##Inv),
#define DSP_FIRST_FWD(r) DSP_LEVEL_FN(DspDftFirstRadix##r##Fwd),
#define DSP_TWIDDLE_INV(r) DSP_LEVEL_FN(DspDftTwiddleRadix##r##Inv),
#define DSP_TWIDDLE_FWD(r) DSP_LEVEL_FN(DspDftTwiddleRadix##r##Fwd),
    static constexpr DspDftComplexButterflyKernels kKernels{
        {DSP_LEVEL_FN(DspDftFirstRadix2), DSP_COMPLEX_FIRST_RADICES(DSP_FIRST_INV)},
        {DSP_LEVEL_FN(DspDftFirstRadix2), DSP_COMPLEX_FIRST_RADICES(DSP_FIRST_FWD)},
        {DSP_COMPLEX_TWIDDLE_RADICES(DSP_TWIDDLE_INV)},
        {DSP_COMPLEX_TWIDDLE_RADICES(DSP_TWIDDLE_FWD)}};
#undef DSP_TWIDDLE_FWD
#undef DSP_TWIDDLE_INV
#undef DSP_FIRST_FWD
#undef DSP_FIRST_INV
    return kKernels;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftComplexButterflies, N, 1, N, N);
