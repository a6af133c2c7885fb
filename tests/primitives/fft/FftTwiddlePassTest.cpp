// The cross-block radix-2 twiddle passes of the AVX2, AVX-512 and APX levels: the 16-point case and
// two long arrays against the definition (a naive double DFT and FFTW in double), the bits of a
// scalar model that rounds each product in the documented order with std::fma, the early returns,
// and reads that stay inside the quarter-circle table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fft/FftTwiddlePass.h"
#include "primitives/fft/FftTestTables.h"
#include "support/NaiveDft.h"
#include "support/PageEndArray.h"
#include "support/RunnableLevels.h"

namespace
{
using Complex = std::complex<double>;
using TwiddlePassFn = void (*)(float* data, int32_t n, int32_t blockLength, const float* twiddles,
                               int32_t chunk);

// Per level 1 .. 3: the inverse and the forward pass.
struct LevelPasses
{
    TwiddlePassFn inverse, forward;
    TwiddlePassFn of(int sigma) const { return sigma > 0 ? inverse : forward; }
};
const LevelPasses kPasses[vtest::kCodeLevels] = {
    {nullptr, nullptr},
    {dsp::avx2::DspFftInverseTwiddlePass_Avx2, dsp::avx2::DspFftForwardTwiddlePass_Avx2},
    {dsp::avx512::DspFftInverseTwiddlePass_Avx512, dsp::avx512::DspFftForwardTwiddlePass_Avx512},
    {dsp::apx::DspFftInverseTwiddlePass_Apx, dsp::apx::DspFftForwardTwiddlePass_Apx},
};
constexpr int kSigmas[] = {+1, -1};
std::string directionName(int sigma)
{
    return sigma > 0 ? "inverse" : "forward";
}

// Entry t = (cos(2 pi t / n), -sin(2 pi t / n)), t = 0 .. n / 4 - 1, the nearest floats.
std::vector<float> quarterCircle(int64_t n)
{
    std::vector<float> table(static_cast<std::size_t>(n / 2));
    for (int64_t t = 0; t < n / 4; ++t)
    {
        table[2 * t] = ffttest::nearestCos(t, n);
        table[2 * t + 1] = -ffttest::nearestSin(t, n);
    }
    return table;
}

// ---- the scalar model ---------------------------------------------------------------------------

// a b rounded to float on its own (the store keeps any compiler from fusing it into a sum).
float rounded(float a, float b)
{
    volatile float p = a * b;
    return p;
}

// t = W y with (c, s) the table entry; per part one product rounded, the other fused.
std::complex<float> modelProduct(int sigma, bool secondQuarter, float c, float s, float yr,
                                 float yi)
{
    if (sigma < 0 && !secondQuarter) // w
        return {std::fma(c, yr, -rounded(s, yi)), std::fma(s, yr, rounded(c, yi))};
    if (sigma < 0) // -i w
        return {std::fma(c, yi, rounded(s, yr)), std::fma(s, yi, -rounded(c, yr))};
    if (!secondQuarter) // conj(w)
        return {std::fma(s, yi, rounded(c, yr)), std::fma(c, yi, -rounded(s, yr))};
    return {std::fma(s, yr, -rounded(c, yi)), std::fma(c, yr, rounded(s, yi))}; // i conj(w)
}

// The passes written one butterfly at a time: stages of span 2m .. n, chunks outside groups.
void modelPass(int sigma, std::vector<float>& x, int64_t n, int64_t m, const float* table,
               int64_t chunk)
{
    if (n / m < 2) return;
    int64_t groups = n / m / 2, chunks = m / chunk, span = 2 * m;
    for (;;)
    {
        const int64_t stride = n / span;
        for (int64_t i = 0; i < chunks; ++i)
            for (int64_t g = 0; g < groups; ++g)
                for (int q = 0; q < 2; ++q)
                    for (int64_t p = i * chunk / 2; p < (i + 1) * chunk / 2; ++p)
                    {
                        const int64_t first = g * span + q * span / 4 + p,
                                      second = first + span / 2;
                        const float c = table[2 * p * stride], s = table[2 * p * stride + 1];
                        const std::complex<float> t =
                            modelProduct(sigma, q == 1, c, s, x[2 * second], x[2 * second + 1]);
                        const float xr = x[2 * first], xi = x[2 * first + 1];
                        x[2 * first] = xr + t.real();
                        x[2 * first + 1] = xi + t.imag();
                        x[2 * second] = xr - t.real();
                        x[2 * second + 1] = xi - t.imag();
                    }
        if (groups == 1) return;
        groups /= 2;
        chunks *= 2;
        span *= 2;
    }
}

// ---- inputs -------------------------------------------------------------------------------------

int log2Of(int64_t n)
{
    return 63 - __builtin_clzll(static_cast<unsigned long long>(n));
}

// The array the passes expect: block b of m points holds the DFT of the direction's sign (in
// double, rounded to float) of its share of the bit-reversed input, x[j n / m + rev(b)] for
// j = 0 .. m - 1, rev reversing log2(n / m) bits.
std::vector<float> blockTransforms(const std::vector<float>& x, int64_t m, int sigma)
{
    const int64_t n = static_cast<int64_t>(x.size() / 2), blocks = n / m;
    const int bits = log2Of(blocks);
    std::vector<float> out(x.size());
    for (int64_t b = 0; b < blocks; ++b)
    {
        int64_t r = 0;
        for (int i = 0; i < bits; ++i) r |= ((b >> i) & 1) << (bits - 1 - i);
        std::vector<float> share(static_cast<std::size_t>(2 * m));
        for (int64_t j = 0; j < m; ++j)
        {
            share[2 * j] = x[2 * (j * blocks + r)];
            share[2 * j + 1] = x[2 * (j * blocks + r) + 1];
        }
        const std::vector<Complex> y =
            m <= 64 ? vtest::naiveDft(share.data(), static_cast<int>(m), sigma)
                    : ffttest::fftwDouble(share, sigma);
        for (int64_t k = 0; k < m; ++k)
        {
            out[2 * (b * m + k)] = static_cast<float>(y[k].real());
            out[2 * (b * m + k) + 1] = static_cast<float>(y[k].imag());
        }
    }
    return out;
}

// max |ours - reference| over every bin, relative to sqrt(n).
double worstError(const std::vector<float>& ours, const std::vector<Complex>& ref)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        worst = std::max(worst, std::abs(Complex(ours[2 * k], ours[2 * k + 1]) - ref[k]));
    return worst / std::sqrt(static_cast<double>(ref.size()));
}

class TwiddlePass : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(GetParam()))
            GTEST_SKIP() << "this processor cannot run the " << vtest::codeLevelName(GetParam())
                         << " code level";
    }
    TwiddlePassFn pass(int sigma) const { return kPasses[GetParam()].of(sigma); }
};

// n = 16 from blocks of 4, chunk 4: the 16-point DFT in natural order, both directions.
TEST_P(TwiddlePass, SixteenPointsFromFourPointBlocksGiveTheDft)
{
    const std::vector<float> x = ffttest::randomFloats(32, 16);
    const std::vector<float> table = quarterCircle(16);
    for (const int sigma : kSigmas)
    {
        std::vector<float> data = blockTransforms(x, 4, sigma);
        pass(sigma)(data.data(), 16, 4, table.data(), 4);
        const std::vector<Complex> ref = vtest::naiveDft(x.data(), 16, sigma);
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_NEAR(data[2 * k], ref[k].real(), 2e-6) << directionName(sigma) << ", bin " << k;
            EXPECT_NEAR(data[2 * k + 1], ref[k].imag(), 2e-6)
                << directionName(sigma) << ", bin " << k;
        }
    }
}

// One stage of one group in 64 chunks, and eight stages of many groups.
struct LongCase
{
    int64_t n, m, chunk;
};
constexpr LongCase kLongCases[] = {{32768, 16384, 256}, {65536, 256, 64}};

TEST_P(TwiddlePass, LongArraysMatchFftw)
{
    for (const LongCase& c : kLongCases)
    {
        const std::vector<float> x = ffttest::randomFloats(2 * c.n, static_cast<unsigned>(c.m));
        const std::vector<float> table = quarterCircle(c.n);
        for (const int sigma : kSigmas)
        {
            std::vector<float> data = blockTransforms(x, c.m, sigma);
            pass(sigma)(data.data(), static_cast<int32_t>(c.n), static_cast<int32_t>(c.m),
                        table.data(), static_cast<int32_t>(c.chunk));
            EXPECT_LE(worstError(data, ffttest::fftwDouble(x, sigma)), 1.2e-7 * log2Of(c.n))
                << directionName(sigma) << ", n " << c.n << ", blocks of " << c.m;
        }
    }
}

// Every level gives the model's bits, on any data: the products round in the documented order.
// The cases cover one chunk a stage, chunks of the whole block, and many stages.
TEST_P(TwiddlePass, GivesTheBitsOfTheScalarModel)
{
    constexpr LongCase kCases[] = {{16, 4, 4},       {64, 8, 4},         {256, 32, 32},
                                   {1024, 16, 8},    {4096, 64, 16},     {8192, 4096, 256},
                                   {65536, 256, 64}, {32768, 16384, 256}};
    for (const LongCase& c : kCases)
    {
        const std::vector<float> x =
            ffttest::randomFloats(2 * c.n, static_cast<unsigned>(c.n + c.m));
        const std::vector<float> table = quarterCircle(c.n);
        for (const int sigma : kSigmas)
        {
            std::vector<float> ours = x, model = x;
            pass(sigma)(ours.data(), static_cast<int32_t>(c.n), static_cast<int32_t>(c.m),
                        table.data(), static_cast<int32_t>(c.chunk));
            modelPass(sigma, model, c.n, c.m, table.data(), c.chunk);
            EXPECT_EQ(0, std::memcmp(ours.data(), model.data(), ours.size() * sizeof(float)))
                << directionName(sigma) << ", n " << c.n << ", blocks of " << c.m << ", chunk "
                << c.chunk;
        }
    }
}

// No stage runs: n below or equal to one block's length, or a chunk wider than a block. The
// table is null, so a read would fault; the data keep their bits.
TEST_P(TwiddlePass, LeavesTheDataAloneWhenNoStageRuns)
{
    struct EarlyCase
    {
        int32_t n, m, chunk;
    };
    constexpr EarlyCase kCases[] = {
        {16, 16, 4}, {16, 32, 4}, {8, 8, 4}, {64, 8, 16}, {4096, 64, 128}};
    for (const EarlyCase& c : kCases)
        for (const int sigma : kSigmas)
        {
            const std::vector<float> x = ffttest::randomFloats(2 * int64_t{c.n}, 7);
            std::vector<float> data = x;
            pass(sigma)(data.data(), c.n, c.m, nullptr, c.chunk);
            EXPECT_EQ(0, std::memcmp(data.data(), x.data(), x.size() * sizeof(float)))
                << directionName(sigma) << ", n " << c.n << ", blocks of " << c.m << ", chunk "
                << c.chunk;
        }
}

// The last stage reads all n / 4 entries and nothing after them: the table ends where an
// inaccessible page begins.
TEST_P(TwiddlePass, ReadsNothingPastTheQuarterCircle)
{
    for (const LongCase& c : {LongCase{1024, 16, 8}, LongCase{2048, 1024, 1024}})
    {
        const std::vector<float> table = quarterCircle(c.n);
        vtest::PageEndArray atPageEnd(static_cast<int>(table.size()));
        ASSERT_NE(atPageEnd.data(), nullptr);
        std::copy(table.begin(), table.end(), atPageEnd.data());
        const std::vector<float> x = ffttest::randomFloats(2 * c.n, 11);
        for (const int sigma : kSigmas)
        {
            std::vector<float> ours = x, model = x;
            pass(sigma)(ours.data(), static_cast<int32_t>(c.n), static_cast<int32_t>(c.m),
                        atPageEnd.data(), static_cast<int32_t>(c.chunk));
            modelPass(sigma, model, c.n, c.m, table.data(), c.chunk);
            EXPECT_EQ(0, std::memcmp(ours.data(), model.data(), ours.size() * sizeof(float)))
                << directionName(sigma) << ", n " << c.n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TwiddlePass, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(vtest::codeLevelName(info.param)); });
} // namespace
