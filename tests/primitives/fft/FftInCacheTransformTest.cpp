// The in-cache complex FFT of the AVX-512 levels (2^8 to 2^16 points), both directions, against
// FFTW in double and a naive double DFT, within the medium transforms' bound: with the tables the
// builders make for the order and again with twiddles read from a longer sine table; every
// placement (in place or not, destination aligned or 8 bytes off, source at any offset) gives the
// same bits, and so does the APX copy; the work buffer serves only a misaligned destination (an
// aligned one runs with a null work buffer); nothing outside source, destination, work buffer and
// tables changes; nothing is allocated. Every check runs at both AVX-512 levels, each on its own
// copy of the transform and the table builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fft/FftInCacheTransform.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftAvx512Levels.h"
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

// The table builders the transform of each AVX-512 level reads.
struct Builders
{
    void* (*sine)(int32_t order, void* table);
    void* (*bitReverse)(int32_t order, void* table);
    void* (*twiddles)(int32_t order, const float* sineTable, int32_t sineOrder, void* table);
};
constexpr Builders kBuilders[2] = {
    {dsp::avx512::DspFftMakeSineTable_Avx512, dsp::avx512::DspFftMakeBitReverseTable_Avx512,
     dsp::avx512::DspFftMakeRadixTwiddles_Avx512},
    {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
     dsp::apx::DspFftMakeRadixTwiddles_Apx},
};

// The bit-reverse table and the wide radix twiddle table of one order, the twiddles read from the
// quarter-wave sine table of sineOrder (the stored one up to order 10, else built), all guarded.
class InCacheTables
{
public:
    // copy: 0 builds with the AVX-512 builders, 1 with the APX ones.
    InCacheTables(int order, int sineOrder, int copy = 0)
        : sine_(sineOrder > 10 ? (std::size_t{1} << (sineOrder & 31)) / 4 + 1 : 1),
          bitReverse_((std::size_t{1} << (order - 2)) + 1), twiddles_(std::size_t{2} << order)
    {
        const float* sineTable = dsp::DspFftSineTable1024;
        const Builders& make = kBuilders[copy];
        if (sineOrder > 10)
        {
            make.sine(sineOrder, sine_.data());
            sineTable = sine_.data();
        }
        make.bitReverse(order, bitReverse_.data());
        make.twiddles(order, sineTable, std::max(sineOrder, 10), twiddles_.data());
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
// exactly 8 n bytes, or with none (null) where nullWork asks.
InCacheRun runInCache(Transform transform, const InCacheTables& tables,
                      const std::vector<float>& in, const Placement& at, bool nullWork = false)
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
                  tables.bitReverse(), nullWork ? nullptr : work.data());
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

// Every check at each AVX-512 level and order, on that level's copy of the transform and of the
// table builders.
class InCacheTransform : public ffttest::Avx512LevelTest<std::tuple<int, int>>
{
protected:
    int order() const { return std::get<1>(GetParam()); }
    std::string at(const Direction& d) const
    {
        return std::string(d.name) + " " + levelName() + ", order " + std::to_string(order());
    }
};

// Against FFTW (and the naive sum up to 4096 points), with the tables of the order and with
// twiddles from the sine table of the next order (read at every second entry).
TEST_P(InCacheTransform, MatchesTheDefinition)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const std::vector<float> in = ffttest::randomFloats(2 * n, 100 + order);
    for (const int sineOrder : {order, std::max(order + 1, 11)})
    {
        const InCacheTables tables(order, sineOrder, copy());
        const std::vector<float> tableBytes = tables.twiddleBytes();
        for (const Direction& d : kDirections)
        {
            const InCacheRun run = runInCache(d.copies[copy()], tables, in, kAlignedOutOfPlace);
            const std::string what = at(d) + ", sine order " + std::to_string(sineOrder);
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
// pass (in place) and the wide one (out of place) meet here too. The APX copy is the same code as
// the AVX-512 one, so at level 3 every placement also gives the AVX-512 copy's bits. A 64-byte
// aligned destination needs no work buffer: a null one gives the same bits.
TEST_P(InCacheTransform, PlacementsAndCopiesGiveTheSameBits)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const InCacheTables tables(order, order, copy());
    const std::vector<float> in = ffttest::randomFloats(2 * n, 200 + order);
    for (const Direction& d : kDirections)
    {
        const InCacheRun reference = runInCache(d.copies[0], tables, in, kAlignedOutOfPlace);
        const std::size_t bytes = reference.out.size() * sizeof(float);
        for (const Placement& place : kPlacements)
        {
            const InCacheRun run = runInCache(d.copies[copy()], tables, in, place);
            const std::string what = at(d) + ", " + place.name;
            EXPECT_EQ(0, std::memcmp(run.out.data(), reference.out.data(), bytes)) << what;
            EXPECT_TRUE(run.guardsIntact) << what;
            EXPECT_TRUE(run.sourceKept) << what;
            EXPECT_EQ(run.allocations, 0u) << what;
            EXPECT_EQ(run.workTouched, !destinationAligned(place)) << what;
            if (!destinationAligned(place)) continue;
            const InCacheRun noWork = runInCache(d.copies[copy()], tables, in, place, true);
            EXPECT_EQ(0, std::memcmp(noWork.out.data(), reference.out.data(), bytes))
                << what << ", null work buffer";
        }
    }
}

// An impulse at 0 gives all ones exactly; forward then inverse gives n times the input (the
// transforms never scale).
TEST_P(InCacheTransform, ImpulseAndRoundTrip)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const InCacheTables tables(order, order, copy());
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[0] = 1.0f;
    for (const Direction& d : kDirections)
    {
        const InCacheRun ones = runInCache(d.copies[copy()], tables, impulse, kMisalignedInPlace);
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(ones.out[2 * k], 1.0f) << at(d) << ", bin " << k;
            ASSERT_EQ(ones.out[2 * k + 1], 0.0f) << at(d) << ", bin " << k;
        }
    }
    const std::vector<float> in = ffttest::randomFloats(2 * n, 300 + order);
    const InCacheRun spectrum =
        runInCache(kDirections[1].copies[copy()], tables, in, kMisalignedOutOfPlace);
    const InCacheRun back =
        runInCache(kDirections[0].copies[copy()], tables, spectrum.out, kAlignedInPlace);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(back.out[i] / static_cast<double>(n) - in[i]));
    EXPECT_LE(worst, 2 * tolerance(order)) << levelName() << ", order " << order;
}

FFTTEST_AT_AVX512_LEVELS_AND_ORDERS(InCacheTransform, ::testing::Range(8, 17));
} // namespace
