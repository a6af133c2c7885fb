// The butterflies of radices 7, 8 and 16 in the forms of the AVX-512 and APX twiddle stages, alone
// (unit twiddles): against a double DFT, the same bits on both layouts and at both levels, the
// inverse the forward's mirror image bit for bit, worked values, and the generated constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/DspLevelExport.h"
#include "dft/ComplexRadixConstants.h"
#include "support/FloatBits.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftRadixFormProbe,
                 void(int32_t radix, int32_t sigma, int32_t split, const float* x, float* y));

namespace
{
using Complex = std::complex<double>;
using vtest::bitsOf;

constexpr int kRadices[] = {7, 8, 16};
constexpr int kSigmas[] = {-1, 1};
constexpr int kLanes = 16; // values a call carries in either layout (two interleaved calls)

std::vector<int> formLevels()
{
    std::vector<int> levels;
    for (int level = 2; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level)) levels.push_back(level);
    return levels;
}

#define FORM_LEVELS_OR_SKIP(levels)                                                                \
    const std::vector<int> levels = formLevels();                                                  \
    if (levels.empty()) GTEST_SKIP() << "this processor runs neither AVX-512 nor APX code"

// The butterflies of 16 columns: column c's input m is x[m][c], its output k y[k][c]. Split runs
// the 16 columns in one call on split rows, otherwise two calls of 8 interleaved columns.
using Columns = std::vector<std::vector<std::complex<float>>>;

Columns transform(int level, int radix, int sigma, bool split, const Columns& x)
{
    const auto probe = DSP_LEVEL_COPY(DspDftRadixFormProbe, level);
    Columns y(radix, std::vector<std::complex<float>>(kLanes));
    if (split)
    {
        std::vector<float> in(32 * radix), out(32 * radix, 0.0f);
        for (int m = 0; m < radix; ++m)
            for (int c = 0; c < kLanes; ++c)
            {
                in[32 * m + c] = x[m][c].real();
                in[32 * m + 16 + c] = x[m][c].imag();
            }
        probe(radix, sigma, 1, in.data(), out.data());
        for (int k = 0; k < radix; ++k)
            for (int c = 0; c < kLanes; ++c) y[k][c] = {out[32 * k + c], out[32 * k + 16 + c]};
        return y;
    }
    for (int half = 0; half < 2; ++half)
    {
        std::vector<float> in(16 * radix), out(16 * radix, 0.0f);
        for (int m = 0; m < radix; ++m)
            for (int c = 0; c < 8; ++c)
            {
                in[16 * m + 2 * c] = x[m][8 * half + c].real();
                in[16 * m + 2 * c + 1] = x[m][8 * half + c].imag();
            }
        probe(radix, sigma, 0, in.data(), out.data());
        for (int k = 0; k < radix; ++k)
            for (int c = 0; c < 8; ++c)
                y[k][8 * half + c] = {out[16 * k + 2 * c], out[16 * k + 2 * c + 1]};
    }
    return y;
}

Columns noise(int radix, unsigned seed)
{
    const std::vector<float> v = vtest::uniformNoise<float>(2 * radix * kLanes, seed);
    Columns x(radix, std::vector<std::complex<float>>(kLanes));
    for (int m = 0; m < radix; ++m)
        for (int c = 0; c < kLanes; ++c)
            x[m][c] = {v[2 * (m * kLanes + c)], v[2 * (m * kLanes + c) + 1]};
    return x;
}

Columns filled(int radix, std::complex<float> value)
{
    return Columns(radix, std::vector<std::complex<float>>(kLanes, value));
}

void expectSameBits(const Columns& a, const Columns& b, const char* what)
{
    for (size_t k = 0; k < a.size(); ++k)
        for (int c = 0; c < kLanes; ++c)
        {
            ASSERT_EQ(bitsOf(a[k][c].real()), bitsOf(b[k][c].real()))
                << what << " row " << k << " column " << c;
            ASSERT_EQ(bitsOf(a[k][c].imag()), bitsOf(b[k][c].imag()))
                << what << " row " << k << " column " << c;
        }
}

struct Case
{
    int level;
    int radix;
    int sigma;
    bool split;
};
std::string describe(const Case& c)
{
    return "level " + std::to_string(c.level) + " radix " + std::to_string(c.radix) +
           (c.sigma > 0 ? " inverse" : " forward") + (c.split ? " split" : " interleaved");
}

std::vector<Case> everyCase(const std::vector<int>& levels)
{
    std::vector<Case> cases;
    for (int level : levels)
        for (int radix : kRadices)
            for (int sigma : kSigmas)
                for (bool split : {false, true}) cases.push_back({level, radix, sigma, split});
    return cases;
}

// ---- against the definition -------------------------------------------------------------------

TEST(ComplexRadixForms, MatchADoubleDftOnEveryLayoutLevelAndDirection)
{
    FORM_LEVELS_OR_SKIP(levels);
    for (const Case& c : everyCase(levels))
    {
        SCOPED_TRACE(describe(c));
        const Columns x = noise(c.radix, 17u * c.radix + 5u);
        const Columns y = transform(c.level, c.radix, c.sigma, c.split, x);
        double errorSquares = 0.0, signalSquares = 0.0, largestError = 0.0, largest = 0.0;
        for (int column = 0; column < kLanes; ++column)
        {
            std::vector<float> in(2 * c.radix);
            for (int m = 0; m < c.radix; ++m)
            {
                in[2 * m] = x[m][column].real();
                in[2 * m + 1] = x[m][column].imag();
            }
            const std::vector<Complex> want = vtest::naiveDft(in.data(), c.radix, c.sigma);
            for (int k = 0; k < c.radix; ++k)
            {
                const double error = std::abs(Complex(y[k][column]) - want[k]);
                errorSquares += error * error;
                signalSquares += std::norm(want[k]);
                largestError = std::max(largestError, error);
                largest = std::max(largest, std::abs(want[k]));
            }
        }
        EXPECT_LE(std::sqrt(errorSquares / signalSquares), 1e-6);
        EXPECT_LE(largestError, 2e-6 * largest);
    }
}

// ---- the same bits ------------------------------------------------------------------------------

TEST(ComplexRadixForms, BothLayoutsAndBothLevelsGiveTheSameBits)
{
    FORM_LEVELS_OR_SKIP(levels);
    for (const Case& c : everyCase(levels))
    {
        SCOPED_TRACE(describe(c));
        const Columns x = noise(c.radix, 3u * c.radix + 1u);
        const Columns reference = transform(levels.front(), c.radix, c.sigma, false, x);
        expectSameBits(transform(c.level, c.radix, c.sigma, c.split, x), reference,
                       "against the first level, interleaved");
    }
}

TEST(ComplexRadixForms, TheInverseIsTheForwardsMirrorImage)
{
    FORM_LEVELS_OR_SKIP(levels);
    for (int level : levels)
        for (int radix : kRadices)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " radix " + std::to_string(radix));
            const Columns x = noise(radix, 7u * radix + 2u);
            Columns conjugated = x;
            for (auto& row : conjugated)
                for (auto& value : row) value = std::conj(value);
            const Columns forward = transform(level, radix, -1, false, x);
            const Columns inverse = transform(level, radix, 1, false, x);

            // Output k of one direction is output (R - k) mod R of the other.
            Columns mirrored(radix);
            for (int k = 0; k < radix; ++k) mirrored[k] = inverse[(radix - k) % radix];
            expectSameBits(forward, mirrored, "forward k against inverse R - k");

            // inverse(x) = conj(forward(conj x)).
            Columns fromConjugate = transform(level, radix, -1, false, conjugated);
            for (auto& row : fromConjugate)
                for (auto& value : row) value = std::conj(value);
            expectSameBits(inverse, fromConjugate, "inverse against conj(forward(conj x))");
        }
}

// ---- worked values ------------------------------------------------------------------------------

TEST(ComplexRadixForms, SevenOnesLeaveTheNestedConstantsResidue)
{
    FORM_LEVELS_OR_SKIP(levels);
    for (int level : levels)
        for (int sigma : kSigmas)
        {
            const Columns y = transform(level, 7, sigma, false, filled(7, 1.0f));
            for (int c = 0; c < kLanes; ++c)
            {
                EXPECT_EQ(y[0][c], std::complex<float>(7.0f, 0.0f));
                // The ratios do not cancel exactly: the same small real residue at every k.
                for (int k = 1; k < 7; ++k)
                    EXPECT_EQ(y[k][c], std::complex<float>(6.8901187e-8f, 0.0f))
                        << "level " << level << " sigma " << sigma << " k " << k;
            }
        }
}

TEST(ComplexRadixForms, EightWithAnImpulseAtRowFourAlternates)
{
    FORM_LEVELS_OR_SKIP(levels);
    Columns x = filled(8, 0.0f);
    x[4] = std::vector<std::complex<float>>(kLanes, 1.0f);
    for (int level : levels)
        for (int sigma : kSigmas)
            for (bool split : {false, true})
            {
                const Columns y = transform(level, 8, sigma, split, x);
                for (int k = 0; k < 8; ++k)
                    for (int c = 0; c < kLanes; ++c)
                        EXPECT_EQ(y[k][c], std::complex<float>(k % 2 ? -1.0f : 1.0f, 0.0f))
                            << "level " << level << " sigma " << sigma << " k " << k;
            }
}

TEST(ComplexRadixForms, SixteenWithAnImpulseAtRowOneGivesTheRoundedRoots)
{
    FORM_LEVELS_OR_SKIP(levels);
    // exp(+2 pi i j / 16), each part the nearest float.
    const float c1 = 0.9238795f, s1 = 0.38268343f, h = 0.70710677f;
    const std::complex<float> roots[16] = {
        {1, 0},  {c1, s1},   {h, h},   {s1, c1},   {0, 1},  {-s1, c1}, {-h, h}, {-c1, s1},
        {-1, 0}, {-c1, -s1}, {-h, -h}, {-s1, -c1}, {0, -1}, {s1, -c1}, {h, -h}, {c1, -s1}};
    Columns x = filled(16, 0.0f);
    x[1] = std::vector<std::complex<float>>(kLanes, 1.0f);
    for (int level : levels)
        for (int sigma : kSigmas)
        {
            const Columns y = transform(level, 16, sigma, false, x);
            for (int k = 0; k < 16; ++k)
            {
                const std::complex<float> want = roots[sigma > 0 ? k : (16 - k) % 16];
                for (int c = 0; c < kLanes; ++c)
                {
                    EXPECT_EQ(y[k][c], want)
                        << "level " << level << " sigma " << sigma << " k " << k;
                }
            }
        }
}

// ---- the generated constants --------------------------------------------------------------------

TEST(ComplexRadixConstants, EqualTheirRoundedClosedForms)
{
    namespace rc = dsp::radix_constants;
    const struct
    {
        const char* name;
        float value;
        uint32_t bits;
        float printed;
    } constants[] = {
        {"a3", rc::kSevenA3, 0x3f66a5e5u, 0.900968850f},
        {"a2", rc::kSevenA2, 0x3f312852u, 0.692021489f},
        {"a1", rc::kSevenA1, 0x3eb6bb0eu, 0.356895864f},
        {"b3", rc::kSevenB3, 0x3f7994e0u, 0.974927902f},
        {"b2", rc::kSevenB2, 0x3f4d4bcbu, 0.801937759f},
        {"b1", rc::kSevenB1, 0x3f0e11bcu, 0.554958105f},
        {"tan(pi/8)", rc::kTanEighthPi, 0x3ed413cdu, 0.41421357f},
    };
    for (const auto& c : constants)
    {
        EXPECT_EQ(bitsOf(c.value), c.bits) << c.name;
        EXPECT_EQ(c.value, c.printed) << c.name;
    }
    // cos(pi/8) tan(pi/8), rounded once, is the float nearest sin(pi/8).
    EXPECT_EQ(0.9238795f * rc::kTanEighthPi, 0.38268343f);
}
} // namespace
