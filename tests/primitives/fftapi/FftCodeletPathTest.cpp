// The public complex FFT at the forced AVX2 level on the unscaled orders 7 to 11, which the level's
// codelet path claims: the record's descriptor runs that path's computes, the values match FFTW in
// double precision in and out of place, a missing work buffer is refused, and a record in guarded
// blocks of exactly the reported sizes at every misalignment still takes the path and gives the
// bits of the aligned record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FftApiSupport.h"
#include "dft/DftTestSeams.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using namespace ffttest;

constexpr int kLevel = 1;
constexpr int kUnscaled = 8;
constexpr int kCodeletOrders[] = {7, 8, 9, 10, 11};

class FftCodeletPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(kLevel))
            GTEST_SKIP() << "the processor cannot run the " << vtest::codeLevelName(kLevel)
                         << " level";
        forced_ = std::make_unique<vtest::ScopedCodeLevel>(kLevel);
    }
    void TearDown() override { forced_.reset(); }

private:
    std::unique_ptr<vtest::ScopedCodeLevel> forced_;
};

// The descriptor behind a record of the engine levels: the record opens with a 16-byte head, the
// identifier and then the descriptor's address.
const dsp::DspDftDescriptor* descriptorOf(const DspFftSpec* record)
{
    const dsp::DspDftDescriptor* d = nullptr;
    std::memcpy(&d, reinterpret_cast<const uint8_t*>(record) + 8, sizeof(d));
    return d;
}

// True when the record's transforms are the codelet path's computes.
::testing::AssertionResult runsTheCodeletPath(const DspFftSpec* record)
{
    const dsp::DspDftDescriptor* d = descriptorOf(record);
    if (!d) return ::testing::AssertionFailure() << "no descriptor";
    if (d->computeForward != DSP_LEVEL_COPY(DspDftForwardSmallPow2, kLevel) ||
        d->computeBackward != DSP_LEVEL_COPY(DspDftInverseSmallPow2, kLevel))
        return ::testing::AssertionFailure() << "another path was committed";
    return ::testing::AssertionSuccess();
}

std::vector<float> transform(int sigma, const std::vector<float>& x, DspFftSpec* record,
                             uint8_t* work, bool inPlace)
{
    std::vector<float> out(inPlace ? x : std::vector<float>(x.size(), 0.0f));
    const float* src = inPlace ? out.data() : x.data();
    const auto entry = sigma == kForward ? DspFftForwardComplex : DspFftInverseComplex;
    EXPECT_EQ(entry(src, out.data(), record, work), DspOk);
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(FftCodeletPath, UnscaledOrdersSevenToElevenMatchFftwInAndOutOfPlace)
{
    for (int order : kCodeletOrders)
    {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        Record r(Kind::Complex, order, kUnscaled, 8 * order);
        ASSERT_EQ(r.status, DspOk);
        EXPECT_TRUE(runsTheCodeletPath(r.record));
        const auto x = randomFloats(2 << order, 4300 + order);
        for (int sigma : {kForward, kInverse})
        {
            const std::vector<float> out = transform(sigma, x, r.record, r.work.data(), false);
            EXPECT_LE(relativeError(out.data(), fftwDouble(x, sigma)), tolerance(order))
                << "sigma " << sigma;
            const std::vector<float> inPlace = transform(sigma, x, r.record, r.work.data(), true);
            EXPECT_TRUE(sameBits(out, inPlace))
                << "in place differs from out of place, sigma " << sigma;
        }
    }
}

TEST_F(FftCodeletPath, MissingWorkBufferIsRefusedAndWritesNothing)
{
    for (int order : kCodeletOrders)
    {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        Record r(Kind::Complex, order, kUnscaled);
        ASSERT_EQ(r.status, DspOk);
        const auto x = randomFloats(2 << order, 5);
        std::vector<float> y(x.size(), 6.0f);
        EXPECT_EQ(DspFftForwardComplex(x.data(), y.data(), r.record, nullptr), DspErrNullPointer);
        EXPECT_EQ(DspFftInverseComplex(x.data(), y.data(), r.record, nullptr), DspErrNullPointer);
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 6.0f; }));
    }
}

// Order 11 holds the path's largest record and twiddle table: in guarded blocks of exactly the
// reported sizes at misalignments 0 to 63 the path is still the one committed, no guard changes
// and both directions give the bits of a record in roomy aligned blocks.
TEST_F(FftCodeletPath, LargestOrderFitsExactBlocksAtEveryMisalignment)
{
    constexpr int order = 11;
    const Record roomy(Kind::Complex, order, kUnscaled);
    ASSERT_EQ(roomy.status, DspOk);
    const auto x = randomFloats(2 << order, 11);
    uint8_t* roomyWork = const_cast<Record&>(roomy).work.data();
    const std::vector<float> forward = transform(kForward, x, roomy.record, roomyWork, false);
    const std::vector<float> inverse = transform(kInverse, x, roomy.record, roomyWork, false);
    for (int misalign = 0; misalign < 64; ++misalign)
    {
        SCOPED_TRACE(::testing::Message() << "misalignment " << misalign);
        vtest::GuardedBuffer<uint8_t> spec(roomy.sizes.spec, misalign);
        vtest::GuardedBuffer<uint8_t> init(roomy.sizes.init, misalign);
        vtest::GuardedBuffer<uint8_t> work(roomy.sizes.work, misalign);
        DspFftSpec* record = nullptr;
        ASSERT_EQ(initRecord(Kind::Complex, &record, order, kUnscaled, spec.data(),
                             roomy.sizes.init > 0 ? init.data() : nullptr),
                  DspOk);
        EXPECT_TRUE(runsTheCodeletPath(record));
        uint8_t* w = roomy.sizes.work > 0 ? work.data() : nullptr;
        EXPECT_TRUE(sameBits(transform(kForward, x, record, w, false), forward)) << "forward";
        EXPECT_TRUE(sameBits(transform(kInverse, x, record, w, false), inverse)) << "inverse";
        EXPECT_TRUE(spec.guardsIntact() && init.guardsIntact() && work.guardsIntact());
    }
}
} // namespace
