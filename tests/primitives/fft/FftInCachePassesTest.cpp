// The passes of the in-cache FFT (AVX-512 levels) after the first, each by name against its
// defining sum in double: the radix-8 and radix-4 middle passes (in place over G groups) and the
// radix-4 and radix-8 last passes (one group, interleaved into a destination). With random twiddle
// blocks the twiddle of residue u multiplies the leg holding that residue, then an exact R-point
// transform runs over the legs; with the radix twiddle table the transform reads, each group
// becomes the transform of length R L. Also: the twiddle products' rounding, forward of conjugated
// data = conjugate of inverse bit for bit, the AVX-512 and APX copies and every placement (any
// misalignment, in place or not) give the same bits, and nothing outside the arrays is written.
// Every check runs at both AVX-512 levels, each on its own copies of the passes and builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fft/FftInCache.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftAvx512Levels.h"
#include "primitives/fft/FftTestTables.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::GuardedBuffer;
using MiddlePass = void (*)(float* buf, const float* twiddles, uint32_t L, uint64_t G);
using LastPass = void (*)(const float* buf, float* dst, const float* twiddles, uint32_t L);
using Complex = std::complex<double>;

constexpr int kRun = 16; // columns per block
constexpr double kEps = 0x1p-24;

// A pass by name: a middle pass (in place, G groups) or a last pass (one group, interleaved into a
// destination), its AVX-512 and APX copies.
struct NamedPass
{
    const char* name;
    int radix;
    int sigma; // +1 inverse, -1 forward
    MiddlePass middle[2];
    LastPass last[2];
};

constexpr NamedPass kPasses[] = {
    {"Radix8Inv",
     8,
     +1,
     {dsp::avx512::DspFftInCacheRadix8Inv_Avx512, dsp::apx::DspFftInverseRadix8Pass_Apx},
     {}},
    {"Radix8Fwd",
     8,
     -1,
     {dsp::avx512::DspFftInCacheRadix8Fwd_Avx512, dsp::apx::DspFftForwardRadix8Pass_Apx},
     {}},
    {"Radix4Inv",
     4,
     +1,
     {dsp::avx512::DspFftInCacheRadix4Inv_Avx512, dsp::apx::DspFftInverseRadix4Pass_Apx},
     {}},
    {"Radix4Fwd",
     4,
     -1,
     {dsp::avx512::DspFftInCacheRadix4Fwd_Avx512, dsp::apx::DspFftForwardRadix4Pass_Apx},
     {}},
    {"LastRadix8Inv",
     8,
     +1,
     {},
     {dsp::avx512::DspFftInCacheLastRadix8Inv_Avx512, dsp::apx::DspFftInverseLastRadix8_Apx}},
    {"LastRadix8Fwd",
     8,
     -1,
     {},
     {dsp::avx512::DspFftInCacheLastRadix8Fwd_Avx512, dsp::apx::DspFftForwardLastRadix8_Apx}},
    {"LastRadix4Inv",
     4,
     +1,
     {},
     {dsp::avx512::DspFftInCacheLastRadix4Inv_Avx512, dsp::apx::DspFftInverseLastRadix4_Apx}},
    {"LastRadix4Fwd",
     4,
     -1,
     {},
     {dsp::avx512::DspFftInCacheLastRadix4Fwd_Avx512, dsp::apx::DspFftForwardLastRadix4_Apx}},
};
bool isLast(const NamedPass& pass)
{
    return pass.last[0] != nullptr;
}

// The forward twin of an inverse pass (and the other way round).
const NamedPass& twinOf(const NamedPass& pass)
{
    for (const NamedPass& other : kPasses)
        if (other.radix == pass.radix && other.sigma == -pass.sigma &&
            isLast(other) == isLast(pass))
            return other;
    return pass;
}

// Leg length and group count: the smallest arguments, and the shapes the transform's plan calls.
struct Shape
{
    uint32_t L;
    uint64_t G;
};
constexpr Shape kMiddleShapes[] = {{16, 2}, {16, 4}, {128, 4}, {128, 8}, {1024, 4}, {1024, 8}};
constexpr Shape kLastShapes[] = {{16, 1}, {64, 1}, {128, 1}, {1024, 1}, {8192, 1}};
std::vector<Shape> shapesOf(const NamedPass& pass)
{
    if (isLast(pass)) return {std::begin(kLastShapes), std::end(kLastShapes)};
    return {std::begin(kMiddleShapes), std::end(kMiddleShapes)};
}

// The calls of the transform's plan, where the twiddle table of order log2(R L G) holds the pass's
// block at byte 8 L: middle radix 8 for orders 9 to 16, middle radix 4 for orders 8, 11 and 14;
// the last pass is radix 8 for orders 10, 13 and 16 and radix 4 for the others.
struct PlannedCall
{
    bool last;
    int radix;
    Shape shape;
};
constexpr PlannedCall kPlannedCalls[] = {
    {false, 8, {16, 4}},   {false, 8, {16, 8}},   {false, 8, {16, 16}},  {false, 8, {128, 4}},
    {false, 8, {16, 32}},  {false, 8, {128, 8}},  {false, 8, {1024, 4}}, {false, 8, {1024, 8}},
    {false, 8, {128, 64}}, {false, 8, {16, 512}}, {false, 4, {16, 4}},   {false, 4, {128, 4}},
    {false, 4, {1024, 4}}, {true, 4, {64, 1}},    {true, 4, {128, 1}},   {true, 4, {512, 1}},
    {true, 4, {1024, 1}},  {true, 4, {4096, 1}},  {true, 4, {8192, 1}},  {true, 8, {128, 1}},
    {true, 8, {1024, 1}},  {true, 8, {8192, 1}},
};

int reversedBits(int q, int bits)
{
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((q >> b) & 1) << (bits - 1 - b);
    return r;
}
int log2Of(int64_t n)
{
    int order = 0;
    while ((int64_t{1} << order) < n) ++order;
    return order;
}

// Point p of the split-block layout: the real part at float 32 (p / 16) + p % 16, the imaginary
// part 16 floats later.
Complex pointAt(const float* buf, int64_t p)
{
    const float* block = buf + 32 * (p / kRun) + p % kRun;
    return {block[0], block[kRun]};
}

// The forward twiddle of residue u (1 .. R - 1) at column t, as the pass's block stores it: runs of
// R - 1 rows of cosines and rows of negated sines.
Complex twiddleAt(const float* twiddles, int radix, int u, int64_t t)
{
    const float* row = twiddles + (t / kRun) * 2 * kRun * (radix - 1) + 2 * kRun * (u - 1);
    return {row[t % kRun], row[kRun + t % kRun]};
}

std::vector<float> randomFloats(std::size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> v(count);
    for (float& x : v) x = value(rng);
    return v;
}

// Where a pass runs: the array 0, 4 or 8 bytes off a 64-byte boundary; a last pass writes to a
// separate destination so placed, or over its input (in place).
struct Placement
{
    std::size_t misalignBytes;
    bool inPlace;
};

// Runs the pass (copy 0 AVX-512, 1 APX) over a copy of `input` and returns its result in the
// split-block layout; checks that nothing outside the arrays was written.
std::vector<float> runPass(const NamedPass& pass, int copy, const std::vector<float>& input,
                           const float* twiddles, const Shape& shape, Placement at = {0, false})
{
    const std::size_t count = input.size();
    GuardedBuffer<float> buf(count, isLast(pass) && !at.inPlace ? 0 : at.misalignBytes);
    std::copy(input.begin(), input.end(), buf.data());
    if (!isLast(pass))
    {
        pass.middle[copy](buf.data(), twiddles, shape.L, shape.G);
        EXPECT_TRUE(buf.guardsIntact()) << pass.name << " wrote outside its array";
        return {buf.data(), buf.data() + count};
    }
    GuardedBuffer<float> dst(count, at.misalignBytes);
    float* out = at.inPlace ? buf.data() : dst.data();
    pass.last[copy](buf.data(), out, twiddles, shape.L);
    EXPECT_TRUE(buf.guardsIntact() && dst.guardsIntact()) << pass.name << " wrote outside";
    if (!at.inPlace)
    {
        EXPECT_EQ(0, std::memcmp(buf.data(), input.data(), count * sizeof(float)))
            << pass.name << " changed its input";
    }
    // Interleaved point p at floats 2p, 2p + 1, back to the split-block layout.
    std::vector<float> split(count);
    for (std::size_t p = 0; p < count / 2; ++p)
    {
        split[32 * (p / kRun) + p % kRun] = out[2 * p];
        split[32 * (p / kRun) + kRun + p % kRun] = out[2 * p + 1];
    }
    return split;
}

// The terms of output (group, column t, leg p): the input legs times their twiddles (conjugated in
// the inverse), each times the R-point kernel. `twiddle(u, t)` gives the factor of residue u.
template <class Twiddle>
void expectNearSums(const NamedPass& pass, const Shape& shape, const std::vector<float>& in,
                    const std::vector<float>& out, Twiddle twiddle, double bound)
{
    const int radix = pass.radix, bits = log2Of(radix);
    const int64_t L = shape.L;
    double worst = 0.0;
    for (uint64_t g = 0; g < shape.G; ++g)
        for (int64_t t = 0; t < L; ++t)
        {
            const int64_t base = int64_t(g) * radix * L + t;
            for (int p = 0; p < radix; ++p)
            {
                Complex sum = 0.0;
                double size = 0.0;
                for (int q = 0; q < radix; ++q)
                {
                    const int u = reversedBits(q, bits);
                    const Complex term = pointAt(in.data(), base + q * L) * twiddle(u, t, p);
                    sum += term;
                    size += std::abs(term);
                }
                const double error = std::abs(pointAt(out.data(), base + p * L) - sum);
                worst = std::max(worst, error / (kEps * size));
            }
        }
    EXPECT_LE(worst, bound) << pass.name << " L " << shape.L << " G " << shape.G
                            << ": error in units of the terms' size";
}

// Every check at each AVX-512 level, against that level's copy of the passes and of the table
// builders.
class InCachePass : public ffttest::Avx512LevelTest<int>
{
protected:
    void makeTables(int order, float* sineTable, float* twiddleTable) const
    {
        if (copy() == 0)
        {
            dsp::avx512::DspFftMakeSineTable_Avx512(order, sineTable);
            dsp::avx512::DspFftMakeRadixTwiddles_Avx512(order, sineTable, order, twiddleTable);
        }
        else
        {
            dsp::apx::DspFftMakeSineTable_Apx(order, sineTable);
            dsp::apx::DspFftMakeRadixTwiddles_Apx(order, sineTable, order, twiddleTable);
        }
    }
};

// Random twiddle blocks: y_q = leg_q times the twiddle of its residue u = rev(q) (conjugated in the
// inverse), then output p = sum over q of e^(sigma 2 pi i u p / R) y_q.
TEST_P(InCachePass, RandomTwiddlesGiveTheTwiddledSmallTransform)
{
    const double pi = std::acos(-1.0);
    uint32_t seed = 1;
    for (const NamedPass& pass : kPasses)
        for (const Shape& shape : shapesOf(pass))
        {
            const int64_t n = int64_t{pass.radix} * shape.L * shape.G;
            const std::vector<float> input = randomFloats(2 * n, seed++);
            const std::vector<float> twiddles =
                randomFloats(2 * std::size_t{shape.L} * (pass.radix - 1), seed++);
            const std::vector<float> out = runPass(pass, copy(), input, twiddles.data(), shape);
            auto factor = [&](int u, int64_t t, int p)
            {
                const Complex kernel = std::polar(1.0, pass.sigma * 2 * pi * u * p / pass.radix);
                if (u == 0) return kernel;
                const Complex w = twiddleAt(twiddles.data(), pass.radix, u, t);
                return kernel * (pass.sigma > 0 ? std::conj(w) : w);
            };
            expectNearSums(pass, shape, input, out, factor, pass.radix == 8 ? 4.0 : 3.0);
        }
}

// With the radix twiddle table the transform builds (its block at byte 8 L), each group becomes
// the transform of length R L of the sequence whose residues the legs hold:
// X[p L + t] = sum over q of e^(sigma 2 pi i rev(q) (t + p L) / (R L)) leg_q[t].
TEST_P(InCachePass, TableTwiddlesGiveTheLongerTransform)
{
    const double pi = std::acos(-1.0);
    uint32_t seed = 100;
    for (const NamedPass& pass : kPasses)
        for (const PlannedCall& call : kPlannedCalls)
        {
            if (call.radix != pass.radix || call.last != isLast(pass)) continue;
            const Shape& shape = call.shape;
            const int64_t n = int64_t{pass.radix} * shape.L * shape.G;
            const int order = log2Of(n);
            std::vector<float> sine((std::size_t{1} << order) / 4 + 64);
            std::vector<float> table(2 * n + 64);
            float* sineTable = reinterpret_cast<float*>(
                (reinterpret_cast<uintptr_t>(sine.data()) + 63) & ~uintptr_t{63});
            float* twiddleTable = reinterpret_cast<float*>(
                (reinterpret_cast<uintptr_t>(table.data()) + 63) & ~uintptr_t{63});
            makeTables(order, sineTable, twiddleTable);
            const float* block = twiddleTable + 2 * std::size_t{shape.L};

            const std::vector<float> input = randomFloats(2 * n, seed++);
            const std::vector<float> out = runPass(pass, copy(), input, block, shape);
            const int64_t span = int64_t{pass.radix} * shape.L;
            auto factor = [&](int u, int64_t t, int p)
            {
                return std::polar(1.0, pass.sigma * 2 * pi * double(u * (t + p * shape.L) % span) /
                                           double(span));
            };
            // One more unit for the table's own rounding.
            expectNearSums(pass, shape, input, out, factor, pass.radix == 8 ? 5.0 : 4.0);
        }
}

// With only the leg of residue 1 (leg R / 2) nonzero, output leg 0 is that leg's twiddle product
// with nothing else rounded in: it must be rounded real part first, real = fma(-+xi, wi, xr wr),
// imaginary = fma(+-xr, wi, xi wr) (the other order differs in the last bit of many columns).
TEST_P(InCachePass, TwiddleProductRoundsTheRealPartProductFirst)
{
    uint32_t seed = 400;
    for (const NamedPass& pass : kPasses)
        for (const Shape& shape : shapesOf(pass))
        {
            const int64_t n = int64_t{pass.radix} * shape.L * shape.G;
            const int64_t L = shape.L, span = int64_t{pass.radix} * L;
            std::vector<float> input = randomFloats(2 * n, seed++);
            for (int64_t p = 0; p < n; ++p)
                if (p % span / L != pass.radix / 2)
                    input[32 * (p / kRun) + p % kRun] = input[32 * (p / kRun) + kRun + p % kRun] =
                        0;
            const std::vector<float> twiddles =
                randomFloats(2 * std::size_t{shape.L} * (pass.radix - 1), seed++);
            const std::vector<float> out = runPass(pass, copy(), input, twiddles.data(), shape);
            int mismatches = 0;
            for (int64_t p = 0; p < n; p += (p % span == L - 1) ? span - L + 1 : 1)
            {
                const int64_t t = p % span;
                const float* x = input.data() + 32 * ((p + span / 2) / kRun) + p % kRun;
                const float* y = out.data() + 32 * (p / kRun) + p % kRun;
                const float* w =
                    twiddles.data() + (t / kRun) * 2 * kRun * (pass.radix - 1) + t % kRun;
                const float xr = x[0], xi = x[kRun], wr = w[0], wi = w[kRun];
                const float pr = xr * wr, pi = xi * wr;
                const float re = pass.sigma < 0 ? std::fma(-xi, wi, pr) : std::fma(xi, wi, pr);
                const float im = pass.sigma < 0 ? std::fma(xr, wi, pi) : std::fma(-xr, wi, pi);
                mismatches += std::memcmp(&re, &y[0], 4) != 0 || std::memcmp(&im, &y[kRun], 4) != 0;
            }
            EXPECT_EQ(0, mismatches) << pass.name << " L " << shape.L << " G " << shape.G;
        }
}

// Forward(conj x) = conj(inverse x), bit for bit, with the same twiddles.
TEST_P(InCachePass, ForwardOfConjugateIsConjugateOfInverse)
{
    uint32_t seed = 200;
    for (const NamedPass& pass : kPasses)
    {
        if (pass.sigma < 0) continue;
        const NamedPass& forward = twinOf(pass);
        for (const Shape& shape : shapesOf(pass))
        {
            const int64_t n = int64_t{pass.radix} * shape.L * shape.G;
            std::vector<float> input = randomFloats(2 * n, seed++);
            const std::vector<float> twiddles =
                randomFloats(2 * std::size_t{shape.L} * (pass.radix - 1), seed++);
            auto conjugate = [](std::vector<float> v)
            {
                for (std::size_t i = kRun; i < v.size(); i += 2 * kRun)
                    for (int l = 0; l < kRun; ++l) v[i + l] = -v[i + l];
                return v;
            };
            const std::vector<float> inverse = runPass(pass, copy(), input, twiddles.data(), shape);
            const std::vector<float> fwd =
                runPass(forward, copy(), conjugate(input), twiddles.data(), shape);
            EXPECT_EQ(
                0, std::memcmp(conjugate(inverse).data(), fwd.data(), fwd.size() * sizeof(float)))
                << pass.name << " L " << shape.L << " G " << shape.G;
        }
    }
}

// The level's copy, on an array 4 or 8 bytes off a 64-byte boundary too, gives the AVX-512 copy's
// bits: the same operations in the same order.
TEST_P(InCachePass, CopiesAndPlacementsGiveTheSameBits)
{
    uint32_t seed = 300;
    for (const NamedPass& pass : kPasses)
        for (const Shape& shape : shapesOf(pass))
        {
            const int64_t n = int64_t{pass.radix} * shape.L * shape.G;
            const std::vector<float> input = randomFloats(2 * n, seed++);
            const std::vector<float> twiddles =
                randomFloats(2 * std::size_t{shape.L} * (pass.radix - 1), seed++);
            const std::vector<float> expected = runPass(pass, 0, input, twiddles.data(), shape);
            const std::size_t bytes = expected.size() * sizeof(float);
            for (Placement at : {Placement{0, false}, Placement{4, false}, Placement{8, false},
                                 Placement{0, true}, Placement{8, true}})
            {
                if (at.inPlace && !isLast(pass)) continue;
                const std::vector<float> moved =
                    runPass(pass, copy(), input, twiddles.data(), shape, at);
                EXPECT_EQ(0, std::memcmp(expected.data(), moved.data(), bytes))
                    << pass.name << " " << levelName() << ", " << at.misalignBytes << " bytes off"
                    << (at.inPlace ? " in place" : "") << ", L " << shape.L << " G " << shape.G;
            }
        }
}
// The passes in the transform's order finish a transform of 2^8 to 2^16 points: from the 16-point
// transforms of the bit-reversed input (computed here in double), radix-8 middle passes while five
// or more stages remain, one radix-4 middle pass when four remain, then the last pass, each at its
// block of the radix twiddle table. Checked against FFTW in double within the medium transforms'
// bound (2^-23 per doubling of the length, relative to sqrt(n)).
TEST_P(InCachePass, PlannedPassesFinishTheTransform)
{
    const double pi = std::acos(-1.0);
    for (int order = 8; order <= 16; ++order)
    {
        const int64_t n = int64_t{1} << order;
        std::vector<float> sine((std::size_t{1} << order) / 4 + 64), table(2 * n + 64);
        float* sineTable = reinterpret_cast<float*>(
            (reinterpret_cast<uintptr_t>(sine.data()) + 63) & ~uintptr_t{63});
        float* twiddles = reinterpret_cast<float*>(
            (reinterpret_cast<uintptr_t>(table.data()) + 63) & ~uintptr_t{63});
        makeTables(order, sineTable, twiddles);
        const std::vector<float> x = randomFloats(2 * n, 500 + order);
        for (int sigma : {+1, -1})
        {
            auto find = [sigma](bool last, int radix) -> const NamedPass&
            {
                for (const NamedPass& pass : kPasses)
                    if (isLast(pass) == last && pass.radix == radix && pass.sigma == sigma)
                        return pass;
                return kPasses[0];
            };
            // Block b: the 16-point transform of x[r(b) + m n / 16], r(b) = b with order - 4 bits
            // reversed.
            GuardedBuffer<float> buf(2 * n);
            for (int64_t b = 0; b < n / 16; ++b)
            {
                const int64_t r = reversedBits(int(b), order - 4);
                for (int k = 0; k < 16; ++k)
                {
                    Complex sum = 0.0;
                    for (int m = 0; m < 16; ++m)
                    {
                        const int64_t j = r + m * (n / 16);
                        sum += Complex(x[2 * j], x[2 * j + 1]) *
                               std::polar(1.0, sigma * 2 * pi * (m * k % 16) / 16.0);
                    }
                    buf[32 * b + k] = float(sum.real());
                    buf[32 * b + kRun + k] = float(sum.imag());
                }
            }
            uint32_t L = 16;
            int stagesLeft = order - 4;
            for (; stagesLeft >= 5; stagesLeft -= 3, L *= 8)
                find(false, 8).middle[copy()](buf.data(), twiddles + 2 * L, L, n / (8 * L));
            if (stagesLeft == 4)
            {
                find(false, 4).middle[copy()](buf.data(), twiddles + 2 * L, L, n / (4 * L));
                L *= 4;
                stagesLeft = 2;
            }
            GuardedBuffer<float> dst(2 * n, 8);
            find(true, stagesLeft == 2 ? 4 : 8)
                .last[copy()](buf.data(), dst.data(), twiddles + 2 * L, L);

            const std::vector<Complex> ref = ffttest::fftwDouble(x, sigma);
            double worst = 0.0;
            for (int64_t k = 0; k < n; ++k)
                worst = std::max(worst, std::abs(Complex(dst[2 * k], dst[2 * k + 1]) - ref[k]));
            EXPECT_LE(worst / std::sqrt(double(n)), 1.2e-7 * order)
                << "order " << order << (sigma > 0 ? " inverse" : " forward");
            EXPECT_TRUE(buf.guardsIntact() && dst.guardsIntact()) << "order " << order;
        }
    }
}

FFTTEST_AT_AVX512_LEVELS(InCachePass);
} // namespace
