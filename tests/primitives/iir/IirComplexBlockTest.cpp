// The complex block passes at every code level: feed-forward sums and feedback recursions against
// std::complex<long double> references, equal bits at every level, exactly what each pass writes
// and leaves, exact complex arithmetic and conversions, and a block run against the one-sample run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "IirComplexTestSupport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace
{
using namespace complextest;
using vtest::GuardedBuffer;

// Fill byte for destination buffers before a pass: any region that still holds only this byte
// afterwards is treated as unwritten by the checks below.
constexpr unsigned char kUnwritten = 0x5A;
// Counts 0 through 9 step through every small remainder a grouped pass might handle separately,
// and 1000 gives a long run.
const int64_t kCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000};

// True when none of the bytes has been written.
bool unwritten(const unsigned char* p, size_t bytes)
{
    // Zero bytes give true, so an empty range always counts as unwritten.
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != kUnwritten) return false;
    return true;
}

// Random complex samples as parts: doubles and floats in [-1, 1], integers over their range.
template <class Part> void fillSamples(Part* p, size_t parts, std::mt19937& rng)
{
    // Floating parts come from a double distribution and are then narrowed, so float samples are
    // double draws rounded to float.
    if constexpr (std::is_floating_point_v<Part>)
    {
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (size_t i = 0; i < parts; ++i) p[i] = static_cast<Part>(u(rng));
    }
    else
    {
        // The draw is made in int64_t so the full int32_t range fits, including the minimum (for
        // example -32768 for int16_t).
        std::uniform_int_distribution<int64_t> u(std::numeric_limits<Part>::min(),
                                                 std::numeric_limits<Part>::max());
        for (size_t i = 0; i < parts; ++i) p[i] = static_cast<Part>(u(rng));
    }
}

// ---- feed-forward
// --------------------------------------------------------------------------------

// One feed-forward case: taps and count + order samples (one element off alignment), run at a
// level into a dst at a chosen misalignment.
template <class Part> class FirCase
{
public:
    // Any part type other than double makes the pass convert samples, and run() then gives it room
    // for order extra values in dst.
    static constexpr bool kConverting = !std::is_same_v<Part, double>;

    // src holds count + order complex samples of two parts each, the window the outputs need; the
    // seed fixes the taps first and then the samples, so the draw order matters.
    FirCase(int order, int64_t count, unsigned seed)
        : order_(order), count_(count), taps_(order + 1),
          src_(2 * static_cast<size_t>(count + order), sizeof(Part))
    {
        std::mt19937 rng(seed);
        for (int k = 0; k <= order; ++k) taps_[k] = tapOf(randomComplex(rng));
        fillSamples(src_.data(), src_.size(), rng);
    }
    // Writes 2 * samples.size() parts into src, so samples must not hold more than count + order
    // values; taps must hold order + 1 values.
    FirCase(int order, int64_t count, const std::vector<Cd>& taps, const std::vector<Cd>& samples)
        : order_(order), count_(count), taps_(order + 1),
          src_(2 * static_cast<size_t>(count + order), sizeof(Part))
    {
        for (int k = 0; k <= order; ++k) taps_[k] = tapOf(taps[k]);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            src_[2 * i] = static_cast<Part>(samples[i].real());
            src_[2 * i + 1] = static_cast<Part>(samples[i].imag());
        }
    }

    // The count outputs; checks what the pass writes beyond them and that it stays in bounds.
    std::vector<Cd> run(int level, size_t misalign = 0)
    {
        // Example: int16_t parts, order 3, count 4 give 7 complex values, 112 bytes of dst; a
        // double pass gets exactly 4.
        const int64_t values = kConverting ? count_ + order_ : count_;
        GuardedBuffer<unsigned char> dst(16 * static_cast<size_t>(values), misalign);
        // The whole dst is filled, including the room past count, so the loop below can tell
        // written from unwritten values.
        std::memset(dst.data(), kUnwritten, dst.size());
        auto* out = reinterpret_cast<double*>(dst.data());
        runFir(level, src_.data(), out, count_, taps_.data(), order_);
        // The guards around dst show the pass kept within the misaligned region it was given.
        EXPECT_TRUE(dst.guardsIntact());
        std::vector<Cd> result;
        for (int64_t n = 0; n < count_; ++n) result.push_back(partsAt(out + 2 * n));
        // At order 2 or more with at least two outputs, a converting pass must leave its converted
        // samples in dst beyond count; otherwise that room must stay untouched.
        const bool staged = kConverting && order_ >= 2 && count_ >= 2;
        for (int64_t n = count_; n < values; ++n)
        {
            // Staged value n must equal source sample n as doubles; for example, order 3 and count
            // 4 check positions 4 to 6 against samples 4 to 6.
            if (staged)
                EXPECT_EQ(partsAt(out + 2 * n), partsAt(src_.data() + 2 * n))
                    << "converted sample " << n << " left in dst";
            else
                EXPECT_TRUE(unwritten(dst.data() + 16 * n, 16)) << "dst[" << n << "] written";
        }
        return result;
    }

    // Every output within a few roundings of the long-double sum.
    void expectNearReference(const std::vector<Cd>& out) const
    {
        // Output n sums taps against samples n .. n + order, tap k meeting sample n + order - k,
        // so tap 0 meets the newest sample.
        for (int64_t n = 0; n < count_; ++n)
        {
            Cl sum = 0;
            // The sum of 1-norm products bounds the size of every rounded term, and sumTolerance
            // turns it and the term count into the allowed error.
            long double magnitudes = 0;
            for (int k = 0; k <= order_; ++k)
            {
                const Cl b(taps_.data()[k].re, taps_.data()[k].im);
                const Cd x = partsAt(src_.data() + 2 * (n + order_ - k));
                sum += b * Cl(x.real(), x.imag());
                magnitudes += (std::fabs(b.real()) + std::fabs(b.imag())) *
                              (std::fabs(x.real()) + std::fabs(x.imag()));
            }
            const long double tol = sumTolerance(magnitudes, order_ + 1);
            ASSERT_LE(std::fabs(out[n].real() - sum.real()), tol) << "output " << n;
            ASSERT_LE(std::fabs(out[n].imag() - sum.imag()), tol) << "output " << n;
        }
    }

private:
    int order_;
    int64_t count_;
    GuardedBuffer<DspIirComplexTap> taps_;
    GuardedBuffer<Part> src_;
};

// Compares bits with memcmp, so signed zeros and NaN payloads must match as well; two empty
// vectors are equal.
bool sameOutputs(const std::vector<Cd>& a, const std::vector<Cd>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Cd)) == 0);
}

template <class Part> void checkFeedForwardSums(int level)
{
    // Orders 0 to 10 with each count; the seed is derived from order and count, so each case is
    // reproducible on its own.
    for (int order = 0; order <= 10; ++order)
        for (const int64_t count : kCounts)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            FirCase<Part> c(order, count, 100u * order + static_cast<unsigned>(count));
            const std::vector<Cd> out = c.run(level);
            c.expectNearReference(out);
            // Level 0 is the reference for bits: a faster level must produce identical outputs,
            // not just close ones.
            EXPECT_TRUE(sameOutputs(out, c.run(0))) << "bits differ from level 0";
            if constexpr (std::is_same_v<Part, double>)
            {
                // Off 16-byte alignment the taps go in groups of 4 instead of 8.
                const std::vector<Cd> at8 = c.run(level, 8), at4 = c.run(level, 4);
                // Misaligned runs are checked against the reference, and the 8- and 4-byte offsets
                // must agree bit for bit; with fewer than four taps, order below 4, the aligned
                // run's bits are required too.
                c.expectNearReference(at8);
                EXPECT_TRUE(sameOutputs(at8, at4));
                if (order < 4)
                {
                    EXPECT_TRUE(sameOutputs(out, at8));
                }
            }
        }
}

// An empty fixture that only names the suite, so VTEST_INSTANTIATE_FOR_CODE_LEVELS can run it once
// per code level.
class ComplexFeedForward : public vtest::CodeLevelTest
{
};

TEST_P(ComplexFeedForward, SumsMatchLongDoubleAtEveryOrderAndCount)
{
    // Double parts are checked first; the other three part types go through the converting path.
    checkFeedForwardSums<double>(level());
    checkFeedForwardSums<int32_t>(level());
    checkFeedForwardSums<int16_t>(level());
    checkFeedForwardSums<float>(level());
}

// A tap i meeting 1 gives i, meeting i gives -1, exactly, wherever the tap stands.
template <class Part> void checkImaginaryUnit(int level)
{
    // Each tap position of orders 0, 3 and 10 carries i alone, against inputs 1 and i; the
    // expected values i and -1 are exact in double.
    for (const int order : {0, 3, 10})
        for (int k = 0; k <= order; ++k)
            for (const Cd input : {Cd(1, 0), Cd(0, 1)})
            {
                SCOPED_TRACE(testing::Message() << "order " << order << ", tap " << k);
                std::vector<Cd> taps(order + 1, Cd(0));
                taps[k] = Cd(0, 1);
                const int64_t count = 5;
                // All count + order samples equal the input, so every window produces the same
                // product, whichever tap holds i.
                FirCase<Part> c(order, count, taps, std::vector<Cd>(count + order, input));
                for (const Cd out : c.run(level)) EXPECT_EQ(out, Cd(0, 1) * input);
            }
}

TEST_P(ComplexFeedForward, ImaginaryTapRotatesExactly)
{
    checkImaginaryUnit<double>(level());
    checkImaginaryUnit<int32_t>(level());
    checkImaginaryUnit<int16_t>(level());
    checkImaginaryUnit<float>(level());
}

// B_0 = 1 passes the newest sample of each window through, so the extreme parts must come out
// exactly, staged in dst or converted where they are used.
template <class Part> void checkExtremesConvertExactly(int level, const std::vector<Cd>& samples)
{
    // With B_0 = 1 and the other taps zero, output n is sample n + order exactly, so any rounding
    // in conversion shows as a mismatch.
    for (const int order : {0, 1, 3})
        for (const int64_t count : {int64_t{1}, int64_t{4}})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            std::vector<Cd> taps(order + 1, Cd(0));
            taps[0] = Cd(1);
            std::vector<Cd> src;
            // The given extremes repeat cyclically to fill count + order samples.
            for (int64_t i = 0; i < count + order; ++i) src.push_back(samples[i % samples.size()]);
            FirCase<Part> c(order, count, taps, src);
            const std::vector<Cd> out = c.run(level);
            for (int64_t n = 0; n < count; ++n) EXPECT_EQ(out[n], src[n + order]);
        }
}

TEST_P(ComplexFeedForward, ExtremePartsConvertExactly)
{
    // Each list holds both signs of the extremes of its integer type, in both parts and in both
    // orders.
    checkExtremesConvertExactly<int16_t>(level(), {{-32768, 32767}, {32767, -32768}, {-1, 0}});
    checkExtremesConvertExactly<int32_t>(
        level(), {{-2147483648.0, 2147483647}, {2147483647, -2147483648.0}, {-32768, 32767}});
    // FLT_MAX with its negation, and 2^-140 together with FLT_MIN, reach the top of the float
    // range and its subnormal end.
    checkExtremesConvertExactly<float>(level(),
                                       {{FLT_MAX, -FLT_MAX}, {-std::ldexp(1.0, -140), FLT_MIN}});
}

// Runs each ComplexFeedForward test once for every code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexFeedForward);

// ---- feedback
// ------------------------------------------------------------------------------------

// Integer outputs get a scale that keeps most results in range.
template <class Part> int scaleFor()
{
    // Following the conversion cases, a scale s divides by 2^s before rounding: int32_t outputs
    // are multiplied by 8 and int16_t outputs divided by 4, which suits feed-forward values within
    // ±1000.
    return std::is_same_v<Part, int32_t> ? -3 : std::is_same_v<Part, int16_t> ? 2 : 0;
}

// One feedback case: a stable recursion, its feed-forward values and history.
class IirCase
{
public:
    // table_ is built from c_, and w_ holds count complex feed-forward values in [-1000, 1000];
    // history_ holds order complex values that come before the first output.
    IirCase(int order, int64_t count, unsigned seed)
        : order_(order), count_(count), table_(order), w_(2 * static_cast<size_t>(count))
    {
        std::mt19937 rng(seed);
        c_ = stableFeedback(order, rng);
        fillFeedbackTable(c_, table_.data());
        std::uniform_real_distribution<double> u(-1000.0, 1000.0);
        for (size_t i = 0; i < w_.size(); ++i) w_[i] = u(rng);
        for (int i = 0; i < 2 * order; ++i) history_.push_back(u(rng));
    }

    // Every byte is copied out so tests can compare whole buffers, including regions that must
    // stay unwritten.
    struct Result
    {
        std::vector<unsigned char> y, out; // every byte of y and out
        bool guardsIntact = true;
    };

    // y and out both index positions 0 .. order + count - 1: the history sits in positions below
    // order, and outputs start at order.
    template <class Part> Result run(int level, size_t yMisalign = 0)
    {
        const size_t values = static_cast<size_t>(order_ + count_);
        GuardedBuffer<unsigned char> y(16 * values, yMisalign);
        GuardedBuffer<Part> out(2 * values);
        std::memset(y.data(), kUnwritten, y.size());
        // Only the first 16 * order bytes get the history; the output positions keep the fill byte
        // until the pass writes them.
        std::memcpy(y.data(), history_.data(), history_.size() * sizeof(double));
        std::memset(static_cast<void*>(out.data()), kUnwritten, out.size() * sizeof(Part));
        runIir(level, w_.data(), reinterpret_cast<double*>(y.data()), count_, table_.data(), order_,
               out.data(), scaleFor<Part>());
        Result r;
        r.y.assign(y.data(), y.data() + y.size());
        const auto* outBytes = reinterpret_cast<const unsigned char*>(out.data());
        r.out.assign(outBytes, outBytes + out.size() * sizeof(Part));
        // The input buffers w_ and table_ are guarded too, so writes past any buffer the pass
        // touches are caught.
        r.guardsIntact =
            y.guardsIntact() && out.guardsIntact() && w_.guardsIntact() && table_.guardsIntact();
        return r;
    }

    // y[order + n] of the double pass against the long-double recursion on the same c_k.
    void expectNearReference(const std::vector<unsigned char>& y) const
    {
        std::vector<Cl> ref;
        long double peak = 0;
        // The reference starts from the same history, and each new value is w[n] plus c_k times
        // the k-th most recent value, ref[ref.size() - k].
        for (int i = 0; i < order_; ++i) ref.emplace_back(history_[2 * i], history_[2 * i + 1]);
        for (int64_t n = 0; n < count_; ++n)
        {
            Cl sum(w_.data()[2 * n], w_.data()[2 * n + 1]);
            for (int k = 1; k <= order_; ++k)
                sum += Cl(c_[k - 1].real(), c_[k - 1].imag()) * ref[ref.size() - k];
            ref.push_back(sum);
        }
        // The peak includes the history, and the tolerance is relative to it because a stable
        // recursion stays bounded by its inputs and start.
        for (const Cl& v : ref) peak = std::max(peak, std::abs(v));
        const long double tol = 1e-12L * peak;
        for (int64_t m = order_; m < order_ + count_; ++m)
        {
            const Cd got = partsAt(reinterpret_cast<const double*>(y.data()) + 2 * m);
            ASSERT_LE(std::fabs(got.real() - ref[m].real()), tol) << "output " << m;
            ASSERT_LE(std::fabs(got.imag() - ref[m].imag()), tol) << "output " << m;
        }
    }

    // Which outputs a pass stores to y: all, or at orders 1 and 2 of a converting pass only the
    // last `order` outputs of the pairs and an odd last one.
    bool storesToY(bool converting, int64_t m) const
    {
        // Non-converting passes and orders above 2 store every output to y.
        if (!converting || order_ > 2) return true;
        // count rounded down to even, for example 5 becomes 4.
        const int64_t pairsEnd = count_ & ~int64_t{1};
        const int64_t n = m - order_;
        // Example: order 1, count 4 give pairsEnd 4, so only n = 3 (position 4) is stored; order
        // 2, count 5 store n = 2, 3 and the odd last n = 4.
        return (pairsEnd > 0 && n >= pairsEnd - order_ && n < pairsEnd) || n == count_ - 1;
    }

    int order() const { return order_; }
    int64_t count() const { return count_; }
    // The raw bytes of the history, to compare with the first 16 * order bytes of a pass's y.
    std::vector<unsigned char> historyBytes() const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(history_.data());
        return {bytes, bytes + history_.size() * sizeof(double)};
    }

private:
    int order_;
    int64_t count_;
    std::vector<Cd> c_;
    GuardedBuffer<DspIirComplexFeedbackRecord> table_;
    GuardedBuffer<double> w_;
    std::vector<double> history_;
};

// Uses the same scale the pass was given, so the expected bits come from the double value exactly
// as the pass should convert it.
template <class Part> Part convertedPart(double v)
{
    if constexpr (std::is_same_v<Part, float>)
        return static_cast<float>(v);
    else
        return scaledPart<Part>(v, scaleFor<Part>());
}

// A converting pass: every output converted from the double pass's bits, the history and the
// first `order` outputs untouched, y holding what the next block needs.
template <class Part>
void expectConvertingPass(const IirCase& c, const IirCase::Result& r,
                          const IirCase::Result& doublePass)
{
    const int order = c.order();
    const size_t values = static_cast<size_t>(order + c.count());
    // Guards are checked first, since the later checks read buffers that could have been overrun.
    ASSERT_TRUE(r.guardsIntact);
    // Out positions below order line up with the history in y and must keep the fill byte.
    ASSERT_TRUE(unwritten(r.out.data(), 2 * order * sizeof(Part))) << "out[0 .. order - 1] written";
    // The double pass leaves the history bytes as given, so comparing to it checks the converting
    // pass left them untouched.
    ASSERT_TRUE(sameBits(r.y.data(), doublePass.y.data(), 16 * order)) << "history written";
    const auto* all = reinterpret_cast<const double*>(doublePass.y.data());
    for (size_t m = order; m < values; ++m)
    {
        SCOPED_TRACE(testing::Message() << "position " << m);
        for (int part = 0; part < 2; ++part)
        {
            // Each part is converted from the double pass's value at the same position, so the
            // converting pass must compute the same doubles before converting.
            const Part want = convertedPart<Part>(all[2 * m + part]);
            EXPECT_TRUE(sameBits(&want, r.out.data() + (2 * m + part) * sizeof(Part), sizeof want));
        }
        const unsigned char* yAt = r.y.data() + 16 * m;
        // Positions that storesToY excludes must keep the fill byte in y.
        if (c.storesToY(true, static_cast<int64_t>(m)))
            EXPECT_TRUE(sameBits(yAt, all + 2 * m, 16));
        else
            EXPECT_TRUE(unwritten(yAt, 16)) << "y written";
    }
    // Whatever was stored, y ends with the last `order` outputs.
    if (c.count() > 0)
    {
        // y[count .. count + order - 1] must hold the last order values; for example, order 2 and
        // count 5 check positions 5 and 6. With count 0 there is nothing to check beyond the
        // history.
        EXPECT_TRUE(sameBits(r.y.data() + 16 * c.count(), all + 2 * c.count(), 16 * order));
    }
}

class ComplexFeedback : public vtest::CodeLevelTest
{
};

TEST_P(ComplexFeedback, DoublePassFollowsTheRecursionAtAnyAddress)
{
    // Count 1001 adds a long odd run next to the even 1000.
    for (int order = 1; order <= 8; ++order)
        for (const int64_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            IirCase c(order, count, 7u * order + static_cast<unsigned>(count));
            const IirCase::Result r = c.run<double>(level());
            ASSERT_TRUE(r.guardsIntact);
            const std::vector<unsigned char> history = c.historyBytes();
            // The first order values of y must still be the history after the pass.
            EXPECT_TRUE(sameBits(r.y.data(), history.data(), history.size())) << "history written";
            c.expectNearReference(r.y);
            // Every byte of y must match level 0, history included.
            EXPECT_EQ(r.y, c.run<double>(0).y) << "bits differ from level 0";
            // Offsets of 8 and 4 bytes move y off 16-byte alignment; the resulting bytes must not
            // change.
            for (const size_t misalign : {8, 4})
            {
                const IirCase::Result off = c.run<double>(level(), misalign);
                ASSERT_TRUE(off.guardsIntact);
                EXPECT_EQ(off.y, r.y) << "y at +" << misalign << " bytes";
            }
        }
}

TEST_P(ComplexFeedback, ConvertingPassesWriteTheConvertedDoublePass)
{
    for (int order = 1; order <= 8; ++order)
        for (const int64_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            IirCase c(order, count, 7u * order + static_cast<unsigned>(count));
            // The double pass of the same case is the reference for all three converting part
            // types.
            const IirCase::Result all = c.run<double>(level());
            const IirCase::Result at32 = c.run<int32_t>(level());
            expectConvertingPass<int32_t>(c, at32, all);
            expectConvertingPass<int16_t>(c, c.run<int16_t>(level()), all);
            expectConvertingPass<float>(c, c.run<float>(level()), all);
            // The converted outputs and what is kept in y have level 0's bits.
            const IirCase::Result ref32 = c.run<int32_t>(0);
            // Both the kept values in y and every converted output byte must match level 0.
            EXPECT_EQ(at32.y, ref32.y);
            EXPECT_EQ(at32.out, ref32.out);
        }
}

TEST_P(ComplexFeedback, CountZeroWritesNothing)
{
    for (const int order : {1, 2, 3, 4, 7})
    {
        // With count 0, y holds only the history and out has exactly order positions, so
        // expectConvertingPass requires out to be left entirely unwritten.
        IirCase c(order, 0, 3);
        const IirCase::Result all = c.run<double>(level());
        ASSERT_TRUE(all.guardsIntact);
        EXPECT_EQ(all.y, c.historyBytes());
        expectConvertingPass<int16_t>(c, c.run<int16_t>(level()), all);
        expectConvertingPass<float>(c, c.run<float>(level()), all);
    }
}

TEST_P(ComplexFeedback, OrderOneConvertingPassOfFourStoresOnlyTheCarriedOutput)
{
    // Order 1, count 4 is the storesToY example: only position 4 is kept.
    IirCase c(1, 4, 11);
    const IirCase::Result r = c.run<float>(level());
    // Bytes 16 to 63 are positions 1 to 3, the outputs of the pair that is not carried.
    EXPECT_TRUE(unwritten(r.y.data() + 16, 3 * 16)) << "y[1 .. 3] written";
    // Position 4, the last output, must have the double pass's bits, since the next block reads it
    // as history.
    EXPECT_TRUE(sameBits(r.y.data() + 64, c.run<double>(level()).y.data() + 64, 16));
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexFeedback);

// ---- a block run against the one-sample run --------------------------------------------------

// A direct form of order N over L samples: the first N outputs from one-sample steps, which leave
// their double results as the history, then the feed-forward pass over all L inputs and the
// feedback pass for the remaining outputs; against every sample through the one-sample steps.
class ComplexBlockRun : public vtest::CodeLevelTest
{
};

TEST_P(ComplexBlockRun, AgreesWithTheOneSampleRun)
{
    // 300 samples give a long feedback pass after the first order outputs.
    constexpr int kLength = 300;
    for (int order = 1; order <= 6; ++order)
    {
        SCOPED_TRACE(testing::Message() << "order " << order);
        // A per-order seed draws order + 1 feed-forward taps and order stable feedback taps.
        std::mt19937 rng(500 + order);
        ComplexDirect f;
        for (int k = 0; k <= order; ++k) f.b.push_back(randomComplex(rng));
        f.a = stableFeedback(order, rng);
        GuardedBuffer<float> x(2 * kLength);
        fillSamples(x.data(), x.size(), rng);

        // Every sample through the one-sample steps.
        std::vector<Cd> oneSample;
        {
            // The reference state is fresh; each step's float output must equal its double output
            // rounded to float, and the double output is kept as the reference.
            auto s = ComplexState::direct(f);
            for (int i = 0; i < kLength; ++i)
            {
                float y[2];
                double yd[2];
                DSP_LEVEL_COPY(DspIirDirectOneSampleComplexFloatWithDouble, level())
                (x.data() + 2 * i, y, yd, s->state());
                oneSample.emplace_back(yd[0], yd[1]);
                const float rounded[2] = {static_cast<float>(yd[0]), static_cast<float>(yd[1])};
                EXPECT_TRUE(sameBits(y, rounded, sizeof y)) << "sample " << i;
            }
        }

        // The block path.
        GuardedBuffer<double> history(2 * kLength);
        GuardedBuffer<float> out(2 * kLength);
        auto s = ComplexState::direct(f);
        // The first order samples go through one-sample steps, which write float outputs into out
        // and their doubles into history[0 .. order - 1], the start the feedback pass needs.
        for (int i = 0; i < order; ++i)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexFloatWithDouble, level())
        (x.data() + 2 * i, out.data() + 2 * i, history.data() + 2 * i, s->state());
        GuardedBuffer<DspIirComplexTap> taps(order + 1);
        for (int k = 0; k <= order; ++k) taps[k] = tapOf(f.b[k]);
        GuardedBuffer<DspIirComplexFeedbackRecord> table(order);
        fillFeedbackTable(f.a, table.data());
        GuardedBuffer<double> w(2 * kLength);
        // Gives kLength - order feed-forward values, value n from samples n .. n + order; w has
        // room for kLength values, the extra order a converting pass may use.
        runFir(level(), x.data(), w.data(), kLength - order, taps.data(), order);
        // Scale 0 with float output; the pass reads history[0 .. order - 1] and fills out
        // positions order .. kLength - 1.
        runIir(level(), w.data(), history.data(), kLength - order, table.data(), order, out.data(),
               0);

        double peak = 0;
        for (const Cd& v : oneSample) peak = std::max(peak, std::abs(v));
        for (int i = 0; i < kLength; ++i)
        {
            const Cd got(out[2 * i], out[2 * i + 1]);
            // Example: a reference of magnitude 2 allows 1e-12 * peak plus 2^-22, one float
            // rounding of the output.
            const double tol = 1e-12 * peak + std::ldexp(std::abs(oneSample[i]), -23);
            ASSERT_LE(std::abs(got - oneSample[i]), tol) << "sample " << i;
        }
        // Every buffer of the block path must keep its guards, the source included.
        EXPECT_TRUE(x.guardsIntact() && history.guardsIntact() && out.guardsIntact() &&
                    w.guardsIntact());
    }
}

// Runs ComplexBlockRun once for every code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexBlockRun);
} // namespace
