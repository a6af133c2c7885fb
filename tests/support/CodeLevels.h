// Running a test at every code level: force the level for the test's scope, and skip a level
// whose instructions this processor lacks.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/DspLevelExport.h"
#include "support/RunnableLevels.h"

namespace vtest
{
// A test parameterised by the code level: it runs with that level forced and is skipped, with a
// message, where the processor cannot run it.
class CodeLevelTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override;
    void TearDown() override { forced_.reset(); }
    int level() const { return GetParam(); }

private:
    std::optional<ScopedCodeLevel> forced_;
};

struct CodeLevelParamName
{
    std::string operator()(const ::testing::TestParamInfo<int>& info) const
    {
        return codeLevelName(info.param);
    }
};
} // namespace vtest

#define VTEST_INSTANTIATE_FOR_CODE_LEVELS(Suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(CodeLevels, Suite, ::testing::Range(0, vtest::kCodeLevels),           \
                             vtest::CodeLevelParamName())

// A suite of tests run at every code level against that level's copy of the exported internal
// `name` (see core/DspLevelExport.h), which the tests reach as `copy`. The level is forced for the
// test's scope; a level the processor cannot run, or that has no copy, is skipped with a message.
// The internal must be imported first:
//
//   DSP_LEVEL_IMPORT(DspZeroBytesKernel, void*(void* dst, int32_t count));
//   VTEST_LEVEL_COPY_SUITE(ZeroKernel, DspZeroBytesKernel);
//   TEST_P(ZeroKernel, ClearsEveryByte) { ... copy(dst, n) ... }
#define VTEST_LEVEL_COPY_SUITE(Suite, name)                                                        \
    class Suite : public vtest::CodeLevelTest                                                      \
    {                                                                                              \
    protected:                                                                                     \
        void SetUp() override                                                                      \
        {                                                                                          \
            CodeLevelTest::SetUp();                                                                \
            if (IsSkipped()) return;                                                               \
            copy = DSP_LEVEL_COPY(name, level());                                                  \
            if (!copy)                                                                             \
                GTEST_SKIP() << "the " << vtest::codeLevelName(level()) << " level has no " #name; \
        }                                                                                          \
        ::dsp::exported::name::Fn copy = nullptr;                                                  \
    };                                                                                             \
    VTEST_INSTANTIATE_FOR_CODE_LEVELS(Suite)
