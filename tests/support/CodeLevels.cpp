/*
 * Skips unrunnable levels; otherwise forces the parameter's level until TearDown resets it.
 */
#include "support/CodeLevels.h"

namespace vtest
{
void CodeLevelTest::SetUp()
{
    if (!codeLevelRunnable(level()))
        GTEST_SKIP() << "this processor cannot run the " << codeLevelName(level()) << " code level";
    forced_.emplace(level());
}
} // namespace vtest
