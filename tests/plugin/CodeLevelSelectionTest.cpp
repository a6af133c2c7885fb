// The code level the library chooses by itself when the plug-in starts. The emulated runs of the
// test program (an SSE4.2-only and an AVX2-only processor) name the level they expect in
// VANTORIX_EXPECTED_CODE_LEVEL; elsewhere the expectation comes from the compiler's own detection.
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/DspTestSeams.h"

namespace
{
// The highest level whose instructions this processor runs, by the compiler's detection, which is
// independent of the library's. Level 3 adds a feature the compiler cannot name, so its processors
// count as level 2 here.
int levelByCompilerDetection()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2") &&
        __builtin_cpu_supports("fma"))
        return 2;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"))
        return 1;
    return 0;
}

TEST(CodeLevelSelection, ThePluginStartsAtTheLevelOfThisProcessor)
{
    const auto processor = std::make_unique<PelmorAudioProcessor>();
    const int chosen = dsp::test::dispatchIndex();
    if (const char* expected = std::getenv("VANTORIX_EXPECTED_CODE_LEVEL"))
    {
        EXPECT_EQ(chosen, std::stoi(expected)) << "the level this emulated processor must get";
    }
    else
    {
        const int detected = levelByCompilerDetection();
        EXPECT_EQ(chosen == 3 ? 2 : chosen, detected);
    }
}
} // namespace
