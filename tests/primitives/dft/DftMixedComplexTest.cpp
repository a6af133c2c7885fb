// The complex mixed-radix transform record of each level: values of every path against the DFT in
// double precision, round trips, bits that two routes must share, sizes and the blocks they
// describe, and the answers to bad input.
#include <limits>

#include "MixedComplexTestSupport.h"
#include "dft/DftTestSeams.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

namespace
{
using dsp::DspDftSpecMixed;
using vtest::MixedRecord;

VTEST_LEVEL_COPY_SUITE(DftMixedComplex, DspDftGetSizeMixed);

constexpr int32_t kFlags[] = {1, 2, 4, 8};

std::vector<float> signal(int32_t n, unsigned seed)
{
    return vtest::uniformNoise<float>(2 * static_cast<std::size_t>(n), seed);
}

// Every flag, both directions, out of place and in place (the same bits), against the reference.
void checkValues(int level, int32_t n)
{
    const std::vector<float> x = signal(n, 1000u + static_cast<unsigned>(n));
    for (const bool forward : {true, false})
    {
        const auto ref = vtest::referenceDft(x, forward);
        for (const int32_t flag : kFlags)
        {
            SCOPED_TRACE(vtest::describeCase(n, flag, forward));
            MixedRecord r(level, n, flag);
            ASSERT_TRUE(r.ready()) << r.sizeStatus << " " << r.initStatus;
            const std::vector<float> y = r.run(forward, x);
            EXPECT_TRUE(vtest::closeToReference(y, ref, vtest::scaleOf(flag, forward, n)));
            std::vector<float> inPlace = x;
            ASSERT_EQ(r.run(forward, inPlace.data(), inPlace.data()), DspOk);
            EXPECT_TRUE(vtest::sameBits(inPlace, y));
            EXPECT_TRUE(r.guardsIntact());
        }
    }
}

// Short 1-16, powers of two, direct, the Bluestein path on power-of-two convolution lengths.
TEST_P(DftMixedComplex, ValuesOfEveryPathMatchTheDft)
{
    for (int32_t n = 1; n <= 16; ++n) checkValues(level(), n);
    for (const int32_t n : {32, 1024, 17, 31, 47, 53, 61, 101}) checkValues(level(), n);
}

// Lengths with a plan, and Bluestein lengths whose convolution length has one; they skip until the
// level's mixed-radix drivers exist.
TEST_P(DftMixedComplex, ValuesOfPlannedLengthsMatchTheDft)
{
    for (const int32_t n : {60, 100, 360, 1000, 1536, 3000, 79, 97, 1031}) checkValues(level(), n);
}

// The long cases: 4093 and 4097 run on 8192 and 16384 points, 65521 on 131072; FFTW above 4096.
TEST_P(DftMixedComplex, MixedHeavyValuesOfLongLengthsMatchTheDft)
{
    for (const int32_t n : {4093, 4097, 65521, 44100, 48000}) checkValues(level(), n);
}

// Forward then inverse returns x (one direction scaled) or N x (flag 8).
TEST_P(DftMixedComplex, RoundTripsReturnTheInput)
{
    for (const int32_t n : {1, 2, 3, 7, 12, 16, 17, 45, 53, 97, 101, 128, 1024})
    {
        const std::vector<float> x = signal(n, 77u + static_cast<unsigned>(n));
        for (const int32_t flag : kFlags)
        {
            SCOPED_TRACE(vtest::describeCase(n, flag, true));
            MixedRecord r(level(), n, flag);
            ASSERT_TRUE(r.ready());
            const std::vector<float> back = r.run(false, r.run(true, x));
            std::vector<std::complex<double>> want(n);
            for (int32_t k = 0; k < n; ++k) want[k] = {x[2 * k], x[2 * k + 1]};
            EXPECT_TRUE(vtest::closeToReference(back, want, flag == 8 ? n : 1.0));
        }
    }
}

// N = 2^k runs the inner power-of-two record of order k: the same bits, scaling included.
TEST_P(DftMixedComplex, PowersOfTwoGiveTheInnerRecordsBits)
{
    for (const int32_t order : {5, 6, 7, 8, 10, 12})
    {
        const int32_t n = 1 << order;
        const std::vector<float> x = signal(n, 5u + static_cast<unsigned>(order));
        for (const int32_t flag : kFlags)
        {
            SCOPED_TRACE(vtest::describeCase(n, flag, true));
            MixedRecord r(level(), n, flag);
            ASSERT_TRUE(r.ready());
            EXPECT_EQ(r.record()->isPowerOfTwo, 1);
            int32_t s = 0, i = 0, w = 0;
            ASSERT_EQ(DSP_LEVEL_COPY(DspFftGetSizeInner, level())(order, flag, 0, &s, &i, &w), 0);
            vtest::OffsetBytes spec(s + 64, 0), init(i + 64, 0), work(w + 64, 0);
            dsp::DspFftSpecInner* inner = nullptr;
            ASSERT_EQ(DSP_LEVEL_COPY(DspFftInitInner, level())(&inner, order, flag, 0, spec.data(),
                                                               init.data()),
                      0);
            for (const bool forward : {true, false})
            {
                std::vector<float> want(x.size());
                const auto entry = forward ? DSP_LEVEL_COPY(DspFftForwardInner, level())
                                           : DSP_LEVEL_COPY(DspFftInverseInner, level());
                ASSERT_EQ(entry(x.data(), want.data(), inner, work.data()), 0);
                EXPECT_TRUE(vtest::sameBits(r.run(forward, x), want)) << forward;
            }
        }
    }
}

// The short and direct paths run the same code at every level; levels 2 and 3 share every path.
TEST_P(DftMixedComplex, LevelsGiveTheSameBitsWherePromised)
{
    std::vector<int32_t> lengths = {1, 2, 3, 5, 8, 11, 13, 16, 17, 31, 47};
    if (level() == 3) lengths.insert(lengths.end(), {53, 61, 101, 1024});
    const int reference = level() == 3 ? 2 : 1;
    if (level() == 1) GTEST_SKIP() << "level 1 is the reference of the comparison";
    if (!vtest::codeLevelRunnable(reference)) GTEST_SKIP() << "the reference level cannot run here";
    for (const int32_t n : lengths)
    {
        const std::vector<float> x = signal(n, 9u + static_cast<unsigned>(n));
        for (const int32_t flag : {2, 4, 8})
        {
            SCOPED_TRACE(vtest::describeCase(n, flag, true));
            MixedRecord mine(level(), n, flag), theirs(reference, n, flag);
            ASSERT_TRUE(mine.ready() && theirs.ready());
            for (const bool forward : {true, false})
                EXPECT_TRUE(vtest::sameBits(mine.run(forward, x), theirs.run(forward, x)));
        }
    }
}

// ---- sizes and blocks
// ----------------------------------------------------------------------------

struct SizeCase
{
    int32_t n;
    int32_t spec, init, work;
};

TEST_P(DftMixedComplex, SizesOfTheShortAndPlannedPaths)
{
    int32_t s = -1, i = -1, w = -1;
    ASSERT_EQ(copy(16, 8, 0, &s, &i, &w), DspOk);
    EXPECT_EQ(s, 896);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(w, 0);
    if (level() != 1) return;
    ASSERT_EQ(copy(60, 8, 0, &s, &i, &w), DspOk);
    EXPECT_EQ(s, 1600); // plan tables 704
    EXPECT_EQ(i, 576);  // full-circle table 480 raised to 512
    EXPECT_EQ(w, 704);  // 608 raised to 640
}

// A short record holds identifier, length, hint and scale; every other byte of the head is 0.
TEST_P(DftMixedComplex, ShortRecordHoldsOnlyItsHead)
{
    for (const int32_t flag : kFlags)
    {
        vtest::OffsetBytes block(896, 0);
        std::memset(block.data(), 0xEE, 896);
        auto* spec = reinterpret_cast<DspDftSpecMixed*>(block.data());
        ASSERT_EQ(DSP_LEVEL_COPY(DspDftInitMixed, level())(16, flag, 33, spec, nullptr), DspOk);
        DspDftSpecMixed want{};
        want.header.id = 13;
        want.header.orderOrLength = 16;
        want.header.hint = 33;
        want.header.forwardScaled = flag == 1 || flag == 4;
        want.header.inverseScaled = flag == 2 || flag == 4;
        want.header.scale = flag == 4 ? 0.25f : flag == 8 ? 0.0f : 1.0f / 16;
        EXPECT_EQ(std::memcmp(spec, &want, sizeof want), 0) << flag;
        EXPECT_EQ(static_cast<unsigned char>(block.data()[sizeof want]), 0xEE);
    }
}

// The convolution length of the Bluestein path.
TEST_P(DftMixedComplex, BluesteinLengthIsTheFirstGoodLengthNotBelowTwiceN)
{
    const std::pair<int32_t, int32_t> cases[] = {{51, 128},    {53, 128},     {97, 200},
                                                 {4093, 8192}, {4097, 16384}, {4099, 16384}};
    for (const auto& [n, m] : cases)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(vtest::convolutionLength(n), m);
        if (vtest::hasPlan(level(), n))
        {
            std::cout << "[ SKIPPED  ] N = " << n << " has a plan at this level\n";
            continue;
        }
        MixedRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        EXPECT_EQ(r.record()->bluesteinLength, m);
        EXPECT_EQ(r.record()->hasPlan, 0);
        ASSERT_NE(r.record()->bluesteinSpec, nullptr);
        EXPECT_EQ(r.record()->bluesteinSpec->header.orderOrLength, m);
    }
}

// Blocks of exactly the reported sizes, init and work buffers at every offset from a 64-byte
// boundary: guards intact and the same bits everywhere.
TEST_P(DftMixedComplex, ReportedBlocksSufficeAtEveryOffset)
{
    for (const int32_t n : {5, 17, 47, 53, 61, 64, 101, 1024})
    {
        const std::vector<float> x = signal(n, 3u);
        MixedRecord first(level(), n, 4);
        ASSERT_TRUE(first.ready());
        const std::vector<float> want = first.run(true, x);
        for (std::size_t offset = 0; offset < 64; ++offset)
        {
            SCOPED_TRACE(std::to_string(n) + " at offset " + std::to_string(offset));
            MixedRecord r(level(), n, 4, offset);
            ASSERT_TRUE(r.ready());
            EXPECT_TRUE(vtest::sameBits(r.run(true, x), want));
            EXPECT_TRUE(r.guardsIntact());
        }
    }
}

// After initialisation nothing reads the init buffer, and transforms allocate nothing.
TEST_P(DftMixedComplex, TransformsNeitherReadTheInitBufferNorAllocate)
{
    for (const int32_t n : {7, 32, 17, 53, 101, 4093})
    {
        SCOPED_TRACE(n);
        const std::vector<float> x = signal(n, 11u);
        MixedRecord clean(level(), n, 1), r(level(), n, 1);
        ASSERT_TRUE(r.ready() && clean.ready());
        const std::vector<float> wantForward = clean.run(true, x);
        const std::vector<float> wantInverse = clean.run(false, wantForward);
        if (r.init.size())
            std::fill_n(reinterpret_cast<float*>(r.init.data()), r.init.size() / 4,
                        std::numeric_limits<float>::quiet_NaN());
        std::vector<float> forward(x.size()), inverse(x.size());
        {
            vtest::ScopedAllocationCounter allocations;
            ASSERT_EQ(r.run(true, x.data(), forward.data()), DspOk);
            ASSERT_EQ(r.run(false, forward.data(), inverse.data()), DspOk);
            EXPECT_EQ(allocations.allocations(), 0u);
        }
        EXPECT_TRUE(vtest::sameBits(forward, wantForward));
        EXPECT_TRUE(vtest::sameBits(inverse, wantInverse));
    }
}

// ---- bad input
// -----------------------------------------------------------------------------------

TEST_P(DftMixedComplex, SizeQueryRefusesBadInput)
{
    vtest::expectSizeQueryRefusals(copy, 17, {(1 << 27) + 3, std::numeric_limits<int32_t>::max()});
}

// A length without a plan above the chirp-z limit: -6 with the full-circle table counted.
TEST_P(DftMixedComplex, SizeQueryRefusesBluesteinLengthsAboveTheLimit)
{
    int32_t n = (1 << 26) + 1;
    while (vtest::hasPlan(level(), n)) n += 2;
    int32_t s = -1, i = -1, w = -1;
    EXPECT_EQ(copy(n, 8, 0, &s, &i, &w), DspErrSize) << n;
    EXPECT_EQ(s, 896);
    EXPECT_EQ(i, ((8 * int64_t{n} + 63) & ~int64_t{63}) + 64);
    EXPECT_EQ(w, 0);
}

TEST_P(DftMixedComplex, InitialisationRefusesBadInput)
{
    const auto init = DSP_LEVEL_COPY(DspDftInitMixed, level());
    vtest::OffsetBytes block(4096, 0), buffer(4096, 0);
    auto* spec = reinterpret_cast<DspDftSpecMixed*>(block.data());
    EXPECT_EQ(init(17, 8, 0, nullptr, buffer.data()), DspErrNullPointer);
    std::memset(block.data(), 0xEE, block.size());
    EXPECT_EQ(init(0, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(init(-5, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(block.data()[0], 0xEE); // the record is not touched

    // A bad flag leaves a cleared head with identifier, length and hint.
    EXPECT_EQ(init(17, 3, 21, spec, buffer.data()), DspErrFftFlag);
    DspDftSpecMixed want{};
    want.header.id = 13, want.header.orderOrLength = 17, want.header.hint = 21;
    EXPECT_EQ(std::memcmp(spec, &want, sizeof want), 0);

    EXPECT_EQ(init((1 << 27) + 3, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(init(17, 8, 0, spec, nullptr), DspErrNullPointer); // the direct path needs one
    EXPECT_EQ(init(53, 8, 0, spec, nullptr), DspErrNullPointer);
    EXPECT_EQ(init(9, 8, 0, spec, nullptr), DspOk); // the short path needs none
}

TEST_P(DftMixedComplex, TransformsRefuseBadInput)
{
    for (const int32_t n : {9, 17, 53})
    {
        SCOPED_TRACE(n);
        MixedRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        std::vector<float> x = signal(n, 1u), y(x.size());
        for (const bool forward : {true, false})
        {
            const auto entry = forward ? DSP_LEVEL_COPY(DspDftForwardMixed, level())
                                       : DSP_LEVEL_COPY(DspDftInverseMixed, level());
            vtest::expectEntryRefusals(entry, r, x.data(), y.data(), 15, n > 16);
            // The short path needs no work buffer.
            if (n <= 16)
            {
                EXPECT_EQ(entry(x.data(), y.data(), r.record(), nullptr), DspOk);
            }
        }
    }
}

// ---- long sweeps
// -----------------------------------------------------------------------------------

TEST_P(DftMixedComplex, DISABLED_EveryLengthFrom17To10000MatchesFftw)
{
    for (int32_t n = 17; n <= 10000; ++n)
    {
        const std::vector<float> x = signal(n, static_cast<unsigned>(n));
        for (const bool forward : {true, false})
        {
            SCOPED_TRACE(vtest::describeCase(n, 8, forward));
            MixedRecord r(level(), n, 8);
            ASSERT_TRUE(r.ready());
            EXPECT_TRUE(vtest::closeToReference(r.run(forward, x),
                                                ffttest::fftwDouble(x, forward ? -1 : 1), 1.0));
        }
    }
}
} // namespace
