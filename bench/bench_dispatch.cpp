// What an entry point costs: DspFree(nullptr) through the dispatch table beside a direct call of
// its level body, in the same run.
#include <benchmark/benchmark.h>

#include "core/DspLevelBodies.h"

namespace
{
void BM_DirectBodyCall(benchmark::State& state)
{
    void* volatile block = nullptr;
    for (auto _ : state) dsp::DspFree_AllLevels(block);
}
BENCHMARK(BM_DirectBodyCall);

void BM_EntryPointCall(benchmark::State& state)
{
    DspInit();
    void* volatile block = nullptr;
    for (auto _ : state) DspFree(block);
}
BENCHMARK(BM_EntryPointCall);
} // namespace
