// The generic first-stage and twiddle-stage kernels of the 16-lane levels (2 and 3): both
// directions and levels against a double evaluation over a table of lengths, column counts,
// strides, sub-lengths and in place or out; a matrix ending at an unreadable page; scratch used
// within its 8 (c - 1) bytes; position 0 reads no twiddle; the same bits at both levels and between
// the directions on conjugated input; no allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "WideLevelsTestSupport.h"
#include "dft/WideGenericKernels.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"
#include "support/RandomSignal.h"

// Checks the generic first-stage and twiddle-stage DFT kernels of levels 2 and 3 against reference
// sums in double, with float inputs from seeded noise. Each test builds a GenericTable with the
// level's own table maker, then calls a kernel chosen by level and sign through firstKernel or
// twiddleKernel. The twiddle tests also lay out plan twiddles with stageTwiddles, and twiddleOf
// finds one entry in that layout. runTwiddle makes one twiddle call on guarded buffers and reports
// the output and the guard states, so callers can compare runs bit for bit.
DSP_LEVEL_IMPORT(DspDftWideGenericKernels, const dsp::DspDftWideGenericKernels&());

namespace
{
using Complex = std::complex<double>;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;
using widetest::wideLevels;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr float kUntouched = -7.0f;

// A negative sigma picks the forward kernel, matching the negative exponent sign the reference
// sums use for forward.
dsp::DspDftFirstGenericStage firstKernel(int level, int sigma)
{
    const dsp::DspDftWideGenericKernels& k = DSP_LEVEL_COPY(DspDftWideGenericKernels, level)();
    return sigma < 0 ? k.firstFwd : k.firstInv;
}
dsp::DspDftTwiddleGenericStage twiddleKernel(int level, int sigma)
{
    const dsp::DspDftWideGenericKernels& k = DSP_LEVEL_COPY(DspDftWideGenericKernels, level)();
    return sigma < 0 ? k.twiddleFwd : k.twiddleInv;
}

// The generic table of p points as level `level` builds it, 64-byte aligned.
class GenericTable
{
public:
    // The buffer gets 64 bytes beyond the size the level reports for p points, and the table is
    // built for p points over the full circle of p.
    GenericTable(int level, int32_t p)
        : circle_(level, p),
          bytes_(static_cast<size_t>(DSP_LEVEL_COPY(DspDftGenericTableSize, level)(p)) + 64)
    {
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(p, circle_.data(), p, bytes_.data());
    }
    const void* data() const { return bytes_.data(); }
    // Bytes the kernels may read: roots, the two index runs and the p x p matrix.
    static size_t usedBytes(int32_t p) { return 8 * size_t(p) * (size_t(p) + 2); }

private:
    FullCircle circle_;
    GuardedBuffer<uint8_t> bytes_;
};

std::vector<float> noise(size_t floats, unsigned seed)
{
    return vtest::uniformNoise<float>(floats, seed);
}

// x holds interleaved float pairs, so complex element i is at floats 2i and 2i + 1.
Complex valueAt(const float* x, int64_t i)
{
    return {x[2 * i], x[2 * i + 1]};
}

// Largest error at most 2e-6 of the largest magnitude (n-point sums of float products).
::testing::AssertionResult closeTo(const float* y, const std::vector<Complex>& want)
{
    // The bound is relative to the largest expected magnitude, with a floor of 1, so outputs near
    // zero are held to 2e-6 absolute; for a largest magnitude of 10 the allowed error is 2e-5.
    double largest = 0.0, worst = 0.0;
    for (size_t i = 0; i < want.size(); ++i)
    {
        largest = std::max(largest, std::abs(want[i]));
        worst = std::max(worst, std::abs(valueAt(y, int64_t(i)) - want[i]));
    }
    if (worst <= 2e-6 * std::max(largest, 1.0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest error " << worst << " of " << largest;
}

bool sameBits(const float* a, const float* b, size_t floats)
{
    return std::memcmp(a, b, floats * sizeof(float)) == 0;
}

std::vector<float> conjugated(std::vector<float> x)
{
    // Negates every imaginary part, the odd floats, giving the complex conjugate of each element.
    for (size_t i = 1; i < x.size(); i += 2) x[i] = -x[i];
    return x;
}

std::string label(int level, int sigma)
{
    return "level " + std::to_string(level) + (sigma < 0 ? ", forward" : ", inverse");
}

// ---- first stage --------------------------------------------------------------------------------

struct FirstCase
{
    // r is the DFT length, c the number of columns and t the stride between neighbouring columns,
    // in complex elements.
    int32_t r, c, t;
};
// 15 and 17: the masked chunk alone and one 8 + masked; 33: one 32-column chunk and a masked one;
// 47: 32, 8 and a masked 7; 2, 4, 10: the short lengths the drivers route here.
constexpr int32_t kFirstLengths[] = {2, 4, 10, 15, 17, 33, 47};

std::vector<FirstCase> firstCases()
{
    std::vector<FirstCase> out;
    // Seven lengths, two column counts and two strides give 28 cases.
    for (int32_t r : kFirstLengths)
        for (int32_t c : {1, 3})
            for (int32_t t : {1, 2}) out.push_back({r, c, t});
    return out;
}

// Column k's r-point DFT of x_n = src[k t + n c t], in double with exact roots.
std::vector<Complex> firstReference(const float* src, const FirstCase& fc, int sigma)
{
    // The output is column after column, each holding its r results in a row.
    std::vector<Complex> out(size_t(fc.c) * fc.r);
    for (int32_t k = 0; k < fc.c; ++k)
        for (int32_t j = 0; j < fc.r; ++j)
        {
            Complex sum = 0.0;
            for (int32_t n = 0; n < fc.r; ++n)
            {
                // Reducing n j modulo r before scaling keeps the angle inside one turn, so double
                // rounding of large products does not grow with n.
                const double angle = sigma * kTwoPi * double((int64_t(n) * j) % fc.r) / fc.r;
                // Input element n of column k is at k t + n c t; for r = 4, c = 3, t = 2, column 1
                // at n = 2 reads element 2 + 12 = 14.
                sum += valueAt(src, int64_t(k) * fc.t + int64_t(n) * fc.c * fc.t) *
                       std::polar(1.0, angle);
            }
            out[size_t(k) * fc.r + j] = sum;
        }
    return out;
}

TEST(WideGenericFirstStage, MatchesTheDoubleDftForEveryLengthColumnsAndStride)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
        for (const FirstCase& fc : firstCases())
        {
            const GenericTable table(level, fc.r);
            // The largest index read is (c - 1) t + (r - 1) c t, which is below r c t, so this
            // size covers every read; the seed changes with r so each length sees different data.
            const auto src = noise(2 * size_t(fc.r) * fc.c * fc.t, 11u + unsigned(fc.r));
            for (int sigma : {-1, 1})
            {
                // The destination is filled with a sentinel and guarded, so a missed write shows
                // up in closeTo and a write past either end shows up in guardsIntact.
                GuardedBuffer<float> dst(2 * size_t(fc.r) * fc.c);
                std::fill(dst.data(), dst.data() + dst.size(), kUntouched);
                firstKernel(level, sigma)(src.data(), fc.t, dst.data(), fc.r, fc.c, table.data(),
                                          nullptr);
                EXPECT_TRUE(closeTo(dst.data(), firstReference(src.data(), fc, sigma)))
                    << label(level, sigma) << ", r " << fc.r << ", c " << fc.c << ", t " << fc.t;
                EXPECT_TRUE(dst.guardsIntact()) << label(level, sigma) << ", r " << fc.r;
            }
        }
}

TEST(WideGenericFirstStage, ReadsNothingPastAMatrixEndingAtAnUnreadablePage)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
        for (int32_t r : {15, 33, 47})
        {
            const GenericTable table(level, r);
            // Copying exactly the bytes the kernels may read into an array that ends at a page
            // boundary puts the last matrix byte just before an unreadable page, so any read past
            // it faults.
            const size_t bytes = GenericTable::usedBytes(r);
            vtest::PageEndArray atPageEnd(static_cast<int>(bytes / sizeof(float)));
            ASSERT_NE(atPageEnd.data(), nullptr);
            std::memcpy(atPageEnd.data(), table.data(), bytes);
            // These lengths all have a masked tail chunk, the part where a full-width load would
            // run past the matrix.
            const FirstCase fc{r, 3, 1};
            const auto src = noise(2 * size_t(r) * 3, 5u);
            for (int sigma : {-1, 1})
            {
                std::vector<float> dst(2 * size_t(r) * 3, kUntouched);
                firstKernel(level, sigma)(src.data(), 1, dst.data(), r, 3, atPageEnd.data(),
                                          nullptr);
                EXPECT_TRUE(closeTo(dst.data(), firstReference(src.data(), fc, sigma)))
                    << label(level, sigma) << ", r " << r;
            }
        }
}

TEST(WideGenericFirstStage, NonPositiveLengthOrColumnsWritesNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
    {
        // The table is a valid 17-point one, so only the invalid length or column count can stop
        // the kernel from writing.
        const GenericTable table(level, 17);
        const auto src = noise(2 * 17 * 3, 3u);
        for (const FirstCase& fc :
             {FirstCase{0, 3, 1}, FirstCase{-17, 3, 1}, FirstCase{17, 0, 1}, FirstCase{17, -3, 1}})
            for (int sigma : {-1, 1})
            {
                std::vector<float> dst(2 * 17 * 3, kUntouched);
                firstKernel(level, sigma)(src.data(), fc.t, dst.data(), fc.r, fc.c, table.data(),
                                          nullptr);
                EXPECT_TRUE(
                    std::all_of(dst.begin(), dst.end(), [](float v) { return v == kUntouched; }))
                    << label(level, sigma) << ", r " << fc.r << ", c " << fc.c;
            }
    }
}

// ---- twiddle stage ------------------------------------------------------------------------------

// The plan's twiddles of a generic stage of radix c and sub-length d as float pairs: rows of c
// values per position from 17 on, groups of eight positions below.
std::vector<float> stageTwiddles(int32_t c, int32_t d)
{
    // At and above kWideGenericRowsFrom, each position j has a row of c pairs, with slot m = 0
    // left zero. Below it, positions come in blocks of eight, and each block holds c - 1 runs of
    // eight for m = 1 to c - 1. For c = 5 and d = 29 that is 4 blocks of 32 values, and m = 2, j =
    // 10 lands at 32 + 8 + 2 = 42.
    const bool rows = c >= dsp::kWideGenericRowsFrom;
    const size_t values = rows ? size_t(c) * d : 8 * size_t(c - 1) * ((size_t(d) + 7) / 8);
    std::vector<float> w(2 * values, 0.0f);
    for (int32_t j = 0; j < d; ++j)
        for (int32_t m = 1; m < c; ++m)
        {
            const size_t at =
                rows ? size_t(c) * j + m : 8 * size_t(c - 1) * (j / 8) + 8 * size_t(m - 1) + j % 8;
            const Complex root =
                std::polar(1.0, -kTwoPi * double((int64_t(m) * j) % (int64_t(c) * d)) / (c * d));
            w[2 * at] = float(root.real());
            w[2 * at + 1] = float(root.imag());
        }
    return w;
}

float* twiddleOf(std::vector<float>& w, int32_t c, int32_t m, int32_t j)
{
    // Uses the same index formula as stageTwiddles, so the test can read or overwrite a single
    // entry.
    const size_t at = c >= dsp::kWideGenericRowsFrom
                          ? size_t(c) * j + m
                          : 8 * size_t(c - 1) * (j / 8) + 8 * size_t(m - 1) + j % 8;
    return w.data() + 2 * at;
}

// The block in double with the stored float twiddles (conjugated inverse) and exact DFT roots.
std::vector<Complex> twiddleReference(const std::vector<float>& x, std::vector<float>& w, int32_t c,
                                      int32_t d, int sigma)
{
    std::vector<Complex> out(size_t(c) * d);
    for (int32_t j = 0; j < d; ++j)
    {
        std::vector<Complex> y(static_cast<size_t>(c));
        for (int32_t m = 0; m < c; ++m)
        {
            // Element m of position j is at m d + j in the input; result k of that position goes
            // to k d + j.
            y[m] = valueAt(x.data(), int64_t(m) * d + j);
            // Neither position 0 nor m = 0 is multiplied, so those stored slots play no part in
            // the result.
            if (m > 0 && j > 0)
            {
                const float* t = twiddleOf(w, c, m, j);
                const Complex root(t[0], t[1]);
                // The reference applies the stored float twiddle, conjugated for the inverse,
                // rather than an exact root, so only the kernel's own arithmetic error is
                // measured.
                y[m] *= sigma < 0 ? root : std::conj(root);
            }
        }
        for (int32_t k = 0; k < c; ++k)
        {
            Complex sum = 0.0;
            for (int32_t m = 0; m < c; ++m)
                sum += y[m] * std::polar(1.0, sigma * kTwoPi * double((k * m) % c) / c);
            out[size_t(k) * d + j] = sum;
        }
    }
    return out;
}

struct TwiddleCase
{
    int32_t c, d;
};
// 17, 23, 47 read rows; 5 and 15 the groups of eight (the arrangement below 17).
std::vector<TwiddleCase> twiddleCases()
{
    std::vector<TwiddleCase> out;
    for (int32_t c : {17, 23, 47, 5, 15})
        for (int32_t d : {1, 3, 29}) out.push_back({c, d});
    return out;
}

// One call on a copy of x, out of place or in place, scratch in a guarded buffer of exactly
// 8 (c - 1) bytes.
struct TwiddleRun
{
    std::vector<float> out;
    // Each flag is true when its check passed.
    bool scratchGuards = false;
    bool dstGuards = false;
    bool srcUnchanged = false;
};
TwiddleRun runTwiddle(int level, int sigma, const std::vector<float>& x, const GenericTable& table,
                      const std::vector<float>& w, TwiddleCase tc, bool inPlace)
{
    // 2 (c - 1) floats is 8 (c - 1) bytes, so any use of scratch beyond that size breaks its
    // guards.
    GuardedBuffer<float> scratch(2 * size_t(tc.c - 1));
    GuardedBuffer<float> dst(x.size());
    // The kernel reads a private copy of x, so srcUnchanged can show whether an out-of-place call
    // wrote to its source; in place, the source is dst itself.
    std::vector<float> src = x;
    if (inPlace)
        std::copy(x.begin(), x.end(), dst.data());
    else
        std::fill(dst.data(), dst.data() + dst.size(), kUntouched);
    // In place, the kernel is handed the same pointer for source and destination, with dst already
    // holding x.
    const float* from = inPlace ? dst.data() : src.data();
    twiddleKernel(level, sigma)(from, dst.data(), tc.c, tc.d, table.data(), w.data(),
                                scratch.data());
    TwiddleRun run;
    run.out.assign(dst.data(), dst.data() + dst.size());
    run.scratchGuards = scratch.guardsIntact();
    run.dstGuards = dst.guardsIntact();
    run.srcUnchanged = sameBits(src.data(), x.data(), x.size());
    return run;
}

TEST(WideGenericTwiddleStage, MatchesTheDoubleEvaluationInPlaceAndOut)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
        for (const TwiddleCase& tc : twiddleCases())
        {
            const GenericTable table(level, tc.c);
            std::vector<float> w = stageTwiddles(tc.c, tc.d);
            // The seed depends on c d, so each radix and sub-length pair gets its own input.
            const auto x = noise(2 * size_t(tc.c) * tc.d, 21u + unsigned(tc.c * tc.d));
            for (int sigma : {-1, 1})
            {
                const std::string what = label(level, sigma) + ", c " + std::to_string(tc.c) +
                                         ", d " + std::to_string(tc.d);
                const TwiddleRun apart = runTwiddle(level, sigma, x, table, w, tc, false);
                const TwiddleRun inPlace = runTwiddle(level, sigma, x, table, w, tc, true);
                EXPECT_TRUE(closeTo(apart.out.data(), twiddleReference(x, w, tc.c, tc.d, sigma)))
                    << what;
                // Out-of-place and in-place runs must agree bit for bit, not just within
                // tolerance.
                EXPECT_TRUE(sameBits(apart.out.data(), inPlace.out.data(), x.size())) << what;
                EXPECT_TRUE(apart.scratchGuards && inPlace.scratchGuards) << what;
                EXPECT_TRUE(apart.dstGuards && inPlace.dstGuards) << what;
                EXPECT_TRUE(apart.srcUnchanged) << what;
            }
        }
}

TEST(WideGenericTwiddleStage, ReadsNoTwiddleAtPositionZero)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int level : wideLevels())
        for (const TwiddleCase& tc : {TwiddleCase{17, 1}, TwiddleCase{23, 3}, TwiddleCase{15, 3}})
        {
            const GenericTable table(level, tc.c);
            const std::vector<float> w = stageTwiddles(tc.c, tc.d);
            std::vector<float> poisoned = w;
            // Poisons every twiddle of position 0. In the row layout this includes slot m = 0,
            // which sits at the very start of w; the group layout has no slot for m = 0.
            for (int32_t m = 0; m < tc.c; ++m)
                if (m > 0 || tc.c >= dsp::kWideGenericRowsFrom)
                {
                    float* t = m == 0 ? poisoned.data() : twiddleOf(poisoned, tc.c, m, 0);
                    t[0] = t[1] = nan;
                }
            const auto x = noise(2 * size_t(tc.c) * tc.d, 8u);
            for (int sigma : {-1, 1})
            {
                const auto plain = runTwiddle(level, sigma, x, table, w, tc, false);
                const auto withNan = runTwiddle(level, sigma, x, table, poisoned, tc, false);
                // A NaN that is read would spread into the output, so identical bits show that
                // none of the poisoned entries is read.
                EXPECT_TRUE(sameBits(plain.out.data(), withNan.out.data(), x.size()))
                    << label(level, sigma) << ", c " << tc.c << ", d " << tc.d;
            }
        }
}

TEST(WideGenericTwiddleStage, NonPositiveRadixOrSubLengthWritesNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
    {
        const GenericTable table(level, 17);
        const std::vector<float> w = stageTwiddles(17, 3);
        const auto x = noise(2 * 17 * 3, 4u);
        // The scratch is large enough for c = 17; no call here has a valid radix and sub-length.
        std::vector<float> scratch(64);
        for (const TwiddleCase& tc :
             {TwiddleCase{17, 0}, TwiddleCase{17, -3}, TwiddleCase{0, 3}, TwiddleCase{-17, 3}})
            for (int sigma : {-1, 1})
            {
                std::vector<float> dst(x.size(), kUntouched);
                twiddleKernel(level, sigma)(x.data(), dst.data(), tc.c, tc.d, table.data(),
                                            w.data(), scratch.data());
                EXPECT_TRUE(
                    std::all_of(dst.begin(), dst.end(), [](float v) { return v == kUntouched; }))
                    << label(level, sigma) << ", c " << tc.c << ", d " << tc.d;
            }
    }
}

// ---- same bits ----------------------------------------------------------------------------------

TEST(WideGenericKernels, InverseIsTheConjugatedForwardOfConjugatedInputBitForBit)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
    {
        for (const FirstCase& fc : firstCases())
        {
            const GenericTable table(level, fc.r);
            // The same seed is used for every case, so only the size changes between cases.
            const auto x = noise(2 * size_t(fc.r) * fc.c * fc.t, 31u);
            const auto xc = conjugated(x);
            std::vector<float> inv(2 * size_t(fc.r) * fc.c), fwd(inv.size());
            // The inverse of x must equal the conjugate of the forward of conj(x) exactly, so the
            // two directions must differ only in sign handling.
            firstKernel(level, 1)(x.data(), fc.t, inv.data(), fc.r, fc.c, table.data(), nullptr);
            firstKernel(level, -1)(xc.data(), fc.t, fwd.data(), fc.r, fc.c, table.data(), nullptr);
            const auto back = conjugated(fwd);
            EXPECT_TRUE(sameBits(inv.data(), back.data(), inv.size()))
                << "level " << level << ", first stage r " << fc.r << ", c " << fc.c;
        }
        for (const TwiddleCase& tc : twiddleCases())
        {
            const GenericTable table(level, tc.c);
            const std::vector<float> w = stageTwiddles(tc.c, tc.d);
            const auto x = noise(2 * size_t(tc.c) * tc.d, 32u);
            // Both directions get the same stored twiddles, because the kernel conjugates them
            // itself for the inverse.
            const auto inv = runTwiddle(level, 1, x, table, w, tc, false).out;
            const auto back =
                conjugated(runTwiddle(level, -1, conjugated(x), table, w, tc, false).out);
            EXPECT_TRUE(sameBits(inv.data(), back.data(), inv.size()))
                << "level " << level << ", twiddle stage c " << tc.c << ", d " << tc.d;
        }
    }
}

TEST(WideGenericKernels, BothLevelsGiveTheSameBits)
{
    // Both levels must run on this processor; level 2 alone does not give a comparison.
    if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor does not run level 3";
    for (int sigma : {-1, 1})
    {
        for (const FirstCase& fc : firstCases())
        {
            // The table built by level 2 is given to both levels, so the comparison needs the two
            // levels to share the table format.
            const GenericTable table(2, fc.r);
            const auto x = noise(2 * size_t(fc.r) * fc.c * fc.t, 41u);
            std::vector<float> at2(2 * size_t(fc.r) * fc.c), at3(at2.size());
            firstKernel(2, sigma)(x.data(), fc.t, at2.data(), fc.r, fc.c, table.data(), nullptr);
            firstKernel(3, sigma)(x.data(), fc.t, at3.data(), fc.r, fc.c, table.data(), nullptr);
            EXPECT_TRUE(sameBits(at2.data(), at3.data(), at2.size())) << "first stage r " << fc.r;
        }
        for (const TwiddleCase& tc : twiddleCases())
        {
            const GenericTable table(2, tc.c);
            const std::vector<float> w = stageTwiddles(tc.c, tc.d);
            const auto x = noise(2 * size_t(tc.c) * tc.d, 42u);
            EXPECT_TRUE(sameBits(runTwiddle(2, sigma, x, table, w, tc, false).out.data(),
                                 runTwiddle(3, sigma, x, table, w, tc, false).out.data(), x.size()))
                << "twiddle stage c " << tc.c << ", d " << tc.d;
        }
    }
}

TEST(WideGenericKernels, AllocateNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const int level = wideLevels().front();
    const GenericTable first(level, 47), stage(level, 23);
    const std::vector<float> w = stageTwiddles(23, 29);
    const auto x = noise(2 * 47 * 3, 1u), y = noise(2 * 23 * 29, 2u);
    std::vector<float> out(x.size() + y.size());
    // 44 floats is 2 (23 - 1), the scratch the c = 23 twiddle call needs, placed on the stack so
    // it allocates nothing.
    alignas(64) float scratch[2 * 22];
    // The counter starts only after all tables, inputs and outputs exist, so only allocations made
    // by the kernels are counted.
    vtest::ScopedAllocationCounter counter;
    for (int sigma : {-1, 1})
    {
        firstKernel(level, sigma)(x.data(), 1, out.data(), 47, 3, first.data(), nullptr);
        // This call writes 1334 floats from the start of out over the first stage's results, which
        // fits in the 1616 floats of out.
        twiddleKernel(level, sigma)(y.data(), out.data(), 23, 29, stage.data(), w.data(), scratch);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}
} // namespace
