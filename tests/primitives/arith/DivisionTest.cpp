// Division: levels 0 and 1 against a scalar model of their reciprocal formulas, fed with this
// machine's own scalar reciprocal estimate; levels 2 and 3 against correctly rounded division;
// accuracy against double-precision division; the zero-divisor quotients and status; and the
// finite divisors whose estimate is zero or infinite, which take the correctly rounded quotient.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ArithTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"

namespace
{
using namespace arithtest;

constexpr uint32_t kQuietNan = 0x7FC00000u;    // zero-divisor NaN of the four-lane kernels
constexpr uint32_t kDivisionNan = 0x7FBFFFFFu; // zero-divisor NaN of DspDiv at levels 1 to 3

using vtest::ScopedDenormalsAreZero;

// ---- the scalar model -------------------------------------------------------------------------

// A modelled quotient; tableNan marks a NaN whose bits the zero-divisor table fixes.
struct Quotient
{
    float q;
    bool tableNan = false;
};

float reciprocalEstimate(float d)
{
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
}

// A finite, nonzero divisor whose estimate is zero or infinite is divided exactly.
float mended(float q, float d, float y, float r0)
{
    const bool oddEstimate = r0 == 0.0f || std::isinf(r0);
    return oddEstimate && std::isfinite(d) && d != 0.0f ? y / d : q;
}

float estimatedDivisor(float d, float r0)
{
    return r0 != 0.0f ? d : 0.0f;
}

// Formula G: r1 = r0 + e (r0 + e r0) with e = 1 - d r0, q = r1 y, each step rounded.
float formulaG(float d, float y)
{
    const float r0 = reciprocalEstimate(d);
    const float t = estimatedDivisor(d, r0) * r0;
    const float e = 1.0f - t;
    float a = e * r0;
    a = a + r0;
    a = a * e;
    const float r1 = r0 + a;
    return mended(r1 * y, d, y, r0);
}

// Formula S: q0 = r0 y, q = q0 + e (q0 + e q0), each step rounded.
float formulaS(float d, float y)
{
    const float r0 = reciprocalEstimate(d);
    const float t = estimatedDivisor(d, r0) * r0;
    const float q0 = r0 * y;
    const float e = 1.0f - t;
    float a = e * q0;
    a = a + q0;
    a = a * e;
    return mended(q0 + a, d, y, r0);
}

// Formula F of level 1, fused: F1 in the 16-element loop turns, F2 elsewhere.
float formulaF(float d, float y, bool loopTurn)
{
    const float r0 = reciprocalEstimate(d);
    const float e = std::fmaf(-r0, estimatedDivisor(d, r0), 1.0f);
    float q;
    if (loopTurn)
    {
        const float a = std::fmaf(e, r0, r0);
        const float r1 = std::fmaf(e, a, r0);
        q = r1 * y;
    }
    else
    {
        const float q0 = r0 * y;
        const float q1 = std::fmaf(e, q0, q0);
        q = std::fmaf(e, q1, q0);
    }
    return mended(q, d, y, r0);
}

// Zero divisor at levels 0 and 1 (and the scalar division everywhere): the dividend's sign.
Quotient signOfDividend(float y, uint32_t nanBits)
{
    if (y > 0.0f) return {kInf};
    if (y < 0.0f) return {-kInf};
    return {floatOf(nanBits), true};
}

// Rule X: exact quotients for a group or block that holds a zero divisor.
Quotient ruleX(float d, float y)
{
    if (std::isnan(d)) return {floatOf(kQuietNan), true};
    if (d == 0.0f) return signOfDividend(y, kQuietNan);
    return {y / d};
}

enum class Kind
{
    G,
    S,
    X
};

// Which formula each element of a four-lane kernel gets, by the kernel's walk: groups of 4, 2
// and 1 through the group routine, blocks of eight in the middle of aligned arrays.
std::vector<Kind> fourLaneWalk(const std::vector<float>& d, bool anyUnaligned, uintptr_t dst,
                               bool scalarDivision)
{
    const int n = static_cast<int>(d.size());
    std::vector<Kind> kinds(n);
    auto hasZero = [&](int from, int count)
    {
        for (int k = from; k < from + count; ++k)
            if (d[k] == 0.0f) return true;
        return false;
    };
    int i = 0;
    auto assign = [&](int count, Kind kind)
    {
        for (int k = 0; k < count; ++k) kinds[i + k] = kind;
        i += count;
    };
    auto group = [&](int count) { assign(count, hasZero(i, count) ? Kind::X : Kind::G); };
    auto finish = [&]
    {
        if (n - i >= 4) group(4);
        if (n - i >= 2) group(2);
        if (n - i >= 1) group(1);
    };
    if (anyUnaligned)
    {
        while (n - i >= 4) group(4);
        finish();
        return kinds;
    }
    if (dst % 8 != 0) group(1);
    if (i < n && (dst + 4 * i) % 16 != 0) group(n - i >= 2 ? 2 : 1);
    while (n - i >= 8)
    {
        if (!hasZero(i, 8))
            assign(8, scalarDivision ? Kind::S : Kind::G);
        else if (scalarDivision)
        {
            group(4);
            group(4);
        }
        else
            assign(8, Kind::X);
    }
    finish();
    return kinds;
}

bool aligned4(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 4 == 0;
}

// The model of DspDiv at a level for the given arrays (dst is the address written).
std::vector<Quotient> modelDiv(int level, const std::vector<float>& d, const std::vector<float>& y,
                               const float* dp, const float* yp, const float* dst)
{
    const int n = static_cast<int>(d.size());
    std::vector<Quotient> q(n);
    const auto dstAddress = reinterpret_cast<uintptr_t>(dst);
    if (level == 0)
    {
        const auto kinds =
            fourLaneWalk(d, !aligned4(dp) || !aligned4(yp) || !aligned4(dst), dstAddress, false);
        for (int i = 0; i < n; ++i)
            q[i] = kinds[i] == Kind::X ? ruleX(d[i], y[i]) : Quotient{formulaG(d[i], y[i])};
        return q;
    }
    if (level == 1)
    {
        int head = dstAddress % 4 == 0 ? static_cast<int>((32 - dstAddress % 32) % 32 / 4) : 0;
        head = head < n ? head : n;
        const int loopEnd = head + (n - head) / 16 * 16;
        for (int i = 0; i < n; ++i)
            q[i] = d[i] == 0.0f ? signOfDividend(y[i], kDivisionNan)
                                : Quotient{formulaF(d[i], y[i], i >= head && i < loopEnd)};
        return q;
    }
    for (int i = 0; i < n; ++i)
    {
        if (d[i] != 0.0f)
            q[i] = {y[i] / d[i]};
        else if (y[i] != 0.0f && !std::isnan(y[i]))
            q[i] = {std::signbit(y[i]) != std::signbit(d[i]) ? -kInf : kInf};
        else
            q[i] = {floatOf(kDivisionNan), true};
    }
    return q;
}

// The model of DspScalarDivInPlace, the same at every level.
std::vector<Quotient> modelScalarDiv(float value, const std::vector<float>& d, const float* p)
{
    const auto kinds = fourLaneWalk(d, !aligned4(p), reinterpret_cast<uintptr_t>(p), true);
    std::vector<Quotient> q(d.size());
    for (std::size_t i = 0; i < d.size(); ++i)
    {
        if (kinds[i] == Kind::X)
            q[i] = ruleX(d[i], value);
        else
            q[i] = {kinds[i] == Kind::S ? formulaS(d[i], value) : formulaG(d[i], value)};
    }
    return q;
}

// Bits must match, except that a NaN quotient of a NaN operand may carry either operand's
// payload and sign (which survives depends on operand order inside fused steps); the NaNs the
// zero-divisor table writes must match exactly.
::testing::AssertionResult sameQuotient(const Quotient& expected, float actual, float d, float y)
{
    if (bitsOf(expected.q) == bitsOf(actual)) return ::testing::AssertionSuccess();
    if (!expected.tableNan && std::isnan(expected.q) && std::isnan(actual) &&
        (std::isnan(d) || std::isnan(y)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "divisor " << hexBits(d) << " (" << d << ") dividend " << hexBits(y) << " (" << y
           << ") expected " << hexBits(expected.q) << " got " << hexBits(actual);
}

bool anyZero(const std::vector<float>& d)
{
    for (float x : d)
        if (x == 0.0f) return true;
    return false;
}

// Divisors: the mixture of the value source, whose zeros are sparse enough that many blocks of
// eight hold none.
std::vector<float> divisorValues(ValueSource& source, int n)
{
    return source.anyValues(n);
}

class Division : public vtest::CodeLevelTest
{
};

// ---- DspDiv ------------------------------------------------------------------------------------

struct DivLayout
{
    std::size_t divisorOffset, dividendOffset, dstOffset;
    int inPlace; // 0: separate output, 1: output over the divisors, 2: over the dividends
};

TEST_P(Division, DivMatchesItsLevelModelBitForBit)
{
    const std::vector<DivLayout> layouts = {
        {0, 0, 0, 0}, {4, 8, 12, 0}, {12, 0, 4, 0}, {8, 4, 40, 0}, {0, 0, 8, 1},
        {4, 4, 4, 2}, {0, 1, 0, 0},  {1, 2, 3, 0},  {0, 0, 2, 0},  {20, 36, 52, 0},
    };
    ValueSource source(77u + level());
    for (int n : checkedLengths())
        for (const DivLayout& layout : layouts)
        {
            if (n > 1000 && layout.dstOffset > 12) continue;
            std::vector<float> d = divisorValues(source, n), y = source.anyValues(n);
            oneNanPerIndex({&d, &y});
            FloatArray divisors(n, layout.divisorOffset), dividends(n, layout.dividendOffset),
                out(n, layout.dstOffset);
            divisors.fill(d);
            dividends.fill(y);
            float* dst = layout.inPlace == 1   ? divisors.data()
                         : layout.inPlace == 2 ? dividends.data()
                                               : out.data();
            const auto expected = modelDiv(level(), d, y, divisors.data(), dividends.data(), dst);
            const DspStatus status = DspDiv(divisors.data(), dividends.data(), dst, n);
            ASSERT_EQ(status, anyZero(d) ? DspWarnDivideByZero : DspOk) << "len " << n;
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(sameQuotient(expected[i], readAt(dst, i), d[i], y[i]))
                    << "len " << n << " element " << i << " offsets " << layout.divisorOffset << "/"
                    << layout.dividendOffset << "/" << layout.dstOffset << " in place "
                    << layout.inPlace;
            EXPECT_TRUE(divisors.guardsIntact() && dividends.guardsIntact() && out.guardsIntact());
        }
}

TEST_P(Division, ScalarDivMatchesTheFourLaneModelBitForBitAtEveryLevel)
{
    const std::vector<float> values = {
        1.0f, -1.0f, 0.0f, 0.37f, -6.5e9f, kInf, floatOf(0x7FC00000u), 1.0e-41f};
    ValueSource source(99u + level());
    for (float value : values)
        for (int n : checkedLengths())
            for (std::size_t offset : checkedOffsets())
            {
                if (n > 1000 && offset != 0 && offset != 1) continue;
                std::vector<float> d = divisorValues(source, n);
                if (std::isnan(value))
                    for (float& x : d)
                        if (std::isnan(x)) x = 3.0f;
                FloatArray data(n, offset);
                data.fill(d);
                const auto expected = modelScalarDiv(value, d, data.data());
                ASSERT_EQ(DspScalarDivInPlace(value, data.data(), n),
                          anyZero(d) ? DspWarnDivideByZero : DspOk);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(sameQuotient(expected[i], data.get(i), d[i], value))
                        << "value " << value << " len " << n << " offset " << offset << " element "
                        << i;
                EXPECT_TRUE(data.guardsIntact());
            }
}

// Distance in units in the last place of a from the correctly rounded float of the exact
// quotient.
int64_t ulpDistance(float a, double exact)
{
    const float b = static_cast<float>(exact);
    auto ordered = [](float x)
    {
        const int32_t i = static_cast<int32_t>(bitsOf(x));
        return i < 0 ? int64_t{INT32_MIN} - i : int64_t{i};
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

TEST_P(Division, QuotientsAreWithinThreeUlpAndCorrectlyRoundedWhereTheLevelDividesExactly)
{
    ValueSource source(5u + level());
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-60, 60);
    auto number = [&]
    {
        const float x = std::ldexp(mantissa(source.engine()), exponent(source.engine()));
        return source.coin() ? x : -x;
    };
    const int n = 4099;
    std::vector<float> d(n), y(n), q(n);
    int64_t worstDiv = 0, worstScalar = 0;
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < n; ++i) d[i] = number(), y[i] = number();
        ASSERT_EQ(DspDiv(d.data(), y.data(), q.data(), n), DspOk);
        for (int i = 0; i < n; ++i)
        {
            if (level() >= 2)
            {
                ASSERT_EQ(bitsOf(q[i]), bitsOf(y[i] / d[i])) << y[i] << " / " << d[i];
            }
            const int64_t ulps = ulpDistance(q[i], static_cast<double>(y[i]) / d[i]);
            worstDiv = ulps > worstDiv ? ulps : worstDiv;
        }
        const float value = number();
        std::vector<float> r = d;
        ASSERT_EQ(DspScalarDivInPlace(value, r.data(), n), DspOk);
        for (int i = 0; i < n; ++i)
        {
            const int64_t ulps = ulpDistance(r[i], static_cast<double>(value) / d[i]);
            worstScalar = ulps > worstScalar ? ulps : worstScalar;
        }
    }
    EXPECT_LE(worstDiv, 3);
    EXPECT_LE(worstScalar, 3);
}

// ---- zero, infinite, huge and subnormal divisors ------------------------------------------------

TEST_P(Division, ZeroDivisorsFollowTheLevelsTable)
{
    const float nan = floatOf(0x7FC00000u);
    const float y[4] = {1.0f, -1.0f, 0.0f, nan};
    const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float q[4];
    ASSERT_EQ(DspDiv(zeros, y, q, 4), DspWarnDivideByZero);
    EXPECT_EQ(q[0], kInf);
    EXPECT_EQ(q[1], -kInf);
    const uint32_t nanBits = level() == 0 ? kQuietNan : kDivisionNan;
    EXPECT_EQ(bitsOf(q[2]), nanBits);
    EXPECT_EQ(bitsOf(q[3]), nanBits);

    // The sign of the zero counts only where the level divides exactly.
    const float one = 1.0f, negativeZero = -0.0f;
    float r;
    ASSERT_EQ(DspDiv(&negativeZero, &one, &r, 1), DspWarnDivideByZero);
    EXPECT_EQ(r, level() <= 1 ? kInf : -kInf);
}

TEST_P(Division, ScalarDivOfAGroupWithAZeroIsExactEverywhereInTheGroup)
{
    alignas(16) float x[4] = {0.0f, -0.0f, 2.0f, -4.0f};
    ASSERT_EQ(DspScalarDivInPlace(1.0f, x, 4), DspWarnDivideByZero);
    EXPECT_EQ(x[0], kInf);
    EXPECT_EQ(x[1], kInf);
    EXPECT_EQ(bitsOf(x[2]), bitsOf(0.5f));
    EXPECT_EQ(bitsOf(x[3]), bitsOf(-0.25f));

    float z = 0.0f;
    ASSERT_EQ(DspScalarDivInPlace(-1.0f, &z, 1), DspWarnDivideByZero);
    EXPECT_EQ(z, -kInf);
    z = 0.0f;
    ASSERT_EQ(DspScalarDivInPlace(0.0f, &z, 1), DspWarnDivideByZero);
    EXPECT_EQ(bitsOf(z), kQuietNan);
}

TEST_P(Division, NanDivisorWithoutZeroGivesNanAndNoWarning)
{
    std::vector<float> d(21, 3.0f), y(21, 1.0f), q(21);
    d[13] = floatOf(0x7FC00000u);
    ASSERT_EQ(DspDiv(d.data(), y.data(), q.data(), 21), DspOk);
    EXPECT_TRUE(std::isnan(q[13]));
    ASSERT_EQ(DspScalarDivInPlace(2.0f, d.data(), 21), DspOk);
    EXPECT_TRUE(std::isnan(d[13]));
}

// A divisor placed at each position of arrays at several alignments, so that it meets every
// step of every kernel (alignment steps, blocks, loop turns, tails).
template <typename Check> void atEveryPosition(float divisor, float dividend, Check check)
{
    const int n = 45;
    for (std::size_t offset : {0u, 4u, 8u, 12u, 28u})
        for (int position = 0; position < n; ++position)
        {
            FloatArray d(n, offset), y(n, offset), q(n, (offset + 4) % 64), s(n, offset);
            for (int i = 0; i < n; ++i)
            {
                d.set(i, i == position ? divisor : 1.0f + 0.25f * i);
                y.set(i, dividend);
                s.set(i, d.get(i));
            }
            const DspStatus div = DspDiv(d.data(), y.data(), q.data(), n);
            const DspStatus scalar = DspScalarDivInPlace(dividend, s.data(), n);
            check(div, q.get(position), scalar, s.get(position), position, offset);
        }
}

TEST_P(Division, InfiniteDivisorGivesSignedZeroInEveryPosition)
{
    for (float divisor : {kInf, -kInf})
        for (float dividend : {3.0f, -5.0e30f})
            atEveryPosition(divisor, dividend,
                            [&](DspStatus div, float q, DspStatus scalar, float s, int position,
                                std::size_t offset)
                            {
                                const float expected = dividend / divisor;
                                ASSERT_EQ(div, DspOk);
                                ASSERT_EQ(scalar, DspOk);
                                ASSERT_EQ(bitsOf(q), bitsOf(expected)) << position << " " << offset;
                                ASSERT_EQ(bitsOf(s), bitsOf(expected)) << position << " " << offset;
                            });
}

TEST_P(Division, HugeFiniteDivisorGivesTheCorrectlyRoundedQuotient)
{
    const float twoTo127 = std::ldexp(1.0f, 127);
    float r;
    ASSERT_EQ(DspDiv(&twoTo127, &twoTo127, &r, 1), DspOk);
    EXPECT_EQ(r, 1.0f);
    float s = twoTo127;
    ASSERT_EQ(DspScalarDivInPlace(twoTo127, &s, 1), DspOk);
    EXPECT_EQ(s, 1.0f);

    for (float divisor : {twoTo127, -3.0e38f, std::numeric_limits<float>::max()})
        for (float dividend : {2.5e38f, -1.0f})
            atEveryPosition(divisor, dividend,
                            [&](DspStatus div, float q, DspStatus scalar, float sq, int position,
                                std::size_t offset)
                            {
                                const float expected = dividend / divisor;
                                ASSERT_EQ(div, DspOk);
                                ASSERT_EQ(scalar, DspOk);
                                ASSERT_EQ(bitsOf(q), bitsOf(expected)) << position << " " << offset;
                                ASSERT_EQ(bitsOf(sq), bitsOf(expected))
                                    << position << " " << offset;
                            });
}

TEST_P(Division, SubnormalDivisorIsZeroUnderDenormalsAreZero)
{
    const float subnormal = -1.0e-40f;
    ScopedDenormalsAreZero daz;
    atEveryPosition(
        subnormal, 2.0f,
        [&](DspStatus div, float q, DspStatus scalar, float s, int position, std::size_t offset)
        {
            ASSERT_EQ(div, DspWarnDivideByZero) << position << " " << offset;
            ASSERT_EQ(scalar, DspWarnDivideByZero) << position << " " << offset;
            // Levels 0 and 1 take the dividend's sign; levels 2 and 3 combine it with the zero's.
            ASSERT_EQ(q, level() <= 1 ? kInf : -kInf) << position << " " << offset;
            ASSERT_EQ(s, kInf) << position << " " << offset;
        });
}

TEST_P(Division, SubnormalDivisorIsDividedExactlyWithoutDenormalsAreZero)
{
    for (float subnormal : {1.0e-40f, -7.0e-44f, std::numeric_limits<float>::denorm_min()})
        atEveryPosition(
            subnormal, 3.0e-6f,
            [&](DspStatus div, float q, DspStatus scalar, float s, int position, std::size_t offset)
            {
                const float expected = 3.0e-6f / subnormal;
                ASSERT_EQ(div, DspOk);
                ASSERT_EQ(scalar, DspOk);
                ASSERT_EQ(bitsOf(q), bitsOf(expected)) << position << " " << offset;
                ASSERT_EQ(bitsOf(s), bitsOf(expected)) << position << " " << offset;
            });
}

TEST_P(Division, ABlockWithAZeroDivisorIsDividedExactlyAtLevelZero)
{
    if (level() != 0) GTEST_SKIP() << "the blocks of eight belong to level 0";
    // Divisors for which the refined estimate is not the correctly rounded quotient.
    ValueSource source(11u);
    std::vector<float> d, y;
    while (d.size() < 7)
    {
        const float dv = source.ordinary(), yv = source.ordinary();
        if (bitsOf(formulaG(dv, yv)) != bitsOf(yv / dv)) d.push_back(dv), y.push_back(yv);
    }
    d.insert(d.begin() + 3, 0.0f);
    y.insert(y.begin() + 3, 1.0f);
    FloatArray dv(8, 0), yv(8, 0), q(8, 0);
    dv.fill(d);
    yv.fill(y);
    ASSERT_EQ(DspDiv(dv.data(), yv.data(), q.data(), 8), DspWarnDivideByZero);
    for (int i = 0; i < 8; ++i)
    {
        if (i == 3) continue;
        EXPECT_EQ(bitsOf(q.get(i)), bitsOf(y[i] / d[i])) << i;
    }
    EXPECT_EQ(q.get(3), kInf);

    // Without the zero the same lanes take the refined estimate.
    dv.set(3, 2.0f);
    ASSERT_EQ(DspDiv(dv.data(), yv.data(), q.data(), 8), DspOk);
    for (int i = 0; i < 8; ++i)
    {
        if (i == 3) continue;
        EXPECT_EQ(bitsOf(q.get(i)), bitsOf(formulaG(d[i], y[i]))) << i;
    }
}

TEST_P(Division, BadArgumentsAreReportedAndNothingIsWritten)
{
    float d[4] = {1, 2, 3, 4}, y[4] = {1, 1, 1, 1}, q[4] = {7, 7, 7, 7};
    EXPECT_EQ(DspDiv(nullptr, y, q, 4), DspErrNullPointer);
    EXPECT_EQ(DspDiv(d, nullptr, q, 0), DspErrNullPointer);
    EXPECT_EQ(DspDiv(d, y, nullptr, -1), DspErrNullPointer);
    EXPECT_EQ(DspDiv(d, y, q, 0), DspErrSize);
    EXPECT_EQ(DspDiv(d, y, q, -5), DspErrSize);
    EXPECT_EQ(DspScalarDivInPlace(1.0f, nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(DspScalarDivInPlace(1.0f, q, 0), DspErrSize);
    EXPECT_EQ(DspScalarDivInPlace(1.0f, q, INT32_MIN), DspErrSize);
    for (float x : q) EXPECT_EQ(x, 7.0f);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(Division);
} // namespace
