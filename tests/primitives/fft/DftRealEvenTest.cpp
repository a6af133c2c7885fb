// The even-length real path's support at levels 1 to 3: the split-table size and the work-buffer
// query, the table builders from the full-circle twiddles, and the merge before the inverse
// complex transform of N/2 points. Oracle: FFTW in double (the forward real spectrum and the
// inverse of N/2 points). The merge computes each value by the same operations at every level, so
// the levels agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "dft/DftRealEven.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Spectrum = std::vector<std::complex<double>>;

using MakeTable = void* (*)(int32_t n, const float* tw, void* table);
using Merge = void (*)(const float* src, float* dst, int32_t m, const float* rawTable);

// One level's copy: the level column of the cases.
struct EvenCopy
{
    const char* name;
    int level;
    MakeTable makeHalf, makeRaw;
    Merge merge;
    int firstBin; // the bin of entry 0
};
// clang-format off
const EvenCopy kCopies[] = {
    {"Avx2", 1, dsp::avx2::DspDftMakeRealHalfTwiddles_Avx2, dsp::avx2::DspDftMakeRealTwiddles_Avx2,
     dsp::avx2::DspDftRealInverseMerge_Avx2, 1},
    {"Avx512", 2, dsp::avx512::DspDftMakeRealHalfTwiddles_Avx512, dsp::avx512::DspDftMakeRealTwiddles_Avx512,
     dsp::avx512::DspDftRealInverseMerge_Avx512, 0},
    {"Apx", 3, dsp::apx::DspDftMakeRealHalfTwiddles_Apx, dsp::apx::DspDftMakeRealTwiddles_Apx,
     dsp::apx::DspDftRealInverseMerge_Apx, 0},
};
// clang-format on

int entryCount(int n)
{
    return (n + 3) / 4;
}
// The floats of a table, and of a spectrum, as sizes (the unsigned step keeps them in range).
std::size_t tableFloats(int n)
{
    return 2 * std::size_t{static_cast<unsigned>(entryCount(n))};
}
std::size_t spectrumFloats(int n)
{
    return std::size_t{static_cast<unsigned>(n)};
}

// The even lengths of the path the cases cover: 18 .. 98 but the powers of two, then 1000, 4094.
std::vector<int> evenLengths()
{
    std::vector<int> lengths;
    for (int n = 18; n <= 98; n += 2)
        if ((n & (n - 1)) != 0) lengths.push_back(n);
    lengths.push_back(1000);
    lengths.push_back(4094);
    return lengths;
}

// tw[k] = (cos, -sin) of 2 pi k / N, formed in double and rounded once.
std::vector<float> fullCircle(int n)
{
    std::vector<float> tw(2 * static_cast<std::size_t>(n));
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < n; ++k)
    {
        tw[2 * k] = static_cast<float>(std::cos(2.0 * pi * k / n));
        tw[2 * k + 1] = static_cast<float>(-std::sin(2.0 * pi * k / n));
    }
    return tw;
}

// ---- size queries -------------------------------------------------------------------------------

TEST(DftRealEvenSizes, TwiddleTableSizeRoundsEightBytesAnEntryUpTo64)
{
    struct Case
    {
        int first, last, bytes;
    };
    for (const Case c : {Case{18, 32, 64}, Case{34, 64, 128}, Case{66, 96, 192}})
        for (int n = c.first; n <= c.last; n += 2)
        {
            EXPECT_EQ(dsp::DspDftRealTwiddleTableSize(n), c.bytes) << n;
            EXPECT_EQ(dsp::apx::DspDftRealTwiddleTableSize_Apx(n), c.bytes) << n;
        }
    EXPECT_EQ(dsp::DspDftRealTwiddleTableSize(4094), 8 * 1024);
}

TEST(DftRealEvenSizes, BufferSizeOfTheInnerRealSpec)
{
    using Query = DspStatus (*)(const dsp::DspFftSpecRealInner*, int32_t*);
    const Query queries[] = {dsp::DspDftRealGetBufferSize, dsp::apx::DspDftRealGetBufferSize_Apx};
    struct Case
    {
        const char* what;
        int32_t id, workSize;
        bool nullSpec, nullSize;
        DspStatus status;
        int32_t size; // after the call; 77 is the value it had before
    };
    const Case cases[] = {
        {"null spec", 6, 100, true, false, DspErrNullPointer, 77},
        {"null size", 6, 100, false, true, DspErrNullPointer, 77},
        {"complex inner spec", 4, 100, false, false, DspErrBadContext, 77},
        {"real mixed spec", 15, 100, false, false, DspErrBadContext, 77},
        {"work buffer", 6, 4096, false, false, DspOk, 4096 + 64},
        {"no work buffer", 6, 0, false, false, DspOk, 0},
    };
    for (const Query query : queries)
        for (const Case& c : cases)
        {
            dsp::DspFftSpecRealInner spec{};
            spec.header.id = c.id;
            spec.header.workSize = c.workSize;
            int32_t size = 77;
            EXPECT_EQ(query(c.nullSpec ? nullptr : &spec, c.nullSize ? nullptr : &size), c.status)
                << c.what;
            EXPECT_EQ(size, c.size) << c.what;
        }
}

// ---- per level ----------------------------------------------------------------------------------

struct EvenCase
{
    int copy;
    int n;
};

class DftRealEven : public ::testing::TestWithParam<EvenCase>
{
protected:
    const EvenCopy& copy() const { return kCopies[GetParam().copy]; }
    int n() const { return GetParam().n; }
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(copy().level))
            GTEST_SKIP() << copy().name << ": this processor cannot run the level";
    }
};

// A builder moves a destination 4 bytes past a boundary up to the next one, writes ceil(N/4)
// entries there and nothing else, and returns the address after them. Entries serve k from the
// level's first bin: halves (cos/2, 1/2 - sin/2 in double rounded once), raw twiddles bit for bit.
TEST_P(DftRealEven, BuildersWriteTheirEntriesAtTheNextBoundary)
{
    const std::vector<float> tw = fullCircle(n());
    const int count = entryCount(n());
    for (const bool half : {true, false})
    {
        GuardedBuffer<float> area(tableFloats(n()) + 16, 4);
        std::vector<float> before(area.data(), area.data() + area.size());
        float* start = area.data() + 15; // 60 bytes on: the next boundary
        void* end = (half ? copy().makeHalf : copy().makeRaw)(n(), tw.data(), area.data());
        EXPECT_EQ(end, start + 2 * count);
        EXPECT_TRUE(area.guardsIntact());
        for (int i = 0; i < 15; ++i) ASSERT_EQ(bitsOf(area[i]), bitsOf(before[i]));
        for (int j = 0; j < count; ++j)
        {
            const int k = j + copy().firstBin;
            const float c = tw[2 * k], s = tw[2 * k + 1];
            if (half)
            {
                ASSERT_EQ(bitsOf(start[2 * j]), bitsOf(0.5f * c)) << "k " << k;
                ASSERT_EQ(bitsOf(start[2 * j + 1]),
                          bitsOf(static_cast<float>(0.5 + 0.5 * double{s})))
                    << "k " << k;
            }
            else
            {
                ASSERT_EQ(bitsOf(start[2 * j]), bitsOf(c)) << "k " << k;
                ASSERT_EQ(bitsOf(start[2 * j + 1]), bitsOf(s)) << "k " << k;
            }
        }
        for (std::size_t i = 15 + 2 * count; i < area.size(); ++i)
            ASSERT_EQ(bitsOf(area[i]), bitsOf(before[i]));
        // An aligned destination stays.
        GuardedBuffer<float> aligned(tableFloats(n()));
        EXPECT_EQ((half ? copy().makeHalf : copy().makeRaw)(n(), tw.data(), aligned.data()),
                  aligned.data() + 2 * count);
        EXPECT_TRUE(aligned.guardsIntact());
    }
}

// The merge of FFTW's real spectrum, then the inverse DFT of N/2 points in double, gives N x; the
// middle bin of N/2 even is exactly twice its conjugate; in place gives the same bits.
TEST_P(DftRealEven, MergeThenHalfLengthInverseGivesTheSignal)
{
    const int m = n() / 2;
    const std::vector<float> x = ffttest::randomFloats(n(), 70 + n());
    const Spectrum X = ffttest::fftwRealDouble(x);
    std::vector<float> paired(n());
    paired[0] = static_cast<float>(X[0].real());
    paired[1] = static_cast<float>(X[m].real());
    for (int k = 1; k < m; ++k)
    {
        paired[2 * k] = static_cast<float>(X[k].real());
        paired[2 * k + 1] = static_cast<float>(X[k].imag());
    }
    const std::vector<float> tw = fullCircle(n());
    GuardedBuffer<float> raw(tableFloats(n()));
    copy().makeRaw(n(), tw.data(), raw.data());

    GuardedBuffer<float> src(paired.size(), 8), dst(paired.size(), 4);
    std::memcpy(src.data(), paired.data(), paired.size() * sizeof(float));
    copy().merge(src.data(), dst.data(), m, raw.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
    EXPECT_EQ(0, std::memcmp(src.data(), paired.data(), paired.size() * sizeof(float)));
    const std::vector<float> merged(dst.data(), dst.data() + n());

    EXPECT_EQ(merged[0], paired[0] + paired[1]);
    EXPECT_EQ(merged[1], paired[0] - paired[1]);
    if (m % 2 == 0)
    {
        EXPECT_EQ(merged[m], 2.0f * paired[m]);
        EXPECT_EQ(merged[m + 1], -2.0f * paired[m + 1]);
    }
    const Spectrum y = ffttest::fftwDouble(merged, +1);
    double worst = 0.0, peak = 0.0;
    for (int j = 0; j < m; ++j)
    {
        const std::complex<double> expected(double(n()) * x[2 * j], double(n()) * x[2 * j + 1]);
        worst = std::max(worst, std::abs(y[j] - expected));
        peak = std::max(peak, std::abs(expected));
    }
    EXPECT_LE(worst, 1e-6 * peak);

    copy().merge(src.data(), src.data(), m, raw.data());
    for (int i = 0; i < n(); ++i)
        ASSERT_EQ(bitsOf(src[i]), bitsOf(merged[i])) << "in place, float " << i;
}

std::vector<EvenCase> evenCases()
{
    std::vector<EvenCase> cases;
    for (int c = 0; c < 3; ++c)
        for (int n : evenLengths()) cases.push_back({c, n});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Lengths, DftRealEven, ::testing::ValuesIn(evenCases()),
                         [](const ::testing::TestParamInfo<EvenCase>& info) {
                             return std::string(kCopies[info.param.copy].name) + "_N" +
                                    std::to_string(info.param.n);
                         });

// N = 20: bin 5 is the middle one, its own partner: exactly 2 conj X[5].
TEST(DftRealEvenAcrossLevels, MiddleBinOfTwentyIsTwiceItsConjugate)
{
    const std::vector<float> tw = fullCircle(20);
    std::vector<float> spectrum = ffttest::randomFloats(20, 80);
    spectrum[10] = 0.75f;
    spectrum[11] = -1.5f;
    for (const EvenCopy& copy : kCopies)
    {
        if (!vtest::codeLevelRunnable(copy.level)) continue;
        GuardedBuffer<float> raw(2 * 5), out(20);
        copy.makeRaw(20, tw.data(), raw.data());
        copy.merge(spectrum.data(), out.data(), 10, raw.data());
        EXPECT_EQ(out[10], 1.5f) << copy.name;
        EXPECT_EQ(out[11], 3.0f) << copy.name;
    }
}

// Every level merges every length to the same bits, and levels 2 and 3 build the same bytes.
TEST(DftRealEvenAcrossLevels, LevelsAgreeBitForBit)
{
    for (int level = 1; level <= 3; ++level)
        if (!vtest::codeLevelRunnable(level))
            GTEST_SKIP() << "this processor cannot run level " << vtest::codeLevelName(level);
    for (const int n : evenLengths())
    {
        const std::vector<float> tw = fullCircle(n), spectrum = ffttest::randomFloats(n, 90 + n);
        const std::size_t floats = tableFloats(n);
        std::vector<float> results[3];
        std::vector<float> halves[3], raws[3];
        for (int c = 0; c < 3; ++c)
        {
            GuardedBuffer<float> half(floats), raw(floats), out(spectrumFloats(n));
            kCopies[c].makeHalf(n, tw.data(), half.data());
            kCopies[c].makeRaw(n, tw.data(), raw.data());
            kCopies[c].merge(spectrum.data(), out.data(), n / 2, raw.data());
            results[c].assign(out.data(), out.data() + n);
            halves[c].assign(half.data(), half.data() + floats);
            raws[c].assign(raw.data(), raw.data() + floats);
        }
        for (int c = 1; c < 3; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(bitsOf(results[c][i]), bitsOf(results[0][i]))
                    << "N " << n << ", " << kCopies[c].name << ", float " << i;
        EXPECT_EQ(0, std::memcmp(halves[1].data(), halves[2].data(), floats * sizeof(float))) << n;
        EXPECT_EQ(0, std::memcmp(raws[1].data(), raws[2].data(), floats * sizeof(float))) << n;
    }
}
} // namespace
