// Initialisation of direct forms and cascades: placement and regions, normalised taps, the
// look-ahead matrix, the delay line, and the statuses in their order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "IirTestSupport.h"
#include "support/CodeLevels.h"

namespace
{
using namespace iirtest;

// Empty fixture: each TEST_P below runs once for every code level instantiated at the end of the
// file, and level() reports which one, so that layouts depending on the level are checked against
// it.
class IirInit : public vtest::CodeLevelTest
{
};

// Byte view of any pointer, so that distances between the state and its regions come out in bytes
// whatever the element type.
const uint8_t* bytesOf(const void* p)
{
    return static_cast<const uint8_t*>(p);
}

// Expected number of doubles in a direct form's feedback matrix region. At level 1 and above with
// order at most 8 it is 16 * order + 72, otherwise 4 * order + 12. Order 4 gives 136 against 28,
// and order 1 at level 0 gives the 16 entries checked below.
int64_t directMatrixDoubles(int level, int order)
{
    return level >= 1 && order <= 8 ? 16 * order + 72 : 4 * order + 12;
}

TEST_P(IirInit, DirectFormRegionsFollowTheHeaderAndFillTheQueriedSize)
{
    // Orders 8 and 9 sit on either side of the level-dependent matrix size, and the misalignments
    // make the init round the state's start up to 32 bytes by different amounts.
    for (int order : {1, 2, 3, 4, 7, 8, 9, 16, 37})
        for (size_t misalign : {0, 8, 24, 40})
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", misalignment " << misalign);
            int32_t size = 0;
            ASSERT_EQ(DspIirGetStateSizeDirect(order, &size), 0);
            auto buffer = StateBuffer::direct(order, misalign);
            // Taps are b_0..b_N followed by a_0..a_N. Here b_0 = 0.5, a_0 = 1, a_1 = -0.25 and the
            // rest are zero, so normalising by a_0 changes nothing.
            std::vector<double> taps(2 * (order + 1), 0.0);
            taps[0] = 0.5;
            taps[order + 1] = 1.0;
            taps[order + 2] = -0.25;
            DspIirState* state = nullptr;
            ASSERT_EQ(DspIirInitDirect(&state, taps.data(), order, nullptr, buffer->data()), 0);

            // The first 32-byte boundary at or after the buffer.
            const size_t expectedOffset = (32 - misalign % 32) % 32;
            // A misalignment of 40 gives 32 - 8 = 24, while 0 gives (32 - 0) % 32 = 0, so an
            // aligned buffer is used from its first byte.
            EXPECT_EQ(bytesOf(state) - buffer->data(), static_cast<ptrdiff_t>(expectedOffset));
            // The direct form's magic value, distinct from the one a cascade carries.
            EXPECT_EQ(state->magic, 0x49493137);
            EXPECT_EQ(state->delayLength, order);
            EXPECT_EQ(state->numSections, 0);
            // The taps follow a fixed 896-byte header in both forms.
            EXPECT_EQ(bytesOf(state->taps), bytesOf(state) + 896);
            // The 2N + 1 normalised taps (b_0..b_N, a_1..a_N) take 16N + 8 bytes, padded to 16N +
            // 16.
            EXPECT_EQ(bytesOf(state->delayLine), bytesOf(state->taps) + 16 * order + 16);
            // The delay line holds N + 1 doubles, the extra slot included, rounded up to 16 bytes:
            // order 3 gives 32 bytes = 16 * 1 + 16, and so does order 2.
            EXPECT_EQ(bytesOf(state->ffPairs), bytesOf(state->delayLine) + 16 * (order / 2) + 16);
            // Two doubles for each of the N + 1 feed-forward taps, since each b_k is stored twice.
            EXPECT_EQ(state->fbMatrix, state->ffPairs + 2 * order + 2);
            EXPECT_EQ(state->work, state->fbMatrix + directMatrixDoubles(level(), order));
            // work and outputWork each hold 1024 doubles.
            EXPECT_EQ(state->outputWork, state->work + 1024);
            EXPECT_EQ(state->groupPhase, 0);
            EXPECT_EQ(state->historyCount, 0);
            // The regions end exactly where the size, less its 64 bytes of placement, ends.
            EXPECT_EQ(bytesOf(state->outputWork + 1024) - bytesOf(state), size - 64);
            // Every double region starts on a 16-byte boundary.
            for (const double* region : {state->delayLine, state->ffPairs, state->fbMatrix,
                                         state->work, state->outputWork})
                EXPECT_EQ(reinterpret_cast<uintptr_t>(region) % 16, 0u);
            EXPECT_TRUE(buffer->guardsIntact());
        }
}

// Per-section sizes taken from the expectations below: 5 taps, 2 delay slots, 6 pair doubles, 20
// matrix doubles and 6 section taps.
TEST_P(IirInit, CascadeRegionsFollowTheHeaderAndFillTheQueriedSize)
{
    for (int sections : {1, 2, 3, 4, 7})
        for (size_t misalign : {0, 8, 56})
        {
            SCOPED_TRACE(testing::Message() << sections << " sections, misalignment " << misalign);
            int32_t size = 0;
            ASSERT_EQ(DspIirGetStateSizeBiquad(sections, &size), 0);
            auto buffer = StateBuffer::biquad(sections, misalign);
            const std::vector<double> taps = cascadeTaps(cascadeOfSize(sections));
            DspIirState* state = nullptr;
            ASSERT_EQ(DspIirInitBiquad(&state, taps.data(), sections, nullptr, buffer->data()), 0);

            // Only the 32-byte alignment and a distance under 32 bytes are checked, not an exact
            // offset.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(state) % 32, 0u);
            EXPECT_LT(bytesOf(state) - buffer->data(), 32);
            EXPECT_EQ(state->magic, 0x49493138);
            // Two delay slots per section and, unlike the direct form, no extra slot.
            EXPECT_EQ(state->delayLength, 2 * sections);
            EXPECT_EQ(state->numSections, sections);
            EXPECT_EQ(bytesOf(state->taps), bytesOf(state) + 896);
            // Five normalised taps per section at 8 bytes each, rounded up to 16: three sections
            // give (120 + 15) & ~15 = 128.
            EXPECT_EQ(bytesOf(state->delayLine),
                      bytesOf(state->taps) + ((40 * sections + 15) & ~15));
            EXPECT_EQ(state->ffPairs, state->delayLine + 2 * sections);
            EXPECT_EQ(state->fbMatrix, state->ffPairs + 6 * sections);
            EXPECT_EQ(state->sectionTaps, state->fbMatrix + 20 * sections);
            EXPECT_EQ(state->work, state->sectionTaps + 6 * sections);
            EXPECT_EQ(state->outputWork, state->work + 1024);
            EXPECT_EQ(bytesOf(state->outputWork + 1024) - bytesOf(state), size - 64);
            EXPECT_TRUE(buffer->guardsIntact());
        }
}

// A buffer 8 bytes past a boundary needs 24 more bytes to reach the next one: (32 - 8) % 32 = 24.
TEST_P(IirInit, BufferEightBytesPastA32ByteBoundaryPlacesTheState24BytesIn)
{
    auto buffer = StateBuffer::direct(2, 8);
    const double taps[] = {1, 0, 0, 1, -0.5, 0.1};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 2, nullptr, buffer->data()), 0);
    EXPECT_EQ(bytesOf(state) - buffer->data(), 24);
}

TEST_P(IirInit, OrderOneMatrixHoldsThePowersOfTheFeedbackCoefficient)
{
    auto buffer = StateBuffer::direct(1);
    const double a1 = -0.8125; // c1 = 0.8125, whose powers are exact in double
    const double taps[] = {1.0, 0.0, 1.0, a1};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 1, nullptr, buffer->data()), 0);
    const double c = -a1, c2 = c * c, c3 = c2 * c, c4 = c3 * c;
    // With a_0 = 1 the recursion is y[n] = w[n] + c y[n-1], with c = 0.8125. The first four
    // entries are the weights of y[n-1] on the four outputs of a group. The next four are the
    // response to the group's own inputs, followed by that row shifted right by one and by two
    // with leading zeros.
    const double expected[16] = {c, c2, c3, c4, 1, c, c2, c3, 0, 1, c, c2, 0, 0, 1, c};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state->fbMatrix[i], expected[i]) << "entry " << i;
}

// What the matrix is for: a group of four outputs computed from it equals four steps of the
// plain recursion, here against a long-double recursion, for orders 1 to 12.
TEST_P(IirInit, LookAheadMatrixReproducesFourStepsOfTheRecursion)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int order = 1; order <= 12; ++order)
    {
        SCOPED_TRACE(testing::Message() << "order " << order);
        std::vector<double> taps(2 * (order + 1));
        for (double& t : taps) t = u(rng);
        // With a_0 = 1.5 the init must divide by something other than 1, which the reference
        // matches with its / 1.5L.
        taps[order + 1] = 1.5; // a0
        // The feedback taps sum to at most 0.9 in magnitude, or 0.6 after dividing by a_0, which
        // keeps the recursion from growing.
        for (int k = 1; k <= order; ++k) taps[order + 1 + k] = 0.9 * u(rng) / order;
        auto buffer = StateBuffer::direct(order);
        DspIirState* state = nullptr;
        ASSERT_EQ(DspIirInitDirect(&state, taps.data(), order, nullptr, buffer->data()), 0);

        // y holds N history values followed by the four outputs, and w holds the four feedback
        // inputs.
        std::vector<long double> y(order + 4), w(4);
        for (int i = 0; i < order; ++i) y[i] = u(rng);
        for (long double& v : w) v = u(rng);
        for (int j = 0; j < 4; ++j)
        {
            long double acc = w[j];
            for (int k = 1; k <= order; ++k)
                acc -= (long double)taps[order + 1 + k] / 1.5L * y[order + j - k];
            y[order + j] = acc;
        }
        const double* d = state->fbMatrix;
        const double* h = d + 4 * order; // (1, h1, h2, h3)
        for (int j = 0; j < 4; ++j)
        {
            long double got = 0;
            // Entry 4k + j weights the history value y[n-1-k] in output j.
            for (int k = 0; k < order; ++k) got += (long double)d[4 * k + j] * y[order - 1 - k];
            // Output j also takes w[r] for each r up to j, through h[j - r], the response to an
            // input r steps earlier.
            for (int r = 0; r <= j; ++r) got += (long double)h[j - r] * w[r];
            EXPECT_NEAR((double)got, (double)y[order + j], 1e-14) << "output " << j;
        }
    }
}

TEST_P(IirInit, OrderTwoDirectFormAndOneSectionCascadeBuildTheSameMatrix)
{
    for (const Section& s : {lowpass(1000, 0.7), peaking(4000, 3, -9), highpass(40, 0.5)})
    {
        const double direct[] = {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
        auto directBuffer = StateBuffer::direct(2);
        auto cascadeBuffer = StateBuffer::biquad(1);
        DspIirState* d = nullptr;
        DspIirState* c = nullptr;
        ASSERT_EQ(DspIirInitDirect(&d, direct, 2, nullptr, directBuffer->data()), 0);
        ASSERT_EQ(DspIirInitBiquad(&c, direct, 1, nullptr, cascadeBuffer->data()), 0);
        // The pairs and the first 20 matrix doubles, the per-section matrix size, must be
        // bit-identical. At level 0 the direct form's whole matrix is 4 * 2 + 12 = 20 doubles.
        EXPECT_EQ(std::memcmp(d->fbMatrix, c->fbMatrix, 20 * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(d->ffPairs, c->ffPairs, 6 * sizeof(double)), 0);
    }
}

TEST_P(IirInit, TapsAreNormalisedByA0AndTheDelayLineIsCopiedUnchanged)
{
    auto buffer = StateBuffer::direct(2);
    const double taps[] = {3.0, -1.0, 0.5, 2.0, 0.75, -0.25};
    const double delay[] = {0.125, -7.5};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 2, delay, buffer->data()), 0);
    // Dividing by a_0 = 2 turns b into 1.5, -0.5, 0.25 and a_1, a_2 into 0.375, -0.125. a_0 itself
    // is not stored.
    const double expected[] = {1.5, -0.5, 0.25, 0.375, -0.125};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state->taps[i], expected[i]);
    EXPECT_EQ(state->delayLine[0], 0.125);
    EXPECT_EQ(state->delayLine[1], -7.5);
    EXPECT_EQ(state->delayLine[2], 0.0) << "the slot after the delay line is always 0";
    // Each normalised b_k appears twice in a row.
    const double pairs[] = {1.5, 1.5, -0.5, -0.5, 0.25, 0.25};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(state->ffPairs[i], pairs[i]);

    auto cascadeBuffer = StateBuffer::biquad(1);
    const double cascadeDelay[] = {1.0, -2.0};
    ASSERT_EQ(DspIirInitBiquad(&state, taps, 1, cascadeDelay, cascadeBuffer->data()), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state->taps[i], expected[i]);
    // The expected section taps are b_0 twice, then b_1 and b_2, then the negated normalised
    // feedback taps -a_1 and -a_2.
    const double oneSample[] = {1.5, 1.5, -0.5, 0.25, -0.375, 0.125};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(state->sectionTaps[i], oneSample[i]);
    EXPECT_EQ(state->delayLine[0], 1.0);
    EXPECT_EQ(state->delayLine[1], -2.0);
}

TEST_P(IirInit, NullDelayLineClearsAndTheExtraSlotIsZeroAfterACopy)
{
    auto buffer = StateBuffer::direct(3);
    // Filling with 0xFF first means that a zero read back can only have been written by the init.
    std::memset(buffer->data(), 0xFF, 2000); // stale bytes where the delay line will be
    const double taps[] = {1, 0.5, 0.25, 0.125, 1, -0.5, 0.2, -0.1};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 3, nullptr, buffer->data()), 0);
    // All N + 1 slots, the extra one included, are zeroed when no delay line is given.
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(state->delayLine[i], 0.0);

    std::memset(buffer->data(), 0xFF, 2000);
    const double delay[] = {1, 2, 3};
    ASSERT_EQ(DspIirInitDirect(&state, taps, 3, delay, buffer->data()), 0);
    EXPECT_EQ(state->delayLine[2], 3.0);
    // After N values are copied, the extra slot is still written as zero.
    EXPECT_EQ(state->delayLine[3], 0.0);

    auto cascadeBuffer = StateBuffer::biquad(3);
    std::memset(cascadeBuffer->data(), 0xFF, 2000);
    const std::vector<double> cascade = cascadeTaps(cascadeOfSize(3));
    ASSERT_EQ(DspIirInitBiquad(&state, cascade.data(), 3, nullptr, cascadeBuffer->data()), 0);
    // A cascade of three sections clears its six slots.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(state->delayLine[i], 0.0);
}

TEST_P(IirInit, FloatDirectOrderFourMatrixRegion)
{
    auto buffer = StateBuffer::direct(4);
    const DirectDesign design = directOfOrder(4);
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, design.taps().data(), 4, nullptr, buffer->data()), 0);
    // Order 4 gives 4 * 4 + 12 = 28 doubles at level 0 and 16 * 4 + 72 = 136 above it.
    EXPECT_EQ(state->work - state->fbMatrix, level() == 0 ? 28 : 136);
}

TEST_P(IirInit, ZeroLeadingTaps)
{
    auto buffer = StateBuffer::direct(2);
    DspIirState* state = nullptr;
    const double negativeZeroA0[] = {1, 0, 0, -0.0, 0.5, 0.1};
    // Negative zero compares equal to zero, so it is refused like +0.
    EXPECT_EQ(DspIirInitDirect(&state, negativeZeroA0, 2, nullptr, buffer->data()), -10);
    const double zeroB0[] = {0, 1, 0, 1, 0.5, 0.1};
    EXPECT_EQ(DspIirInitDirect(&state, zeroB0, 2, nullptr, buffer->data()), 0)
        << "a direct form accepts b0 = 0";
    const double nanA0[] = {1, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0.5, 0.1};
    // A NaN is not equal to zero, so the init accepts it, and the NaN spreads into the normalised
    // taps and the matrix.
    ASSERT_EQ(DspIirInitDirect(&state, nanA0, 2, nullptr, buffer->data()), 0);
    EXPECT_TRUE(std::isnan(state->taps[0]));
    EXPECT_TRUE(std::isnan(state->fbMatrix[0]));

    // A cascade tests a0, then b0, section by section; the sections before the failing one have
    // their normalised taps written.
    auto cascadeBuffer = StateBuffer::biquad(3);
    std::vector<double> taps = cascadeTaps(cascadeOfSize(3));
    // There are six taps per section (b_0, b_1, b_2, a_0, a_1, a_2), so index 6 is b_0 and index 9
    // is a_0 of the second section, counted from 0.
    taps[6] = 0.0; // b0 of section 1
    EXPECT_EQ(DspIirInitBiquad(&state, taps.data(), 3, nullptr, cascadeBuffer->data()), -10);
    // The expectation comes from a one-section cascade, which matches only if cascadeOfSize builds
    // the same first section for any size.
    const Section first = cascadeOfSize(1)[0];
    const double f = 1.0 / first.a0;
    const double expected[] = {first.b0 * f, first.b1 * f, first.b2 * f, first.a1 * f,
                               first.a2 * f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state->taps[i], expected[i]);
    taps[6] = 1.0;
    taps[9] = 0.0; // a0 of section 1
    EXPECT_EQ(DspIirInitBiquad(&state, taps.data(), 3, nullptr, cascadeBuffer->data()), -10);
}

TEST_P(IirInit, FailedInitialisationLeavesAStateEveryFilterCallRefuses)
{
    // Each case first initialises the buffer with good taps, so a refusal cannot come from bytes
    // that merely happened to be in the buffer; then the same buffer gets taps that fail.
    struct Case
    {
        const char* what;
        bool cascade;
        int zeroTap; // index of the tap set to zero
    };
    const Case cases[] = {
        {"direct form, a0 = 0", false, 3},
        {"cascade, b0 = 0 in section 1", true, 6},
        {"cascade, a0 = 0 in section 1", true, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto buffer = c.cascade ? StateBuffer::biquad(2) : StateBuffer::direct(2);
        std::vector<double> taps =
            c.cascade ? cascadeTaps(cascadeOfSize(2)) : directOfOrder(2).taps();
        const auto init = [&](DspIirState** state)
        {
            return c.cascade ? DspIirInitBiquad(state, taps.data(), 2, nullptr, buffer->data())
                             : DspIirInitDirect(state, taps.data(), 2, nullptr, buffer->data());
        };
        DspIirState* state = nullptr;
        ASSERT_EQ(init(&state), DspOk);
        taps[c.zeroTap] = 0.0;
        // The second init on the same buffer fails, yet state is still set, pointing at a state
        // that the filter calls must refuse.
        ASSERT_EQ(init(&state), DspErrZeroLeadingTap);
        ASSERT_NE(state, nullptr);

        float samples[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        float out[8] = {};
        double delay[4] = {};
        // Every call refuses the state with DspErrBadContext, including setting the delay line
        // from null.
        EXPECT_EQ(DspIirFilterInPlace(samples, 8, state), DspErrBadContext);
        EXPECT_EQ(DspIirFilter(samples, out, 8, state), DspErrBadContext);
        EXPECT_EQ(DspIirGetDelayLine(state, delay), DspErrBadContext);
        EXPECT_EQ(DspIirSetDelayLine(state, delay), DspErrBadContext);
        EXPECT_EQ(DspIirSetDelayLine(state, nullptr), DspErrBadContext);
    }
}

TEST_P(IirInit, StatusesInOrderLeaveEverythingUntouched)
{
    // 64 bytes of 0x5A, too small for any state, so a single write by the init would show in the
    // final loop.
    std::vector<uint8_t> buffer(64, 0x5A);
    const double taps[] = {1, 0, 1, 0};
    // A recognisable pointer value that must survive every refusal, showing that the out-parameter
    // is left unwritten.
    DspIirState* const sentinel = reinterpret_cast<DspIirState*>(uintptr_t{0x1234});
    DspIirState* state = sentinel;
    for (auto init : {&DspIirInitDirect, &DspIirInitBiquad})
    {
        // A null argument yields -8 even with order 0, so the pointer checks come before the order
        // check.
        EXPECT_EQ(init(nullptr, taps, 0, nullptr, buffer.data()), -8);
        EXPECT_EQ(init(&state, nullptr, 0, nullptr, buffer.data()), -8);
        EXPECT_EQ(init(&state, taps, 0, nullptr, nullptr), -8);
        // Order 0 and negative orders give -25.
        EXPECT_EQ(init(&state, taps, 0, nullptr, buffer.data()), -25);
        EXPECT_EQ(init(&state, taps, -3, nullptr, buffer.data()), -25);
        // A state past the 32-bit range is refused before anything is laid out.
        EXPECT_EQ(init(&state, taps, INT32_MAX, nullptr, buffer.data()), -25);
    }
    // By the region sizes checked above, a direct form needs at least 72 bytes per order (72 ×
    // 40,000,000 ≈ 2.9e9) and a cascade 312 bytes per section (312 × 7,000,000 ≈ 2.18e9). Both
    // exceed INT32_MAX.
    EXPECT_EQ(DspIirInitDirect(&state, taps, 40000000, nullptr, buffer.data()), -25);
    EXPECT_EQ(DspIirInitBiquad(&state, taps, 7000000, nullptr, buffer.data()), -25);
    EXPECT_EQ(state, sentinel);
    for (uint8_t b : buffer) ASSERT_EQ(b, 0x5A);
}

// Runs every TEST_P above once per code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirInit);
} // namespace
