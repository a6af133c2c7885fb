// The butterflies of radices 7 to 16 in the forms of the AVX-512 and APX twiddle stages, alone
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

// The probe runs one butterfly form on a block of rows. transform shows its layouts: with split 1
// each row is 16 real parts followed by 16 imaginary parts (32 floats a row); with split 0 each
// row is 8 interleaved (re, im) pairs (16 floats a row). The sigma argument gets -1 for the
// forward direction and +1 for the inverse, as describe names them.
DSP_LEVEL_IMPORT(DspDftRadixFormProbe,
                 void(int32_t radix, int32_t sigma, int32_t split, const float* x, float* y));

namespace
{
using Complex = std::complex<double>;
using vtest::bitsOf;

// Each radix is also a case of forwardSteps, where any value outside 7 to 15 falls through to the
// 16-point steps.
constexpr int kRadices[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// The same sign goes to vtest::naiveDft, so the kernel and the double reference always run in the
// same direction.
constexpr int kSigmas[] = {-1, 1};
// Every Columns row holds exactly this many values, and transform fills and reads back all of
// them.
constexpr int kLanes = 16; // values a call carries in either layout (two interleaved calls)

// Only levels from 2 up that the processor can run are returned. An empty result makes
// FORM_LEVELS_OR_SKIP skip the test.
std::vector<int> formLevels()
{
    std::vector<int> levels;
    for (int level = 2; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level)) levels.push_back(level);
    return levels;
}

// Declares a local vector under the given name and skips the test when it is empty, so it can
// appear only once in a scope.
#define FORM_LEVELS_OR_SKIP(levels)                                                                \
    const std::vector<int> levels = formLevels();                                                  \
    if (levels.empty()) GTEST_SKIP() << "this processor runs neither AVX-512 nor APX code"

// The butterflies of 16 columns: column c's input m is x[m][c], its output k y[k][c]. Split runs
// the 16 columns in one call on split rows, otherwise two calls of 8 interleaved columns.
using Columns = std::vector<std::vector<std::complex<float>>>;

// Packs x into the probe's layout, runs it, and unpacks the result into y. In the split layout,
// row m starts at float 32 m, column c's real part is at 32 m + c and its imaginary part at 32 m +
// 16 + c. For radix 7 that is 224 floats in one call.
Columns transform(int level, int radix, int sigma, bool split, const Columns& x)
{
    const auto probe = DSP_LEVEL_COPY(DspDftRadixFormProbe, level);
    // y is sized up front, radix rows of 16, so both branches only assign into it.
    Columns y(radix, std::vector<std::complex<float>>(kLanes));
    if (split)
    {
        // out starts at zero, so any output float the probe leaves unwritten compares as +0.
        std::vector<float> in(32 * radix), out(32 * radix, 0.0f);
        for (int m = 0; m < radix; ++m)
            for (int c = 0; c < kLanes; ++c)
            {
                in[32 * m + c] = x[m][c].real();
                in[32 * m + 16 + c] = x[m][c].imag();
            }
        // One call covers all 16 columns in the split form.
        probe(radix, sigma, 1, in.data(), out.data());
        for (int k = 0; k < radix; ++k)
            for (int c = 0; c < kLanes; ++c) y[k][c] = {out[32 * k + c], out[32 * k + 16 + c]};
        return y;
    }
    // Half 0 carries columns 0 to 7 and half 1 columns 8 to 15. Each half is a separate probe call
    // with its own buffers.
    for (int half = 0; half < 2; ++half)
    {
        std::vector<float> in(16 * radix), out(16 * radix, 0.0f);
        for (int m = 0; m < radix; ++m)
            for (int c = 0; c < 8; ++c)
            {
                // Column c of this half sits at floats 16 m + 2 c and 16 m + 2 c + 1 of row m. For
                // example, column 11 in half 1 is c = 3, so floats 6 and 7 of the row.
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

// Takes 2 radix kLanes floats and reads them pair by pair in row-major order of (m, c). For radix
// 7 that is 224 floats, and x[1][3] gets pair 19, floats 38 and 39.
Columns noise(int radix, unsigned seed)
{
    const std::vector<float> v = vtest::uniformNoise<float>(2 * radix * kLanes, seed);
    Columns x(radix, std::vector<std::complex<float>>(kLanes));
    for (int m = 0; m < radix; ++m)
        for (int c = 0; c < kLanes; ++c)
            x[m][c] = {v[2 * (m * kLanes + c)], v[2 * (m * kLanes + c) + 1]};
    return x;
}

// Every column of every row gets the same value, which makes all lanes of a worked-value test
// expect the same output.
Columns filled(int radix, std::complex<float> value)
{
    return Columns(radix, std::vector<std::complex<float>>(kLanes, value));
}

// Compares bit patterns, so +0 against -0 and NaNs with different payloads count as mismatches.
// ASSERT_EQ leaves only this helper at the first mismatch. b must have at least a.size() rows of
// kLanes values.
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
// Any positive sigma is printed as the inverse.
std::string describe(const Case& c)
{
    return "level " + std::to_string(c.level) + " radix " + std::to_string(c.radix) +
           (c.sigma > 0 ? " inverse" : " forward") + (c.split ? " split" : " interleaved");
}

// Nests level, radix, sigma and layout in that order: 10 radices, 2 directions and 2 layouts give
// 40 cases per level.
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
        // The seed depends only on the radix (radix 7 gives 124), so every level, direction and
        // layout of one radix sees the same input.
        const Columns x = noise(c.radix, 17u * c.radix + 5u);
        const Columns y = transform(c.level, c.radix, c.sigma, c.split, x);
        // The sums run over all 16 columns of the case, so the bounds below apply to the case as a
        // whole.
        double errorSquares = 0.0, signalSquares = 0.0, largestError = 0.0, largest = 0.0;
        for (int column = 0; column < kLanes; ++column)
        {
            // Gathers one column into the interleaved (re, im) float layout that naiveDft takes.
            std::vector<float> in(2 * c.radix);
            for (int m = 0; m < c.radix; ++m)
            {
                in[2 * m] = x[m][column].real();
                in[2 * m + 1] = x[m][column].imag();
            }
            const std::vector<Complex> want = vtest::naiveDft(in.data(), c.radix, c.sigma);
            for (int k = 0; k < c.radix; ++k)
            {
                // Widening the float complex to double is exact, so the error measures only the
                // kernel's rounding against the double DFT.
                const double error = std::abs(Complex(y[k][column]) - want[k]);
                errorSquares += error * error;
                signalSquares += std::norm(want[k]);
                largestError = std::max(largestError, error);
                largest = std::max(largest, std::abs(want[k]));
            }
        }
        // Relative RMS error over the case: sqrt of the summed squared errors over the summed
        // squared reference magnitudes.
        EXPECT_LE(std::sqrt(errorSquares / signalSquares), 1e-6);
        // The largest single error is bounded against the largest reference magnitude, not its own
        // output, so small outputs may carry larger relative errors.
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
        // The reference is always the first runnable level in the interleaved layout, so the case
        // that equals it is compared with itself as well.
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
            // conjugated feeds the second identity below. x itself stays as the input of both
            // plain transforms.
            Columns conjugated = x;
            for (auto& row : conjugated)
                for (auto& value : row) value = std::conj(value);
            const Columns forward = transform(level, radix, -1, false, x);
            const Columns inverse = transform(level, radix, 1, false, x);

            // Output k of one direction is output (R - k) mod R of the other; radix 11 sums its
            // output 0 in another order each way, so its outputs 1 to 10 only.
            const int first = radix == 11 ? 1 : 0;
            Columns mirrored(radix);
            // Builds the inverse in mirror order. For radix 8, mirrored[3] is inverse[5] and
            // mirrored[0] is inverse[0].
            for (int k = 0; k < radix; ++k) mirrored[k] = inverse[(radix - k) % radix];
            // Slicing both sides from first drops row 0 for radix 11 only. expectSameBits then
            // compares the remaining rows pairwise.
            expectSameBits(Columns(forward.begin() + first, forward.end()),
                           Columns(mirrored.begin() + first, mirrored.end()),
                           "forward k against inverse R - k");

            // inverse(x) = conj(forward(conj x)).
            Columns fromConjugate = transform(level, radix, -1, false, conjugated);
            // Conjugation only flips sign bits, so comparing bits here checks that the two
            // directions round identically.
            for (auto& row : fromConjugate)
                for (auto& value : row) value = std::conj(value);
            expectSameBits(Columns(inverse.begin() + first, inverse.end()),
                           Columns(fromConjugate.begin() + first, fromConjugate.end()),
                           "inverse against conj(forward(conj x))");
        }
}

// ---- the order of operations --------------------------------------------------------------------

// The forward butterflies step by step on one value in plain float arithmetic: every sum rounded,
// every product by a constant fused with the sum beside it (std::fma, one rounding) unless it
// stands alone. The kernels must give these bits at every lane: a reordered or contracted step
// changes some of them.
struct Z
{
    // Plain float parts make each operator below round to float once per part, with no widening or
    // contraction left to the library.
    float re, im;
};
// Adds componentwise: one rounding per part.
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
    // Argument order is (constant, multiplied value, added value): the result is a + c u.
    return {std::fma(c, u.re, a.re), std::fma(c, u.im, a.im)};
}
Z fms(float c, Z u, Z a)
{
    // Computes a - c u. Negating c is exact, so this still rounds once per part.
    return {std::fma(-c, u.re, a.re), std::fma(-c, u.im, a.im)};
}
Z times(float c, Z u)
{
    // A standalone product, rounded on its own: used where a constant scales a finished sum.
    return {c * u.re, c * u.im};
}
// a + i v and a - i v.
Z plusI(Z a, Z v)
{
    // For example, a = (1, 2) and v = (3, 4) give (1 - 4, 2 + 3) = (-3, 5).
    return {a.re - v.im, a.im + v.re};
}
Z minusI(Z a, Z v)
{
    // With the same a = (1, 2) and v = (3, 4) this gives (1 + 4, 2 - 3) = (5, -1).
    return {a.re + v.im, a.im - v.re};
}

// Pairs y[q] with y[7 - q] into sums s and reversed differences e. Each output pair k, 7 - k
// shares one cosine part A and one sine part B, combined as A plus or minus i B.
std::vector<Z> forwardSteps7(const Z* y)
{
    namespace rc = dsp::radix_constants;
    const Z s1 = y[6] + y[1], e1 = y[6] - y[1], s2 = y[5] + y[2], e2 = y[5] - y[2];
    const Z s3 = y[4] + y[3], e3 = y[4] - y[3];
    // Expands to y0 - a3 (u - a2 (v - a1 w)). Each step rounds once, and the arguments rotate from
    // output to output.
    const auto A = [&](Z u, Z v, Z w)
    { return fms(rc::kSevenA3, fms(rc::kSevenA2, fms(rc::kSevenA1, w, v), u), y[0]); };
    // Gives b3 (e2 + b2 (e1 + b1 e3)): two fused steps, then the one rounded product by b3.
    const Z B1 = times(rc::kSevenB3, fma(rc::kSevenB2, fma(rc::kSevenB1, e3, e1), e2));
    const Z B2 = times(rc::kSevenB3, fms(rc::kSevenB2, fma(rc::kSevenB1, e2, e3), e1));
    const Z B3 = times(rc::kSevenB3, fms(rc::kSevenB2, fms(rc::kSevenB1, e1, e2), e3));
    const Z A1 = A(s3, s1, s2), A2 = A(s2, s3, s1), A3 = A(s1, s2, s3);
    // Output 0 is summed as y0 + (s1 + (s3 + s2)). A different grouping can change its last bit.
    return {y[0] + (s1 + (s3 + s2)), plusI(A1, B1),  plusI(A2, B2), plusI(A3, B3),
            minusI(A3, B3),          minusI(A2, B2), minusI(A1, B1)};
}

std::vector<Z> forwardSteps8(const Z* y)
{
    // The same float the 16-point worked test uses for both parts of the root at k = 2.
    const float r = 0.70710677f;
    // The first layer pairs y[j] with y[j + 4]. The sign of each difference is fixed here: b2 is
    // y2 - y6 while b3 is y7 - y3.
    const Z a0 = y[0] + y[4], b0 = y[0] - y[4], a2 = y[6] + y[2], b2 = y[2] - y[6];
    const Z a1 = y[5] + y[1], b1 = y[1] - y[5], a3 = y[7] + y[3], b3 = y[7] - y[3];
    const Z u = b3 - b1, v = b3 + b1;
    // p and q are b0 minus and plus r v, and s1 and s2 are b2 minus and plus r u, each rounded
    // once.
    const Z p = fms(r, v, b0), q = fma(r, v, b0), s1 = fms(r, u, b2), s2 = fma(r, u, b2);
    const Z A = a0 + a2, B = a0 - a2, C = a3 - a1, D = a3 + a1;
    return {A + D, minusI(q, s1), plusI(B, C),  plusI(p, s2),
            A - D, minusI(p, s2), minusI(B, C), plusI(q, s1)};
}

std::vector<Z> forwardSteps16(const Z* y)
{
    // kappa is the real part c1 of the 16-point roots table. The constants test checks that kappa
    // times tau rounds to that table's s1, so a tau-fused value scaled by kappa stands in for the
    // cosine and sine pair.
    const float r = 0.70710677f, tau = dsp::radix_constants::kTanEighthPi, kappa = 0.9238795f;
    // The first layer pairs y[j] with y[j + 8]. The A values are sums and the B values
    // differences, some taken in reversed order.
    const Z A0 = y[0] + y[8], B0 = y[0] - y[8], A4 = y[12] + y[4], B4 = y[4] - y[12];
    const Z A2 = y[10] + y[2], B2 = y[2] - y[10], A6 = y[14] + y[6], B6 = y[14] - y[6];
    const Z A1 = y[9] + y[1], B1 = y[1] - y[9], A5 = y[13] + y[5], B5 = y[5] - y[13];
    const Z A3 = y[11] + y[3], B3 = y[11] - y[3], A7 = y[15] + y[7], B7 = y[15] - y[7];
    // The sums are split again into 4-point parts: even outputs come from these, and U and V from
    // the odd pair G and H.
    const Z P0 = A0 + A4, P1 = A0 - A4, Q0 = A6 + A2, Q1 = A6 - A2;
    const Z R0 = A7 + A3, R1 = A7 - A3, S0 = A5 + A1, S1 = A1 - A5;
    const Z E0 = P0 + Q0, E1 = P0 - Q0, F0 = R0 + S0, F1 = R0 - S0;
    const Z G = R1 + S1, H = R1 - S1;
    const Z U1 = fms(r, G, P1), U2 = fma(r, G, P1), V1 = fma(r, H, Q1), V2 = fms(r, H, Q1);
    const Z K = B6 + B2, M = B6 - B2;
    const Z C1 = fms(r, K, B0), C2 = fma(r, K, B0), D1 = fma(r, M, B4), D2 = fms(r, M, B4);
    // e1 = B5 + tau B1 and e2 = B1 - tau B5, with f1 and f2 built the same way from B3 and B7.
    // kappa scales them afterwards in fused steps.
    const Z e1 = fma(tau, B1, B5), e2 = fms(tau, B5, B1), f1 = fma(tau, B7, B3);
    const Z f2 = fms(tau, B3, B7);
    const Z g1 = f2 + e2, g2 = f2 - e2, h1 = e1 - f1, h2 = f1 + e1;
    const Z Z1 = fma(kappa, g1, C2), Z2 = fms(kappa, g1, C2), Z3 = fma(kappa, h1, D2);
    const Z Z4 = fms(kappa, h1, D2), Z5 = fma(kappa, h2, C1), Z6 = fms(kappa, h2, C1);
    const Z Z7 = fma(kappa, g2, D1), Z8 = fms(kappa, g2, D1);
    // The 16 outputs are assigned in pair order below, and each index 0 to 15 is written exactly
    // once.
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

// The forward 9-point butterfly: 3-point sums over the classes mod 3, the nests of the output
// pairs (2, 7), (1, 8) and (4, 5) over K1 .. K16, then x_j -+ i sin(4 pi/9) B, -+ i sin(pi/3) B.
std::vector<Z> forwardSteps9(const Z* y)
{
    namespace rc = dsp::radix_constants;
    // Inputs fall into classes by index mod 3. Each class gives a sum A, a difference D, the full
    // sum S, and H = base - A/2, each rounded once.
    const Z A0 = y[3] + y[6], D0 = y[6] - y[3], S0 = y[0] + A0, H0 = fms(0.5f, A0, y[0]);
    const Z A1 = y[4] + y[7], D1 = y[4] - y[7], S1 = y[1] + A1, H1 = fms(0.5f, A1, y[1]);
    const Z A2 = y[5] + y[8], D2 = y[8] - y[5], S2 = y[2] + A2, H2 = fms(0.5f, A2, y[2]);
    // Outputs 0, 3 and 6 use only the class sums: P = S0 - Q/2 and T = S2 - S1.
    const Z Q = S2 + S1, T = S2 - S1, P = fms(0.5f, Q, S0);
    // Four nested fused steps, each adding the next term: K4 times the nest, plus H0 last.
    const Z A27 =
        fma(rc::kNineK4, fma(rc::kNineK3, fma(rc::kNineK2, fma(rc::kNineK1, H1, D2), D1), H2), H0);
    // The outer step adds K8 D0 to the three-step nest over D1, H2, D2 and H1.
    const Z B27 =
        fma(rc::kNineK8, D0, fma(rc::kNineK7, fma(rc::kNineK6, fma(rc::kNineK5, D1, H2), D2), H1));
    const Z E1 = fma(rc::kNineK9, H2, D2), E2 = fma(rc::kNineK10, D2, H2);
    const Z E3 = fma(rc::kNineK11, D1, H1), E4 = fma(rc::kNineK12, H1, D1);
    const Z F1 = fma(rc::kNineK13, E3, E1), F2 = fms(rc::kNineK13, E3, E1);
    const Z F3 = fma(rc::kNineK14, E4, E2), F4 = fms(rc::kNineK14, E4, E2);
    // A18 and B18 reuse F1 and F3. B18 is F3 - K8 D0, the reverse of B27's form.
    const Z A18 = fma(rc::kNineK15, F1, H0), B18 = fms(rc::kNineK8, D0, F3);
    const Z G1 = fms(0.5f, F1, F4), G2 = fma(rc::kNineK16, F3, F2);
    const Z A45 = fma(rc::kNineK15, G1, H0), B45 = fma(rc::kNineK15, G2, D0);
    // The sine factors are applied as separate rounded products after the nests, never fused.
    const float s9 = rc::kSinFourNinthsPi, s3 = rc::kSinThirdPi;
    std::vector<Z> x(9);
    x[0] = S0 + Q;
    // Pairs (1, 8) and (2, 7) put minusI on the lower index; pairs (3, 6) and (4, 5) put plusI
    // there.
    x[1] = minusI(A18, times(s9, B18));
    x[8] = plusI(A18, times(s9, B18));
    x[2] = minusI(A27, times(s9, B27));
    x[7] = plusI(A27, times(s9, B27));
    x[3] = plusI(P, times(s3, T));
    x[6] = minusI(P, times(s3, T));
    x[4] = plusI(A45, times(s3, B45));
    x[5] = minusI(A45, times(s3, B45));
    return x;
}

// The 5-point core of the 10-point butterfly on z, outputs into x at the given indices.
void forwardFive(const Z* z, std::vector<Z>& x, const int* at)
{
    namespace rc = dsp::radix_constants;
    // u and v pair z1 with z4 and z2 with z3. s and e combine the pair sums for the cosine part.
    const Z u1 = z[1] + z[4], v1 = z[1] - z[4], u2 = z[2] + z[3], v2 = z[2] - z[3];
    const Z s = u1 + u2, e = u1 - u2;
    // c0 = z0 - s/4, then C1 and C2 add and subtract kFiveHalfRootFive times e.
    const Z c0 = fms(0.25f, s, z[0]);
    const Z C1 = fma(rc::kFiveHalfRootFive, e, c0), C2 = fms(rc::kFiveHalfRootFive, e, c0);
    // P = v1 + golden v2 and Q = v2 - golden v1; both are scaled afterwards by kFiveSine in
    // rounded products.
    const Z P = fma(rc::kFiveGolden, v2, v1), Q = fms(rc::kFiveGolden, v1, v2);
    const Z Pp = times(rc::kFiveSine, P), Qp = times(rc::kFiveSine, Q);
    // at maps core output j to butterfly output at[j]. Outputs 1 and 4 share C1, 2 and 3 share C2.
    x[at[0]] = z[0] + s;
    x[at[1]] = minusI(C1, Pp);
    x[at[4]] = plusI(C1, Pp);
    x[at[2]] = plusI(C2, Qp);
    x[at[3]] = minusI(C2, Qp);
}

// The forward 10-point butterfly: pairs (y_2r, y_2r+5), the 5-point core on the sums (even
// outputs) and on the differences (odd outputs).
std::vector<Z> forwardSteps10(const Z* y)
{
    Z s[5], d[5];
    for (int r = 0; r < 5; ++r)
    {
        // Indices wrap mod 10. For example, r = 3 pairs y6 with y1, and r = 0 pairs y0 with y5.
        s[r] = y[(2 * r) % 10] + y[(2 * r + 5) % 10];
        d[r] = y[(2 * r) % 10] - y[(2 * r + 5) % 10];
    }
    std::vector<Z> x(10);
    // Core output j of the sums lands at even[j] and of the differences at odd[j]. For example,
    // the sums' output 1 goes to x6 and the differences' output 0 to x5.
    const int even[5] = {0, 6, 2, 8, 4}, odd[5] = {5, 1, 7, 3, 9};
    forwardFive(s, x, even);
    forwardFive(d, x, odd);
    return x;
}

// The forward 11-point butterfly: pair sums A and reversed differences W, X0 summed from the
// inside, and per output pair the cosine nest and the sine nest of its row.
std::vector<Z> forwardSteps11(const Z* y)
{
    namespace rc = dsp::radix_constants;
    // Five gamma factors feed the cosine nests and six sigma factors feed the sine nests: sigma0
    // is the final rounded scale, and sigma5 appears only in row 4.
    const float g0 = rc::kElevenGamma0, g1 = rc::kElevenGamma1, g2 = rc::kElevenGamma2,
                g3 = rc::kElevenGamma3, g4 = rc::kElevenGamma4;
    const float s1 = rc::kElevenSigma1, s2 = rc::kElevenSigma2, s3 = rc::kElevenSigma3,
                s4 = rc::kElevenSigma4, s5 = rc::kElevenSigma5;
    Z A[6], W[6];
    // Index 0 of A and W is never read, so q matches the pair (q, 11 - q).
    for (int q = 1; q <= 5; ++q)
    {
        A[q] = y[q] + y[11 - q];
        W[q] = y[11 - q] - y[q];
    }
    // Gives y0 - g0 (A[a] - g1 (A[b] - g2 (A[c] - g3 (A[d] - g4 A[e])))). Each row passes its own
    // order of pair sums.
    const auto cosine = [&](int a, int b, int c, int d, int e)
    { return fms(g0, fms(g1, fms(g2, fms(g3, fms(g4, A[e], A[d]), A[c]), A[b]), A[a]), y[0]); };
    // The zero entry keeps C[j] aligned with output j.
    const Z C[6] = {{},
                    cosine(5, 1, 4, 2, 3),
                    cosine(3, 5, 2, 1, 4),
                    cosine(2, 4, 5, 3, 1),
                    cosine(4, 3, 1, 5, 2),
                    cosine(1, 2, 3, 4, 5)};
    // Each row is a four-step fused nest over W. Row 4 has a different shape: s5 times W4 added to
    // (W1 + s3 W3), then s2 and s1.
    const Z N[6] = {
        {},
        fma(s1, fma(s2, fma(s3, fma(s4, W[5], W[1]), W[4]), W[2]), W[3]),
        fms(s1, fma(s2, fms(s3, fma(s4, W[3], W[5]), W[2]), W[1]), W[4]),
        fms(s1, fms(s2, fma(s3, fms(s4, W[2], W[4]), W[5]), W[3]), W[1]),
        fma(s1, fms(s2, fma(s5, W[4], fma(s3, W[3], W[1])), W[5]), W[2]),
        fms(s1, fms(s2, fms(s3, fms(s4, W[1], W[2]), W[3]), W[4]), W[5]),
    };
    std::vector<Z> x(11);
    // Summed from the inside, starting with A5 + A4, then adding A3, A2 and A1 and finally y0.
    x[0] = y[0] + (A[1] + (A[2] + (A[3] + (A[5] + A[4]))));
    for (int j = 1; j <= 5; ++j)
    {
        // The sine nest is scaled by sigma0 in one rounded product before the plusI or minusI
        // combination.
        const Z P = times(rc::kElevenSigma0, N[j]);
        // Odd j puts C + i P at output j and C - i P at 11 - j; even j swaps them. For example, j
        // = 2 gives x2 = minusI and x9 = plusI.
        const bool plusFirst = j % 2 == 1;
        x[j] = plusFirst ? plusI(C[j], P) : minusI(C[j], P);
        x[11 - j] = plusFirst ? minusI(C[j], P) : plusI(C[j], P);
    }
    return x;
}

// The forward 12-point butterfly: four 3-point groups, then the 4-point layer with sqrt(3)/2
// fused into it.
std::vector<Z> forwardSteps12(const Z* y)
{
    // The same value the constants table prints for sin(pi/3).
    const float k = 0.866025388f;
    // Each row is one 3-point group of inputs 4 apart mod 12, starting at 0, 3, 6 and 9.
    const int member[4][3] = {{0, 4, 8}, {3, 7, 11}, {6, 10, 2}, {9, 1, 5}};
    Z S[4], M[4], D[4];
    for (int b = 0; b < 4; ++b)
    {
        const Z u0 = y[member[b][0]], u1 = y[member[b][1]], u2 = y[member[b][2]];
        const Z P = u1 + u2;
        S[b] = u0 + P;
        // M is u0 - (u1 + u2)/2, with the pair sum rounded first.
        M[b] = fms(0.5f, P, u0);
    }
    // The differences use the group's second and third members. D[3] takes its pair in the
    // opposite order to the other three.
    D[0] = y[8] - y[4];
    D[1] = y[11] - y[7];
    D[2] = y[2] - y[10];
    D[3] = y[1] - y[5];
    const Z A = S[0] + S[2], B = S[0] - S[2], C = S[1] - S[3], G = S[1] + S[3];
    const Z E1 = D[0] - D[2], E2 = D[0] + D[2], F1 = D[1] - D[3], F2 = D[1] + D[3];
    const Z J = M[0] - M[2], L = M[1] - M[3], H = M[0] + M[2], N = M[1] + M[3];
    const Z K1 = fma(k, F2, J), K2 = fms(k, F2, J), O1 = fma(k, E1, L), O2 = fms(k, E1, L);
    // Q1 and Q2 round the sum or difference first and then the product by k, so there are two
    // roundings here, unlike the fused K and O.
    const Z R1 = H + N, R2 = H - N, Q1 = times(k, E2 + F1), Q2 = times(k, F1 - E2);
    std::vector<Z> x(12);
    x[0] = A + G;
    x[6] = A - G;
    x[3] = plusI(B, C);
    x[9] = minusI(B, C);
    x[1] = minusI(K1, O2);
    x[11] = plusI(K1, O2);
    x[7] = plusI(K2, O1);
    x[5] = minusI(K2, O1);
    x[4] = plusI(R1, Q1);
    x[8] = minusI(R1, Q1);
    x[2] = plusI(R2, Q2);
    x[10] = minusI(R2, Q2);
    return x;
}

// The forward 13-point butterfly: pairs, three-term sums in the cosets of {1, 3, 9}, the
// character components, the cosine sums A and scaled sine sums B over K1 .. K21, then
// Y(j) = A_j +- i K B_j with the signs of the forward transform.
std::vector<Z> forwardSteps13(const Z* x)
{
    const float* k = dsp::radix_constants::kThirteen; // k[n] is K(n + 1)
    const float h = 0.866025388f;
    // Here x is the input and y the output, the reverse of the other step functions. Each pair
    // gives a sum a and a reversed difference d.
    const Z a1 = x[4] + x[10], d1 = x[10] - x[4], a2 = x[3] + x[9], d2 = x[9] - x[3];
    const Z a3 = x[5] + x[8], d3 = x[8] - x[5], a4 = x[6] + x[11], d4 = x[11] - x[6];
    const Z a5 = x[2] + x[7], d5 = x[7] - x[2];
    const Z g1 = x[12] + a1, g2 = x[1] + a2;
    // h1 is a1/2 - x12, while h2 is x1 - a2/2: opposite signs. Negating x12 is exact, so h1 still
    // rounds once.
    const Z h1 = fma(0.5f, a1, Z{-x[12].re, -x[12].im}), h2 = fms(0.5f, a2, x[1]);
    const Z a6 = a4 + a5, d6 = d4 + d5, a7 = a4 - a5, d7 = d4 - d5;
    const Z h3 = fms(0.5f, a6, a3), h4 = fms(0.5f, d6, d3);
    // sA collects the twelve inputs past x0. Output 0 is x0 + sA, while z0 fuses K15 times sA onto
    // x0.
    const Z sR = g1 + g2, sN = a3 + a6, sA = sR + sN;
    const Z e6 = sR - sN, e3r = g2 - g1, e3i = d3 + d6, d8 = d1 - d2, d9 = d1 + d2;
    const Z h5 = h2 - h1, h6 = h1 + h2;
    const Z e4r = h5 + h3, e2r = h5 - h3, e4i = d8 + d7, e2i = d8 - d7;
    const Z e1r = fms(h, a7, h6), e5r = fma(h, a7, h6), e1i = fms(h, d9, h4), e5i = fma(h, d9, h4);
    const Z y1 = fma(k[0], e4r, e4i), y2 = fma(k[1], e4i, e4r);
    const Z y3 = fma(k[2], e2r, e2i), y4 = fma(k[3], e2i, e2r);
    // y5 and y6 fuse K5 times y3 onto y2 in both signs. They feed A2, A6, A3 and A4 below.
    const Z y5 = fma(k[4], y3, y2), y6 = fms(k[4], y3, y2);
    const Z y7 = fma(k[12], y4, e6), y8 = fma(k[13], e6, y4);
    const Z z0 = fma(k[14], sA, x[0]);
    // z1 and z2 share z0 and y1 but use K16 and K17, then spread into the six cosine outputs A1 to
    // A6.
    const Z z1 = fma(k[15], y1, z0), z2 = fma(k[16], y1, z0);
    const Z z3 = fma(k[17], y7, z2), z4 = fms(k[17], y7, z2);
    const Z A1 = fma(k[18], y8, z1), A5 = fms(k[18], y8, z1);
    const Z A2 = fma(k[15], y5, z4), A6 = fms(k[15], y5, z4);
    const Z A3 = fma(k[15], y6, z3), A4 = fms(k[15], y6, z3);
    // f1 to f6 pair the e components of the three sine parts, then f7 to f10 combine them through
    // K9.
    const Z f1 = fma(k[5], e3i, e3r), f2 = fms(k[5], e3r, e3i);
    const Z f3 = fma(k[6], e5r, e5i), f4 = fms(k[6], e5i, e5r);
    const Z f5 = fma(k[7], e1r, e1i), f6 = fms(k[7], e1i, e1r);
    const Z f7 = fms(k[8], f5, f3), f8 = fma(k[8], f5, f3);
    const Z f9 = fms(k[8], f6, f4), f10 = fma(k[8], f6, f4);
    const Z B1 = fma(k[9], f2, f7), B5 = fma(k[9], f1, f9);
    const Z f11 = fms(k[11], f7, f2), f12 = fms(k[11], f9, f1);
    const Z B2 = fma(k[19], f8, f12), B6 = fms(k[19], f8, f12);
    const Z B4 = fma(k[19], f10, f11), B3 = fms(k[19], f10, f11);
    const Z A[7] = {{}, A1, A2, A3, A4, A5, A6};
    // B1 and B5 are scaled by K11 and the other four by K21, each in one rounded product.
    const Z P[7] = {{},
                    times(k[10], B1),
                    times(k[20], B2),
                    times(k[20], B3),
                    times(k[20], B4),
                    times(k[10], B5),
                    times(k[20], B6)};
    std::vector<Z> y(13);
    y[0] = x[0] + sA;
    for (int j = 1; j <= 6; ++j)
    {
        // Only j = 1 and j = 3 put plusI at the lower index; j = 2, 4, 5 and 6 put minusI there.
        const bool plusFirst = j == 1 || j == 3;
        y[j] = plusFirst ? plusI(A[j], P[j]) : minusI(A[j], P[j]);
        y[13 - j] = plusFirst ? minusI(A[j], P[j]) : plusI(A[j], P[j]);
    }
    return y;
}

// The forward 7-point core of the 14-point butterfly on z: cosine sums from z0 over the plain
// cosines, sine sums a product and two fused steps in the order of the half.
void forwardSeven(const Z* z, std::vector<Z>& x, const int* at, bool differenceHalf)
{
    // These are literal floats, not the radix_constants values, and each cosine and sine factor
    // multiplies exactly one pair sum or difference.
    const float a1 = 0.6234898f, a2 = 0.22252093f, a3 = 0.90096885f;
    const float b1 = 0.7818315f, b2 = 0.9749279f, b3 = 0.43388373f;
    Z u[4], v[4];
    for (int q = 1; q <= 3; ++q)
    {
        u[q] = z[q] + z[7 - q];
        v[q] = z[q] - z[7 - q];
    }
    // Gives ((z0 - a2 u2) - a3 u3) + a1 u1, with each step rounded once. C2 and C3 rotate which
    // pair meets which factor.
    const Z C1 = fma(a1, u[1], fms(a3, u[3], fms(a2, u[2], z[0])));
    const Z C2 = fma(a1, u[3], fms(a3, u[2], fms(a2, u[1], z[0])));
    const Z C3 = fma(a1, u[2], fms(a2, u[3], fms(a3, u[1], z[0])));
    Z S1, S2, S3;
    // The two halves order the sine sums differently. For the differences S1 is b1 v1 + (b2 v2 +
    // b3 v3), and for the sums it is b3 v3 + (b2 v2 + b1 v1); only the innermost product is
    // rounded alone.
    if (differenceHalf)
    {
        S1 = fma(b1, v[1], fma(b2, v[2], times(b3, v[3])));
        S2 = fms(b1, v[3], fms(b3, v[2], times(b2, v[1])));
        S3 = fma(b3, v[1], fms(b1, v[2], times(b2, v[3])));
    }
    else
    {
        S1 = fma(b3, v[3], fma(b2, v[2], times(b1, v[1])));
        // Negating b1 is exact, so the innermost product still rounds only once.
        S2 = fma(b2, v[1], fms(b3, v[2], times(-b1, v[3])));
        S3 = fma(b3, v[1], fma(b2, v[3], times(-b1, v[2])));
    }
    // Output 0 of the core is z0 + (u1 + (u2 + u3)), summed from the inside.
    x[at[0]] = z[0] + (u[1] + (u[2] + u[3]));
    // Each pair at[j], at[7 - j] puts minusI on the lower core index and plusI on the upper.
    x[at[1]] = minusI(C1, S1);
    x[at[6]] = plusI(C1, S1);
    x[at[2]] = minusI(C2, S2);
    x[at[5]] = plusI(C2, S2);
    x[at[3]] = minusI(C3, S3);
    x[at[4]] = plusI(C3, S3);
}

// The forward 14-point butterfly: pairs (y_2r, y_2r+7), the 7-point core on the sums (even
// outputs) and on the differences (odd outputs).
std::vector<Z> forwardSteps14(const Z* y)
{
    Z s[7], d[7];
    for (int r = 0; r < 7; ++r)
    {
        // Indices wrap mod 14. For example, r = 4 pairs y8 with y1.
        s[r] = y[(2 * r) % 14] + y[(2 * r + 7) % 14];
        d[r] = y[(2 * r) % 14] - y[(2 * r + 7) % 14];
    }
    std::vector<Z> x(14);
    // Core output j of the sums lands at even[j] and of the differences at odd[j]. For example,
    // the sums' output 1 goes to x8 and the differences' output 0 to x7.
    const int even[7] = {0, 8, 2, 10, 4, 12, 6}, odd[7] = {7, 1, 9, 3, 11, 5, 13};
    forwardSeven(s, x, even, false);
    forwardSeven(d, x, odd, true);
    return x;
}

// The forward 15-point butterfly: five 3-point groups, the 5-point parts of the class sums,
// halved remainders and differences, the cross terms through mu and nu.
std::vector<Z> forwardSteps15(const Z* y)
{
    namespace rc = dsp::radix_constants;
    struct Parts
    {
        Z sum, r1, r2, i1, i2;
    };
    // Does the 5-point steps of forwardFive but returns the parts unscaled: sum, r1 and r2 = zR
    // plus or minus kFiveHalfRootFive zn, i1 = zd + golden ze, i2 = ze - golden zd.
    const auto five = [](const Z* z)
    {
        const Z zq = z[1] + z[4], zd = z[1] - z[4], zr = z[3] + z[2], ze = z[2] - z[3];
        const Z zp = zq + zr, zn = zq - zr, zR = fms(0.25f, zp, z[0]);
        return Parts{z[0] + zp, fma(rc::kFiveHalfRootFive, zn, zR),
                     fms(rc::kFiveHalfRootFive, zn, zR), fma(rc::kFiveGolden, ze, zd),
                     fms(rc::kFiveGolden, zd, ze)};
    };
    Z S[5], H[5], D[5];
    for (int m = 0; m < 5; ++m)
    {
        // Group m takes inputs 3 m, 3 m + 5 and 3 m + 10 mod 15. For example, m = 2 takes y6, y11
        // and y1.
        const Z b = y[3 * m], p = y[(3 * m + 5) % 15], q = y[(3 * m + 10) % 15];
        const Z A = q + p;
        D[m] = q - p;
        S[m] = b + A;
        // H = b - A/2 in one rounding, with D = q - p as the matching difference.
        H[m] = fms(0.5f, A, b);
    }
    // One 5-point pass each over the group sums, halves and differences.
    const Parts s = five(S), h = five(H), d = five(D);
    const float mu = rc::kFifteenMu, nu = rc::kFifteenNu, s5 = rc::kFiveSine;
    // The cross terms fuse mu times the differences' sine parts onto the halves' cosine parts, and
    // nu the reverse. kFiveSine then scales the V terms in rounded products.
    const Z U1 = fma(mu, d.i1, h.r1), U2 = fms(mu, d.i1, h.r1), U3 = fms(mu, d.i2, h.r2),
            U4 = fma(mu, d.i2, h.r2);
    const Z V1 = fma(nu, d.r1, h.i1), V2 = fms(nu, d.r1, h.i1), V3 = fms(nu, d.r2, h.i2),
            V4 = fma(nu, d.r2, h.i2);
    std::vector<Z> x(15);
    x[0] = s.sum;
    // Outputs 5 and 10 use only the group totals, with d.sum scaled by sin(pi/3).
    x[5] = minusI(h.sum, times(rc::kSinThirdPi, d.sum));
    x[10] = plusI(h.sum, times(rc::kSinThirdPi, d.sum));
    x[6] = minusI(s.r1, times(s5, s.i1));
    x[9] = plusI(s.r1, times(s5, s.i1));
    x[3] = minusI(s.r2, times(s5, s.i2));
    x[12] = plusI(s.r2, times(s5, s.i2));
    x[1] = minusI(U1, times(s5, V2));
    x[14] = plusI(U1, times(s5, V2));
    x[11] = minusI(U2, times(s5, V1));
    x[4] = plusI(U2, times(s5, V1));
    x[8] = minusI(U3, times(s5, V4));
    x[7] = plusI(U3, times(s5, V4));
    x[13] = minusI(U4, times(s5, V3));
    x[2] = plusI(U4, times(s5, V3));
    return x;
}

std::vector<Z> forwardSteps(int radix, const Z* y)
{
    switch (radix)
    {
    case 7:
        return forwardSteps7(y);
    case 8:
        return forwardSteps8(y);
    case 9:
        return forwardSteps9(y);
    case 10:
        return forwardSteps10(y);
    case 11:
        return forwardSteps11(y);
    case 12:
        return forwardSteps12(y);
    case 13:
        return forwardSteps13(y);
    case 14:
        return forwardSteps14(y);
    case 15:
        return forwardSteps15(y);
    default:
        return forwardSteps16(y);
    }
}

// Only the forward direction, on every level and both layouts. Each column is stepped alone, so
// every lane must reproduce the scalar bits.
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
                    // forwardSteps takes the column as a contiguous Z array in input order and
                    // returns outputs in natural index order.
                    const std::vector<Z> y = forwardSteps(radix, column.data());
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
            // Every input is 1 + 0i, so the exact DFT would be 7 at k = 0 and zero elsewhere.
            const Columns y = transform(level, 7, sigma, false, filled(7, 1.0f));
            for (int c = 0; c < kLanes; ++c)
            {
                // Output 0 is a plain sum of seven ones, exact in float.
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
    // Only row 4 is 1. Its twiddle at output k is (-1)^k in either direction, so the expected
    // values are exact.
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
    // Only row 1 is 1, so output k is the k-th power of the direction's root and comes straight
    // from the roots table.
    x[1] = std::vector<std::complex<float>>(kLanes, 1.0f);
    for (int level : levels)
        for (int sigma : kSigmas)
        {
            const Columns y = transform(level, 16, sigma, false, x);
            for (int k = 0; k < 16; ++k)
            {
                // The inverse reads roots[k] and the forward its conjugate roots[(16 - k) % 16].
                // For example, forward k = 3 expects roots[13] = (s1, -c1).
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
    // Each constant is checked twice: its bit pattern, and equality with a decimal literal, which
    // must round to the same float.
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
        {"9: K1", rc::kNineK1, 0xbf1614edu, -0.586256802f},
        {"9: K2", rc::kNineK2, 0xbeb1d0d4u, -0.347296357f},
        {"9: K3", rc::kNineK3, 0xbf6858b8u, -0.907603741f},
        {"9: K4", rc::kNineK4, 0xbf708fb2u, -0.939692616f},
        {"9: K5", rc::kNineK5, 0xbee11f64u, -0.439692616f},
        {"9: K6", rc::kNineK6, 0xbed72e7fu, -0.420276612f},
        {"9: K7", rc::kNineK7, 0xbf538bcbu, -0.826351821f},
        {"9: K8", rc::kNineK8, 0x3f611f64u, 0.879385233f},
        {"9: K9", rc::kNineK9, 0x3e507dcbu, 0.203604862f},
        {"9: K10", rc::kNineK10, 0xbe1c5e58u, -0.152703643f},
        {"9: K11", rc::kNineK11, 0xbf3a07ceu, -0.72668159f},
        {"9: K12", rc::kNineK12, 0x3f780a68u, 0.968908787f},
        {"9: K13", rc::kNineK13, 0x3f65f047u, 0.898197591f},
        {"9: K14", rc::kNineK14, 0x3f2c7435u, 0.673648179f},
        {"9: K15", rc::kNineK15, 0x3f5a5598u, 0.852868557f},
        {"9: K16", rc::kNineK16, 0x3f2aaaabu, 0.666666687f},
        {"sin(pi/3)", rc::kSinThirdPi, 0x3f5db3d7u, 0.866025388f},
        {"sin(4pi/9)", rc::kSinFourNinthsPi, 0x3f7c1c5cu, 0.98480773f},
        {"sqrt(5)/4", rc::kFiveHalfRootFive, 0x3f0f1bbdu, 0.559017003f},
        {"(sqrt(5)-1)/2", rc::kFiveGolden, 0x3f1e377au, 0.618034005f},
        {"sin(2pi/5)", rc::kFiveSine, 0x3f737871u, 0.95105654f},
        {"15: mu", rc::kFifteenMu, 0x3f52da03u, 0.823639095f},
        {"15: nu", rc::kFifteenNu, 0x3f691c9fu, 0.910592973f},
        {"11: gamma0", rc::kElevenGamma0, 0x3f75a155u, 0.959492981f},
        {"11: gamma1", rc::kElevenGamma1, 0x3f6073ecu, 0.876768827f},
        {"11: gamma2", rc::kElevenGamma2, 0x3f47477bu, 0.778434455f},
        {"11: gamma3", rc::kElevenGamma3, 0x3f22652cu, 0.63435626f},
        {"11: gamma4", rc::kElevenGamma4, 0x3eaf6744u, 0.342584729f},
        {"11: sigma0", rc::kElevenSigma0, 0x3f7d64f0u, 0.989821434f},
        {"11: sigma1", rc::kElevenSigma1, 0x3f6b42aau, 0.918985963f},
        {"11: sigma2", rc::kElevenSigma2, 0x3f54b147u, 0.830830038f},
        {"11: sigma3", rc::kElevenSigma3, 0x3f372282u, 0.715370297f},
        {"11: sigma4", rc::kElevenSigma4, 0x3f05675fu, 0.521108568f},
        {"11: sigma5", rc::kElevenSigma5, 0x3ebeddc1u, 0.372785598f},
    };
    for (const auto& c : constants)
    {
        EXPECT_EQ(bitsOf(c.value), c.bits) << c.name;
        EXPECT_EQ(c.value, c.printed) << c.name;
    }
    // The 13-point table K1 .. K21.
    const struct
    {
        // Holds K1 to K21 in order, one entry per element of kThirteen.
        uint32_t bits;
        float printed;
    } thirteen[21] = {
        {0x3e9a5b7du, 0.30147925f},   {0xbe67893cu, -0.226109445f}, {0x3f2fc24au, 0.686558366f},
        {0xbf03d1b8u, -0.514918804f}, {0x3f44f364u, 0.769338846f},  {0x3e9b0569u, 0.302775651f},
        {0x3d1e3d97u, 0.0386329554f}, {0x3f1cbd60u, 0.612264633f},  {0x3f5a7daau, 0.853479981f},
        {0x3f7532c6u, 0.957805991f},  {0x3f19b8e1u, 0.600477278f},  {0x3f05a385u, 0.52202636f},
        {0xbf5c0afbu, -0.859542549f}, {0x3f14ea9bu, 0.581704795f},  {0xbdaaaaabu, -0.0833333358f},
        {0x3f00e7ceu, 0.503537059f},  {0xbe80e7ceu, -0.251768529f}, {0x3e99d63cu, 0.300462604f},
        {0x3f043ab5u, 0.516520798f},  {0x3f677818u, 0.904176235f},  {0x3f133c6cu, 0.575140715f},
    };
    for (int n = 0; n < 21; ++n)
    {
        // The message numbers the entry as K(n + 1), matching the comment on kThirteen's use
        // above.
        EXPECT_EQ(bitsOf(rc::kThirteen[n]), thirteen[n].bits) << "13: K" << n + 1;
        EXPECT_EQ(rc::kThirteen[n], thirteen[n].printed) << "13: K" << n + 1;
    }
    // cos(pi/8) tan(pi/8), rounded once, is the float nearest sin(pi/8).
    EXPECT_EQ(0.9238795f * rc::kTanEighthPi, 0.38268343f);
}
} // namespace
