// The SSE4.2 level's own FFT tables, and the medium complex transforms of the SSE4.2 and AVX2
// levels (each with its level's tables): table formats against values computed here in extended
// precision, the transforms against a naive double DFT and FFTW (double), and the bit-for-bit
// agreements between in place and out of place, aligned and misaligned, and the gather walks.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "fft/FftMedium.h"
#include "fft/FftMediumNarrow.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::MediumTables;
using vtest::bitsOf;
using vtest::GuardedBuffer;

// ---- tables -------------------------------------------------------------------------------------

TEST(Level0FftTables, StoredSineTableHoldsTheNearestFloats)
{
    for (int k = 0; k <= 256; ++k)
        EXPECT_EQ(dsp::DspFftSineTable1024[k], ffttest::nearestSin(k, 1024)) << "entry " << k;
    EXPECT_EQ(bitsOf(dsp::DspFftSineTable1024[0]), 0u);
    EXPECT_EQ(dsp::DspFftSineTable1024[256], 1.0f);
}

TEST(Level0FftTables, BuiltSineTablesAreSinesToAUnitOrTwo)
{
    for (int order : {11, 12, 16, 20})
    {
        const int64_t quarter = (int64_t{1} << order) / 4;
        GuardedBuffer<float> table(quarter + 1 + 16);
        void* end = dsp::sse42::DspFftMakeSineTable_Sse42(order, table.data());
        EXPECT_EQ(end, ffttest::boundaryAfter(table.data() + quarter + 1)) << "order " << order;
        EXPECT_TRUE(table.guardsIntact());
        EXPECT_EQ(table[0], 0.0f);
        EXPECT_EQ(table[quarter], 1.0f);
        for (int64_t i = 0; i <= quarter; ++i)
        {
            const long double exact = ffttest::exactSin(i, int64_t{1} << order);
            ASSERT_LE(std::fabs(static_cast<long double>(table[i]) - exact),
                      2.0L * std::ldexp(1.0L, -24))
                << "order " << order << ", entry " << i;
        }
    }
}

// The angles above an eighth of a turn are the cosines of their complements, computed from the
// float angle (quarter - i) * step: entry 257 of order 11 is the cosine of 255 steps.
TEST(Level0FftTables, SineTableAboveTheEighthIsTheCosineOfTheComplement)
{
    GuardedBuffer<float> table(513 + 16);
    dsp::sse42::DspFftMakeSineTable_Sse42(11, table.data());
    const double step = 6.283185307179586 / 2048.0;
    for (int i : {257, 300, 511})
    {
        const float angle = static_cast<float>((512 - i) * step);
        EXPECT_NEAR(table[i], std::cos(static_cast<double>(angle)), 6e-8) << "entry " << i;
    }
}

TEST(Level0FftTables, BitReverseTableOfOrderSix)
{
    GuardedBuffer<int32_t> table(17);
    void* end = dsp::sse42::DspFftMakeBitReverseTable_Sse42(6, table.data());
    const int32_t expected[17] = {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30, 0};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(table[i], expected[i]) << "entry " << i;
    EXPECT_EQ(end, ffttest::boundaryAfter(table.data() + 17));
    EXPECT_TRUE(table.guardsIntact());
}

TEST(Level0FftTables, BitReverseTablesReverseOrderMinusTwoBits)
{
    for (int order = 2; order <= 18; ++order)
    {
        const int32_t count = 1 << (order - 2);
        GuardedBuffer<int32_t> table(count + 1);
        dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, table.data());
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t reversed = 0;
            for (int b = 0; b < order - 2; ++b) reversed |= ((i >> b) & 1) << (order - 3 - b);
            ASSERT_EQ(table[i], 2 * reversed) << "order " << order << ", entry " << i;
        }
        EXPECT_EQ(table[count], 0);
        EXPECT_TRUE(table.guardsIntact()) << "order " << order;
    }
    int32_t untouched = 7;
    EXPECT_EQ(dsp::sse42::DspFftMakeBitReverseTable_Sse42(1, &untouched), &untouched);
    EXPECT_EQ(untouched, 7);
}

TEST(Level0FftTables, TwiddlesOfOrderSixBeginWithTheRadixFourGroupToSpanSixteen)
{
    const MediumTables tables(6);
    // clang-format off
    const float expected[24] = {
        1, 0.9238795f, 0.70710677f, 0.38268343f, -0.0f, -0.38268343f, -0.70710677f, -0.9238795f,
        1, 0.70710677f, 0, -0.70710677f, -0.0f, -0.70710677f, -1, -0.70710677f,
        1, 0.38268343f, -0.70710677f, -0.9238795f, -0.0f, -0.9238795f, -0.70710677f, 0.38268343f};
    // clang-format on
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(bitsOf(tables.twiddles()[i]), bitsOf(expected[i])) << "float " << i;
}

// Every pass's groups, in the order of the plan: four cos(2 pi j k / span) then four
// -sin(2 pi j k / span) per j. Up to order 10 they are the nearest floats (the stored table is);
// above, the built sine table's error.
TEST(Level0FftTables, RadixTwiddlesFollowThePassPlan)
{
    for (int order = 4; order <= 17; ++order)
    {
        const MediumTables tables(order);
        const float* t = tables.twiddles();
        const long double tolerance = order <= 10 ? 0.0L : 2.0L * std::ldexp(1.0L, -24);
        int64_t checked = 0;
        for (const ffttest::PlanPass& pass : ffttest::passPlan(order))
            for (int64_t k0 = 0; k0 < pass.span / pass.radix; k0 += 4)
                for (int j = 1; j < pass.radix; ++j, t += 8)
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        const int64_t u = j * (k0 + lane);
                        const float c = t[lane], s = t[4 + lane];
                        if (tolerance == 0.0L)
                        {
                            ASSERT_EQ(c, ffttest::nearestCos(u, pass.span))
                                << "order " << order << " span " << pass.span << " u " << u;
                            ASSERT_EQ(s, -ffttest::nearestSin(u, pass.span))
                                << "order " << order << " span " << pass.span << " u " << u;
                        }
                        else
                        {
                            ASSERT_LE(std::fabs(c - ffttest::exactCos(u, pass.span)), tolerance);
                            ASSERT_LE(std::fabs(s + ffttest::exactSin(u, pass.span)), tolerance);
                        }
                        ++checked;
                    }
        // The plan's tables fill at most the 8 * 2^order bytes reserved.
        EXPECT_LE(8 * checked, int64_t{8} << order) << "order " << order;
        EXPECT_TRUE(tables.guardsIntact()) << "order " << order;
    }
}

TEST(Level0FftTables, RadixTwiddleBuilderReturnsTheEndOfTheReservedSpace)
{
    for (int order : {4, 6, 10, 17})
    {
        GuardedBuffer<float> table(2 << order);
        void* end = dsp::sse42::DspFftMakeRadixTwiddles_Sse42(order, dsp::DspFftSineTable1024, 10,
                                                              table.data());
        EXPECT_EQ(end, ffttest::boundaryAfter(table.data() + (2 << order))) << "order " << order;
        EXPECT_TRUE(table.guardsIntact());
    }
    float untouched = 7.0f;
    EXPECT_EQ(
        dsp::sse42::DspFftMakeRadixTwiddles_Sse42(3, dsp::DspFftSineTable1024, 10, &untouched),
        &untouched);
    EXPECT_EQ(untouched, 7.0f);
}

// ---- transforms ---------------------------------------------------------------------------------

using Medium = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
using Scaled = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*, float);
struct Direction
{
    Medium transform;
    int sigma;
    const char* name;
};

// One level's medium transforms: the columns of the tests below. The work runs in the destination
// when that is a separate array at workAlignment bytes; scaled twins where the level has them.
struct MediumKernel
{
    const char* name;
    int level;
    int firstOrder, lastOrder;
    std::size_t workAlignment;
    const ffttest::TableBuilders* builders;
    Direction directions[2]; // forward, inverse
    Scaled scaled[2];        // forward, inverse; null where the level has none
};
const MediumKernel kSse42 = {
    "Sse42",
    0,
    3,
    17,
    16,
    &ffttest::kLevel0Builders,
    {{dsp::sse42::DspFftForwardMedium_Sse42, -1, "forward"},
     {dsp::sse42::DspFftInverseMedium_Sse42, 1, "inverse"}},
    {dsp::sse42::DspFftForwardMediumScaled_Sse42, dsp::sse42::DspFftInverseMediumScaled_Sse42}};
const MediumKernel kAvx2 = {"Avx2",
                            1,
                            7,
                            18,
                            32,
                            &ffttest::kLevel1Builders,
                            {{dsp::avx2::DspFftForwardMedium_Avx2, -1, "forward"},
                             {dsp::avx2::DspFftInverseMedium_Avx2, 1, "inverse"}},
                            {nullptr, nullptr}};

// One run: the source and destination at chosen misalignments (bytes past a 64-byte boundary), or
// in place; the buffer guarded and filled with a pattern so that its use shows.
struct MediumRun
{
    std::vector<float> out;
    bool bufferTouched = false;
    bool sourceKept = true;
    bool guardsIntact = true;
};
MediumRun runMedium(const Direction& d, const MediumTables& tables, const std::vector<float>& in,
                    bool inPlace, std::size_t srcMisalign = 0, std::size_t dstMisalign = 0)
{
    const int64_t n = static_cast<int64_t>(in.size() / 2);
    GuardedBuffer<float> src(in.size(), srcMisalign), dst(in.size(), dstMisalign);
    GuardedBuffer<float> buffer(2 * n);
    std::memcpy(src.data(), in.data(), in.size() * sizeof(float));
    for (int64_t i = 0; i < 2 * n; ++i) buffer[i] = 1234.5f;
    float* out = inPlace ? src.data() : dst.data();
    d.transform(src.data(), out, n, tables.twiddles(), tables.bitReverse(), buffer.data());
    MediumRun run;
    run.out.assign(out, out + in.size());
    for (int64_t i = 0; i < 2 * n; ++i) run.bufferTouched |= buffer[i] != 1234.5f;
    if (!inPlace) run.sourceKept = std::memcmp(src.data(), in.data(), in.size() * 4) == 0;
    run.guardsIntact = src.guardsIntact() && dst.guardsIntact() && buffer.guardsIntact();
    return run;
}

// max |ours - reference| over every bin, relative to sqrt(n) (the size of a bin of a random
// signal whose values are at most 1).
double worstError(const std::vector<float>& ours, const std::vector<std::complex<double>>& ref)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        worst =
            std::max(worst, std::abs(std::complex<double>(ours[2 * k], ours[2 * k + 1]) - ref[k]));
    return worst / std::sqrt(static_cast<double>(ref.size()));
}

// The error bound, relative to sqrt(n): 2^-23 per doubling of the length (the errors measured stay
// below half of it).
double tolerance(int order)
{
    return 1.2e-7 * order;
}

// A level's kernel at one order.
struct MediumCase
{
    const MediumKernel* kernel;
    int order;
};
// Every kernel's orders, or only those of the kernels with scaled twins.
std::vector<MediumCase> mediumCases(bool withScaledTwins = false)
{
    std::vector<MediumCase> cases;
    for (const MediumKernel* kernel : {&kSse42, &kAvx2})
        if (!withScaledTwins || kernel->scaled[0] != nullptr)
            for (int order = kernel->firstOrder; order <= kernel->lastOrder; ++order)
                cases.push_back({kernel, order});
    return cases;
}

class MediumTransform : public ::testing::TestWithParam<MediumCase>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(kernel().level))
            GTEST_SKIP() << "this processor cannot run level " << kernel().name;
    }
    const MediumKernel& kernel() const { return *GetParam().kernel; }
    int order() const { return GetParam().order; }
    MediumTables tables() const { return MediumTables(order(), *kernel().builders); }
};

TEST_P(MediumTransform, MatchesTheDefinition)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    const std::vector<float> in = ffttest::randomFloats(2 * n, 100 + order);
    for (const Direction& d : kernel().directions)
    {
        // The naive DFT up to 2^12 points, FFTW (double) above.
        const std::vector<std::complex<double>> ref =
            order <= 12 ? vtest::naiveDft(in.data(), static_cast<int>(n), d.sigma)
                        : ffttest::fftwDouble(in, d.sigma);
        const MediumRun run = runMedium(d, tables, in, false);
        EXPECT_LE(worstError(run.out, ref), tolerance(order)) << d.name << ", order " << order;
        EXPECT_TRUE(run.sourceKept) << d.name;
        EXPECT_TRUE(run.guardsIntact) << d.name;
        // Out of place into an aligned destination the destination holds the work.
        EXPECT_FALSE(run.bufferTouched) << d.name << ", order " << order;
    }
}

TEST_P(MediumTransform, InPlaceAndMisalignedGiveTheSameBits)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    const std::vector<float> in = ffttest::randomFloats(2 * n, 200 + order);
    for (const Direction& d : kernel().directions)
    {
        const MediumRun reference = runMedium(d, tables, in, false);
        struct Placement
        {
            bool inPlace;
            std::size_t src, dst;
        };
        // The small and the large gather walks (misaligned and aligned sources), the aligned and
        // unaligned final stores, the buffer or the destination as the work area (a destination
        // 16 bytes off serves at 16-byte rows, not at 32-byte ones).
        for (const Placement p :
             {Placement{true, 0, 0}, Placement{true, 4, 0}, Placement{true, 8, 0},
              Placement{false, 8, 0}, Placement{false, 0, 8}, Placement{false, 4, 0},
              Placement{false, 4, 12}, Placement{false, 12, 4}, Placement{false, 0, 16}})
        {
            const MediumRun run = runMedium(d, tables, in, p.inPlace, p.src, p.dst);
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(bitsOf(run.out[i]), bitsOf(reference.out[i]))
                    << d.name << ", order " << order << ", in place " << p.inPlace << ", src +"
                    << p.src << ", dst +" << p.dst << ", float " << i;
            EXPECT_TRUE(run.guardsIntact) << d.name;
            EXPECT_TRUE(run.sourceKept) << d.name;
            // The buffer holds the work unless the destination can: never at 8 points.
            const bool dstIsWork = !p.inPlace && p.dst % kernel().workAlignment == 0;
            EXPECT_EQ(run.bufferTouched, order > 3 && !dstIsWork)
                << d.name << ", order " << order << ", in place " << p.inPlace << ", dst +"
                << p.dst;
        }
    }
}

TEST_P(MediumTransform, ImpulseAndConstantGiveExactSpectra)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    std::vector<float> impulse(2 * n, 0.0f), constant(2 * n, 0.0f);
    impulse[0] = 1.0f;
    for (int64_t i = 0; i < n; ++i) constant[2 * i] = 1.0f;
    for (const Direction& d : kernel().directions)
    {
        const MediumRun ones = runMedium(d, tables, impulse, true);
        const MediumRun peak = runMedium(d, tables, constant, false);
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(ones.out[2 * k], 1.0f) << d.name << ", bin " << k;
            ASSERT_EQ(ones.out[2 * k + 1], 0.0f) << d.name << ", bin " << k;
            ASSERT_EQ(peak.out[2 * k], k == 0 ? static_cast<float>(n) : 0.0f) << d.name << " " << k;
            ASSERT_EQ(peak.out[2 * k + 1], 0.0f) << d.name << ", bin " << k;
        }
    }
}

// An impulse at 1 gives the unit circle, exp(-+2 pi i k / n): every twiddle of the tables reaches
// the output through the passes, each bin within a few units of the last place.
TEST_P(MediumTransform, ImpulseAtOneGivesTheUnitCircle)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[2] = 1.0f;
    for (const Direction& d : kernel().directions)
    {
        const MediumRun run = runMedium(d, tables, impulse, false);
        double worst = 0.0;
        for (int64_t k = 0; k < n; ++k)
        {
            const std::complex<double> expected =
                std::polar(1.0, d.sigma * 2.0 * 3.14159265358979323846 * static_cast<double>(k) /
                                    static_cast<double>(n));
            worst =
                std::max(worst, std::abs(std::complex<double>(run.out[2 * k], run.out[2 * k + 1]) -
                                         expected));
        }
        EXPECT_LE(worst, 4.0e-7) << d.name << ", order " << order;
    }
}

TEST_P(MediumTransform, ForwardThenInverseReturnsNTimesTheInput)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    const std::vector<float> in = ffttest::randomFloats(2 * n, 300 + order);
    const MediumRun spectrum = runMedium(kernel().directions[0], tables, in, false);
    const MediumRun back = runMedium(kernel().directions[1], tables, spectrum.out, true);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(back.out[i] / static_cast<double>(n) - in[i]));
    EXPECT_LE(worst, tolerance(order) * 2) << "order " << order;
}

// The inverse computes the conjugate of the forward transform of the conjugated input (the signs
// of exact zeros aside).
TEST_P(MediumTransform, InverseIsTheMirroredForward)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    std::vector<float> in = ffttest::randomFloats(2 * n, 400 + order), mirrored = in;
    for (std::size_t i = 1; i < in.size(); i += 2) mirrored[i] = -in[i];
    const MediumRun forward = runMedium(kernel().directions[0], tables, mirrored, false);
    const MediumRun inverse = runMedium(kernel().directions[1], tables, in, false);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const float expected = i % 2 ? -forward.out[i] : forward.out[i];
        ASSERT_EQ(inverse.out[i], expected) << "order " << order << " float " << i;
    }
}

// The scaled twins give the unscaled result times the scale, bit for bit, in every placement; the
// scales are those of the records (1/n, 1/sqrt(n)) and one whose products are rarely exact.
class MediumScaledTwins : public MediumTransform
{
};

TEST_P(MediumScaledTwins, GiveTheUnscaledResultTimesTheScale)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables = this->tables();
    const std::vector<float> in = ffttest::randomFloats(2 * n, 500 + order);
    const float scales[] = {1.0f / static_cast<float>(n),
                            static_cast<float>(1.0 / std::sqrt(static_cast<double>(n))), 0.3f};
    for (int direction = 0; direction < 2; ++direction)
    {
        const Direction& d = kernel().directions[direction];
        const MediumRun unscaled = runMedium(d, tables, in, false);
        for (const float scale : scales)
            for (const bool inPlace : {false, true})
                for (const std::size_t misalign : {std::size_t{0}, std::size_t{8}})
                {
                    GuardedBuffer<float> src(in.size(), misalign), dst(in.size(), misalign);
                    GuardedBuffer<float> buffer(2 * n);
                    std::memcpy(src.data(), in.data(), in.size() * sizeof(float));
                    float* out = inPlace ? src.data() : dst.data();
                    kernel().scaled[direction](src.data(), out, n, tables.twiddles(),
                                               tables.bitReverse(), buffer.data(), scale);
                    for (std::size_t i = 0; i < in.size(); ++i)
                        ASSERT_EQ(bitsOf(out[i]), bitsOf(unscaled.out[i] * scale))
                            << d.name << ", order " << order << ", scale " << scale << ", in place "
                            << inPlace << ", +" << misalign << ", float " << i;
                    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && buffer.guardsIntact());
                }
    }
}

std::string caseName(const ::testing::TestParamInfo<MediumCase>& info)
{
    return std::string(info.param.kernel->name) + "Order" + std::to_string(info.param.order);
}
INSTANTIATE_TEST_SUITE_P(Orders, MediumTransform, ::testing::ValuesIn(mediumCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Orders, MediumScaledTwins, ::testing::ValuesIn(mediumCases(true)),
                         caseName);
} // namespace
