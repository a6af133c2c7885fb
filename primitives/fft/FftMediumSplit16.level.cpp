// The medium complex FFT of 2^17 and 2^18 points at the AVX-512 levels, on 16-lane rows with fused
// twiddle products. A first pass gathers the input in bit-reversed order (64-byte runs) and runs
// the first two radix-2 stages on it, leaving width-4 split blocks; in 2048-point cache blocks a
// radix-4 pass turns them into 16-point transforms in the split-16 layout and the radix-4 and
// radix-8 passes of the narrow plan follow; the longer radix-4 passes stream over the array, the
// last writing interleaved natural order to dst. The passes read the narrow twiddle table, two
// groups of 8 joined per 16-lane row. The work runs in dst when dst is 64-byte aligned, so the
// buffer is then left untouched; in place on such a dst the first pass needs no second array.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockedSchedule.h"
#include "fft/FftMediumPasses.h"
#include "fft/FftMediumSplit16.h"
#include "fft/FftPassPlans.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::Cx;
using simd::F16;
using simd::F4;
using simd::F8;

template <int kSigma>
using Schedule =
    fft::blocked::BlockedSchedule<kSigma, fft::TwiddleForm::B, fft::medium::EighthTurn::UlpAbove,
                                  F16, fft::NarrowPlan, fft::blocked::TwiddleTable<8>>;

constexpr int kRunFloats = 16; // a 64-byte run: 8 points

bool aligned64(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 63) == 0;
}

// ---- first pass: bit-reversal gather and two radix-2 stages ---------------------------------
// Step m reads the 64-byte runs (8 points) at u + b n/16 + e n/8 for base b = 0, 1 and eighth
// e = 0 .. 7, with u = rev(16 m) = 4 T[32 m] (rev over log2 n bits). Point j of a run in eighth
// e < 2 is the first input r of a 4-point group whose other inputs lie n/4, n/2 and 3n/4 further
// (eighths e + 2, e + 4, e + 6); the group's outputs belong at rev(r) = 16 m + 8 b + 4 e +
// rev3(j) n/8. So the step fills positions 16 m .. 16 m + 15 of every eighth, and the width-4
// block of (e, b) is block 2 e + b there: the natural slot 2 b + e with its two bits exchanged,
// the stored order 0, 2, 1, 3.

constexpr int kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The eighths of a group's inputs at offsets 0, n/2, n/4, 3n/4, for groups in eighth 0 and 1.
constexpr int kInputEighths[2][4] = {{0, 4, 2, 6}, {1, 5, 3, 7}};

// The sixteen runs of one step, by base (0: u, 1: u + n/16) and eighth.
struct StepRuns
{
    F16 run[2][8];
};

// The butterflies of the runs' groups in eighth e (0 or 1), and their values as width-4 blocks
// 2 e and 2 e + 1 of the sixteen positions of every eighth: after the 4 x 4 transposes within
// 128-bit lanes, 128-bit block l of row 4 b + 2 h (+ 1) holds the real (imaginary) parts of the
// four outputs of base b's point 2 l + h, and the block transpose across the two bases gathers
// each point's 64 bytes into one row.
template <int kSigma>
DSP_FFT_INLINE void storeStepHalf(const StepRuns& in, int e, float* work, int64_t eighthFloats,
                                  int64_t m)
{
    F16 rows[8];
    for (int base = 0; base < 2; ++base)
    {
        const F16* r = in.run[base];
        const int* at = kInputEighths[e];
        F16* y = rows + 4 * base;
        fft::medium::firstButterflies<kSigma>(r[at[0]], r[at[1]], r[at[2]], r[at[3]], y[0], y[1],
                                              y[2], y[3]);
        simd::transpose4(y[0], y[1], y[2], y[3]);
    }
    for (int h = 0; h < 2; ++h)
    {
        // Rows: base 0 real, base 0 imaginary, base 1 real, base 1 imaginary of lanes 2 l + h.
        F16 r0 = rows[2 * h], r1 = rows[2 * h + 1], r2 = rows[4 + 2 * h], r3 = rows[4 + 2 * h + 1];
        simd::transposeBlocks(r0, r1, r2, r3);
        const F16 lanes[4] = {r0, r1, r2, r3};
        for (int l = 0; l < 4; ++l)
            simd::store(work + kReversed3[2 * l + h] * eighthFloats + 32 * m + kRunFloats * e,
                        lanes[l]);
    }
}

// The step's values, once all its runs are loaded (in place they are the runs it overwrites).
template <int kSigma>
DSP_FFT_INLINE void firstStep(const StepRuns& in, float* work, int64_t eighthFloats, int64_t m)
{
    storeStepHalf<kSigma>(in, 0, work, eighthFloats, m);
    storeStepHalf<kSigma>(in, 1, work, eighthFloats, m);
}

// Out of place: the runs of step m from src, at u = 4 T[32 m] and u + n/16. The next step's base
// is read as soon as this step's runs are loaded, so its gather address is known a step ahead;
// the last step thereby reads the table's closing entry, T[n/4], and leaves it unused.
template <int kSigma, bool kAligned>
void gatherFirstPass(const float* src, float* work, int64_t n, const int32_t* bitReverse)
{
    const int64_t eighthFloats = 2 * (n / 8), sixteenthFloats = n / 8, steps = n / 128;
    int64_t next = bitReverse[0];
    for (int64_t m = 0; m < steps; ++m)
    {
        const float* u = src + 8 * next;
        StepRuns in;
        for (int base = 0; base < 2; ++base)
            for (int e = 0; e < 8; ++e)
                in.run[base][e] =
                    simd::loadRow<kAligned, F16>(u + base * sixteenthFloats + e * eighthFloats);
        next = bitReverse[32 * (m + 1)];
        firstStep<kSigma>(in, work, eighthFloats, m);
    }
}

// In place: the runs of every eighth first exchanged into bit-reversed run order (run i with run
// rev(i) over log2 n - 6 bits), which puts the runs of step m at runs 2 m and 2 m + 1 of each
// eighth, exactly the positions the step writes.
template <int kSigma> void inPlaceFirstPass(float* work, int64_t n, const int32_t* bitReverse)
{
    const int64_t eighthFloats = 2 * (n / 8), runs = n / 64;
    for (int64_t i = 1; i + 1 < runs; ++i)
    {
        const int64_t p = bitReverse[i] >> 5;
        if (i >= p) continue;
        for (int e = 0; e < 8; ++e)
        {
            float* eighth = work + e * eighthFloats;
            const F16 low = simd::load<F16>(eighth + kRunFloats * i);
            const F16 high = simd::load<F16>(eighth + kRunFloats * p);
            simd::store(eighth + kRunFloats * i, high);
            simd::store(eighth + kRunFloats * p, low);
        }
    }
    for (int64_t m = 0; m < n / 128; ++m)
    {
        StepRuns in;
        for (int base = 0; base < 2; ++base)
            for (int e = 0; e < 8; ++e)
                in.run[base][e] =
                    simd::load<F16>(work + e * eighthFloats + 32 * m + kRunFloats * base);
        firstStep<kSigma>(in, work, eighthFloats, m);
    }
}

// ---- the pass to 16-point transforms ------------------------------------------------------------
// Every 16 positions hold four width-4 blocks, sub-transforms Y0 .. Y3 in natural order. Four
// groups at a time: their eight rows, as 4 x 4 matrices of 128-bit blocks, transpose into rows of
// Y_p's real or imaginary parts with lane 4 g + k; the radix-4 butterfly (slots Y0, Y2, Y1, Y3)
// gives X[k + 4 s] in the same lanes, and the block transposes of its outputs give each group's
// split-16 rows.

// Row j (1 .. 3) of the pass's 24-float twiddle group, its four values repeated in every 128-bit
// block.
inline Cx<F16> spanSixteenRow(const float* tw, int j)
{
    auto repeated = [](const float* p)
    {
        const F4 four = simd::loadu<F4>(p);
        const F8 eight = simd::combine(four, four);
        return simd::combine(eight, eight);
    };
    return {repeated(tw + 8 * (j - 1)), repeated(tw + 8 * (j - 1) + 4)};
}

template <int kSigma> void spanSixteenPass(float* block, int64_t points, const float* tw)
{
    const Cx<F16> rows[3] = {spanSixteenRow(tw, 1), spanSixteenRow(tw, 2), spanSixteenRow(tw, 3)};
    auto w = [&rows](int j) { return rows[j - 1]; };
    for (float* g = block; g < block + 2 * points; g += 128)
    {
        // v[2 q] holds Y0, Y1 of group q, v[2 q + 1] Y2, Y3 (each 4 real then 4 imaginary parts).
        F16 v[8];
        for (int i = 0; i < 8; ++i) v[i] = simd::load<F16>(g + 16 * i);
        simd::transposeBlocks(v[0], v[2], v[4], v[6]); // Y0 re, Y0 im, Y1 re, Y1 im
        simd::transposeBlocks(v[1], v[3], v[5], v[7]); // Y2 re, Y2 im, Y3 re, Y3 im
        const Cx<F16> slots[4] = {{v[0], v[2]}, {v[1], v[3]}, {v[4], v[6]}, {v[5], v[7]}};
        F16 re[4], im[4];
        fft::medium::radix4<kSigma, fft::TwiddleForm::B, F16>([&slots](int s) { return slots[s]; },
                                                              w,
                                                              [&re, &im](int s, Cx<F16> x)
                                                              {
                                                                  re[s] = x.re;
                                                                  im[s] = x.im;
                                                              });
        simd::transposeBlocks(re[0], re[1], re[2], re[3]);
        simd::transposeBlocks(im[0], im[1], im[2], im[3]);
        for (int q = 0; q < 4; ++q)
        {
            simd::store(g + 32 * q, re[q]);
            simd::store(g + 32 * q + 16, im[q]);
        }
    }
}

// ---- the transform ------------------------------------------------------------------------------

template <int kSigma>
void mediumTransform(const float* src, float* dst, int32_t points, const float* twiddles,
                     const int32_t* bitReverse, float* buffer)
{
    if (points != (1 << 17) && points != (1 << 18)) return;
    const int64_t n = points;
    float* const work = aligned64(dst) ? dst : buffer;
    if (src == work)
        inPlaceFirstPass<kSigma>(work, n, bitReverse);
    else if (aligned64(src))
        gatherFirstPass<kSigma, true>(src, work, n, bitReverse);
    else
        gatherFirstPass<kSigma, false>(src, work, n, bitReverse);
    auto open = [work](int64_t first, int64_t blockPoints, const float* tw)
    { spanSixteenPass<kSigma>(work + 2 * first, blockPoints, tw); };
    if (work == dst)
        Schedule<kSigma>::run(work, n, twiddles, open, fft::medium::InterleavedOut<true>{dst});
    else
        Schedule<kSigma>::run(work, n, twiddles, open, fft::medium::InterleavedOut<false>{dst});
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardMedium)(const float* src, float* dst, int32_t n,
                                       const float* twiddles, const int32_t* bitReverse,
                                       float* buffer)
{
    mediumTransform<-1>(src, dst, n, twiddles, bitReverse, buffer);
}
void DSP_LEVEL_FN(DspFftInverseMedium)(const float* src, float* dst, int32_t n,
                                       const float* twiddles, const int32_t* bitReverse,
                                       float* buffer)
{
    mediumTransform<+1>(src, dst, n, twiddles, bitReverse, buffer);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
