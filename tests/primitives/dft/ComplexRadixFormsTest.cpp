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

// ---- the order of operations --------------------------------------------------------------------

// The forward butterflies step by step on one value in plain float arithmetic: every sum rounded,
// every product by a constant fused with the sum beside it (std::fma, one rounding) unless it
// stands alone. The kernels must give these bits at every lane: a reordered or contracted step
// changes some of them.
struct Z
{
    float re, im;
};
Z operator+(Z a, Z b)
{
    return {a.re + b.re, a.im + b.im};
}
Z operator-(Z a, Z b)
{
    return {a.re - b.re, a.im - b.im};
}
// c u + a and a - c u, rounded once a part; c u rounded.
Z fma(float c, Z u, Z a)
{
    return {std::fma(c, u.re, a.re), std::fma(c, u.im, a.im)};
}
Z fms(float c, Z u, Z a)
{
    return {std::fma(-c, u.re, a.re), std::fma(-c, u.im, a.im)};
}
Z times(float c, Z u)
{
    return {c * u.re, c * u.im};
}
// a + i v and a - i v.
Z plusI(Z a, Z v)
{
    return {a.re - v.im, a.im + v.re};
}
Z minusI(Z a, Z v)
{
    return {a.re + v.im, a.im - v.re};
}

std::vector<Z> forwardSteps7(const Z* y)
{
    namespace rc = dsp::radix_constants;
    const Z s1 = y[6] + y[1], e1 = y[6] - y[1], s2 = y[5] + y[2], e2 = y[5] - y[2];
    const Z s3 = y[4] + y[3], e3 = y[4] - y[3];
    const auto A = [&](Z u, Z v, Z w)
    { return fms(rc::kSevenA3, fms(rc::kSevenA2, fms(rc::kSevenA1, w, v), u), y[0]); };
    const Z B1 = times(rc::kSevenB3, fma(rc::kSevenB2, fma(rc::kSevenB1, e3, e1), e2));
    const Z B2 = times(rc::kSevenB3, fms(rc::kSevenB2, fma(rc::kSevenB1, e2, e3), e1));
    const Z B3 = times(rc::kSevenB3, fms(rc::kSevenB2, fms(rc::kSevenB1, e1, e2), e3));
    const Z A1 = A(s3, s1, s2), A2 = A(s2, s3, s1), A3 = A(s1, s2, s3);
    return {y[0] + (s1 + (s3 + s2)), plusI(A1, B1),  plusI(A2, B2), plusI(A3, B3),
            minusI(A3, B3),          minusI(A2, B2), minusI(A1, B1)};
}

std::vector<Z> forwardSteps8(const Z* y)
{
    const float r = 0.70710677f;
    const Z a0 = y[0] + y[4], b0 = y[0] - y[4], a2 = y[6] + y[2], b2 = y[2] - y[6];
    const Z a1 = y[5] + y[1], b1 = y[1] - y[5], a3 = y[7] + y[3], b3 = y[7] - y[3];
    const Z u = b3 - b1, v = b3 + b1;
    const Z p = fms(r, v, b0), q = fma(r, v, b0), s1 = fms(r, u, b2), s2 = fma(r, u, b2);
    const Z A = a0 + a2, B = a0 - a2, C = a3 - a1, D = a3 + a1;
    return {A + D, minusI(q, s1), plusI(B, C),  plusI(p, s2),
            A - D, minusI(p, s2), minusI(B, C), plusI(q, s1)};
}

std::vector<Z> forwardSteps16(const Z* y)
{
    const float r = 0.70710677f, tau = dsp::radix_constants::kTanEighthPi, kappa = 0.9238795f;
    const Z A0 = y[0] + y[8], B0 = y[0] - y[8], A4 = y[12] + y[4], B4 = y[4] - y[12];
    const Z A2 = y[10] + y[2], B2 = y[2] - y[10], A6 = y[14] + y[6], B6 = y[14] - y[6];
    const Z A1 = y[9] + y[1], B1 = y[1] - y[9], A5 = y[13] + y[5], B5 = y[5] - y[13];
    const Z A3 = y[11] + y[3], B3 = y[11] - y[3], A7 = y[15] + y[7], B7 = y[15] - y[7];
    const Z P0 = A0 + A4, P1 = A0 - A4, Q0 = A6 + A2, Q1 = A6 - A2;
    const Z R0 = A7 + A3, R1 = A7 - A3, S0 = A5 + A1, S1 = A1 - A5;
    const Z E0 = P0 + Q0, E1 = P0 - Q0, F0 = R0 + S0, F1 = R0 - S0;
    const Z G = R1 + S1, H = R1 - S1;
    const Z U1 = fms(r, G, P1), U2 = fma(r, G, P1), V1 = fma(r, H, Q1), V2 = fms(r, H, Q1);
    const Z K = B6 + B2, M = B6 - B2;
    const Z C1 = fms(r, K, B0), C2 = fma(r, K, B0), D1 = fma(r, M, B4), D2 = fms(r, M, B4);
    const Z e1 = fma(tau, B1, B5), e2 = fms(tau, B5, B1), f1 = fma(tau, B7, B3);
    const Z f2 = fms(tau, B3, B7);
    const Z g1 = f2 + e2, g2 = f2 - e2, h1 = e1 - f1, h2 = f1 + e1;
    const Z Z1 = fma(kappa, g1, C2), Z2 = fms(kappa, g1, C2), Z3 = fma(kappa, h1, D2);
    const Z Z4 = fms(kappa, h1, D2), Z5 = fma(kappa, h2, C1), Z6 = fms(kappa, h2, C1);
    const Z Z7 = fma(kappa, g2, D1), Z8 = fms(kappa, g2, D1);
    std::vector<Z> x(16);
    x[0] = E0 + F0;
    x[8] = E0 - F0;
    x[4] = plusI(E1, F1);
    x[12] = minusI(E1, F1);
    x[2] = plusI(U2, V1);
    x[14] = minusI(U2, V1);
    x[6] = minusI(U1, V2);
    x[10] = plusI(U1, V2);
    x[1] = minusI(Z1, Z3);
    x[15] = plusI(Z1, Z3);
    x[7] = plusI(Z2, Z4);
    x[9] = minusI(Z2, Z4);
    x[3] = plusI(Z5, Z7);
    x[13] = minusI(Z5, Z7);
    x[5] = minusI(Z6, Z8);
    x[11] = plusI(Z6, Z8);
    return x;
}

TEST(ComplexRadixForms, ForwardButterfliesFollowTheirStepsBitForBit)
{
    FORM_LEVELS_OR_SKIP(levels);
    for (int level : levels)
        for (int radix : kRadices)
            for (bool split : {false, true})
            {
                SCOPED_TRACE(describe({level, radix, -1, split}));
                const Columns x = noise(radix, 11u * radix + 9u);
                const Columns got = transform(level, radix, -1, split, x);
                Columns want(radix, std::vector<std::complex<float>>(kLanes));
                for (int c = 0; c < kLanes; ++c)
                {
                    std::vector<Z> column(radix);
                    for (int m = 0; m < radix; ++m) column[m] = {x[m][c].real(), x[m][c].imag()};
                    const std::vector<Z> y = radix == 7   ? forwardSteps7(column.data())
                                             : radix == 8 ? forwardSteps8(column.data())
                                                          : forwardSteps16(column.data());
                    for (int k = 0; k < radix; ++k) want[k][c] = {y[k].re, y[k].im};
                }
                expectSameBits(got, want, "against the steps");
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
