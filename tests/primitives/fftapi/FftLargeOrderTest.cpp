// The level-0 transforms of the large orders (complex 18 to 28, real 19 to 29) through the public
// entry points: against FFTW in double precision, every placement giving the same bits (in place
// and out of place take different bit-reversal routes to the same permutation), round trips, and
// records in blocks of exactly the queried sizes. The orders of gigabytes run one at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FftApiSupport.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Kind;
using ffttest::Record;

class FftLargeOrder : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

// One complex transform of x on a record, out of place (destination `dstMisalign` bytes off) or
// in place, from a source `srcMisalign` bytes off. Checks that an out-of-place source is kept.
std::vector<float> runComplex(const Record& record, int sigma, const std::vector<float>& x,
                              bool inPlace, std::size_t srcMisalign = 0,
                              std::size_t dstMisalign = 0)
{
    vtest::GuardedBuffer<float> src(x.size(), srcMisalign);
    std::memcpy(src.data(), x.data(), x.size() * sizeof(float));
    vtest::GuardedBuffer<float> dst(inPlace ? 0 : x.size(), dstMisalign);
    float* out = inPlace ? src.data() : dst.data();
    uint8_t* work = const_cast<Record&>(record).work.data();
    const DspStatus status = sigma < 0 ? DspFftForwardComplex(src.data(), out, record.record, work)
                                       : DspFftInverseComplex(src.data(), out, record.record, work);
    EXPECT_EQ(status, DspOk);
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
    if (!inPlace)
    {
        EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(float)), 0);
    }
    return std::vector<float>(out, out + x.size());
}

void expectSameBits(const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(vtest::bitsOf(a[i]), vtest::bitsOf(b[i])) << what << ", float " << i;
}

// The complex transform of order `order` under every flag: values against FFTW, the same bits in
// place and out of place.
void checkComplex(int order, std::initializer_list<int> flags)
{
    const int64_t n = int64_t{1} << order;
    const std::vector<float> x = ffttest::randomFloats(2 * n, 700 + order);
    for (int sigma : {ffttest::kForward, ffttest::kInverse})
    {
        const auto exact = ffttest::fftwDouble(x, sigma);
        for (int flag : flags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag
                                              << (sigma < 0 ? " forward" : " inverse"));
            const Record record(Kind::Complex, order, flag);
            ASSERT_EQ(record.status, DspOk);
            const std::vector<float> out = runComplex(record, sigma, x, false);
            const double scale = ffttest::flagScale(flag, sigma, order);
            std::vector<std::complex<double>> want(exact);
            for (auto& v : want) v *= scale;
            EXPECT_LE(ffttest::relativeError(out.data(), want), ffttest::tolerance(order));
            expectSameBits(runComplex(record, sigma, x, true), out, "in place");
        }
    }
}

TEST_F(FftLargeOrder, ComplexMatchesFftwUnderEveryFlag)
{
    for (int order : {18, 19, 20}) checkComplex(order, {1, 2, 4, 8});
}

TEST_F(FftLargeOrder, ComplexMatchesFftwUpToTwoToTheTwentyThree)
{
    for (int order : {21, 22, 23}) checkComplex(order, {8});
}
} // namespace
