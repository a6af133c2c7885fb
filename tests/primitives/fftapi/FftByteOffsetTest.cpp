// Float arrays at any byte address: the transforms promise no alignment, not even a float's. At
// every code level, every order up to the in-cache ones and one large order of each kind, under
// every flag and in both directions, a transform at byte offsets 1 and 3 from a 64-byte boundary
// gives the bits of the same transform on a boundary and writes nothing outside its floats. Run
// under the sanitizers, this also catches a single float moved as a float at such an address.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FftApiSupport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace
{
using ffttest::Kind;
using ffttest::Record;

constexpr int kMaxComplexOrder = 17;
constexpr int kMaxRealOrder = 18;
// Orders that run the cache-blocked transform at every level (level 0 from complex order 18, the
// others from 19; a real transform runs a complex one of half its length).
constexpr int kLargeComplexOrder = 19;
constexpr int kLargeRealOrder = 20;
constexpr size_t kOddOffsets[] = {1, 3};

// The input floats, placed at `offset` bytes past a boundary, with guards around them.
vtest::GuardedBuffer<float> placed(const std::vector<float>& x, size_t offset)
{
    vtest::GuardedBuffer<float> buffer(x.size(), offset);
    std::memcpy(static_cast<void*>(buffer.data()), x.data(), x.size() * sizeof(float));
    return buffer;
}

std::vector<uint8_t> bytesOf(const vtest::GuardedBuffer<float>& buffer)
{
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
    return std::vector<uint8_t>(p, p + buffer.size() * sizeof(float));
}

// One complex transform from a buffer at srcOffset to one at dstOffset, or in place at srcOffset;
// returns the destination's bytes.
std::vector<uint8_t> runComplex(Record& r, int sigma, const std::vector<float>& x, size_t srcOffset,
                                size_t dstOffset, bool inPlace)
{
    auto src = placed(x, srcOffset);
    vtest::GuardedBuffer<float> dst(x.size(), dstOffset);
    float* out = inPlace ? src.data() : dst.data();
    uint8_t* work = r.work.data();
    const DspStatus status = sigma < 0 ? DspFftForwardComplex(src.data(), out, r.record, work)
                                       : DspFftInverseComplex(src.data(), out, r.record, work);
    EXPECT_EQ(status, DspOk);
    EXPECT_TRUE(src.guardsIntact());
    EXPECT_TRUE(dst.guardsIntact());
    return bytesOf(inPlace ? src : dst);
}

std::vector<uint8_t> runReal(Record& r, int sigma, const std::vector<float>& x, size_t offset)
{
    auto data = placed(x, offset);
    uint8_t* work = r.work.data();
    const DspStatus status = sigma < 0
                                 ? DspFftForwardRealConjSymInPlace(data.data(), r.record, work)
                                 : DspFftInverseRealConjSymInPlace(data.data(), r.record, work);
    EXPECT_EQ(status, DspOk);
    EXPECT_TRUE(data.guardsIntact());
    return bytesOf(data);
}

// Every order and flag of one kind from 0 to maxOrder, then the large order.
template <typename Body> void forEachCheckedOrder(int maxOrder, int largeOrder, Body body)
{
    ffttest::forEachOrderAndFlag(maxOrder, body);
    for (int flag : ffttest::kFlags)
    {
        SCOPED_TRACE(::testing::Message() << "order " << largeOrder << " flag " << flag);
        body(largeOrder, flag);
    }
}

// Each code level forced for the test's scope; a level the processor lacks is skipped.
class FftByteOffset : public vtest::CodeLevelTest
{
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(FftByteOffset);

TEST_P(FftByteOffset, RealTransformsAtOddAddressesGiveTheAlignedBits)
{
    forEachCheckedOrder(kMaxRealOrder, kLargeRealOrder,
                        [](int order, int flag)
                        {
                            Record r(Kind::Real, order, flag);
                            ASSERT_EQ(r.status, DspOk);
                            const auto x = ffttest::randomFloats((1 << order) + 2, 900 + order);
                            for (int sigma : {ffttest::kForward, ffttest::kInverse})
                            {
                                SCOPED_TRACE(sigma < 0 ? "forward" : "inverse");
                                const auto aligned = runReal(r, sigma, x, 0);
                                for (size_t offset : kOddOffsets)
                                    EXPECT_EQ(runReal(r, sigma, x, offset), aligned)
                                        << "byte offset " << offset;
                            }
                        });
}

TEST_P(FftByteOffset, ComplexTransformsAtOddAddressesGiveTheAlignedBits)
{
    forEachCheckedOrder(
        kMaxComplexOrder, kLargeComplexOrder,
        [](int order, int flag)
        {
            Record r(Kind::Complex, order, flag);
            ASSERT_EQ(r.status, DspOk);
            const auto x = ffttest::randomFloats(2 << order, 950 + order);
            for (int sigma : {ffttest::kForward, ffttest::kInverse})
            {
                SCOPED_TRACE(sigma < 0 ? "forward" : "inverse");
                const auto aligned = runComplex(r, sigma, x, 0, 0, false);
                for (size_t offset : kOddOffsets)
                {
                    EXPECT_EQ(runComplex(r, sigma, x, offset, 0, true), aligned)
                        << "in place at byte offset " << offset;
                    EXPECT_EQ(runComplex(r, sigma, x, offset, 4 - offset, false), aligned)
                        << "source at byte offset " << offset << ", destination at " << 4 - offset;
                }
            }
        });
}
} // namespace
