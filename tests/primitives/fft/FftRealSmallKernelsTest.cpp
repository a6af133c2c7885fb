// The real kernel tables of levels 1 to 3, every slot called through its table: results against
// the definition, the round trip, the buffers each kernel touches, the exact values of an impulse,
// the order-5 inverse's two values from the destination, and the slots that share bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FftKernelCases.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/PageEndArray.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

namespace
{
using dsp::DspFftKernel;
using ffttest::RealSlot;
using vtest::bitsOf;

constexpr float kScale = 0.37f;

std::vector<float> randomFloats(int n, unsigned seed)
{
    return vtest::uniformNoise<float>(static_cast<std::size_t>(n), seed);
}

int floatsOf(const RealSlot& slot)
{
    return slot.real ? slot.n : 2 * slot.n;
}

// The slot's kernel out of place; the order-5 inverse of levels 2 and 3 finds X[0] and X[N/2]
// where its callers put them, in destination floats 0 and 1.
std::vector<float> call(const RealSlot& slot, const std::vector<float>& in, float scale)
{
    std::vector<float> out(in.size(), 0.0f);
    if (slot.endsFromDestination) std::copy(in.begin(), in.begin() + 2, out.begin());
    slot.kernel(in.data(), out.data(), scale);
    return out;
}

std::vector<double> reference(const RealSlot& slot, const std::vector<float>& in, double scale)
{
    if (!slot.real)
    {
        const auto spectrum = vtest::naiveDft(in.data(), slot.n, slot.sigma, scale);
        std::vector<double> out;
        for (const auto& v : spectrum)
        {
            out.push_back(v.real());
            out.push_back(v.imag());
        }
        return out;
    }
    return slot.sigma < 0 ? vtest::naivePairedRealDft(in.data(), slot.n, scale)
                          : vtest::naivePairedRealInverse(in.data(), slot.n, scale);
}

// The slots whose kernels differ (the records of one direction share theirs).
std::vector<RealSlot> distinctRealSlots(int level)
{
    std::vector<RealSlot> out;
    for (const RealSlot& slot : ffttest::realSlots(level))
        if (slot.real && slot.record < 2) out.push_back(slot);
    return out;
}

class RealKernelTables : public ::testing::TestWithParam<int>
{
protected:
    int level() const { return GetParam(); }
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(level()))
            GTEST_SKIP() << "this processor cannot run level " << vtest::codeLevelName(level());
    }
};

// Every slot against the double transform by its definition (scaled kernels with s, unscaled ones
// given s too, which they ignore): the largest error at most 2e-6 of the largest magnitude.
TEST_P(RealKernelTables, EverySlotMatchesTheDefinition)
{
    for (const RealSlot& slot : ffttest::realSlots(level()))
    {
        if (!slot.kernel) continue; // the table test says which slots may be empty
        SCOPED_TRACE(slot.name);
        for (unsigned seed = 1; seed <= 2; ++seed)
        {
            const std::vector<float> x = randomFloats(floatsOf(slot), seed);
            const std::vector<float> y = call(slot, x, kScale);
            const std::vector<double> ref = reference(slot, x, slot.scaled ? kScale : 1.0);
            double largest = 0.0, error = 0.0;
            for (std::size_t i = 0; i < ref.size(); ++i)
            {
                largest = std::max(largest, std::abs(ref[i]));
                error = std::max(error, std::abs(y[i] - ref[i]));
            }
            EXPECT_LE(error, 2e-6 * largest) << "seed " << seed;
        }
    }
}

// Forward then inverse gives N x, and x with 1/N on either side; s = 0 gives zeros.
TEST_P(RealKernelTables, InverseUndoesForward)
{
    const ffttest::RealTables t = ffttest::realTables(level());
    const auto check = [](int n, DspFftKernel fwd, DspFftKernel fwdScaled, DspFftKernel inv,
                          DspFftKernel invScaled, bool endsFromDestination)
    {
        SCOPED_TRACE("N = " + std::to_string(n));
        const RealSlot inverse{"", 0, false, 0, inv, true, n, 1, false, endsFromDestination};
        RealSlot inverseScaled = inverse;
        inverseScaled.kernel = invScaled;
        const RealSlot forward{"", 0, false, 1, fwd, true, n, -1, false, false};
        RealSlot forwardScaled = forward;
        forwardScaled.kernel = fwdScaled;

        const std::vector<float> x = randomFloats(n, 11);
        const std::vector<float> spectrum = call(forward, x, 0.0f);
        const std::vector<float> times = call(inverse, spectrum, 0.0f);
        const std::vector<float> viaInverse = call(inverseScaled, spectrum, 1.0f / n);
        const std::vector<float> viaForward = call(inverse, call(forwardScaled, x, 1.0f / n), 0.0f);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR(times[i], n * x[i], 4e-6 * n) << "float " << i;
            EXPECT_NEAR(viaInverse[i], x[i], 4e-6) << "float " << i;
            EXPECT_NEAR(viaForward[i], x[i], 4e-6) << "float " << i;
        }
        for (const RealSlot& scaled : {forwardScaled, inverseScaled})
            for (float v : call(scaled, x, 0.0f)) EXPECT_EQ(v, 0.0f);
    };
    const dsp::DspFftRealKernels& inv = t.byOrder[0];
    const dsp::DspFftRealKernels& fwd = t.byOrder[1];
    for (int order = 0; order < 6; ++order)
        check(1 << order, fwd.real[order], fwd.realScaled[order], inv.real[order],
              inv.realScaled[order], order == 5 && level() >= 2);
    const dsp::DspDftRealLengthKernels& invLength = t.byLength[0];
    const dsp::DspDftRealLengthKernels& fwdLength = t.byLength[1];
    for (int n = 1; n <= 16; ++n)
        check(n, fwdLength.real[n - 1], fwdLength.realScaled[n - 1], invLength.real[n - 1],
              invLength.realScaled[n - 1], false);
}

// In place equals out of place bit for bit; out of place the source stays as it was; each kernel
// reads N source floats and writes N destination floats, at any placement.
TEST_P(RealKernelTables, TouchesOnlyItsFloats)
{
    for (const RealSlot& slot : distinctRealSlots(level()))
    {
        SCOPED_TRACE(slot.name);
        const int n = slot.n;
        const std::vector<float> x = randomFloats(n, 5);
        const std::vector<float> expected = call(slot, x, kScale);

        vtest::PageEndArray src(n), dst(n);
        std::copy(x.begin(), x.end(), src.data());
        if (slot.endsFromDestination) std::copy(x.begin(), x.begin() + 2, dst.data());
        slot.kernel(src.data(), dst.data(), kScale);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(bitsOf(dst.data()[i]), bitsOf(expected[i])) << "at a page end, float " << i;
            EXPECT_EQ(bitsOf(src.data()[i]), bitsOf(x[i])) << "source float " << i;
        }

        for (std::size_t offset : {std::size_t{4}, std::size_t{36}})
        {
            vtest::GuardedBuffer<float> in(x.size(), offset), out(x.size(), 64 - offset);
            std::copy(x.begin(), x.end(), in.data());
            if (slot.endsFromDestination) std::copy(x.begin(), x.begin() + 2, out.data());
            slot.kernel(in.data(), out.data(), kScale);
            EXPECT_TRUE(in.guardsIntact() && out.guardsIntact());
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(bitsOf(out[i]), bitsOf(expected[i])) << "offset " << offset;

            vtest::GuardedBuffer<float> same(x.size(), offset);
            std::copy(x.begin(), x.end(), same.data());
            slot.kernel(same.data(), same.data(), kScale);
            EXPECT_TRUE(same.guardsIntact());
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(bitsOf(same[i]), bitsOf(expected[i])) << "in place, float " << i;
        }
    }
}

// The order-5 inverse of levels 2 and 3 takes X[0] and X[16] from the destination whatever the
// source holds there; that of level 1 takes them from the source.
TEST_P(RealKernelTables, Order5InverseFindsItsEndValues)
{
    const dsp::DspFftRealKernels& inv = ffttest::realTables(level()).byOrder[0];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (DspFftKernel kernel : {inv.real[5], inv.realScaled[5]})
    {
        const std::vector<float> x = randomFloats(32, 7);
        std::vector<float> plain(32), probed(32);
        std::vector<float> src = x;
        std::copy(x.begin(), x.begin() + 2, plain.begin());
        kernel(x.data(), plain.data(), kScale);
        if (level() >= 2)
        {
            src[0] = src[1] = nan;
            std::copy(x.begin(), x.begin() + 2, probed.begin());
        }
        else
            probed[0] = probed[1] = nan;
        kernel(src.data(), probed.data(), kScale);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(bitsOf(probed[i]), bitsOf(plain[i])) << i;
    }
}

// A unit impulse gives R0 = 1, every Rk = 1 and Ik = 0 exactly, and the inverse of R0 = 1, all else
// 0, gives 1 at every sample exactly.
TEST_P(RealKernelTables, ImpulseAndFlatSpectrumAreExact)
{
    for (const RealSlot& slot : distinctRealSlots(level()))
    {
        if (slot.scaled) continue;
        SCOPED_TRACE(slot.name);
        std::vector<float> in(slot.n, 0.0f);
        in[0] = 1.0f;
        const std::vector<float> out = call(slot, in, 1.0f);
        for (int i = 0; i < slot.n; ++i)
        {
            const bool imaginary =
                slot.sigma < 0 && i > 0 && (slot.n % 2 == 0 ? i % 2 == 1 && i > 1 : i % 2 == 0);
            EXPECT_EQ(out[i], imaginary ? 0.0f : 1.0f) << "float " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RealKernelTables, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(vtest::codeLevelName(info.param)); });

// The records of one direction share their pointers; every slot is filled but complex order 7 of
// level 1; orders 0 and 1 are the routines of no level; the real orders 0 to 4 and the lengths 1,
// 2, 4, 8 and 16 are the same kernels; the complex rows hold the level's complex kernels.
TEST(RealKernelTablesLayout, SlotsHoldTheirKernels)
{
    using namespace dsp;
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        const ffttest::RealTables t = ffttest::realTables(level);
        const auto& pow2 = level == 1   ? avx2::DspFftPow2Kernels_Avx2
                           : level == 2 ? avx512::DspFftPow2Kernels_Avx512
                                        : apx::DspFftPow2Kernels_Apx;
        const auto& lengths = level == 1   ? avx2::DspDftLengthKernels_Avx2
                              : level == 2 ? avx512::DspDftLengthKernels_Avx512
                                           : apx::DspDftLengthKernels_Apx;
        for (int record = 0; record < fftkernels::kRealRecords; ++record)
        {
            EXPECT_EQ(
                std::memcmp(&t.byOrder[record], &t.byOrder[record % 2], sizeof(DspFftRealKernels)),
                0);
            EXPECT_EQ(std::memcmp(&t.byLength[record], &t.byLength[record % 2],
                                  sizeof(DspDftRealLengthKernels)),
                      0);
        }
        for (const RealSlot& slot : ffttest::realSlots(level))
            EXPECT_EQ(slot.kernel == nullptr, level == 1 && !slot.real && slot.n == 128)
                << slot.name;
        for (int record = 0; record < 2; ++record)
        {
            const bool inverse = fftkernels::kRealRecordSigma[record] > 0;
            const DspFftRealKernels& o = t.byOrder[record];
            const DspDftRealLengthKernels& g = t.byLength[record];
            EXPECT_EQ(o.realScaled[0], &DspFftRealOrder0Scaled);
            EXPECT_EQ(o.real[0], &DspFftRealOrder0);
            EXPECT_EQ(o.realScaled[1], &DspFftRealOrder1Scaled);
            EXPECT_EQ(o.real[1], &DspFftRealOrder1);
            for (int order = 0; order < 5; ++order)
            {
                EXPECT_EQ(o.realScaled[order], g.realScaled[(1 << order) - 1]) << order;
                EXPECT_EQ(o.real[order], g.real[(1 << order) - 1]) << order;
            }
            const int scaledRow = inverse ? kDspRowInvScaled : kDspRowFwdScaled;
            const int row = inverse ? kDspRowInv : kDspRowFwd;
            for (int order = 0; order < 8; ++order)
            {
                EXPECT_EQ(o.complexScaled[order], pow2[scaledRow][order]) << order;
                EXPECT_EQ(o.complex[order], pow2[row][order]) << order;
            }
            for (int n = 1; n <= 16; ++n) EXPECT_EQ(g.complex[n - 1], lengths[row][n - 1]) << n;
        }
    }
}

// A real slot that a later level shares with an earlier one holds the earlier level's routine (the
// one that level's own slot holds); the others hold routines of their own level.
TEST(RealKernelTablesLayout, SharedSlotsPointAtTheEarlierLevel)
{
    for (int level = 2; level <= 3; ++level)
    {
        const std::vector<RealSlot> slots = ffttest::realSlots(level);
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            const RealSlot& slot = slots[i];
            if (!slot.real || slot.n <= 2) continue;
            const auto ownerAt = [&](int l)
            { return dsp::fftkernels::realOwnerOf(l, slot.n, slot.sigma, slot.scaled); };
            for (int other = 1; other < level; ++other)
                EXPECT_EQ(slot.kernel == ffttest::realSlots(other)[i].kernel,
                          ownerAt(level) == ownerAt(other))
                    << slot.name << " beside " << vtest::codeLevelName(other);
        }
    }
}

// Levels 2 and 3 build their kernels from one source: the same bits at every slot. The real
// orders 2 to 4 run level 0's operations at every level: level 0's bits.
TEST(RealKernelTablesBits, LevelsThatRunTheSameOperationsAgree)
{
    const auto sameBits = [](const RealSlot& a, DspFftKernel b)
    {
        SCOPED_TRACE(a.name);
        const std::vector<float> x = randomFloats(floatsOf(a), 3);
        const std::vector<float> first = call(a, x, kScale);
        RealSlot other = a;
        other.kernel = b;
        const std::vector<float> second = call(other, x, kScale);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(bitsOf(first[i]), bitsOf(second[i])) << "float " << i;
    };
    if (vtest::codeLevelRunnable(2) && vtest::codeLevelRunnable(3))
    {
        const std::vector<RealSlot> wide = ffttest::realSlots(2), apx = ffttest::realSlots(3);
        for (std::size_t i = 0; i < wide.size(); ++i) sameBits(wide[i], apx[i].kernel);
    }
    for (int level = 1; level <= 3; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        for (int record = 0; record < 2; ++record)
        {
            const bool inverse = dsp::fftkernels::kRealRecordSigma[record] > 0;
            const auto& level0 = inverse ? dsp::sse42::DspFftRealInvKernels_Sse42
                                         : dsp::sse42::DspFftRealFwdKernels_Sse42;
            const dsp::DspFftRealKernels& o = ffttest::realTables(level).byOrder[record];
            for (int order = 2; order <= 4; ++order)
            {
                const RealSlot slot{vtest::codeLevelName(level) + std::string(" order ") +
                                        std::to_string(order),
                                    level,
                                    false,
                                    record,
                                    o.realScaled[order],
                                    true,
                                    1 << order,
                                    inverse ? 1 : -1,
                                    true,
                                    false};
                sameBits(slot, level0[0][order]);
                RealSlot plain = slot;
                plain.kernel = o.real[order];
                sameBits(plain, level0[1][order]);
            }
        }
    }
}
} // namespace
