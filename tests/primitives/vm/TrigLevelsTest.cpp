// The sine and cosine kernels of the AVX-512 and APX levels run the AVX2 kernels' steps at twice
// the width: every slot gives the AVX2 kernel's bits, and the APX copy the AVX-512 copy's, for 10^7
// random arguments of every exponent and, on request, for every float.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TrigTestSupport.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;
using vtest::Trig;
using vtest::TrigKernel;

constexpr int kAvx2 = 1, kAvx512 = 2, kApx = 3;

// One function and slot; the test runs its kernels of levels 1 to 3 side by side.
struct FunctionSlot
{
    Trig function;
    int slot;
};

std::string functionSlotName(const ::testing::TestParamInfo<FunctionSlot>& info)
{
    return std::string(info.param.function == Trig::sine ? "Sin" : "Cos") + "Slot" +
           std::to_string(info.param.slot);
}

class TrigLevels : public ::testing::TestWithParam<FunctionSlot>
{
protected:
    void SetUp() override
    {
        for (int level : {kAvx2, kAvx512, kApx})
            if (!vtest::codeLevelRunnable(level))
                GTEST_SKIP() << "this processor cannot run the " << vtest::codeLevelName(level)
                             << " level";
    }

    dsp::DspVecMathKernel kernel(int level) const
    {
        return vtest::trigRecord(GetParam().function, level).slot[GetParam().slot];
    }

    // Runs the three levels' kernels over x and expects equal statuses and bits; false after the
    // first difference.
    bool expectLevelsAgree(const std::vector<float>& x)
    {
        const int32_t n = static_cast<int32_t>(x.size());
        y_[0].resize(x.size());
        y_[1].resize(x.size());
        y_[2].resize(x.size());
        const DspStatus avx2 = kernel(kAvx2)(x.data(), y_[0].data(), n);
        EXPECT_EQ(kernel(kAvx512)(x.data(), y_[1].data(), n), avx2);
        EXPECT_EQ(kernel(kApx)(x.data(), y_[2].data(), n), avx2);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const uint32_t wide = bitsOf(y_[1][i]);
            if (wide != bitsOf(y_[0][i]) || wide != bitsOf(y_[2][i]))
            {
                ADD_FAILURE() << std::hex << "x=0x" << bitsOf(x[i]) << ": Avx2 0x"
                              << bitsOf(y_[0][i]) << ", Avx512 0x" << wide << ", Apx 0x"
                              << bitsOf(y_[2][i]);
                return false;
            }
        }
        return true;
    }

private:
    std::vector<float> y_[3];
};

// 10^7 arguments in chunks: random bit patterns (every exponent, infinities and NaNs included),
// every fourth one limited to magnitudes below 2^19 where the fast paths run.
TEST_P(TrigLevels, RandomArgumentsGiveTheAvx2KernelsBits)
{
    constexpr size_t kTotal = 10000000, kChunk = 1 << 20;
    std::mt19937 random(2026121321u + GetParam().slot);
    std::vector<float> x;
    for (size_t done = 0; done < kTotal; done += x.size())
    {
        x.resize(std::min(kChunk, kTotal - done));
        for (size_t i = 0; i < x.size(); ++i)
        {
            uint32_t bits = random();
            if (i % 4 == 0) bits = (bits & 0x80000000u) | ((bits & 0x7FFFFFFF) % 0x49000000u);
            x[i] = floatOf(bits);
        }
        if (!expectLevelsAgree(x)) return;
    }
}

// Every float, in chunks. Long: run on request with --gtest_also_run_disabled_tests.
TEST_P(TrigLevels, DISABLED_EveryArgumentGivesTheAvx2KernelsBits)
{
    constexpr uint64_t kChunk = 1 << 22;
    std::vector<float> x(kChunk);
    for (uint64_t start = 0; start < (uint64_t{1} << 32); start += kChunk)
    {
        for (uint64_t i = 0; i < kChunk; ++i) x[i] = floatOf(static_cast<uint32_t>(start + i));
        if (!expectLevelsAgree(x)) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, TrigLevels,
                         ::testing::Values(FunctionSlot{Trig::sine, 0}, FunctionSlot{Trig::sine, 1},
                                           FunctionSlot{Trig::sine, 2},
                                           FunctionSlot{Trig::cosine, 0},
                                           FunctionSlot{Trig::cosine, 1},
                                           FunctionSlot{Trig::cosine, 2}),
                         functionSlotName);
} // namespace
