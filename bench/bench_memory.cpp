// Copy, zero and set through their entry points beside glibc's memcpy and memset, in the same run,
// at 4 KiB, 256 KiB and 16 MiB on 64-byte aligned buffers, and the byte fill of levels 1 to 3 on
// 64 MiB beside memset. Compare the bytes-per-second figures of each pair (ours / glibc).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/DspLevelExport.h"
#include "core/DspTestSeams.h"
#include "dsp/Dsp.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspSetBytes, DspStatus(int32_t value, void* dst, int32_t n));

namespace
{
// Two aligned buffers of the largest size, written once so that no page fault is timed.
struct Buffers
{
    static constexpr int32_t kMaxFloats = (16 << 20) / 4;
    float* a;
    float* b;
    Buffers() : a(DspMallocFloat(kMaxFloats)), b(DspMallocFloat(kMaxFloats))
    {
        std::memset(a, 1, kMaxFloats * 4);
        std::memset(b, 2, kMaxFloats * 4);
    }
    ~Buffers()
    {
        DspFree(a);
        DspFree(b);
    }
};

Buffers& buffers()
{
    DspInit();
    static Buffers instance;
    return instance;
}

void setBytes(benchmark::State& state, int64_t bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_DspCopy(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto floats = static_cast<int32_t>(state.range(0) / 4);
    for (auto _ : state)
    {
        DspCopy(m.a, m.b, floats);
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_GlibcMemcpy(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::memcpy(m.b, m.a, bytes));
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_DspZero(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto floats = static_cast<int32_t>(state.range(0) / 4);
    for (auto _ : state)
    {
        DspZero(m.b, floats);
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_GlibcMemsetZero(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::memset(m.b, 0, bytes));
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_DspSet(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto floats = static_cast<int32_t>(state.range(0) / 4);
    for (auto _ : state)
    {
        DspSet(0.25f, m.b, floats);
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

void BM_GlibcMemsetValue(benchmark::State& state)
{
    Buffers& m = buffers();
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::memset(m.b, 0x3E, bytes));
        benchmark::ClobberMemory();
    }
    setBytes(state, state.range(0));
}

// One 64 MiB block, written once so that no page fault is timed: larger than the largest cache of
// most processors, so the byte fill streams it.
struct LargeBlock
{
    static constexpr int32_t kBytes = 64 << 20;
    float* p;
    LargeBlock() : p(DspMallocFloat(kBytes / 4)) { std::memset(p, 1, kBytes); }
    ~LargeBlock() { DspFree(p); }
};

LargeBlock& largeBlock()
{
    DspInit();
    static LargeBlock instance;
    return instance;
}

// The level's byte fill, labelled with the largest cache it compares the block with.
void BM_DspSetBytes64MiB(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    int32_t cache = 0;
    const DspStatus cacheStatus = DspGetLargestCacheSize(&cache);
    state.SetLabel(std::string(vtest::codeLevelName(level)) + ", largest cache " +
                   (cacheStatus == DspOk ? std::to_string(cache >> 10) + " KiB" : "unknown"));
    const auto fill = DSP_LEVEL_COPY(DspSetBytes, level);
    LargeBlock& m = largeBlock();
    for (auto _ : state)
    {
        fill(0x3E, m.p, LargeBlock::kBytes);
        benchmark::ClobberMemory();
    }
    setBytes(state, LargeBlock::kBytes);
}

// A processor of the preferred vendor whose largest cache is 1 MiB, for the cache query only: the
// byte fill then streams the 64 MiB block whatever this machine's caches are.
void oneMiBCacheCpuid(DspCpuidRegs* out, int32_t leaf, int32_t subleaf)
{
    *out = DspCpuidRegs{0, 0, 0, 0};
    if (leaf == 0)
        *out = DspCpuidRegs{4, 0x756e6547, 0x6c65746e, 0x49656e69}; // "GenuineIntel"
    else if (leaf == 4 && subleaf == 0)
        *out = DspCpuidRegs{1, (15u << 22) | 63u, (1u << 20) / (16 * 64) - 1, 0};
}

// The cache size is read once and kept, so the script is installed around a fresh read and the
// real processor's record is restored after the run.
class ScriptedOneMiBCache
{
public:
    ScriptedOneMiBCache()
    {
        dsp::test::setCpuidHooks(oneMiBCacheCpuid, nullptr);
        dsp::test::resetCoreState();
    }
    ~ScriptedOneMiBCache()
    {
        dsp::test::setCpuidHooks(nullptr, nullptr);
        dsp::test::resetCoreState();
        DspInit();
    }
};

// The level's byte fill on the streaming path.
void BM_DspSetBytes64MiBStreamed(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    LargeBlock& m = largeBlock();
    ScriptedOneMiBCache script;
    int32_t cache = 0;
    if (DspGetLargestCacheSize(&cache) != DspOk || cache != (1 << 20))
    {
        state.SkipWithError("the scripted cache size did not take");
        return;
    }
    state.SetLabel(std::string(vtest::codeLevelName(level)) + ", streamed");
    const auto fill = DSP_LEVEL_COPY(DspSetBytes, level);
    for (auto _ : state)
    {
        fill(0x3E, m.p, LargeBlock::kBytes);
        benchmark::ClobberMemory();
    }
    setBytes(state, LargeBlock::kBytes);
}

void BM_GlibcMemset64MiB(benchmark::State& state)
{
    LargeBlock& m = largeBlock();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::memset(m.p, 0x3E, LargeBlock::kBytes));
        benchmark::ClobberMemory();
    }
    setBytes(state, LargeBlock::kBytes);
}

#define MEMORY_SIZES Arg(4 << 10)->Arg(256 << 10)->Arg(16 << 20)
BENCHMARK(BM_DspCopy)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemcpy)->MEMORY_SIZES;
BENCHMARK(BM_DspZero)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemsetZero)->MEMORY_SIZES;
BENCHMARK(BM_DspSet)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemsetValue)->MEMORY_SIZES;
BENCHMARK(BM_DspSetBytes64MiB)->DenseRange(1, 3);
BENCHMARK(BM_DspSetBytes64MiBStreamed)->DenseRange(1, 3);
BENCHMARK(BM_GlibcMemset64MiB);
} // namespace
