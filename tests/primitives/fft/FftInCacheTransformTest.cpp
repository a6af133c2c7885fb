// The in-cache complex FFT of the AVX-512 levels (2^8 to 2^16 points), both directions, against
// FFTW in double and a naive double DFT, within the medium transforms' bound: with the tables the
// builders make for the order and again with twiddles read from a longer sine table; every
// placement (in place or not, destination aligned or 8 bytes off, source at any offset) gives the
// same bits, and so does the APX copy; the work buffer serves only a misaligned destination;
// nothing outside source, destination, work buffer and tables changes; nothing is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fft/FftInCacheTransform.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftTestTables.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::GuardedBuffer;
using Complex = std::complex<double>;
using Transform = void (*)(const float* src, float* dst, int32_t n, const float* twiddles,
                           const int32_t* bitReverse, float* work);

// A direction's transform, its AVX-512 and APX copies.
struct Direction
{
    const char* name;
    int sigma; // +1 inverse, -1 forward
    Transform copies[2];
};
constexpr Direction kDirections[] = {
    {"inverse", +1, {dsp::avx512::DspFftInverseInCache_Avx512, dsp::apx::DspFftInverseInCache_Apx}},
    {"forward", -1, {dsp::avx512::DspFftForwardInCache_Avx512, dsp::apx::DspFftForwardInCache_Apx}},
};

// The bit-reverse table and the wide radix twiddle table of one order, the twiddles read from the
// quarter-wave sine table of sineOrder (the stored one up to order 10, else built), all guarded.
class InCacheTables
{
public:
    InCacheTables(int order, int sineOrder)
        : sine_(sineOrder > 10 ? (std::size_t{1} << (sineOrder & 31)) / 4 + 1 : 1),
          bitReverse_((std::size_t{1} << (order - 2)) + 1), twiddles_(std::size_t{2} << order)
    {
        const float* sineTable = dsp::DspFftSineTable1024;
        if (sineOrder > 10)
        {
            dsp::avx512::DspFftMakeSineTable_Avx512(sineOrder, sine_.data());
            sineTable = sine_.data();
        }
        dsp::avx512::DspFftMakeBitReverseTable_Avx512(order, bitReverse_.data());
        dsp::avx512::DspFftMakeRadixTwiddles_Avx512(order, sineTable, std::max(sineOrder, 10),
                                                    twiddles_.data());
    }
    const float* twiddles() const { return twiddles_.data(); }
    const int32_t* bitReverse() const { return bitReverse_.data(); }
    std::vector<float> twiddleBytes() const
    {
        return {twiddles_.data(), twiddles_.data() + twiddles_.size()};
    }
    bool guardsIntact() const
    {
        return sine_.guardsIntact() && bitReverse_.guardsIntact() && twiddles_.guardsIntact();
    }

private:
    GuardedBuffer<float> sine_;
    GuardedBuffer<int32_t> bitReverse_;
    GuardedBuffer<float> twiddles_;
};

// Where the data lives: in place or not, and the source's and destination's bytes past a 64-byte
// boundary (in place both are the source's).
struct Placement
{
    const char* name;
    bool inPlace;
    std::size_t src, dst;
};
constexpr Placement kAlignedOutOfPlace = {"out of place, aligned", false, 0, 0};
constexpr Placement kMisalignedOutOfPlace = {"out of place, destination 8 off", false, 0, 8};
constexpr Placement kAlignedInPlace = {"in place, aligned", true, 0, 0};
constexpr Placement kMisalignedInPlace = {"in place, 8 off", true, 8, 8};
constexpr Placement kPlacements[] = {
    kAlignedOutOfPlace,
    {"out of place, source 4 off", false, 4, 0},
    {"out of place, source 36 off", false, 36, 0},
    kMisalignedOutOfPlace,
    {"out of place, source 12 off, destination 8 off", false, 12, 8},
    kAlignedInPlace,
    kMisalignedInPlace,
};
bool destinationAligned(const Placement& p)
{
    return (p.inPlace ? p.src : p.dst) % 64 == 0;
}

struct InCacheRun
{
    std::vector<float> out;
    bool workTouched = false, sourceKept = true, guardsIntact = false;
    std::size_t allocations = 0;
};

// One transform of in (n interleaved values) placed as asked, with a patterned work buffer of
// exactly 8 n bytes.
InCacheRun runInCache(Transform transform, const InCacheTables& tables,
                      const std::vector<float>& in, const Placement& at)
{
    const std::size_t floats = in.size();
    GuardedBuffer<float> src(floats, at.src), dst(floats, at.dst), work(floats);
    std::memcpy(src.data(), in.data(), floats * sizeof(float));
    auto pattern = [](std::size_t i) { return static_cast<float>(i % 251) - 0.375f; };
    for (std::size_t i = 0; i < floats; ++i) work[i] = pattern(i);
    float* out = at.inPlace ? src.data() : dst.data();
    InCacheRun run;
    {
        vtest::ScopedAllocationCounter counter;
        transform(src.data(), out, static_cast<int32_t>(floats / 2), tables.twiddles(),
                  tables.bitReverse(), work.data());
        run.allocations = counter.allocations();
    }
    run.out.assign(out, out + floats);
    for (std::size_t i = 0; i < floats; ++i) run.workTouched |= work[i] != pattern(i);
    if (!at.inPlace)
        run.sourceKept = std::memcmp(src.data(), in.data(), floats * sizeof(float)) == 0;
    run.guardsIntact = src.guardsIntact() && dst.guardsIntact() && work.guardsIntact();
    return run;
}

// max |ours - reference| over every bin, relative to sqrt(n), and its bound: 2^-23 per doubling of
// the length, as for the medium transforms.
double worstError(const std::vector<float>& ours, const std::vector<Complex>& ref)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        worst = std::max(worst, std::abs(Complex(ours[2 * k], ours[2 * k + 1]) - ref[k]));
    return worst / std::sqrt(static_cast<double>(ref.size()));
}
double tolerance(int order)
{
    return 1.2e-7 * order;
}

class InCacheTransform : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(2)) GTEST_SKIP() << "this processor lacks AVX-512";
    }
};

// Against FFTW (and the naive sum up to 4096 points), with the tables of the order and with
// twiddles from the sine table of the next order (read at every second entry).
TEST_P(InCacheTransform, MatchesTheDefinition)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const std::vector<float> in = ffttest::randomFloats(2 * n, 100 + order);
    for (const int sineOrder : {order, std::max(order + 1, 11)})
    {
        const InCacheTables tables(order, sineOrder);
        const std::vector<float> tableBytes = tables.twiddleBytes();
        for (const Direction& d : kDirections)
        {
            const InCacheRun run = runInCache(d.copies[0], tables, in, kAlignedOutOfPlace);
            const std::string what = std::string(d.name) + ", order " + std::to_string(order) +
                                     ", sine order " + std::to_string(sineOrder);
            EXPECT_LE(worstError(run.out, ffttest::fftwDouble(in, d.sigma)), tolerance(order))
                << what;
            if (n <= 4096)
            {
                EXPECT_LE(worstError(run.out, vtest::naiveDft(in.data(), int(n), d.sigma)),
                          tolerance(order))
                    << what;
            }
            EXPECT_TRUE(run.sourceKept) << what;
            EXPECT_TRUE(run.guardsIntact) << what;
            EXPECT_EQ(run.allocations, 0u) << what;
            // An aligned destination holds the work itself.
            EXPECT_FALSE(run.workTouched) << what;
        }
        EXPECT_TRUE(tables.guardsIntact()) << "order " << order;
        EXPECT_EQ(
            0, std::memcmp(tableBytes.data(), tables.twiddles(), tableBytes.size() * sizeof(float)))
            << "order " << order;
    }
}

// Every placement runs the same operations in the same order: at 1024 points the compact first
// pass (in place) and the wide one (out of place) meet here too. The APX copy is the same code.
TEST_P(InCacheTransform, PlacementsAndCopiesGiveTheSameBits)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const InCacheTables tables(order, order);
    const std::vector<float> in = ffttest::randomFloats(2 * n, 200 + order);
    for (const Direction& d : kDirections)
    {
        const InCacheRun reference = runInCache(d.copies[0], tables, in, kAlignedOutOfPlace);
        const std::size_t bytes = reference.out.size() * sizeof(float);
        for (const Placement& at : kPlacements)
        {
            const InCacheRun run = runInCache(d.copies[0], tables, in, at);
            EXPECT_EQ(0, std::memcmp(run.out.data(), reference.out.data(), bytes))
                << d.name << ", order " << order << ", " << at.name;
            EXPECT_TRUE(run.guardsIntact) << d.name << ", " << at.name;
            EXPECT_TRUE(run.sourceKept) << d.name << ", " << at.name;
            EXPECT_EQ(run.allocations, 0u) << d.name << ", " << at.name;
            EXPECT_EQ(run.workTouched, !destinationAligned(at))
                << d.name << ", order " << order << ", " << at.name;
        }
        const InCacheRun apx = runInCache(d.copies[1], tables, in, kAlignedOutOfPlace);
        EXPECT_EQ(0, std::memcmp(apx.out.data(), reference.out.data(), bytes))
            << d.name << " APX, order " << order;
    }
}

// An impulse at 0 gives all ones exactly; forward then inverse gives n times the input (the
// transforms never scale).
TEST_P(InCacheTransform, ImpulseAndRoundTrip)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const InCacheTables tables(order, order);
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[0] = 1.0f;
    for (const Direction& d : kDirections)
    {
        const InCacheRun ones = runInCache(d.copies[0], tables, impulse, kMisalignedInPlace);
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(ones.out[2 * k], 1.0f) << d.name << ", order " << order << ", bin " << k;
            ASSERT_EQ(ones.out[2 * k + 1], 0.0f) << d.name << ", order " << order << ", bin " << k;
        }
    }
    const std::vector<float> in = ffttest::randomFloats(2 * n, 300 + order);
    const InCacheRun spectrum =
        runInCache(kDirections[1].copies[0], tables, in, kMisalignedOutOfPlace);
    const InCacheRun back =
        runInCache(kDirections[0].copies[0], tables, spectrum.out, kAlignedInPlace);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(back.out[i] / static_cast<double>(n) - in[i]));
    EXPECT_LE(worst, 2 * tolerance(order)) << "order " << order;
}

INSTANTIATE_TEST_SUITE_P(Orders, InCacheTransform, ::testing::Range(8, 17),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Order" + std::to_string(info.param); });
} // namespace
