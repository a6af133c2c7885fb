// The chirp-z path of the complex mixed-radix record: the inverse as the forward read backwards,
// the chirp against its definition and across levels, the chirp table a caller may hand in, and
// the sizes of the longest lengths.
#include "MixedComplexTestSupport.h"
#include "dft/DftTestSeams.h"
#include "support/CodeLevels.h"

DSP_LEVEL_IMPORT(DspDftMakeTwiddles, uint8_t*(int32_t, uint8_t*));

namespace
{
using dsp::DspDftSpecMixed;
using vtest::MixedRecord;

VTEST_LEVEL_COPY_SUITE(DftBluestein, DspDftInitBluestein);

// Prime lengths whose convolution length is a power of two, so every level runs them today.
constexpr int32_t kLengths[] = {53, 61, 101, 4093};

std::vector<float> chirpOf(MixedRecord& r)
{
    const auto* c = static_cast<const float*>(r.record()->chirp);
    return {c, c + 2 * r.n};
}

std::vector<float> filterOf(MixedRecord& r)
{
    const auto* c = static_cast<const float*>(r.record()->chirpSpectrum);
    return {c, c + 2 * r.record()->bluesteinLength};
}

// inverse(x)[k] = forward(x)[(N - k) mod N], bit for bit, unscaled and scaled alike.
TEST_P(DftBluestein, InverseIsTheForwardReadBackwards)
{
    for (const int32_t n : kLengths)
        for (const int32_t flag : {4, 8})
        {
            SCOPED_TRACE(vtest::describeCase(n, flag, false));
            MixedRecord r(level(), n, flag);
            ASSERT_TRUE(r.ready());
            ASSERT_EQ(r.record()->hasPlan, 0);
            ASSERT_GT(r.record()->bluesteinLength, 0);
            const std::vector<float> x = vtest::uniformNoise<float>(2 * n, 31u);
            const std::vector<float> forward = r.run(true, x);
            const std::vector<float> inverse = r.run(false, x);
            std::vector<float> backwards(forward.size());
            for (int32_t k = 0; k < n; ++k)
            {
                const int32_t j = (n - k) % n;
                backwards[2 * k] = forward[2 * j];
                backwards[2 * k + 1] = forward[2 * j + 1];
            }
            EXPECT_TRUE(vtest::sameBits(inverse, backwards));
        }
}

// The inverse of a unit impulse at index 1 is exp(+2 pi i k / N).
TEST_P(DftBluestein, InverseOfTheImpulseAtOneIsTheRisingRoot)
{
    for (const int32_t n : kLengths)
    {
        SCOPED_TRACE(n);
        MixedRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        std::vector<float> x(2 * n, 0.0f);
        x[2] = 1.0f;
        const std::vector<float> y = r.run(false, x);
        std::vector<std::complex<double>> want(n);
        for (int32_t k = 0; k < n; ++k)
            want[k] = std::polar(1.0, 2.0 * 3.14159265358979323846 * k / n);
        EXPECT_TRUE(vtest::closeToReference(y, want, 1.0));
    }
}

// c[n] = exp(-pi i n^2 / N) to float accuracy; the same bits at every level.
TEST_P(DftBluestein, ChirpIsItsDefinitionAtEveryLevel)
{
    for (const int32_t n : kLengths)
    {
        SCOPED_TRACE(n);
        MixedRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        const std::vector<float> chirp = chirpOf(r);
        for (int64_t k = 0; k < n; ++k)
        {
            const double angle =
                -3.14159265358979323846 * static_cast<double>((k * k) % (2 * n)) / n;
            EXPECT_NEAR(chirp[2 * k], std::cos(angle), 6e-8) << k;
            EXPECT_NEAR(chirp[2 * k + 1], std::sin(angle), 6e-8) << k;
        }
        for (int other = 1; other < level(); ++other)
        {
            if (!vtest::codeLevelRunnable(other)) continue;
            MixedRecord o(other, n, 8);
            ASSERT_TRUE(o.ready());
            EXPECT_TRUE(vtest::sameBits(chirpOf(o), chirp)) << "level " << other;
            // Levels 2 and 3 share the whole record; level 1 transforms the filter its own way.
            if (other >= 2)
            {
                EXPECT_TRUE(vtest::sameBits(filterOf(o), filterOf(r)));
            }
        }
    }
}

// A full-circle table of 2N points handed in (as the real record's even lengths do) serves the
// chirp: no table is built and none is counted, and the record gets the same bits.
TEST_P(DftBluestein, GivenTableOfTwiceNServesTheChirp)
{
    const auto sizes = DSP_LEVEL_COPY(DspDftGetBluesteinSizes, level());
    const auto init = DSP_LEVEL_COPY(DspDftInitBluestein, level());
    for (const int32_t n : {53, 101})
    {
        SCOPED_TRACE(n);
        DspDftSpecMixed scratch{};
        int64_t s1 = 0, i1 = 0, w1 = 0, s2 = 0, i2 = 0, w2 = 0;
        ASSERT_EQ(sizes(&scratch, n, n, &s1, &i1, &w1), DspOk);
        ASSERT_EQ(sizes(&scratch, n, 2 * n, &s2, &i2, &w2), DspOk);
        EXPECT_EQ(s1, s2);
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(i1 - i2, (2 * n + 63) / 64 * 64);

        vtest::OffsetBytes table(16 * n + 64, 0);
        DSP_LEVEL_COPY(DspDftMakeTwiddles, level())(2 * n, table.data());
        vtest::OffsetBytes head(sizeof(DspDftSpecMixed), 0), block(s2 + 64, 0), buffer(i2 + 64, 0);
        auto* spec = reinterpret_cast<DspDftSpecMixed*>(head.data());
        *spec = {};
        ASSERT_EQ(init(spec, n, reinterpret_cast<const float*>(table.data()), 2 * n, block.data(),
                       buffer.data()),
                  DspOk);
        EXPECT_TRUE(block.guardIntact() && buffer.guardIntact());
        MixedRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        const auto* chirp = static_cast<const float*>(spec->chirp);
        EXPECT_TRUE(vtest::sameBits({chirp, chirp + 2 * n}, chirpOf(r)));
        const auto* filter = static_cast<const float*>(spec->chirpSpectrum);
        EXPECT_TRUE(vtest::sameBits({filter, filter + 2 * spec->bluesteinLength}, filterOf(r)));
        EXPECT_EQ(spec->header.workSize, r.record()->header.workSize);
    }
}

// The longest lengths need the inner power-of-two record of order 26 or 27.
bool innerOrderAvailable(int level, int32_t order)
{
    int32_t s = 0, i = 0, w = 0;
    return DSP_LEVEL_COPY(DspFftGetSizeInner, level)(order, 8, 0, &s, &i, &w) == DspOk;
}

// The largest chirp-z length on 2^26 points fits; one on 2^27 points overflows 31 bits (it would
// wrap in 32-bit sums) and is refused with 0, 0, 0.
TEST_P(DftBluestein, SizesOfTheLongestLengths)
{
    if (!innerOrderAvailable(level(), 26) || !innerOrderAvailable(level(), 27))
        GTEST_SKIP() << "the inner power-of-two records of orders 26 and 27 are not built yet";
    int32_t s = -1, i = -1, w = -1;
    EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetSizeMixed, level())(33554467, 8, 0, &s, &i, &w), DspOk);
    EXPECT_GT(s, 8 * 33554467);
    EXPECT_GT(i, 0);
    EXPECT_GT(w, 8 * (1 << 26));
    EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetSizeMixed, level())(67108859, 8, 0, &s, &i, &w), DspErrSize);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(w, 0);
}

// A prime on 2^26 points, against FFTW: about 2 GiB of blocks and references.
TEST_P(DftBluestein, DISABLED_GiBPrimeLengthMatchesFftw)
{
    constexpr int32_t n = 33554467;
    if (!innerOrderAvailable(level(), 26))
        GTEST_SKIP() << "the inner power-of-two record of order 26 is not built yet";
    MixedRecord r(level(), n, 8);
    ASSERT_TRUE(r.ready());
    const std::vector<float> x = vtest::uniformNoise<float>(2 * static_cast<std::size_t>(n), 2u);
    EXPECT_TRUE(vtest::closeToReference(r.run(true, x), ffttest::fftwDouble(x, -1), 1.0));
}
} // namespace
