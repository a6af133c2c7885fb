// The sine and cosine kernels at chosen arguments: the values their arithmetic gives, bit for bit,
// at the levels where they are fixed; the records and entry points; the odd and even symmetry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "TrigTestSupport.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;
using vtest::Trig;
using vtest::TrigKernel;

constexpr int kAnySlot = -1;
constexpr int kSse42 = 1, kAvx2 = 2, kBoth = 3; // level masks

struct ValueCase
{
    Trig function;
    int slot;   // kAnySlot: every slot
    int levels; // mask of the levels the value holds at
    float x;
    float expected;
    bool about; // within one unit in the last place
};

constexpr Trig kSin = Trig::sine, kCos = Trig::cosine;
constexpr float kDenormalMax = 1.17549421e-38f, kDenormalMin = 1.4e-45f;
constexpr float kTwoPowMinus24 = 0x1p-24f, kTwoPowMinus12 = 0x1p-12f;
constexpr float kNearHalfPi = 1.57079637f, kNearPi = 3.14159274f;

const ValueCase kValueCases[] = {
    // Signed zeros, every kernel.
    {kSin, kAnySlot, kBoth, 0.0f, 0.0f, false},
    {kSin, kAnySlot, kBoth, -0.0f, -0.0f, false},
    {kCos, kAnySlot, kBoth, 0.0f, 1.0f, false},
    {kCos, kAnySlot, kBoth, -0.0f, 1.0f, false},
    {kCos, kAnySlot, kBoth, -kDenormalMin, 1.0f, false},
    {kCos, kAnySlot, kBoth, 0x1.fffffep-25f, 1.0f, false},
    // Slot 1: below 2^-12 the sine is x and the cosine 1; correctly rounded near pi/2 and pi.
    {kSin, 1, kBoth, kDenormalMin, kDenormalMin, false},
    {kSin, 1, kBoth, -kDenormalMax, -kDenormalMax, false},
    {kSin, 1, kBoth, kTwoPowMinus12, kTwoPowMinus12, false},
    {kCos, 1, kBoth, kTwoPowMinus12, 1.0f, false},
    {kSin, 1, kBoth, kNearHalfPi, 1.0f, false},
    {kCos, 1, kBoth, kNearHalfPi, -4.371139e-8f, true},
    {kSin, 1, kBoth, kNearPi, -8.742278e-8f, true},
    {kCos, 1, kBoth, kNearPi, -1.0f, false},
    // Slot 0.
    {kSin, 0, kBoth, kDenormalMin, kDenormalMin, false},
    {kSin, 0, kBoth, kDenormalMax, kDenormalMax, false},
    {kCos, 0, kSse42, kTwoPowMinus24, 0.99999994f, false},
    {kCos, 0, kAvx2, kTwoPowMinus24, 1.0f, false},
    {kSin, 0, kBoth, 0.5f, 0.47942555f, false},
    {kCos, 0, kBoth, 0.5f, 0.87758255f, false},
    {kSin, 0, kBoth, 1.0f, 0.841470957f, false},
    {kCos, 0, kBoth, 1.0f, 0.540302277f, false},
    {kSin, 0, kBoth, kNearHalfPi, 0.99999994f, false},
    {kCos, 0, kBoth, kNearHalfPi, -4.37113883e-08f, false},
    {kSin, 0, kBoth, kNearPi, -8.74227766e-08f, false},
    {kCos, 0, kSse42, kNearPi, -1.0f, false},
    {kCos, 0, kAvx2, kNearPi, -0.99999994f, false},
    {kSin, 0, kBoth, 100.0f, -0.506365657f, false},
    {kCos, 0, kBoth, 100.0f, 0.862318873f, false},
    {kSin, 0, kBoth, 10000.0f, -0.305614382f, false},
    {kCos, 0, kBoth, 10000.0f, -0.952155352f, false},
    {kSin, 0, kBoth, 524288.0f, 0.167618021f, false},
    {kCos, 0, kBoth, 524288.0f, 0.985852003f, false},
    {kSin, 0, kBoth, 1e30f, -0.791163445f, false},
    {kCos, 0, kBoth, 1e30f, -0.61160481f, false},
    // Slot 2: twelve bits, small arguments scaled by g1.
    {kSin, 2, kBoth, kTwoPowMinus24, 5.95978094e-8f, false},
    {kSin, 2, kBoth, kDenormalMax, 1.17535941e-38f, false},
    {kSin, 2, kBoth, kDenormalMin, kDenormalMin, false},
    {kCos, 2, kBoth, kTwoPowMinus24, 0.9999973f, true},
    {kSin, 2, kBoth, kNearHalfPi, 0.999998212f, false},
    {kCos, 2, kSse42, kNearPi, -0.999997258f, false},
    {kCos, 2, kAvx2, kNearPi, -0.999997318f, false},
    {kSin, 2, kBoth, 0.5f, 0.479439318f, false},
    {kCos, 2, kBoth, 0.5f, 0.877624989f, false},
    {kSin, 2, kBoth, 1.0f, 0.841540933f, false},
    {kSin, 2, kBoth, 10000.0f, -0.305598974f, false},
    {kSin, 2, kBoth, 10000.0009765625f, -0.306544095f, false},
    // The large-argument path.
    {kSin, kAnySlot, kSse42, 10000.0009765625f, -0.306544095f, false},
    {kCos, kAnySlot, kSse42, 10000.0009765625f, -0.951856434f, false},
    {kSin, kAnySlot, kBoth, 3.40282347e+38f, -0.521876514f, false},
    {kCos, kAnySlot, kBoth, 3.40282347e+38f, 0.853021026f, false},
    {kSin, kAnySlot, kBoth, 1e22f, -0.734081566f, false},
};

TEST(TrigValues, ChosenArgumentsGiveTheirValues)
{
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (!vtest::codeLevelRunnable(k.level)) continue;
        for (const ValueCase& c : kValueCases)
        {
            if (c.function != k.function || (c.slot != kAnySlot && c.slot != k.slot) ||
                !(c.levels & (1 << k.level)))
                continue;
            const float y = vtest::trigOf(k, c.x);
            const int32_t distance = static_cast<int32_t>(bitsOf(y) - bitsOf(c.expected));
            if (c.about)
            {
                EXPECT_LE(std::abs(distance), 1)
                    << vtest::trigName(k) << " x=" << c.x << " y=" << y;
            }
            else
            {
                EXPECT_EQ(bitsOf(y), bitsOf(c.expected))
                    << vtest::trigName(k) << " x=" << c.x << " y=" << y;
            }
        }
    }
}

// |x| = T takes the fast path, the next float the large-argument path, whose result the kernels
// of one level share: the kernels that switch at 2^19 still give their fast result there.
TEST(TrigValues, ThresholdSwitchesPathsAfterItsOwnValue)
{
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (!vtest::codeLevelRunnable(k.level)) continue;
        const float above = std::nextafter(k.threshold, 2.0f * k.threshold);
        const TrigKernel slot2 = {k.function, k.level, 2, 10000.0f, 16}; // large from 10000 up
        EXPECT_EQ(bitsOf(vtest::trigOf(k, above)), bitsOf(vtest::trigOf(slot2, above)))
            << vtest::trigName(k);
        EXPECT_EQ(bitsOf(vtest::trigOf(k, -above)), bitsOf(vtest::trigOf(slot2, -above)))
            << vtest::trigName(k);
        // At the threshold itself the fast path: within its accuracy, not the large path's bits
        // (checked through the exact value rather than bits, which may coincide).
        const double exact = vtest::referenceTrig(k.function, k.threshold);
        EXPECT_NEAR(vtest::trigOf(k, k.threshold), exact, 2e-4) << vtest::trigName(k);
    }
}

TEST(TrigValues, RecordsHoldTheirSlotsAndCosts)
{
    using namespace dsp;
    const DspVecMathRecord& sinSse = sse42::DspVecSinRecord_Sse42;
    const DspVecMathRecord& cosSse = sse42::DspVecCosRecord_Sse42;
    const DspVecMathRecord& sinAvx = avx2::DspVecSinRecord_Avx2;
    const DspVecMathRecord& cosAvx = avx2::DspVecCosRecord_Avx2;
    EXPECT_EQ(sinSse.slot[0], &sse42::DspVecSinSlot0_Sse42);
    EXPECT_EQ(sinSse.slot[1], &sse42::DspVecSinSlot1_Sse42);
    EXPECT_EQ(sinSse.slot[2], &sse42::DspVecSinSlot2_Sse42);
    EXPECT_EQ(cosSse.slot[0], &sse42::DspVecCosSlot0_Sse42);
    EXPECT_EQ(cosSse.slot[1], &sse42::DspVecCosSlot1_Sse42);
    EXPECT_EQ(cosSse.slot[2], &sse42::DspVecCosSlot2_Sse42);
    EXPECT_EQ(sinAvx.slot[0], &avx2::DspVecSinSlot0_Avx2);
    EXPECT_EQ(sinAvx.slot[1], &avx2::DspVecSinSlot1_Avx2);
    EXPECT_EQ(sinAvx.slot[2], &avx2::DspVecSinSlot2_Avx2);
    EXPECT_EQ(cosAvx.slot[0], &avx2::DspVecCosSlot0_Avx2);
    EXPECT_EQ(cosAvx.slot[1], &avx2::DspVecCosSlot1_Avx2);
    EXPECT_EQ(cosAvx.slot[2], &avx2::DspVecCosSlot2_Avx2);
    const float costs[4][3] = {{4.6f, 7.98f, 3.86f},
                               {5.35f, 8.41f, 4.35f},
                               {1.492f, 3.004f, 1.237f},
                               {1.822f, 3.019f, 1.477f}};
    const DspVecMathRecord* records[4] = {&sinSse, &cosSse, &sinAvx, &cosAvx};
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(records[r]->cost[s], costs[r][s]) << r << " " << s;
}

// The entry points are slot 1: same bits, same status, same checks.
TEST(TrigValues, EntryPointsRunSlotOne)
{
    using Fn = dsp::DspVecMathKernel;
    const Fn entries[2][2] = {{&dsp::sse42::DspVecSin_Sse42, &dsp::sse42::DspVecCos_Sse42},
                              {&dsp::avx2::DspVecSin_Avx2, &dsp::avx2::DspVecCos_Avx2}};
    std::vector<float> x(37);
    for (size_t i = 0; i < x.size(); ++i) x[i] = -40.0f + 2.3f * static_cast<float>(i);
    x[7] = std::numeric_limits<float>::infinity();
    x[20] = 3e6f;
    for (int level : {0, 1})
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        for (Trig f : {kSin, kCos})
        {
            std::vector<float> viaEntry(x.size()), viaSlot(x.size());
            const Fn entry = entries[level][f == kCos];
            const Fn slot1 = vtest::trigRecord(f, level).slot[1];
            EXPECT_EQ(entry(x.data(), viaEntry.data(), 37), slot1(x.data(), viaSlot.data(), 37));
            EXPECT_EQ(std::memcmp(viaEntry.data(), viaSlot.data(), 4 * x.size()), 0);
            EXPECT_EQ(entry(nullptr, nullptr, 0), DspErrSize);
            EXPECT_EQ(entry(x.data(), nullptr, 3), DspErrNullPointer);
        }
    }
}

// sin(-x) = -sin(x) and cos(-x) = cos(x) bit for bit, below and above every threshold.
TEST(TrigValues, SineIsOddAndCosineEvenBitForBit)
{
    std::mt19937 random(18);
    std::vector<float> x(4096), negated(4096), y(4096), yNegated(4096);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Magnitudes across every finite exponent, and a dense share below the thresholds.
        const uint32_t bits = random() & 0x7FFFFFFF;
        x[i] = i % 2 ? floatOf(bits % 0x7F800000) : std::ldexp(float(random() % 1000000), -6);
        negated[i] = -x[i];
    }
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (!vtest::codeLevelRunnable(k.level)) continue;
        ASSERT_EQ(vtest::kernelOf(k)(x.data(), y.data(), 4096), DspOk);
        ASSERT_EQ(vtest::kernelOf(k)(negated.data(), yNegated.data(), 4096), DspOk);
        const uint32_t flip = k.function == kSin ? 0x80000000u : 0u;
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(bitsOf(yNegated[i]), bitsOf(y[i]) ^ flip)
                << vtest::trigName(k) << " x=" << x[i];
    }
}
} // namespace
