// The sine and cosine kernels at chosen arguments: the values their arithmetic gives, bit for bit,
// at the levels where they are fixed; the records and entry points; the odd and even symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// Masks of levels: the SSE4.2 level rounds twice where the others fuse and share every step.
constexpr int kSse42 = 1, kFused = 0b1110, kAll = 0b1111;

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
    {kSin, kAnySlot, kAll, 0.0f, 0.0f, false},
    {kSin, kAnySlot, kAll, -0.0f, -0.0f, false},
    {kCos, kAnySlot, kAll, 0.0f, 1.0f, false},
    {kCos, kAnySlot, kAll, -0.0f, 1.0f, false},
    {kCos, kAnySlot, kAll, -kDenormalMin, 1.0f, false},
    {kCos, kAnySlot, kAll, 0x1.fffffep-25f, 1.0f, false},
    // Slot 1: below 2^-12 the sine is x and the cosine 1; correctly rounded near pi/2 and pi.
    {kSin, 1, kAll, kDenormalMin, kDenormalMin, false},
    {kSin, 1, kAll, -kDenormalMax, -kDenormalMax, false},
    {kSin, 1, kAll, kTwoPowMinus12, kTwoPowMinus12, false},
    {kCos, 1, kAll, kTwoPowMinus12, 1.0f, false},
    {kSin, 1, kAll, kNearHalfPi, 1.0f, false},
    {kCos, 1, kAll, kNearHalfPi, -4.371139e-8f, true},
    {kSin, 1, kAll, kNearPi, -8.742278e-8f, true},
    {kCos, 1, kAll, kNearPi, -1.0f, false},
    // Slot 0.
    {kSin, 0, kAll, kDenormalMin, kDenormalMin, false},
    {kSin, 0, kAll, kDenormalMax, kDenormalMax, false},
    {kCos, 0, kSse42, kTwoPowMinus24, 0.99999994f, false},
    {kCos, 0, kFused, kTwoPowMinus24, 1.0f, false},
    {kSin, 0, kAll, 0.5f, 0.47942555f, false},
    {kCos, 0, kAll, 0.5f, 0.87758255f, false},
    {kSin, 0, kAll, 1.0f, 0.841470957f, false},
    {kCos, 0, kAll, 1.0f, 0.540302277f, false},
    {kSin, 0, kAll, kNearHalfPi, 0.99999994f, false},
    {kCos, 0, kAll, kNearHalfPi, -4.37113883e-08f, false},
    {kSin, 0, kAll, kNearPi, -8.74227766e-08f, false},
    {kCos, 0, kSse42, kNearPi, -1.0f, false},
    {kCos, 0, kFused, kNearPi, -0.99999994f, false},
    {kSin, 0, kAll, 100.0f, -0.506365657f, false},
    {kCos, 0, kAll, 100.0f, 0.862318873f, false},
    {kSin, 0, kAll, 10000.0f, -0.305614382f, false},
    {kCos, 0, kAll, 10000.0f, -0.952155352f, false},
    {kSin, 0, kAll, 524288.0f, 0.167618021f, false},
    {kCos, 0, kAll, 524288.0f, 0.985852003f, false},
    {kSin, 0, kAll, 1e30f, -0.791163445f, false},
    {kCos, 0, kAll, 1e30f, -0.61160481f, false},
    // Slot 2: twelve bits, small arguments scaled by g1.
    {kSin, 2, kAll, kTwoPowMinus24, 5.95978094e-8f, false},
    {kSin, 2, kAll, kDenormalMax, 1.17535941e-38f, false},
    {kSin, 2, kAll, kDenormalMin, kDenormalMin, false},
    {kCos, 2, kAll, kTwoPowMinus24, 0.9999973f, true},
    {kSin, 2, kAll, kNearHalfPi, 0.999998212f, false},
    {kCos, 2, kSse42, kNearPi, -0.999997258f, false},
    {kCos, 2, kFused, kNearPi, -0.999997318f, false},
    {kSin, 2, kAll, 0.5f, 0.479439318f, false},
    {kCos, 2, kAll, 0.5f, 0.877624989f, false},
    {kSin, 2, kAll, 1.0f, 0.841540933f, false},
    {kSin, 2, kAll, 10000.0f, -0.305598974f, false},
    {kSin, 2, kAll, 10000.0009765625f, -0.306544095f, false},
    // The large-argument path.
    {kSin, kAnySlot, kSse42, 10000.0009765625f, -0.306544095f, false},
    {kCos, kAnySlot, kSse42, 10000.0009765625f, -0.951856434f, false},
    {kSin, kAnySlot, kAll, 3.40282347e+38f, -0.521876514f, false},
    {kCos, kAnySlot, kAll, 3.40282347e+38f, 0.853021026f, false},
    {kSin, kAnySlot, kAll, 1e22f, -0.734081566f, false},
};

TEST(TrigValues, ChosenArgumentsGiveTheirValues)
{
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (!vtest::runsLevel(k.level)) continue;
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

// Values written as decimals: the kernel's result printed with as many significant digits gives
// the same text ("0x" and eight hex digits: the exact bit pattern).
struct ShownCase
{
    Trig function;
    int slot; // kAnySlot: every slot
    float x;
    const char* shown;
};

const ShownCase kShownCases[] = {
    // Slot 1: double-precision reduction and polynomial.
    {kSin, 1, 0.5f, "0.47942555"},
    {kCos, 1, 0.5f, "0.87758255"},
    {kSin, 1, 1.0f, "0.84147096"},
    {kCos, 1, 1.0f, "0.54030234"},
    {kCos, 1, 2.0f, "-0.41614684"},
    {kCos, 1, 3.0f, "-0.9899925"},
    {kSin, 1, kNearPi, "0xB3BBBD2E"},
    {kCos, 1, kNearPi, "-1.0"},
    {kSin, 1, kNearHalfPi, "1.0"},
    {kCos, 1, kNearHalfPi, "-4.371138828673793e-08"},
    {kSin, 1, 10000.0f, "-0.30561438"},
    {kCos, 1, 10000.0f, "-0.95215535"},
    {kCos, 1, 0x1p-24f, "1.0"},
    {kCos, 1, 2.9802322387695312e-07f, "1.0"},
    {kCos, 1, 1e-5f, "1.0"},
    // Slot 0: single precision throughout.
    {kSin, 0, 1.0f, "0.84147096"},
    {kCos, 0, 1.0f, "0.54030228"},
    {kCos, 0, 2.0f, "-0.41614681"},
    {kCos, 0, 3.0f, "-0.98999244"},
    {kSin, 0, kNearHalfPi, "0x3F7FFFFF"},
    {kCos, 0, kNearPi, "-0.99999994"},
    {kSin, 0, kNearPi, "0xB3BBBD2E"},
    {kCos, 0, 2.9802322387695312e-07f, "0x3F7FFFFF"},
    {kCos, 0, 1e-5f, "0x3F7FFFFF"},
    // Slots 0 and 1 at their threshold, still the fast path.
    {kSin, 0, 524288.0f, "0.16761802"},
    {kCos, 0, 524288.0f, "0.985852"},
    {kSin, 1, 524288.0f, "0.16761802"},
    {kCos, 1, 524288.0f, "0.985852"},
    // Slot 2: about twelve bits.
    {kSin, 2, kNearPi, "-8.741275081547428e-08"},
    {kSin, 2, 0x1p-24f, "5.959780935427261e-08"},
    {kSin, 2, kNearHalfPi, "0x3F7FFFE2"},
    {kCos, 2, kNearPi, "-0.9999973177909851"},
    {kSin, 2, 1.0f, "0.8415409326553345"},
    {kSin, 2, 2.0f, "0.9093011021614075"},
    {kCos, 2, 1.0f, "0.5403335094451904"},
    {kCos, 2, 2.0f, "-0.41614603996276855"},
    {kSin, 2, 10000.0f, "-0.3055989742279053"},
    {kCos, 2, 10000.0f, "-0.9520773887634277"},
    {kSin, 2, 10000.0009765625f, "-0.30654409527778625"},
    {kCos, 2, 10000.0009765625f, "-0.9518564343452454"},
    // The large-argument path, the same in every slot.
    {kSin, kAnySlot, 524288.0625f, "0.2288664"},
    {kCos, kAnySlot, 524288.0625f, "0.9734579"},
    {kSin, kAnySlot, 1000000.0f, "-0.3499935"},
    {kCos, kAnySlot, 1000000.0f, "0.93675214"},
    {kSin, kAnySlot, 3.4028234663852886e+38f, "-0.5218765"},
    {kCos, kAnySlot, 3.4028234663852886e+38f, "0.853021"},
};

// The values the kernels of the fused levels give at chosen arguments, each in its slot.
TEST(TrigValues, FusedLevelsShowTheirValues)
{
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (k.level == 0) continue;
        if (!vtest::runsLevel(k.level)) continue;
        for (const ShownCase& c : kShownCases)
        {
            if (c.function != k.function || (c.slot != kAnySlot && c.slot != k.slot)) continue;
            const float y = vtest::trigOf(k, c.x);
            EXPECT_TRUE(vtest::showsAs(y, c.shown))
                << vtest::trigName(k) << " x=" << c.x << " gives " << std::hexfloat << y << ", not "
                << c.shown;
        }
    }
}

// Up to the float each names, the tiny arguments keep their limit: the sine x itself (slot 2:
// x c1, below 2^-12), the cosine exactly 1. The named float leaves it.
struct TinyLimit
{
    Trig function;
    int slot;
    float first;              // the first positive float whose result is not the limit
    const char* shownAtFirst; // nullptr: only "not the limit"
};

const TinyLimit kTinyLimits[] = {
    {kSin, 1, 0.00044363303f, "0.000443633"},
    {kCos, 1, 0.00026738198f, "0x3F7FFFFF"},
    {kSin, 0, 0.00044363303f, nullptr},
    {kCos, 0, 2.9802322387695312e-07f, "0x3F7FFFFF"},
    {kSin, 2, 0x1p-12f, nullptr},
    {kCos, 2, 0x1p-24f, "0x3F7FFFD3"},
};

constexpr float kSlot2Linear = 0x1.fff0f8p-1f; // c1 of slot 2's polynomial

TEST(TrigValues, TinyArgumentsKeepTheirLimitsUpToTheNamedFloat)
{
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (k.level == 0 || !vtest::runsLevel(k.level)) continue;
        const auto limitOf = [&](float x)
        {
            if (k.function == kCos) return 1.0f;
            return k.slot == 2 ? x * kSlot2Linear : x;
        };
        for (const TinyLimit& c : kTinyLimits)
        {
            if (c.function != k.function || c.slot != k.slot) continue;
            const float below = std::nextafter(c.first, 0.0f);
            for (float x :
                 {below, -below, std::nextafter(below, 0.0f), 1e-30f, -kDenormalMax, kDenormalMin})
            {
                EXPECT_EQ(bitsOf(vtest::trigOf(k, x)), bitsOf(limitOf(x)))
                    << vtest::trigName(k) << " x=" << x;
            }
            const float y = vtest::trigOf(k, c.first);
            if (c.shownAtFirst)
            {
                EXPECT_TRUE(vtest::showsAs(y, c.shownAtFirst))
                    << vtest::trigName(k) << " gives " << y;
            }
            if (k.slot != 2 || k.function == kCos)
            {
                EXPECT_NE(bitsOf(y), bitsOf(limitOf(c.first))) << vtest::trigName(k);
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
        if (!vtest::runsLevel(k.level)) continue;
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

// Each level's sine and cosine kernels, slot by slot, and its entry points.
struct LevelNames
{
    dsp::DspVecMathKernel kernels[2][3];
    dsp::DspVecMathKernel entries[2];
};

// clang-format off
#define VTEST_TRIG_LEVEL_NAMES(ns, suffix)                                                         \
    LevelNames{{{&dsp::ns::DspVecSinSlot0##suffix, &dsp::ns::DspVecSinSlot1##suffix,               \
                 &dsp::ns::DspVecSinSlot2##suffix},                                                \
                {&dsp::ns::DspVecCosSlot0##suffix, &dsp::ns::DspVecCosSlot1##suffix,               \
                 &dsp::ns::DspVecCosSlot2##suffix}},                                               \
               {&dsp::ns::DspVecSin##suffix, &dsp::ns::DspVecCos##suffix}}
// clang-format on
const LevelNames kLevelNames[vtest::kCodeLevels] = {
    VTEST_TRIG_LEVEL_NAMES(sse42, _Sse42), VTEST_TRIG_LEVEL_NAMES(avx2, _Avx2),
    VTEST_TRIG_LEVEL_NAMES(avx512, _Avx512), VTEST_TRIG_LEVEL_NAMES(apx, _Apx)};
#undef VTEST_TRIG_LEVEL_NAMES

TEST(TrigValues, RecordsHoldTheirSlotsAndCosts)
{
    // Per level, sine then cosine, slots 0 to 2.
    const float costs[vtest::kCodeLevels][2][3] = {
        {{4.6f, 7.98f, 3.86f}, {5.35f, 8.41f, 4.35f}},
        {{1.492f, 3.004f, 1.237f}, {1.822f, 3.019f, 1.477f}},
        {{0.746f, 1.481f, 0.674f}, {0.815f, 1.563f, 0.737f}},
        {{0.770f, 1.570f, 0.689f}, {0.858f, 1.699f, 0.766f}}};
    for (int level = 0; level < vtest::kCodeLevels; ++level)
        for (Trig f : {kSin, kCos})
        {
            const dsp::DspVecMathRecord& record = vtest::trigRecord(f, level);
            for (int slot = 0; slot < 3; ++slot)
            {
                EXPECT_EQ(record.slot[slot], kLevelNames[level].kernels[f == kCos][slot])
                    << vtest::codeLevelName(level) << " slot " << slot;
                EXPECT_EQ(record.cost[slot], costs[level][f == kCos][slot])
                    << vtest::codeLevelName(level) << " slot " << slot;
            }
        }
    // The wider levels' figures, by their bits.
    const uint32_t slotOneBits[4] = {0x3FBD9168, 0x3FC81062, 0x3FC8F5C3, 0x3FD978D5};
    const uint32_t slotZeroBits[4] = {0x3F3EF9DB, 0x3F50A3D7, 0x3F451EB8, 0x3F5BA5E3};
    const uint32_t slotTwoBits[4] = {0x3F2C8B44, 0x3F3CAC08, 0x3F30624E, 0x3F441893};
    for (int r = 0; r < 4; ++r)
    {
        const dsp::DspVecMathRecord& record = vtest::trigRecord(r % 2 ? kCos : kSin, 2 + r / 2);
        EXPECT_EQ(bitsOf(record.cost[0]), slotZeroBits[r]) << r;
        EXPECT_EQ(bitsOf(record.cost[1]), slotOneBits[r]) << r;
        EXPECT_EQ(bitsOf(record.cost[2]), slotTwoBits[r]) << r;
    }
}

// The entry points are slot 1: same bits, same status, same checks.
TEST(TrigValues, EntryPointsRunSlotOne)
{
    using Fn = dsp::DspVecMathKernel;
    std::vector<float> x(37);
    for (size_t i = 0; i < x.size(); ++i) x[i] = -40.0f + 2.3f * static_cast<float>(i);
    x[7] = std::numeric_limits<float>::infinity();
    x[20] = 3e6f;
    for (int level = 0; level < vtest::kCodeLevels; ++level)
    {
        if (!vtest::runsLevel(level)) continue;
        for (Trig f : {kSin, kCos})
        {
            std::vector<float> viaEntry(x.size()), viaSlot(x.size());
            const Fn entry = kLevelNames[level].entries[f == kCos];
            const Fn slot1 = vtest::trigRecord(f, level).slot[1];
            EXPECT_EQ(entry(x.data(), viaEntry.data(), 37), slot1(x.data(), viaSlot.data(), 37));
            EXPECT_EQ(std::memcmp(viaEntry.data(), viaSlot.data(), 4 * x.size()), 0);
            EXPECT_EQ(entry(nullptr, nullptr, 0), DspErrSize);
            EXPECT_EQ(entry(x.data(), nullptr, 3), DspErrNullPointer);
        }
    }
}

// The special-value helpers under every level's names: the default NaN and 19 for an infinity,
// the quiet NaN and 0 for a NaN, 0 and nothing written for a finite element. The cosine's takes
// its element by address.
TEST(TrigValues, SpecialValueHelpersOfEveryLevel)
{
    using SineHelper = DspStatus (*)(float, float*) noexcept;
    using CosineHelper = DspStatus (*)(const float*, float*) noexcept;
    const SineHelper sines[vtest::kCodeLevels] = {
        &dsp::sse42::DspVecTrigSpecialCase_Sse42, &dsp::avx2::DspVecTrigSpecialCase_Avx2,
        &dsp::avx512::DspVecSinSpecialCase_Avx512, &dsp::apx::DspVecSinSpecialCase_Apx};
    const CosineHelper cosines[vtest::kCodeLevels] = {
        &dsp::sse42::DspVecCosSpecialCase_Sse42, &dsp::avx2::DspVecCosSpecialCase_Avx2,
        &dsp::avx512::DspVecCosSpecialCase_Avx512, &dsp::apx::DspVecCosSpecialCase_Apx};
    struct Case
    {
        uint32_t x, result;
        DspStatus status;
    };
    const Case cases[] = {{0x7F800000, 0xFFC00000, DspWarnSinCosInfinity},
                          {0xFF800000, 0xFFC00000, DspWarnSinCosInfinity},
                          {0x7F900001, 0x7FD00001, DspOk},
                          {0xFFC00005, 0xFFC00005, DspOk},
                          {0x7F7FFFFF, 0x12345678, DspOk},
                          {0x00000000, 0x12345678, DspOk}};
    for (int level = 0; level < vtest::kCodeLevels; ++level)
    {
        if (!vtest::runsLevel(level)) continue;
        for (const Case& c : cases)
        {
            const float x = floatOf(c.x);
            float sine = floatOf(0x12345678), cosine = floatOf(0x12345678);
            EXPECT_EQ(sines[level](x, &sine), c.status) << level << " " << std::hex << c.x;
            EXPECT_EQ(cosines[level](&x, &cosine), c.status) << level << " " << std::hex << c.x;
            EXPECT_EQ(bitsOf(sine), c.result) << level << " " << std::hex << c.x;
            EXPECT_EQ(bitsOf(cosine), c.result) << level << " " << std::hex << c.x;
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
        if (!vtest::runsLevel(k.level)) continue;
        ASSERT_EQ(vtest::kernelOf(k)(x.data(), y.data(), 4096), DspOk);
        ASSERT_EQ(vtest::kernelOf(k)(negated.data(), yNegated.data(), 4096), DspOk);
        const uint32_t flip = k.function == kSin ? 0x80000000u : 0u;
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(bitsOf(yNegated[i]), bitsOf(y[i]) ^ flip)
                << vtest::trigName(k) << " x=" << x[i];
    }
}
} // namespace
