// The first pass of the in-cache FFT (AVX-512 levels), each routine by name against its defining
// sum in double: block b of the working array is the sixteen-point transform of
// x[rev(b) + m n / 16], m = 0 .. 15, rev reversing the order - 4 low bits of b. Also: its three
// routes (out of place from an aligned source, from a source 4 or 8 bytes off, in place), the
// compact and wide forms and the AVX-512 and APX copies give the same bits; forward of conjugated
// data is the conjugate of inverse bit for bit; nothing outside the arrays is written and the
// source is left as it was. Every check runs at both AVX-512 levels, each on its own copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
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
using Complex = std::complex<double>;
using FirstPass = void (*)(const float* src, float* buf, const int32_t* bitReverse, int64_t n);

constexpr int kRun = 16; // points per block
constexpr double kEps = 0x1p-24;

// A first-pass routine by name, its AVX-512 and APX copies.
struct NamedFirstPass
{
    const char* name;
    int sigma; // +1 inverse, -1 forward
    bool wide;
    FirstPass copies[2];
};
constexpr NamedFirstPass kFirstPasses[] = {
    {"FirstPassInv",
     +1,
     false,
     {dsp::avx512::DspFftInCacheFirstPassInv_Avx512, dsp::apx::DspFftInverseFirstPass_Apx}},
    {"FirstPassFwd",
     -1,
     false,
     {dsp::avx512::DspFftInCacheFirstPassFwd_Avx512, dsp::apx::DspFftForwardFirstPass_Apx}},
    {"FirstPassWideInv",
     +1,
     true,
     {dsp::avx512::DspFftInCacheFirstPassWideInv_Avx512, dsp::apx::DspFftInverseFirstPassLong_Apx}},
    {"FirstPassWideFwd",
     -1,
     true,
     {dsp::avx512::DspFftInCacheFirstPassWideFwd_Avx512, dsp::apx::DspFftForwardFirstPassLong_Apx}},
};

// The lengths the transform gives the pass (the compact forms also take 128, the wide ones not).
constexpr int64_t kLengths[] = {128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
bool accepts(const NamedFirstPass& pass, int64_t n)
{
    return !pass.wide || n >= 256;
}

// Where the source lies: a separate array this many bytes off a 64-byte boundary, or the working
// array itself.
struct Route
{
    const char* name;
    std::size_t sourceMisalignBytes;
    bool inPlace;
};
constexpr Route kRoutes[] = {
    {"out of place", 0, false},
    {"source 8 bytes off", 8, false},
    {"source 4 bytes off", 4, false},
    {"in place", 0, true},
};

int log2Of(int64_t n)
{
    int order = 0;
    while ((int64_t{1} << order) < n) ++order;
    return order;
}
int64_t reversedBits(int64_t q, int bits)
{
    int64_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((q >> b) & 1) << (bits - 1 - b);
    return r;
}

// The bit-reversal table of the order, as the transform builds it, with guards around it.
GuardedBuffer<int32_t> bitReverseTable(int64_t n)
{
    GuardedBuffer<int32_t> table(std::size_t(n / 4 + 1));
    dsp::avx512::DspFftMakeBitReverseTable_Avx512(log2Of(n), table.data());
    return table;
}

// Runs the pass (copy 0 AVX-512, 1 APX) on `input` (2n floats) along `route`; returns the working
// array. Checks that nothing outside the arrays and tables was written and an out-of-place
// source is unchanged.
std::vector<float> runFirstPass(const NamedFirstPass& pass, int copy,
                                const std::vector<float>& input, int64_t n, const Route& route)
{
    const std::size_t count = input.size();
    GuardedBuffer<int32_t> table = bitReverseTable(n);
    const std::vector<int32_t> tableBefore(table.data(), table.data() + n / 4 + 1);
    GuardedBuffer<float> buf(count);
    GuardedBuffer<float> src(count, route.sourceMisalignBytes);
    std::memcpy(src.data(), input.data(), count * sizeof(float));
    if (route.inPlace)
        std::memcpy(buf.data(), input.data(), count * sizeof(float));
    else
        std::fill(buf.data(), buf.data() + count, -7.0f);
    pass.copies[copy](route.inPlace ? buf.data() : src.data(), buf.data(), table.data(), n);

    EXPECT_TRUE(buf.guardsIntact() && src.guardsIntact() && table.guardsIntact())
        << pass.name << " n " << n << " " << route.name << ": wrote outside its arrays";
    EXPECT_EQ(0, std::memcmp(src.data(), input.data(), count * sizeof(float)))
        << pass.name << " n " << n << " " << route.name << ": changed its source";
    EXPECT_EQ(0, std::memcmp(table.data(), tableBefore.data(), tableBefore.size() * 4))
        << pass.name << " n " << n << ": changed the table";
    return {buf.data(), buf.data() + count};
}

// Block b, lane q against sum over m of x[rev(b) + m n / 16] e^(sigma 2 pi i m q / 16), in units
// of the rounding of the terms' size.
void expectSixteenPointTransforms(const NamedFirstPass& pass, int64_t n,
                                  const std::vector<float>& x, const std::vector<float>& buf)
{
    const double pi = std::acos(-1.0);
    const int bits = log2Of(n) - 4;
    Complex kernel[16];
    for (int e = 0; e < 16; ++e) kernel[e] = std::polar(1.0, pass.sigma * 2 * pi * e / 16.0);
    double worst = 0.0;
    for (int64_t b = 0; b < n / kRun; ++b)
    {
        const int64_t start = reversedBits(b, bits);
        for (int q = 0; q < kRun; ++q)
        {
            Complex sum = 0.0;
            double size = 0.0;
            for (int m = 0; m < 16; ++m)
            {
                const int64_t j = start + m * (n / 16);
                const Complex term = Complex(x[2 * j], x[2 * j + 1]) * kernel[m * q % 16];
                sum += term;
                size += std::abs(term);
            }
            const Complex got(buf[32 * b + q], buf[32 * b + kRun + q]);
            worst = std::max(worst, std::abs(got - sum) / (kEps * size));
        }
    }
    EXPECT_LE(worst, 3.0) << pass.name << " n " << n << ": error in units of the terms' size";
}

// Every check at each AVX-512 level, against that level's copy of the passes.
class InCacheFirstPass : public ffttest::Avx512LevelTest<int>
{
protected:
    // The copies a result is compared across: the level's own first, and from level 3 also
    // level 2's.
    std::vector<int> copiesCompared() const
    {
        return copy() == 0 ? std::vector<int>{0} : std::vector<int>{copy(), 0};
    }
};

// Every routine, length and route against the sum; the routes, the AVX-512 and APX copies and the
// compact and wide forms of one direction all give the first result's bits.
TEST_P(InCacheFirstPass, SixteenPointTransformsOfTheBitReversedInputOnEveryRoute)
{
    unsigned seed = 1;
    for (int64_t n : kLengths)
    {
        const std::vector<float> input = ffttest::randomFloats(2 * n, seed++);
        for (int sigma : {+1, -1})
        {
            std::vector<float> expected;
            for (const NamedFirstPass& pass : kFirstPasses)
            {
                if (pass.sigma != sigma || !accepts(pass, n)) continue;
                for (const Route& route : kRoutes)
                    for (int copy : copiesCompared())
                    {
                        const std::vector<float> out = runFirstPass(pass, copy, input, n, route);
                        if (expected.empty())
                        {
                            expectSixteenPointTransforms(pass, n, input, out);
                            expected = out;
                            continue;
                        }
                        EXPECT_EQ(
                            0, std::memcmp(expected.data(), out.data(), out.size() * sizeof(float)))
                            << pass.name << (copy ? " APX" : " AVX-512") << " n " << n << " "
                            << route.name << ": bits differ from the compact form out of place";
                    }
            }
        }
    }
}

// Forward(conj x) = conj(inverse x), bit for bit, for both forms.
TEST_P(InCacheFirstPass, ForwardOfConjugateIsConjugateOfInverse)
{
    auto conjugate = [](std::vector<float> v, bool splitBlocks)
    {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (splitBlocks ? (i / kRun) % 2 == 1 : i % 2 == 1) v[i] = -v[i];
        return v;
    };
    unsigned seed = 100;
    for (int64_t n : kLengths)
    {
        const std::vector<float> input = ffttest::randomFloats(2 * n, seed++);
        for (bool wide : {false, true})
        {
            const NamedFirstPass& inverse = kFirstPasses[wide ? 2 : 0];
            const NamedFirstPass& forward = kFirstPasses[wide ? 3 : 1];
            if (!accepts(inverse, n)) continue;
            const std::vector<float> inv = runFirstPass(inverse, copy(), input, n, kRoutes[0]);
            const std::vector<float> fwd =
                runFirstPass(forward, copy(), conjugate(input, false), n, kRoutes[0]);
            EXPECT_EQ(
                0, std::memcmp(conjugate(inv, true).data(), fwd.data(), fwd.size() * sizeof(float)))
                << forward.name << " n " << n;
        }
    }
}

// Impulses: x[0] = 1 gives block 0 all ones and every other block zero; x[n / 16] = 1 gives
// e^(sigma 2 pi i q / 16) in lane q of block 0 (to the float's rounding).
TEST_P(InCacheFirstPass, Impulses)
{
    for (const NamedFirstPass& pass : kFirstPasses)
        for (int64_t n : {int64_t{256}, int64_t{4096}})
            for (int64_t at : {int64_t{0}, n / 16})
            {
                std::vector<float> x(2 * n, 0.0f);
                x[2 * at] = 1.0f;
                const std::vector<float> out = runFirstPass(pass, copy(), x, n, kRoutes[3]);
                for (int64_t i = 2 * kRun; i < 2 * n; ++i)
                    ASSERT_EQ(0.0f, out[i]) << pass.name << " n " << n << " float " << i;
                for (int q = 0; q < kRun; ++q)
                {
                    const double angle = pass.sigma * 2 * std::acos(-1.0) * q / 16.0 * (at != 0);
                    EXPECT_NEAR(std::cos(angle), out[q], 2 * kEps) << pass.name << " lane " << q;
                    EXPECT_NEAR(std::sin(angle), out[kRun + q], 2 * kEps)
                        << pass.name << " lane " << q;
                }
            }
}

FFTTEST_AT_AVX512_LEVELS(InCacheFirstPass);
} // namespace
