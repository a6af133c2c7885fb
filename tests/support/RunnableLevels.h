// The code levels this processor can run, and forcing one: shared by the tests and the benchmarks,
// so both find the levels the same way.
#pragma once

namespace vtest
{
constexpr int kCodeLevels = 4;

// "Sse42", "Avx2", "Avx512" or "Apx".
const char* codeLevelName(int level);

// Whether this processor (and its OS) can run the instructions that level's copies are built
// with. The level-3 copies are built with the AVX-512 instruction set.
bool codeLevelRunnable(int level);

// Forces the dispatch to a code level and restores the previous one on leaving the scope.
class ScopedCodeLevel
{
public:
    explicit ScopedCodeLevel(int level);
    ~ScopedCodeLevel();
    ScopedCodeLevel(const ScopedCodeLevel&) = delete;
    ScopedCodeLevel& operator=(const ScopedCodeLevel&) = delete;

private:
    int saved_;
};
} // namespace vtest
