// Every route of the level-0 route table answered alike by the size query, the initialisation and
// the transforms: every route sizes, builds inside exactly the counted blocks and transforms; an
// order past the table is refused by all three, also by a transform given a record that claims it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FftApiSupport.h"
#include "fft/FftRecordLevel0.h"
#include "fft/FftRoutes.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using dsp::FftKind;
using dsp::FftRoute;
using ffttest::Kind;
using ffttest::Record;

class FftRoutes : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

Kind testKind(FftKind kind)
{
    return kind == FftKind::Complex ? Kind::Complex : Kind::Real;
}

// The floats a transform of the kind reads and writes.
size_t floatsOf(Kind kind, int order)
{
    return kind == Kind::Complex ? size_t{2} << order : (size_t{1} << order) + 2;
}

// Both directions of the transform (in place) on the record; both statuses must be `expected`,
// and a refusal writes nothing. A refusal reads no data either, so it is given 64 floats.
void expectTransforms(Kind kind, int order, const DspFftSpec* spec, uint8_t* work,
                      DspStatus expected)
{
    const size_t floats = expected == DspOk ? floatsOf(kind, order) : 64;
    const auto x = ffttest::randomFloats(static_cast<int64_t>(floats), 300 + order);
    for (int sigma : {ffttest::kForward, ffttest::kInverse})
    {
        vtest::GuardedBuffer<float> data(floats);
        std::memcpy(data.data(), x.data(), floats * sizeof(float));
        const DspStatus status =
            kind == Kind::Complex
                ? (sigma < 0 ? DspFftForwardComplex(data.data(), data.data(), spec, work)
                             : DspFftInverseComplex(data.data(), data.data(), spec, work))
                : (sigma < 0 ? DspFftForwardRealConjSymInPlace(data.data(), spec, work)
                             : DspFftInverseRealConjSymInPlace(data.data(), spec, work));
        EXPECT_EQ(status, expected) << (sigma < 0 ? "forward" : "inverse");
        EXPECT_TRUE(data.guardsIntact());
        if (expected != DspOk)
        {
            EXPECT_EQ(std::memcmp(data.data(), x.data(), floats * sizeof(float)), 0);
        }
    }
}

// A record of a built order of the kind whose head claims `order` instead: what a transform is
// handed when its record was never initialised for that order.
struct ForgedRecord
{
    explicit ForgedRecord(Kind kind, int order) : record(kind, 5, 4)
    {
        EXPECT_EQ(record.status, DspOk);
        reinterpret_cast<dsp::DspFftLevel0Record*>(record.record)->header.orderOrLength = order;
    }
    Record record;
};

// A built route: the queried blocks at exactly their size (guarded) hold the record, and the
// transforms run on it.
void checkBuiltOrder(Kind kind, int order, int flag)
{
    ffttest::Sizes sizes;
    ASSERT_EQ(ffttest::querySizes(kind, order, flag, sizes), DspOk);
    vtest::GuardedBuffer<uint8_t> spec(sizes.spec, 5), init(sizes.init, 7), work(sizes.work, 3);
    DspFftSpec* record = nullptr;
    ASSERT_EQ(ffttest::initRecord(kind, &record, order, flag, spec.data(),
                                  sizes.init ? init.data() : nullptr),
              DspOk);
    expectTransforms(kind, order, record, sizes.work ? work.data() : nullptr, DspOk);
    EXPECT_TRUE(spec.guardsIntact());
    EXPECT_TRUE(init.guardsIntact());
    EXPECT_TRUE(work.guardsIntact());
}

// An order past the table: the initialisation answers `initStatus` and
// writes nothing, and so does a transform on a record claiming the order.
void checkRefusedOrder(Kind kind, int order, int flag, DspStatus initStatus)
{
    std::vector<uint8_t> memory(4096, 0xCD), initBuffer(4096, 0xCD);
    DspFftSpec* record = nullptr;
    EXPECT_EQ(ffttest::initRecord(kind, &record, order, flag, memory.data(), initBuffer.data()),
              initStatus);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(memory, std::vector<uint8_t>(4096, 0xCD));
    EXPECT_EQ(initBuffer, std::vector<uint8_t>(4096, 0xCD));
    ForgedRecord forged(kind, order);
    expectTransforms(kind, order, forged.record.record, forged.record.work.data(), initStatus);
}

// Every order of every route up to maxOrder (or the route's end), every flag.
void checkRoutes(int maxOrder)
{
    for (FftKind kind : {FftKind::Complex, FftKind::Real})
        for (int32_t i = 0; i < dsp::fftRouteCount(kind); ++i)
        {
            const FftRoute& route = dsp::fftRoutesOf(kind)[i];
            for (int order = route.firstOrder; order <= std::min(route.lastOrder, maxOrder);
                 ++order)
                for (int flag : ffttest::kFlags)
                {
                    SCOPED_TRACE(::testing::Message() << ffttest::kindName(testKind(kind))
                                                      << " order " << order << " flag " << flag);
                    ffttest::Sizes sizes;
                    ASSERT_EQ(ffttest::querySizes(testKind(kind), order, flag, sizes), DspOk);
                    EXPECT_GT(sizes.spec, 0);
                    checkBuiltOrder(testKind(kind), order, flag);
                }
        }
}

// The large orders here up to 2^21 points; the rest below, gigabytes at a time.
TEST_F(FftRoutes, EveryRouteIsAnsweredAlikeBySizeInitAndTransform)
{
    checkRoutes(21);
}

TEST_F(FftRoutes, DISABLED_EveryLargeRouteIsAnsweredAlikeGiB)
{
    checkRoutes(dsp::fftMaxOrder(FftKind::Real));
}

TEST_F(FftRoutes, OrdersPastTheTableAreRefusedByAllThree)
{
    for (FftKind kind : {FftKind::Complex, FftKind::Real})
    {
        const int order = dsp::fftMaxOrder(kind) + 1;
        SCOPED_TRACE(::testing::Message()
                     << ffttest::kindName(testKind(kind)) << " order " << order);
        ffttest::Sizes sizes;
        EXPECT_EQ(ffttest::querySizes(testKind(kind), order, 4, sizes), DspErrFftOrder);
        EXPECT_EQ(sizes, ffttest::Sizes{});
        checkRefusedOrder(testKind(kind), order, 4, DspErrFftOrder);
    }
}

TEST_F(FftRoutes, TableEndsWhereTheKindsEnd)
{
    // The largest orders the public FFT takes: 2^28 complex values, 2^29 real ones.
    EXPECT_EQ(dsp::fftMaxOrder(FftKind::Complex), 28);
    EXPECT_EQ(dsp::fftMaxOrder(FftKind::Real), 29);
    EXPECT_EQ(dsp::fftRoute(FftKind::Complex, -1), nullptr);
    EXPECT_EQ(dsp::fftRoute(FftKind::Real, 30), nullptr);
}
} // namespace
