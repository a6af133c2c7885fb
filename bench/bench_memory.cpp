// Copy, zero and set through their entry points beside glibc's memcpy and memset, in the same run,
// at 4 KiB, 256 KiB and 16 MiB on 64-byte aligned buffers. Compare the bytes-per-second figures of
// each pair (ours / glibc).
#include <benchmark/benchmark.h>

#include <cstring>

#include "dsp/Dsp.h"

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

#define MEMORY_SIZES Arg(4 << 10)->Arg(256 << 10)->Arg(16 << 20)
BENCHMARK(BM_DspCopy)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemcpy)->MEMORY_SIZES;
BENCHMARK(BM_DspZero)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemsetZero)->MEMORY_SIZES;
BENCHMARK(BM_DspSet)->MEMORY_SIZES;
BENCHMARK(BM_GlibcMemsetValue)->MEMORY_SIZES;
} // namespace
