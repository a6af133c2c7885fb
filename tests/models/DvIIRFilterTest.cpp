#include "models/DvIIRFilter.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::vector<float> noise(int n, unsigned seed)
{
    return vtest::whiteNoise(n, 1.0f, seed);
}

// Direct form I in double precision: the oracle for the library filter.
std::vector<double> referenceDirect(const std::vector<double>& taps, const std::vector<float>& x)
{
    // The taps hold order + 1 numerator coefficients, then order + 1 denominator coefficients, so
    // 8 taps mean order 3. b and a both point into that one vector.
    const int order = static_cast<int>(taps.size()) / 2 - 1;
    const double* b = taps.data();
    const double* a = taps.data() + order + 1;
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double acc = 0.0;
        for (int k = 0; k <= order; ++k)
        {
            // Terms before sample 0 are skipped, so the reference starts from rest like a new
            // filter.
            if (i >= static_cast<size_t>(k)) acc += b[k] * x[i - k];
            if (k > 0 && i >= static_cast<size_t>(k)) acc -= a[k] * y[i - k];
        }
        // Dividing by a0 lets the reference take taps that are not normalised, such as a0 = 2.
        y[i] = acc / a[0];
    }
    return y;
}

// A third-order low-pass, not normalised (a0 = 2).
const std::vector<double> kThirdOrder{0.02, 0.06, 0.06, 0.02, 2.0, -2.5, 1.6, -0.34};
} // namespace

TEST(IirFilterWrapper, DirectFormMatchesADoubleReference)
{
    std::unique_ptr<DvIIRFilter> filter;
    makeIirFilter(filter, 3, false);
    filter->setCoefficients(kThirdOrder.data());
    const auto x = noise(2000, 1);
    std::vector<float> y(x.size());
    filter->process(x.data(), y.data(), 700); // the delay line carries across calls
    filter->process(x.data() + 700, y.data() + 700, 1300);
    const auto ref = referenceDirect(kThirdOrder, x);
    // The tolerance allows for the float rounding of the wrapper against the double reference.
    for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-5) << i;
}

TEST(IirFilterWrapper, CascadeMatchesItsSectionsInSeries)
{
    // There are two sections of {b0, b1, b2, a0, a1, a2}. The second has a0 = 4, which the
    // reference divides out as well.
    const std::array<double, 12> taps{1, 0.5, 0.25, 1, -0.6, 0.2, 2, -1, 0.5, 4, -2, 1.5};
    std::unique_ptr<DvIIRFilter> cascade;
    // With the cascade flag the order counts biquads: 2 here takes 12 taps, and 1 takes 6.
    makeIirFilter(cascade, 2, true);
    cascade->setCoefficients(taps.data());
    const auto x = noise(1000, 2);
    std::vector<float> y(x.size());
    cascade->process(x.data(), y.data(), static_cast<int>(x.size()));

    std::vector<float> first(x.size());
    const auto s1 = referenceDirect({taps.begin(), taps.begin() + 6}, x);
    // The first section's output is rounded to float before it feeds the second, since the
    // reference takes float input.
    for (size_t i = 0; i < x.size(); ++i) first[i] = static_cast<float>(s1[i]);
    const auto s2 = referenceDirect({taps.begin() + 6, taps.end()}, first);
    for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], s2[i], 1e-5) << i;
}

TEST(IirFilterWrapper, OrderBelowOneMakesAnOrderOneFilter)
{
    // Both 0 and -3 must behave as order 1.
    for (const int order : {0, -3})
    {
        std::unique_ptr<DvIIRFilter> direct, cascade;
        makeIirFilter(direct, order, false);
        makeIirFilter(cascade, order, true);
        const std::array<double, 4> firstOrder{1.0, 1.0, 2.0, -1.0};
        // A biquad with b2 = a2 = 0 is the same first-order filter, so both forms must give the
        // same bits.
        const std::array<double, 6> biquad{1.0, 1.0, 0.0, 2.0, -1.0, 0.0};
        direct->setCoefficients(firstOrder.data());
        cascade->setCoefficients(biquad.data());
        std::array<float, 3> a{1.0f, 0.0f, 0.0f}, b = a;
        direct->processInPlace(a.data(), 3);
        cascade->processInPlace(b.data(), 3);
        // y = (x + x[-1] + y[-1]) / 2: 0.5, 0.75, 0.375.
        EXPECT_EQ(a, (std::array<float, 3>{0.5f, 0.75f, 0.375f})) << order;
        EXPECT_EQ(b, a) << order;
    }
}

TEST(IirFilterWrapper, InertFilterPassesInPlaceAndCopiesOutOfPlace)
{
    // Never designed, and designed with taps the library refuses (a0 = 0; a section with b0 = 0).
    std::unique_ptr<DvIIRFilter> never, zeroA0, zeroB0;
    makeIirFilter(never, 2, false);
    makeIirFilter(zeroA0, 2, false);
    makeIirFilter(zeroB0, 1, true);
    // As an order 2 direct form, taps 0 to 2 are the numerator and a0 is taps[3], which is 0.
    const std::array<double, 6> badDirect{1, 0, 0, 0, 0.5, 0};
    // This section has b0 = 0 with a0 = 1.
    const std::array<double, 6> badSection{0, 1, 0, 1, 0, 0};
    zeroA0->setCoefficients(kThirdOrder.data()); // a valid design first ...
    // The refused design must also drop the valid one before it, since zeroA0 is then expected to
    // pass signals like a filter that was never designed.
    zeroA0->setCoefficients(badDirect.data());   // ... then a refused one
    zeroB0->setCoefficients(badSection.data());

    const auto x = noise(64, 3);
    for (DvIIRFilter* f : {never.get(), zeroA0.get(), zeroB0.get()})
    {
        auto inPlace = x;
        f->processInPlace(inPlace.data(), 64);
        EXPECT_EQ(inPlace, x);
        // The output is filled with 7, so a copy of the input can be told apart from an untouched
        // buffer.
        std::vector<float> out(64, 7.0f);
        f->process(x.data(), out.data(), 64);
        EXPECT_EQ(out, x);
    }
}

TEST(IirFilterWrapper, EmptyOrMissingBlocksWriteNothing)
{
    std::unique_ptr<DvIIRFilter> designed, inert;
    makeIirFilter(designed, 3, false);
    makeIirFilter(inert, 3, false);
    designed->setCoefficients(kThirdOrder.data());
    const auto x = noise(8, 4);
    for (DvIIRFilter* f : {designed.get(), inert.get()})
    {
        // Zero and negative counts must leave the 7-filled output as it was, whether or not the
        // filter is designed.
        for (const int n : {0, -1})
        {
            std::vector<float> out(8, 7.0f);
            f->process(x.data(), out.data(), n);
            EXPECT_EQ(out, std::vector<float>(8, 7.0f));
        }
        // These null-buffer calls carry no expectation; the test only requires them to return.
        f->process(nullptr, nullptr, 8);
        f->processInPlace(nullptr, 8);
    }
}

TEST(IirFilterWrapper, RedesignRestartsFromRestAndInitContinuesFromADelayLine)
{
    const auto x = noise(600, 5);
    std::unique_ptr<DvIIRFilter> running, fresh, resumed;
    makeIirFilter(running, 3, false);
    makeIirFilter(fresh, 3, false);
    makeIirFilter(resumed, 3, false);
    running->setCoefficients(kThirdOrder.data());
    fresh->setCoefficients(kThirdOrder.data());

    // Same taps, same order of operations: bits equal.
    std::vector<float> a(300), b(300);
    running->process(x.data(), a.data(), 300);
    // Setting the same taps again mid-stream puts the filter back at rest, so its second block
    // matches a new filter's first block bit for bit.
    running->setCoefficients(kThirdOrder.data());
    running->process(x.data() + 300, a.data(), 300);
    fresh->process(x.data() + 300, b.data(), 300);
    EXPECT_EQ(a, b);

    // The delay line taken after a block resumes the filter where it stopped.
    std::array<double, 3> delay{};
    fresh->getDelayLine(delay.data());
    // init takes the taps and a delay line together.
    resumed->init(kThirdOrder.data(), delay.data());
    fresh->process(x.data(), a.data(), 300);
    resumed->process(x.data(), b.data(), 300);
    EXPECT_EQ(a, b);

    // setDelayLine(zeros) is a restart from rest.
    const std::array<double, 3> zeros{};
    running->setDelayLine(zeros.data());
    // Setting fresh's taps again restarts it from rest, the same state that setDelayLine(zeros)
    // gives running while it keeps its taps.
    fresh->setCoefficients(kThirdOrder.data());
    running->process(x.data(), a.data(), 300);
    fresh->process(x.data(), b.data(), 300);
    EXPECT_EQ(a, b);
}

// Two filters in place beside each other leave each signal and delay line as processInPlace on
// each does: library direct forms of one order (side by side), of two orders, a cascade beside a
// direct form, and an inert filter beside a designed one.
TEST(IirFilterWrapper, BesideEachOtherGivesTheBitsOfTwoInPlaceCalls)
{
    // A second third-order design, a first-order one and a biquad, to pair with kThirdOrder in
    // different shapes.
    const std::vector<double> kOtherThird{0.01, 0.05, 0.04, 0.03, 1.0, -1.2, 0.7, -0.15};
    const std::vector<double> kFirst{0.3, 0.2, 1.0, -0.5};
    const std::vector<double> kBiquad{0.2, 0.4, 0.2, 1.0, -0.3, 0.1};
    struct Kind
    {
        int order;
        bool biquad;
        const std::vector<double>* taps; // null: inert
    };
    const std::array<std::array<Kind, 2>, 4> cases{{
        {{{3, false, &kThirdOrder}, {3, false, &kOtherThird}}},
        {{{3, false, &kThirdOrder}, {1, false, &kFirst}}},
        {{{1, true, &kBiquad}, {3, false, &kOtherThird}}},
        {{{3, false, &kThirdOrder}, {3, false, nullptr}}},
    }};
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(c);
        std::array<std::unique_ptr<DvIIRFilter>, 4> f; // beside: 0 and 1; one at a time: 2 and 3
        for (int i = 0; i < 4; ++i)
        {
            // i % 2 gives filters 2 and 3 the same kind and taps as 0 and 1, so each lone filter
            // mirrors one of the side-by-side filters.
            const Kind& k = cases[c][i % 2];
            makeIirFilter(f[i], k.order, k.biquad);
            if (k.taps != nullptr) f[i]->setCoefficients(k.taps->data());
        }
        unsigned seed = 3;
        // Block sizes 9, 512 and 1500 run in sequence on the same filters, so later blocks also
        // check the state carried over from the side-by-side run.
        for (const int n : {9, 512, 1500})
        {
            std::vector<float> a = noise(n, seed++), b = noise(n, seed++);
            std::vector<float> oneA = a, oneB = b;
            f[0]->processInPlaceBeside(*f[1], a.data(), b.data(), n);
            f[2]->processInPlace(oneA.data(), n);
            f[3]->processInPlace(oneB.data(), n);
            // memcmp compares raw bits, which is stricter than float equality: it also separates
            // -0 from +0.
            ASSERT_EQ(std::memcmp(a.data(), oneA.data(), a.size() * sizeof(float)), 0) << n;
            ASSERT_EQ(std::memcmp(b.data(), oneB.data(), b.size() * sizeof(float)), 0) << n;
        }
        for (int i = 0; i < 2; ++i)
        {
            // Both arrays start zeroed and are filled from filters of the same kind, so any
            // entries left unwritten also match.
            std::array<double, 6> beside{}, alone{};
            f[i]->getDelayLine(beside.data());
            f[i + 2]->getDelayLine(alone.data());
            EXPECT_EQ(beside, alone);
        }
    }
}
