// The 16-lane code levels (2 and 3) for the tests of their kernels, drivers and records: the ones
// this processor runs, and a skip when it runs neither.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/RunnableLevels.h"

namespace widetest
{
constexpr int kWideLevels[] = {2, 3};

// The levels of kWideLevels this processor can run, in order.
inline std::vector<int> wideLevels()
{
    std::vector<int> out;
    for (int level : kWideLevels)
        if (vtest::codeLevelRunnable(level)) out.push_back(level);
    return out;
}
} // namespace widetest

#define SKIP_WITHOUT_WIDE_LEVELS()                                                                 \
    do                                                                                             \
    {                                                                                              \
        if (widetest::wideLevels().empty()) GTEST_SKIP() << "this processor does not run level 2"; \
    } while (false)
