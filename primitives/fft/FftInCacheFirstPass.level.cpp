// The first pass of the in-cache complex FFT, at the AVX-512 levels: the bit reversal folded into
// whole-row loads and the first four stages as sixteen-point transforms, eight at a time, one per
// lane pair of interleaved 512-bit rows; a 16 x 16 transpose turns each lane pair's results into
// one block of the split-block layout. Out of place the row addresses are bit-reversed and every
// iteration writes one block into each eighth of the working array; in place the rows are first
// swapped into that order within each eighth, so each iteration writes over exactly what it read.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftButterflies.h"
#include "fft/FftInCache.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::operator+;
using fft::operator-;
using fft::TwiddleForm;
using simd::F16;
using Values = fft::Pairs<F16>; // eight interleaved complex values, one per group

constexpr int kLegs = 16;
constexpr int kGroups = 8; // groups per iteration, one per lane pair
constexpr int kRowFloats = 2 * kGroups;
constexpr int kBlockFloats = 2 * kLegs;

// z times w16^e, e in {1, 3, 9} (w16 = e^(kSigma 2 pi i / 16)): kappa + i tau with tau carrying the
// direction, rounded real part first like the later passes' twiddles. cos and sin of pi / 8 are
// the nearest floats (0x3F6C835E, 0x3EC3EF15).
template <int kSigma> DSP_FFT_INLINE Values turnBySixteenths(Values z, float kappa, float tau)
{
    const F16 tauPairs =
        simd::negLanes<0x5555>(simd::set1<F16>(fft::signed_<kSigma>(tau))); // (-tau, tau)
    return fft::twiddle<TwiddleForm::C>(z, simd::set1<F16>(kappa), tauPairs);
}

// z times w16^2 = h (1 + kSigma i) and w16^6 = h (-1 + kSigma i): the sum or difference with the
// quarter turn, then one product with h = sqrt(1/2) rounded to nearest (0x3F3504F3).
template <int kSigma> DSP_FFT_INLINE Values eighthTurn(Values z)
{
    return fft::scaled(z + fft::timesI<kSigma>(z), simd::set1<F16>(fft::kHalfSqrt2Nearest));
}
template <int kSigma> DSP_FFT_INLINE Values threeEighthsTurn(Values z)
{
    return fft::scaled(fft::timesI<kSigma>(z) - z, simd::set1<F16>(fft::kHalfSqrt2Nearest));
}

// The sixteen-point transforms of eight groups: legs v[m] in, y[q] out, as 4 x 4. Four-point
// transforms over legs r, r + 4, r + 8, r + 12; the internal twiddles w16^(r k); four-point
// transforms across r.
template <int kSigma> DSP_FFT_INLINE void sixteenPoints(const Values* v, Values* y)
{
    constexpr auto& circle = fft::kUnitCircle<16>;
    const float c = circle.cos[1], s = circle.sin[1];
    Values a[4][4];
    for (int r = 0; r < 4; ++r)
    {
        const Values legs[4] = {v[r], v[r + 4], v[r + 8], v[r + 12]};
        fft::butterfly4<kSigma>(legs, a[r]);
    }
    a[1][1] = turnBySixteenths<kSigma>(a[1][1], c, s);   // w16^1 = c + i s
    a[1][2] = eighthTurn<kSigma>(a[1][2]);               // w16^2
    a[1][3] = turnBySixteenths<kSigma>(a[1][3], s, c);   // w16^3 = s + i c
    a[2][1] = eighthTurn<kSigma>(a[2][1]);               // w16^2
    a[2][2] = fft::timesI<kSigma>(a[2][2]);              // w16^4
    a[2][3] = threeEighthsTurn<kSigma>(a[2][3]);         // w16^6
    a[3][1] = turnBySixteenths<kSigma>(a[3][1], s, c);   // w16^3
    a[3][2] = threeEighthsTurn<kSigma>(a[3][2]);         // w16^6
    a[3][3] = turnBySixteenths<kSigma>(a[3][3], -c, -s); // w16^9 = -c - i s
    for (int k = 0; k < 4; ++k)
    {
        const Values across[4] = {a[0][k], a[1][k], a[2][k], a[3][k]};
        Values out[4];
        fft::butterfly4<kSigma>(across, out);
        for (int l = 0; l < 4; ++l) y[k + 4 * l] = out[l];
    }
}

// The 16 x 16 transpose of the floats of y[0 .. 15]: afterwards row j holds float j of every y, so
// rows 2t and 2t + 1 are the real and the imaginary parts of group t's sixteen outputs. 4 x 4
// within each 128-bit lane, then the 128-bit blocks of rows b, 4 + b, 8 + b, 12 + b as 4 x 4.
DSP_FFT_INLINE void transposeToBlocks(Values* y, F16* rows)
{
    for (int q = 0; q < kLegs; ++q) rows[q] = y[q].v;
    for (int a = 0; a < 4; ++a)
        simd::transpose4(rows[4 * a], rows[4 * a + 1], rows[4 * a + 2], rows[4 * a + 3]);
    for (int b = 0; b < 4; ++b)
        simd::transposeBlocks(rows[b], rows[4 + b], rows[8 + b], rows[12 + b]);
}

constexpr int reversed3(int t)
{
    return ((t & 1) << 2) | (t & 2) | (t >> 2);
}

// The transforms of the legs and their blocks: group t's block goes to block k of eighth
// reversed3(t), that is to float 32 (reversed3(t) n / 128 + k) of buf.
template <int kSigma>
DSP_FFT_INLINE void transformAndStore(const Values* legs, float* buf, int64_t eighthFloats,
                                      int64_t k)
{
    Values y[kLegs];
    sixteenPoints<kSigma>(legs, y);
    F16 rows[kLegs];
    transposeToBlocks(y, rows);
    for (int t = 0; t < kGroups; ++t)
    {
        float* block = buf + reversed3(t) * eighthFloats + kBlockFloats * k;
        simd::store(block, rows[2 * t]);
        simd::store(block + kLegs, rows[2 * t + 1]);
    }
}

// Out of place: iteration k reads the 16 rows at base + m n / 16, with base = 4 bitReverse[32 k]
// (k with its order - 7 bits reversed, times 8); lane pair t holds the group that starts at
// base + t. The wide form keeps its indices in 64 bits and reads the next table entry one
// iteration ahead.
template <int kSigma, bool kWide, bool kAligned>
void outOfPlace(const float* src, float* buf, const int32_t* bitReverse, int64_t n)
{
    const int64_t legFloats = 2 * (n / kLegs), eighthFloats = 2 * (n / 8), iterations = n / 128;
    auto run = [&](int64_t k, int64_t base)
    {
        Values legs[kLegs];
        for (int m = 0; m < kLegs; ++m)
            legs[m] = {simd::loadRow<kAligned, F16>(src + 2 * base + m * legFloats)};
        transformAndStore<kSigma>(legs, buf, eighthFloats, k);
    };
    if constexpr (kWide)
    {
        int64_t next = 4 * int64_t{bitReverse[0]};
        for (int64_t k = 0; k < iterations; ++k)
        {
            const int64_t base = next;
            if (k + 1 < iterations) next = 4 * int64_t{bitReverse[32 * (k + 1)]};
            run(k, base);
        }
    }
    else
    {
        const int32_t count = static_cast<int32_t>(iterations);
        for (int32_t k = 0; k < count; ++k) run(k, 4 * bitReverse[32 * k]);
    }
}

// In place: the rows of every eighth put in order-6 bit-reversed order by swaps of 64-byte rows
// (each pair once, i < r), then iteration k reads rows 2k and 2k + 1 of every eighth (legs 2e and
// 2e + 1) and writes its eight blocks over them.
template <int kSigma, bool kWide> void inPlace(float* buf, const int32_t* bitReverse, int64_t n)
{
    using Index = std::conditional_t<kWide, int64_t, int32_t>;
    const Index rows = static_cast<Index>(n / 64), iterations = static_cast<Index>(n / 128);
    const int64_t eighthFloats = 2 * (n / 8);
    for (Index i = 1; i + 1 < rows; ++i)
    {
        const Index r = static_cast<Index>(bitReverse[i] >> 5);
        if (i >= r) continue;
        for (int e = 0; e < 8; ++e)
        {
            float* eighth = buf + e * eighthFloats;
            const F16 low = simd::load<F16>(eighth + kRowFloats * i);
            const F16 high = simd::load<F16>(eighth + kRowFloats * r);
            simd::store(eighth + kRowFloats * i, high);
            simd::store(eighth + kRowFloats * r, low);
        }
    }
    for (Index k = 0; k < iterations; ++k)
    {
        Values legs[kLegs];
        for (int e = 0; e < 8; ++e)
        {
            const float* pair = buf + e * eighthFloats + kBlockFloats * int64_t{k};
            legs[2 * e] = {simd::load<F16>(pair)};
            legs[2 * e + 1] = {simd::load<F16>(pair + kRowFloats)};
        }
        transformAndStore<kSigma>(legs, buf, eighthFloats, k);
    }
}

template <int kSigma, bool kWide>
void firstPass(const float* src, float* buf, const int32_t* bitReverse, int64_t n)
{
    if (src == buf)
        inPlace<kSigma, kWide>(buf, bitReverse, n);
    else if (reinterpret_cast<uintptr_t>(src) % 64 == 0)
        outOfPlace<kSigma, kWide, true>(src, buf, bitReverse, n);
    else
        outOfPlace<kSigma, kWide, false>(src, buf, bitReverse, n);
}
} // namespace

void DSP_FFT_LEVEL_NAME(FirstPassInv)(const float* src, float* buf, const int32_t* bitReverse,
                                      int64_t n)
{
    firstPass<+1, false>(src, buf, bitReverse, n);
}
void DSP_FFT_LEVEL_NAME(FirstPassFwd)(const float* src, float* buf, const int32_t* bitReverse,
                                      int64_t n)
{
    firstPass<-1, false>(src, buf, bitReverse, n);
}
void DSP_FFT_LEVEL_NAME(FirstPassWideInv)(const float* src, float* buf, const int32_t* bitReverse,
                                          int64_t n)
{
    firstPass<+1, true>(src, buf, bitReverse, n);
}
void DSP_FFT_LEVEL_NAME(FirstPassWideFwd)(const float* src, float* buf, const int32_t* bitReverse,
                                          int64_t n)
{
    firstPass<-1, true>(src, buf, bitReverse, n);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
