// The level-0 transforms through the public entry points: every order and flag against the
// oracles, round trips, in place against out of place, the real layout, the checks, and the
// bounds of every block at its reported size.
#include <gtest/gtest.h>

#include <cstring>

#include "FftApiSupport.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Kind;
using ffttest::Record;

// The largest orders the level-0 record is built for.
constexpr int kMaxComplexOrder = 17;
// The real kind is built one order further than the complex kind; each test passes these as the
// top order of its loop over orders and flags.
constexpr int kMaxRealOrder = 18;

// Each case holds the code level at 0 for the fixture's lifetime, so the public entry points are
// checked on level 0's bodies.
class FftTransform : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

// A negative sigma selects the forward transform and any other the inverse; src and dst may be the
// same buffer, which is how the in-place runs below call it.
DspStatus complexTransform(int sigma, const float* src, float* dst, const DspFftSpec* spec,
                           uint8_t* work)
{
    return sigma < 0 ? DspFftForwardComplex(src, dst, spec, work)
                     : DspFftInverseComplex(src, dst, spec, work);
}

// The real transforms work only in place: the forward needs N + 2 floats in data, the N inputs
// followed by room for the last bin.
DspStatus realTransform(int sigma, float* data, const DspFftSpec* spec, uint8_t* work)
{
    return sigma < 0 ? DspFftForwardRealConjSymInPlace(data, spec, work)
                     : DspFftInverseRealConjSymInPlace(data, spec, work);
}

TEST_F(FftTransform, ComplexMatchesTheOracleAtEveryOrderAndFlag)
{
    ffttest::forEachOrderAndFlag(
        kMaxComplexOrder,
        [](int order, int flag)
        {
            Record r(Kind::Complex, order, flag);
            ASSERT_EQ(r.status, DspOk);
            // Complex data interleaves real and imaginary parts, so N points take 2N floats; at
            // order 17 that is 2^18 floats.
            const int n = 1 << order;
            const auto x = ffttest::randomFloats(2 * n, 100 + order);
            for (int sigma : {ffttest::kForward, ffttest::kInverse})
            {
                SCOPED_TRACE(::testing::Message() << "sigma " << sigma);
                // Both runs share one record and one work buffer; the in-place copy starts from x
                // so the two can be compared bit for bit.
                std::vector<float> out(2 * n), inPlace = x;
                ASSERT_EQ(complexTransform(sigma, x.data(), out.data(), r.record, r.work.data()),
                          DspOk);
                ASSERT_EQ(complexTransform(sigma, inPlace.data(), inPlace.data(), r.record,
                                           r.work.data()),
                          DspOk);
                // The oracle is given the flag's scale for this direction and order, so the
                // comparison covers the flag's scaling as well as the transform.
                const auto want = ffttest::referenceDft(x.data(), order, sigma,
                                                        ffttest::flagScale(flag, sigma, order));
                EXPECT_LE(ffttest::relativeError(out.data(), want), ffttest::tolerance(order));
                // Bitwise equality, not the tolerance: in place and out of place must take exactly
                // the same arithmetic path. The byte count is the float count times 4.
                EXPECT_EQ(std::memcmp(out.data(), inPlace.data(), out.size() * 4), 0)
                    << "in place differs from out of place";
            }
        });
}

TEST_F(FftTransform, RealMatchesTheOracleInTheConjugateSymmetricLayout)
{
    ffttest::forEachOrderAndFlag(
        kMaxRealOrder,
        [](int order, int flag)
        {
            Record r(Kind::Real, order, flag);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            const auto x = ffttest::randomFloats(n, 200 + order);
            std::vector<float> data(x);
            // The two floats after the N inputs start at 7; at order 0 the buffer has three
            // floats, the spectrum fills two, and float 2 keeps its 7.
            data.resize(n + 2, 7.0f);
            ASSERT_EQ(realTransform(ffttest::kForward, data.data(), r.record, r.work.data()),
                      DspOk);
            std::vector<float> asComplex(2 * n, 0.0f);
            // The real input is embedded as complex data with zero imaginary parts so the complex
            // oracle can give its spectrum.
            for (int j = 0; j < n; ++j) asComplex[2 * j] = x[j];
            auto want = ffttest::referenceDft(asComplex.data(), order, ffttest::kForward,
                                              ffttest::flagScale(flag, ffttest::kForward, order));
            // Only bins 0 to N/2 are kept: the conjugate-symmetric layout stores those N/2 + 1
            // complex values in the first N + 2 floats.
            want.resize(n / 2 + 1);
            // Floats 1 and N + 1 hold the zero imaginary parts of X[0] and X[N/2]; a single point's
            // spectrum is two floats, X[0] and 0.
            EXPECT_EQ(data[1], 0.0f);
            EXPECT_EQ(data[n + 1], n > 1 ? 0.0f : 7.0f);
            EXPECT_LE(ffttest::relativeError(data.data(), want), ffttest::tolerance(order));
        });
}

TEST_F(FftTransform, RealInverseMatchesTheOracleAndReadsNoImaginaryEnds)
{
    ffttest::forEachOrderAndFlag(
        kMaxRealOrder,
        [](int order, int flag)
        {
            Record r(Kind::Real, order, flag);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            // A conjugate-symmetric spectrum with junk in floats 1 and N + 1, which the inverse
            // must not read.
            auto data = ffttest::randomFloats(n + 2, 300 + order);
            // For N = 1 the spectrum is floats 0 and 1 only, so float N + 1 lies past it and keeps
            // its random value.
            data[1] = 1e30f;
            if (n > 1) data[n + 1] = -1e30f;
            std::vector<float> full(2 * n);
            // The full spectrum is rebuilt from the stored half: bin N − k is the conjugate of bin
            // k, and bins 0 and N/2 take zero imaginary parts whatever the junk. For N = 4: k = 0
            // fills bin 0, k = 1 fills bins 1 and 3, k = 2 fills bin 2 with imaginary part 0.
            for (int k = 0; k <= n / 2; ++k)
            {
                const float re = data[2 * k], im = (k == 0 || 2 * k == n) ? 0.0f : data[2 * k + 1];
                full[2 * k] = re;
                full[2 * k + 1] = im;
                full[2 * ((n - k) % n)] = re;
                full[2 * ((n - k) % n) + 1] = -im;
            }
            // Saved before the call so the tail can be checked afterwards as unwritten.
            const float tailN = data[n], tailN1 = data[n + 1];
            ASSERT_EQ(realTransform(ffttest::kInverse, data.data(), r.record, r.work.data()),
                      DspOk);
            const auto want =
                ffttest::referenceDft(full.data(), order, ffttest::kInverse,
                                      ffttest::flagScale(flag, ffttest::kInverse, order));
            std::vector<float> got(2 * n, 0.0f);
            // The real output is widened to complex with zero imaginary parts to compare it
            // against the oracle's complex result.
            for (int j = 0; j < n; ++j) got[2 * j] = data[j];
            EXPECT_LE(ffttest::relativeError(got.data(), want), ffttest::tolerance(order));
            // Only floats 0 to N - 1 are written.
            if (n > 1)
            {
                // For N = 1, float N is float 1, the junk imaginary part of X[0], and is not
                // checked.
                EXPECT_EQ(data[n], tailN);
            }
            EXPECT_EQ(data[n + 1], tailN1);
        });
}

TEST_F(FftTransform, RoundTripsReturnTheInputTimesTheFlagsFactor)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
    {
        SCOPED_TRACE(ffttest::kindName(kind));
        const int maxOrder = kind == Kind::Complex ? kMaxComplexOrder : kMaxRealOrder;
        ffttest::forEachOrderAndFlag(
            maxOrder,
            [kind](int order, int flag)
            {
                Record r(kind, order, flag);
                ASSERT_EQ(r.status, DspOk);
                const int n = 1 << order;
                // Complex data takes 2N floats and real data N floats; the two padding floats give
                // the real forward its N + 2.
                const int values = kind == Kind::Complex ? 2 * n : n;
                const auto x = ffttest::randomFloats(values, 400 + order);
                std::vector<float> data(x);
                data.resize(values + 2, 0.0f);
                if (kind == Kind::Complex)
                {
                    ASSERT_EQ(complexTransform(ffttest::kForward, data.data(), data.data(),
                                               r.record, r.work.data()),
                              DspOk);
                    ASSERT_EQ(complexTransform(ffttest::kInverse, data.data(), data.data(),
                                               r.record, r.work.data()),
                              DspOk);
                }
                else
                {
                    ASSERT_EQ(
                        realTransform(ffttest::kForward, data.data(), r.record, r.work.data()),
                        DspOk);
                    ASSERT_EQ(
                        realTransform(ffttest::kInverse, data.data(), r.record, r.work.data()),
                        DspOk);
                }
                // Under flag 8 a forward-then-inverse pair multiplies the input by N; the other
                // flags return it unchanged. Dividing the error by the factor makes it relative to
                // x in both cases.
                const double factor = flag == 8 ? n : 1.0;
                double worst = 0.0;
                for (int i = 0; i < values; ++i)
                    worst = std::max(worst, std::abs(data[i] - factor * x[i]) / factor);
                // The tolerance is doubled because the error of two transforms adds up.
                EXPECT_LE(worst, ffttest::tolerance(order) * 2);
            });
    }
}

TEST_F(FftTransform, RealEdgeOrders)
{
    // Order 0: float 0 is x[0] (scaled when the forward scales), float 1 is 0.
    for (int flag : ffttest::kFlags)
    {
        // At order 0 the work size is zero, so a null work buffer is passed; float 0 stays 3 under
        // every flag, since a one-point spectrum is its input.
        Record r(Kind::Real, 0, flag);
        float data[2] = {3.0f, 5.0f};
        ASSERT_EQ(DspFftForwardRealConjSymInPlace(data, r.record, nullptr), DspOk);
        EXPECT_EQ(data[0], 3.0f);
        EXPECT_EQ(data[1], 0.0f);
    }
    // Order 4: floats 16 and 17 hold X[8] and 0, float 1 holds 0.
    Record r(Kind::Real, 4, 8);
    std::vector<float> data(18, 0.0f);
    // Sixteen inputs with alternating signs; because e^(-iπj) = (-1)^j, X[8] is the alternating
    // sum computed next, and flag 8 leaves the forward unscaled.
    for (int j = 0; j < 16; ++j) data[j] = (j % 2 ? -1.0f : 1.0f) * (1 + j % 3);
    double x8 = 0.0;
    for (int j = 0; j < 16; ++j) x8 += data[j] * (j % 2 ? -1.0 : 1.0);
    ASSERT_EQ(DspFftForwardRealConjSymInPlace(data.data(), r.record, nullptr), DspOk);
    EXPECT_FLOAT_EQ(data[16], static_cast<float>(x8));
    EXPECT_EQ(data[17], 0.0f);
    EXPECT_EQ(data[1], 0.0f);
}

TEST_F(FftTransform, ChecksComeInOrderAndWriteNothing)
{
    // At order 3 a complex transform reads 16 floats and a real one 10, matching the sizes of src,
    // dst and data.
    Record complexRecord(Kind::Complex, 3, 2), realRecord(Kind::Real, 3, 2);
    std::vector<float> src(16, 1.0f), dst(16, 2.0f), data(10, 3.0f);
    const auto dstBefore = dst, dataBefore = data;
    for (int sigma : {ffttest::kForward, ffttest::kInverse})
    {
        // A null record first, whatever else is null.
        EXPECT_EQ(complexTransform(sigma, nullptr, nullptr, nullptr, nullptr), DspErrNullPointer);
        EXPECT_EQ(realTransform(sigma, nullptr, nullptr, nullptr), DspErrNullPointer);
        // The identifier before the buffers: a record of the other kind.
        EXPECT_EQ(complexTransform(sigma, nullptr, nullptr, realRecord.record, nullptr),
                  DspErrBadContext);
        // The kind check on the record comes before the data pointer: a complex record handed to
        // the real transform is refused as a bad context even with null data.
        EXPECT_EQ(realTransform(sigma, nullptr, complexRecord.record, nullptr), DspErrBadContext);
        // A null source and a null destination are each refused on their own by a valid complex
        // record.
        EXPECT_EQ(complexTransform(sigma, nullptr, dst.data(), complexRecord.record, nullptr),
                  DspErrNullPointer);
        EXPECT_EQ(complexTransform(sigma, src.data(), nullptr, complexRecord.record, nullptr),
                  DspErrNullPointer);
        EXPECT_EQ(realTransform(sigma, nullptr, realRecord.record, nullptr), DspErrNullPointer);
    }
    // No refused call may write its destination.
    EXPECT_EQ(dst, dstBefore);
    EXPECT_EQ(data, dataBefore);
}

// Every block at exactly its reported size, at every misalignment, with guard bytes around the
// data and the work buffer: nothing outside them is touched, and the results do not depend on
// where the blocks lie.
void checkBlocksAtEveryMisalignment(Kind kind, int order)
{
    SCOPED_TRACE(::testing::Message() << ffttest::kindName(kind) << " order " << order);
    ffttest::Sizes sizes;
    // The blocks get exactly the counts the query reports for flag 4, so a write one byte past any
    // of them reaches a guard.
    ASSERT_EQ(ffttest::querySizes(kind, order, 4, sizes), DspOk);
    const int n = 1 << order;
    const size_t floats = kind == Kind::Complex ? 2 * n : n + 2;
    const auto x = ffttest::randomFloats(floats, 500 + order);
    std::vector<float> reference;
    for (size_t misalign = 0; misalign < 64; ++misalign)
    {
        SCOPED_TRACE(::testing::Message() << "misalignment " << misalign);
        // The three byte blocks move together through offsets 0 to 63.
        vtest::GuardedBuffer<uint8_t> spec(sizes.spec, misalign), init(sizes.init, misalign),
            work(sizes.work, misalign);
        // The data and output buffers move at other steps so their alignments vary separately;
        // misalignment 5 places data at 20 bytes and out at 60.
        vtest::GuardedBuffer<float> data(floats, (misalign * 4) % 64),
            out(floats, (misalign * 12) % 64);
        DspFftSpec* record = nullptr;
        // A zero init count passes a null init buffer.
        ASSERT_EQ(ffttest::initRecord(kind, &record, order, 4, spec.data(),
                                      sizes.init ? init.data() : nullptr),
                  DspOk);
        std::memcpy(data.data(), x.data(), floats * 4);
        // A zero work count passes a null work buffer, the form the small orders accept.
        uint8_t* workPointer = sizes.work ? work.data() : nullptr;
        if (kind == Kind::Complex)
        {
            ASSERT_EQ(DspFftForwardComplex(data.data(), out.data(), record, workPointer), DspOk);
            ASSERT_EQ(DspFftInverseComplex(out.data(), out.data(), record, workPointer), DspOk);
        }
        else
        {
            // Real runs forward in place on data, copies the spectrum to out and inverts it there,
            // so both float buffers are touched.
            ASSERT_EQ(DspFftForwardRealConjSymInPlace(data.data(), record, workPointer), DspOk);
            std::memcpy(out.data(), data.data(), floats * 4);
            ASSERT_EQ(DspFftInverseRealConjSymInPlace(out.data(), record, workPointer), DspOk);
        }
        EXPECT_TRUE(spec.guardsIntact());
        EXPECT_TRUE(init.guardsIntact());
        EXPECT_TRUE(work.guardsIntact());
        EXPECT_TRUE(data.guardsIntact());
        EXPECT_TRUE(out.guardsIntact());
        std::vector<float> result(out.data(), out.data() + floats);
        // The first misalignment's result becomes the reference; every later one must match it bit
        // for bit.
        if (reference.empty())
            reference = result;
        else
            ASSERT_EQ(std::memcmp(result.data(), reference.data(), floats * 4), 0)
                << "results depend on the blocks' alignment";
    }
}

TEST_F(FftTransform, BlocksOfTheReportedSizeAtEveryMisalignment)
{
    // One order per path: kernel, medium, medium with a built sine table, the largest.
    for (int order : {5, 6, 11, 17}) checkBlocksAtEveryMisalignment(Kind::Complex, order);
    // Real kernel, half-length kernel with split and merge, half-length medium transform.
    for (int order : {4, 5, 7, 11, 18}) checkBlocksAtEveryMisalignment(Kind::Real, order);
}

TEST_F(FftTransform, SmallOrdersTakeANullWorkBuffer)
{
    // Complex orders 0 to 5 report zero work and must run with a null work buffer.
    for (int order = 0; order <= 5; ++order)
    {
        Record r(Kind::Complex, order, 2);
        EXPECT_EQ(r.sizes.work, 0);
        std::vector<float> data(2 << order, 1.0f);
        EXPECT_EQ(DspFftForwardComplex(data.data(), data.data(), r.record, nullptr), DspOk);
        // With all-ones input, X[0] is the sum of the N ones, since flag 2 leaves this forward
        // unscaled.
        EXPECT_EQ(data[0], static_cast<float>(1 << order));
    }
    // Real transforms reach order 6 without work.
    for (int order = 0; order <= 6; ++order)
    {
        Record r(Kind::Real, order, 2);
        EXPECT_EQ(r.sizes.work, 0);
        std::vector<float> data((1 << order) + 2, 1.0f);
        EXPECT_EQ(DspFftForwardRealConjSymInPlace(data.data(), r.record, nullptr), DspOk);
        EXPECT_EQ(data[0], static_cast<float>(1 << order));
    }
}
} // namespace

namespace
{
TEST_F(FftTransform, MediumOrdersRefuseANullWorkBufferAndWriteNothing)
{
    // Complex order 6 and real order 7 are the first orders whose work count is nonzero.
    Record complexRecord(Kind::Complex, 6, 2), realRecord(Kind::Real, 7, 2);
    ASSERT_EQ(complexRecord.status, DspOk);
    ASSERT_EQ(realRecord.status, DspOk);
    // 130 floats are the N + 2 of the real order-7 transform; the complex transform reads the
    // first 128, the 2N of order 6.
    const auto x = ffttest::randomFloats(130, 600);
    for (int sigma : {ffttest::kForward, ffttest::kInverse})
    {
        std::vector<float> dst(128, 2.0f), data(x);
        EXPECT_EQ(complexTransform(sigma, x.data(), dst.data(), complexRecord.record, nullptr),
                  DspErrNullPointer);
        EXPECT_EQ(realTransform(sigma, data.data(), realRecord.record, nullptr), DspErrNullPointer);
        // A refusal for the missing work buffer leaves both the destination and the in-place data
        // as they were.
        EXPECT_EQ(dst, std::vector<float>(128, 2.0f));
        EXPECT_EQ(data, x);
    }
}

TEST_F(FftTransform, RealTransformsOfTheSameOrderAgreeAcrossFlagsUpToTheScale)
{
    // Flag 8 against flag 1 at real orders 5 and 6 (complex kernels with split) and 7 (medium):
    // the scale is applied once, before the split, so the spectra differ by the factor alone.
    for (int order : {5, 6, 7})
    {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        // Flag 8 leaves the forward unscaled and flag 1 divides it by N, so b times N should equal
        // a.
        Record plain(Kind::Real, order, 8), scaled(Kind::Real, order, 1);
        const int n = 1 << order;
        auto a = ffttest::randomFloats(n + 2, 700 + order), b = a;
        ASSERT_EQ(DspFftForwardRealConjSymInPlace(a.data(), plain.record, plain.work.data()),
                  DspOk);
        ASSERT_EQ(DspFftForwardRealConjSymInPlace(b.data(), scaled.record, scaled.work.data()),
                  DspOk);
        // The allowed difference grows with N because scaling by N also scales the rounding error.
        for (int i = 0; i < n + 2; ++i) EXPECT_NEAR(b[i] * n, a[i], 1e-5 * n) << i;
    }
}
} // namespace
