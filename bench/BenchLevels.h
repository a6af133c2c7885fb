// The loops shared by the benchmarks that run each code level's body of an operation beside an
// anchor on the same buffers: a level the processor cannot run is reported, not run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/RunnableLevels.h"

namespace vbench
{
// Runs call(bodies[level], buffers) on a fresh Buffers, the level taken from the benchmark's
// first argument; itemsPerCall elements are counted for each call.
template <typename Buffers, typename Fn, typename Call>
void runLevelBody(benchmark::State& state, const Fn (&bodies)[vtest::kCodeLevels], Call call,
                  int64_t itemsPerCall)
{
    const int level = static_cast<int>(state.range(0));
    if (!vtest::codeLevelRunnable(level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    state.SetLabel(vtest::codeLevelName(level));
    Buffers buffers;
    for (auto _ : state)
    {
        call(bodies[level], buffers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * itemsPerCall);
}

// Runs body(buffers) on a fresh Buffers: the anchor beside the level bodies.
template <typename Buffers, typename Body>
void runAnchor(benchmark::State& state, Body body, int64_t itemsPerCall)
{
    Buffers buffers;
    for (auto _ : state)
    {
        body(buffers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * itemsPerCall);
}
} // namespace vbench
