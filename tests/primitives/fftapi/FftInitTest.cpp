// The level-0 initialisations: the head they write, the order of their checks and what each
// failure leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FftApiSupport.h"
#include "fft/FftRecordLevel0.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Block;
using ffttest::Kind;
using ffttest::Record;

// The member forces level 0 for each test of the fixture, for the test's whole lifetime.
class FftInit : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

// The record's bytes are read as the level-0 layout: the header, the reserved word and the table
// pointers.
const dsp::DspFftLevel0Record& head(const DspFftSpec* spec)
{
    return *reinterpret_cast<const dsp::DspFftLevel0Record*>(spec);
}

TEST_F(FftInit, HeadCarriesTheFlagsScaleAndHint)
{
    struct FlagCase
    {
        int flag, forwardScaled, inverseScaled;
    };
    // Each case holds a flag and which directions it scales: 1 scales forward only, 2 inverse
    // only, 4 both and 8 neither.
    const FlagCase flags[] = {{1, 1, 0}, {2, 0, 1}, {4, 1, 1}, {8, 0, 0}};
    for (Kind kind : {Kind::Complex, Kind::Real})
        for (int order : {0, 2, 3, 4, 5})
            for (const FlagCase& f : flags)
            {
                SCOPED_TRACE(::testing::Message() << ffttest::kindName(kind) << " order " << order
                                                  << " flag " << f.flag);
                ffttest::Sizes sizes;
                ASSERT_EQ(ffttest::querySizes(kind, order, f.flag, sizes), DspOk);
                Block memory(sizes.spec, 17);
                // The 0xCD fill makes every zero and null checked below a value the initialisation
                // itself wrote.
                std::memset(memory.data(), 0xCD, sizes.spec);
                DspFftSpec* spec = nullptr;
                ASSERT_EQ(
                    ffttest::initRecord(kind, &spec, order, f.flag, memory.data(), nullptr, -42),
                    DspOk);
                // The record starts at the memory's first 64-byte boundary.
                EXPECT_EQ(reinterpret_cast<uintptr_t>(spec) % 64, 0u);
                EXPECT_LT(reinterpret_cast<uint8_t*>(spec) - memory.data(), 64);
                const auto& h = head(spec);
                // Identifier 5 marks a complex record and 7 a real one.
                EXPECT_EQ(h.header.id, kind == Kind::Complex ? 5 : 7);
                EXPECT_EQ(h.header.orderOrLength, order);
                EXPECT_EQ(h.header.forwardScaled, f.forwardScaled);
                EXPECT_EQ(h.header.inverseScaled, f.inverseScaled);
                EXPECT_EQ(h.header.hint, -42);
                // Orders 0 to 5 get no work size and no bit-reverse or twiddle table at either
                // kind.
                EXPECT_EQ(h.header.workSize, 0);
                EXPECT_EQ(h.reserved0, 0);
                EXPECT_EQ(h.bitReverse, nullptr);
                EXPECT_EQ(h.twiddles, nullptr);
                const float n = static_cast<float>(1 << order);
                // Flag 8 stores 0, flag 4 stores 1/√N and flags 1 and 2 store 1/N. For example,
                // order 4 gives 0.25 for flag 4 and 0.0625 for flags 1 and 2.
                const float want = f.flag == 8   ? 0.0f
                                   : f.flag == 4 ? static_cast<float>(1.0 / std::sqrt(double(n)))
                                                 : 1.0f / n;
                EXPECT_EQ(h.header.scale, want);
            }
}

TEST_F(FftInit, ChecksComeInOrderAndWriteNothing)
{
    Block memory(4096, 3);
    for (Kind kind : {Kind::Complex, Kind::Real})
    {
        SCOPED_TRACE(ffttest::kindName(kind));
        // These are the first orders each kind refuses, the same limits the size query keeps.
        const int tooLarge = kind == Kind::Complex ? 29 : 30;
        std::memset(memory.data(), 0xCD, 4096);
        // A sentinel address that none of the refused calls may overwrite.
        DspFftSpec* const untouched = reinterpret_cast<DspFftSpec*>(uintptr_t{0x1234});
        DspFftSpec* spec = untouched;
        // The record out-pointer first, then the order, then the memory.
        EXPECT_EQ(ffttest::initRecord(kind, nullptr, tooLarge, 3, nullptr, nullptr),
                  DspErrNullPointer);
        // An order too large with null memory gives DspErrFftOrder, so the order is checked before
        // the memory.
        EXPECT_EQ(ffttest::initRecord(kind, &spec, tooLarge, 3, nullptr, nullptr), DspErrFftOrder);
        EXPECT_EQ(ffttest::initRecord(kind, &spec, -1, 2, memory.data(), nullptr), DspErrFftOrder);
        // A valid order with the bad flag 3 and null memory gives DspErrNullPointer, so the memory
        // is checked before the flag.
        EXPECT_EQ(ffttest::initRecord(kind, &spec, 4, 3, nullptr, nullptr), DspErrNullPointer);
        EXPECT_EQ(spec, untouched);
        for (int i = 0; i < 4096; ++i) ASSERT_EQ(memory.data()[i], 0xCD) << i;
    }
}

// The large orders build their plan: the bit-reverse table right after the head, the leaf's
// twiddles and one combination table per level behind it, and the work size the plan needs (at
// least the two tiles of the blocked bit reversal from order 19 on). A bad flag still takes the
// flag path.
TEST_F(FftInit, LargeOrdersBuildTheirPlan)
{
    struct LargeCase
    {
        Kind kind;
        int order;
        int32_t workSize;
    };
    // Real order 19 needs the work of complex order 18, and real 21 that of complex 20. Complex 19
    // needs twice complex 18's work, while complex 20 drops to 65536.
    const LargeCase cases[] = {{Kind::Complex, 18, 1 << 17},
                               {Kind::Complex, 19, 1 << 18},
                               {Kind::Complex, 20, 65536},
                               {Kind::Real, 19, 1 << 17},
                               {Kind::Real, 21, 65536}};
    for (const LargeCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << ffttest::kindName(c.kind) << " order " << c.order);
        for (int flag : ffttest::kFlags)
        {
            const Record record(c.kind, c.order, flag, 8);
            ASSERT_EQ(record.status, DspOk) << "flag " << flag;
            const auto& h = head(record.record);
            EXPECT_EQ(h.header.workSize, c.workSize);
            // The head takes 144 bytes, and the bit-reverse table starts right after it.
            const auto* afterHead = reinterpret_cast<const uint8_t*>(record.record) + 144;
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(h.bitReverse), afterHead);
            EXPECT_GT(reinterpret_cast<uintptr_t>(h.twiddles),
                      reinterpret_cast<uintptr_t>(h.bitReverse));
            EXPECT_GT(reinterpret_cast<uintptr_t>(h.combinationTwiddles[0]),
                      reinterpret_cast<uintptr_t>(h.twiddles));
            // At these orders only the first combination slot is set.
            EXPECT_EQ(h.combinationTwiddles[1], nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(h.combinationTwiddles[0]) % 64, 0u);
        }
        Block memory(1 << 16, 5), init(1 << 16, 5);
        DspFftSpec* spec = nullptr;
        // Flag 3 is refused here as at the small orders, and the out-pointer stays null.
        EXPECT_EQ(ffttest::initRecord(c.kind, &spec, c.order, 3, memory.data(), init.data()),
                  DspErrFftFlag);
        EXPECT_EQ(spec, nullptr);
    }
}

TEST_F(FftInit, BadFlagLeavesARecordEveryTransformRefuses)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
        for (int order : {0, 3, 5, 7, 11})
            for (int flag : {0, 3, -1, 16})
            {
                SCOPED_TRACE(::testing::Message()
                             << ffttest::kindName(kind) << " order " << order << " flag " << flag);
                // Flags 0, 3, -1 and 16 are all outside 1, 2, 4 and 8.
                Block memory(1 << 16, 5), init(1 << 14, 5), work(1 << 16, 0);
                DspFftSpec* spec = nullptr;
                EXPECT_EQ(
                    ffttest::initRecord(kind, &spec, order, flag, memory.data(), init.data(), 9),
                    DspErrFftFlag);
                EXPECT_EQ(spec, nullptr);
                // The zeroed head keeps identifier 0, the order and the hint.
                auto* record = reinterpret_cast<DspFftSpec*>(memory.data() + 59);
                EXPECT_EQ(head(record).header.id, 0);
                EXPECT_EQ(head(record).header.orderOrLength, order);
                EXPECT_EQ(head(record).header.hint, 9);
                // Here 2n + 2 floats serve both the complex calls (2n) and the real ones (n + 2).
                std::vector<float> data(2 * (1 << order) + 2, 1.0f), before = data;
                std::vector<float> out(data.size(), 2.0f);
                EXPECT_EQ(DspFftForwardComplex(data.data(), out.data(), record, work.data()),
                          DspErrBadContext);
                EXPECT_EQ(DspFftInverseComplex(data.data(), out.data(), record, work.data()),
                          DspErrBadContext);
                EXPECT_EQ(DspFftForwardRealConjSymInPlace(data.data(), record, work.data()),
                          DspErrBadContext);
                EXPECT_EQ(DspFftInverseRealConjSymInPlace(data.data(), record, work.data()),
                          DspErrBadContext);
                // All four refusals write neither the input nor the output.
                EXPECT_EQ(data, before);
                EXPECT_EQ(out, std::vector<float>(data.size(), 2.0f));
            }
}
} // namespace

namespace
{
TEST_F(FftInit, OrdersWithABuiltSineTableNeedTheInitialisationBuffer)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
        for (int order : {11, 14})
        {
            SCOPED_TRACE(::testing::Message() << ffttest::kindName(kind) << " order " << order);
            ffttest::Sizes sizes;
            ASSERT_EQ(ffttest::querySizes(kind, order, 4, sizes), DspOk);
            // At orders 11 and 14 with flag 4 the query reports an initialisation size. Without
            // that buffer the call fails and leaves the pointer null.
            ASSERT_GT(sizes.init, 0);
            Block memory(sizes.spec, 0);
            DspFftSpec* spec = nullptr;
            EXPECT_EQ(ffttest::initRecord(kind, &spec, order, 4, memory.data(), nullptr),
                      DspErrNullPointer);
            EXPECT_EQ(spec, nullptr);
            // Orders below use the stored table and need none.
            EXPECT_EQ(ffttest::initRecord(kind, &spec, 10, 4, memory.data(), nullptr), DspOk);
        }
}

TEST_F(FftInit, TablesSitWhereTheTransformsLookForThem)
{
    struct LayoutCase
    {
        Kind kind;
        int order;
        bool medium;    // bit-reverse and twiddle tables present
        bool realSplit; // split and merge tables present
    };
    // Complex records gain the bit-reverse and twiddle tables from order 6. Real records gain
    // split and merge tables from order 5 and the complex tables from order 7, whose half-length
    // order is 6.
    const LayoutCase cases[] = {
        {Kind::Complex, 5, false, false}, {Kind::Complex, 6, true, false},
        {Kind::Complex, 12, true, false}, {Kind::Real, 4, false, false},
        {Kind::Real, 5, false, true},     {Kind::Real, 6, false, true},
        {Kind::Real, 7, true, true},      {Kind::Real, 12, true, true},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << ffttest::kindName(c.kind) << " order " << c.order);
        Record r(c.kind, c.order, 2, 9);
        ASSERT_EQ(r.status, DspOk);
        const auto& h = head(r.record);
        const auto* base = reinterpret_cast<const uint8_t*>(r.record);
        // A real transform of 2^order samples uses the tables of a complex order one lower.
        const int halfOrder = c.kind == Kind::Real ? c.order - 1 : c.order;
        EXPECT_EQ(h.bitReverse != nullptr, c.medium);
        EXPECT_EQ(h.twiddles != nullptr, c.medium);
        EXPECT_EQ(h.splitTable != nullptr, c.realSplit);
        EXPECT_EQ(h.mergeTable != nullptr, c.realSplit);
        if (c.medium)
        {
            // The bit-reverse table right behind the head, for the (half-length) complex order.
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(h.bitReverse), base + 144);
            // For real order 12 the half order is 11, so bitReverse[1] must be 2 << 8 = 512 and
            // bitReverse[512] must be 0. For complex order 6, bitReverse[1] is 16 and
            // bitReverse[16] is 0.
            EXPECT_EQ(h.bitReverse[1], 2 << (halfOrder - 3));
            EXPECT_EQ(h.bitReverse[1 << (halfOrder - 2)], 0);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(h.twiddles) % 64, 0u);
            // Eight bytes per half-length point: real order 12 needs 8 << 11 = 16384 bytes.
            EXPECT_EQ(h.header.workSize, 8 << halfOrder);
        }
        else
        {
            EXPECT_EQ(h.header.workSize, 0);
        }
        if (c.realSplit && !c.medium)
        {
            // Without the complex tables, the split table sits at offset 192, the first multiple
            // of 64 past the 144-byte head.
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(h.splitTable), base + 192);
        }
        if (c.realSplit)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(h.splitTable) % 64, 0u);
            EXPECT_GT(h.mergeTable, h.splitTable);
        }
    }
}
} // namespace
