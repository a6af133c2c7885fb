// Tests of the power-of-two passes that exist at the two AVX-512 code levels: level 2 and level 3
// build the same sources, each under its own names, so every check runs at both, the level being a
// column of the test's cases. The fixture forces the level for the test's scope and skips, with a
// message, a level the processor cannot run; copy() indexes the {AVX-512, APX} pairs of the cases.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "support/RunnableLevels.h"

namespace ffttest
{
// The level of a test parameter: the parameter itself, or the first member of a (level, order)
// tuple.
inline int levelOf(int param)
{
    return param;
}
inline int levelOf(const std::tuple<int, int>& param)
{
    return std::get<0>(param);
}

template <typename Param> class Avx512LevelTest : public ::testing::TestWithParam<Param>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(level()))
            GTEST_SKIP() << "this processor cannot run the " << levelName() << " code level";
        forced_.emplace(level());
    }
    void TearDown() override { forced_.reset(); }
    int level() const { return levelOf(this->GetParam()); }
    int copy() const { return level() - 2; } // 0 AVX-512, 1 APX
    std::string levelName() const { return vtest::codeLevelName(level()); }

private:
    std::optional<vtest::ScopedCodeLevel> forced_;
};

// Test names: "Avx512" or "Apx", and "Order<n>" after it for (level, order) parameters.
struct Avx512LevelParamName
{
    std::string operator()(const ::testing::TestParamInfo<int>& info) const
    {
        return vtest::codeLevelName(info.param);
    }
    std::string operator()(const ::testing::TestParamInfo<std::tuple<int, int>>& info) const
    {
        return std::string(vtest::codeLevelName(std::get<0>(info.param))) + "Order" +
               std::to_string(std::get<1>(info.param));
    }
};
} // namespace ffttest

// Instantiates Suite at levels 2 and 3, or at levels 2 and 3 times the orders `orders` (a
// ::testing generator).
#define FFTTEST_AT_AVX512_LEVELS(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Avx512Levels, Suite, ::testing::Values(2, 3),                         \
                             ::ffttest::Avx512LevelParamName())
#define FFTTEST_AT_AVX512_LEVELS_AND_ORDERS(Suite, orders)                                         \
    INSTANTIATE_TEST_SUITE_P(Avx512Levels, Suite,                                                  \
                             ::testing::Combine(::testing::Values(2, 3), orders),                  \
                             ::ffttest::Avx512LevelParamName())
