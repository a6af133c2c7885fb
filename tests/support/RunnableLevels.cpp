/*
 * Names the four code levels, decides from the compiler's own CPU checks whether each can run
 * here, and lets a test pin the library's dispatch to one level for a scope. ScopedCodeLevel reads
 * the current dispatch index through the test seams before writing the new one, and its destructor
 * writes that saved index back, so nested scopes unwind in reverse order.
 */
#include "support/RunnableLevels.h"

#include "core/DspTestSeams.h"

namespace vtest
{
const char* codeLevelName(int level)
{
    static const char* const names[kCodeLevels] = {"Sse42", "Avx2", "Avx512", "Apx"};
    // Any index outside 0 to 3, negative ones included, gets "Unknown" instead of reading past the
    // table.
    return level >= 0 && level < kCodeLevels ? names[level] : "Unknown";
}

bool codeLevelRunnable(int level)
{
    // The compiler's own detection, independent of the library's.
    __builtin_cpu_init();
    const bool sse42 = __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt");
    // Each level requires every feature of the level below it, so a processor that runs a level
    // also runs all lower ones.
    const bool avx2 = sse42 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    switch (level)
    {
    case 0:
        return sse42;
    case 1:
        return avx2;
    case 2:
    // Level 3 asks for exactly the same features as level 2.
    case 3:
        return avx512;
    default:
        return false;
    }
}

ScopedCodeLevel::ScopedCodeLevel(int level) : saved_(dsp::test::dispatchIndex())
{
    dsp::test::setDispatchIndex(level);
}

ScopedCodeLevel::~ScopedCodeLevel()
{
    dsp::test::setDispatchIndex(saved_);
}
} // namespace vtest
