// The table-only operations on 6144 elements, at each code level this processor runs, beside
// JUCE's FloatVectorOperations (addition, maximum, minimum, double fill and scaling) and a plain
// loop (mean) in the same run.
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

#include "dsp/Dsp.h"
#include "support/LevelBodies.h"
#include "BenchLevels.h"
#include "support/RunnableLevels.h"

namespace
{
// Length of every buffer and the element count passed to every operation, both the levels and the
// references.
constexpr int kLength = 6144;
// One body per code level; each table below has this many entries, and LEVELS registers arguments
// 0 to kLevels-1.
constexpr int kLevels = vtest::kCodeLevels;

// Three buffers from the Dsp allocator, returned in the destructor, filled with fixed patterns so
// that every run sees the same data.
struct Buffers
{
    float* a = DspMallocFloat(kLength);
    float* out = DspMallocFloat(kLength);
    // 8 bytes per double, so this holds kLength doubles.
    double* d = static_cast<double*>(DspMallocBytes(kLength * 8));
    Buffers()
    {
        for (int i = 0; i < kLength; ++i)
        {
            // The values cycle through mixed signs, from -2.0 to 2.0. For example, i = 11 gives
            // 407 % 401 = 6, which becomes 0.06 - 2 = -1.94. The maximum and minimum are therefore
            // not at either end.
            a[i] = static_cast<float>((i * 37) % 401) / 100.0f - 2.0f;
            // This covers -2.0 to 2.0, since 396 / 99 = 4.
            out[i] = static_cast<float>((i * 53) % 397) / 99.0f - 2.0f;
            // This covers -2.5 to 2.48.
            d[i] = static_cast<double>((i * 29) % 499) / 100.0 - 2.5;
        }
    }
    ~Buffers()
    {
        DspFree(a);
        DspFree(out);
        DspFree(d);
    }
};

// Passes the level table and the call to vbench::runLevelBody, with Buffers as the data type. The
// call receives the level's function pointer and the buffers.
template <typename Fn, typename Call>
void runLevel(benchmark::State& state, const Fn (&bodies)[kLevels], Call call)
{
    vbench::runLevelBody<Buffers>(state, bodies, call, kLength);
}

// The reference side: the same runner with a single body and no level table.
template <typename Body> void runAnchor(benchmark::State& state, Body body)
{
    vbench::runAnchor<Buffers>(state, body, kLength);
}

using FVO = juce::FloatVectorOperations;

using AddFn = DspStatus (*)(const float*, float*, int32_t);
// VTEST_LEVEL_BODIES fills one entry per code level with that level's copy of the operation.
const AddFn kAdd[kLevels] = VTEST_LEVEL_BODIES(DspAddInPlace);
using ExtremumFn = DspStatus (*)(const float*, int32_t, float*);
const ExtremumFn kMax[kLevels] = VTEST_LEVEL_BODIES(DspMax);
const ExtremumFn kMin[kLevels] = VTEST_LEVEL_BODIES(DspMin);
using DoubleFn = DspStatus (*)(double, double*, int32_t);
const DoubleFn kSet[kLevels] = VTEST_LEVEL_BODIES(DspSetDouble);
const DoubleFn kDiv[kLevels] = VTEST_LEVEL_BODIES(DspDivScalarDoubleInPlace);
using MeanFn = DspStatus (*)(const float*, int32_t, float*, int32_t);
const MeanFn kMean[kLevels] = VTEST_LEVEL_BODIES(DspMean);

void BM_AddInPlace_Dsp(benchmark::State& state)
{
    // Both sides add a into out, since FVO::add(dest, src, n) adds src into dest, so out grows by
    // a on every pass in both.
    runLevel(state, kAdd, [](AddFn f, Buffers& b) { f(b.a, b.out, kLength); });
}
void BM_AddInPlace_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { FVO::add(b.out, b.a, kLength); });
}

void BM_Max_Dsp(benchmark::State& state)
{
    runLevel(state, kMax,
             [](ExtremumFn f, Buffers& b)
             {
                 // The result goes through DoNotOptimize so that the call cannot be dropped as
                 // unused.
                 float m;
                 f(b.a, kLength, &m);
                 benchmark::DoNotOptimize(m);
             });
}
void BM_Max_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { benchmark::DoNotOptimize(FVO::findMaximum(b.a, kLength)); });
}

void BM_Min_Dsp(benchmark::State& state)
{
    runLevel(state, kMin,
             [](ExtremumFn f, Buffers& b)
             {
                 float m;
                 f(b.a, kLength, &m);
                 benchmark::DoNotOptimize(m);
             });
}
void BM_Min_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { benchmark::DoNotOptimize(FVO::findMinimum(b.a, kLength)); });
}

void BM_SetDouble_Dsp(benchmark::State& state)
{
    // After the first pass d holds 0.5 everywhere, which a fill does not depend on.
    runLevel(state, kSet, [](DoubleFn f, Buffers& b) { f(0.5, b.d, kLength); });
}
void BM_SetDouble_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { FVO::fill(b.d, 0.5, kLength); });
}

// Division by -1 multiplies by -1: the data keep their magnitudes over any number of passes.
void BM_ScaleDouble_Dsp(benchmark::State& state)
{
    runLevel(state, kDiv, [](DoubleFn f, Buffers& b) { f(-1.0, b.d, kLength); });
}
void BM_ScaleDouble_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { FVO::multiply(b.d, -1.0, kLength); });
}

void BM_Mean_Dsp(benchmark::State& state)
{
    runLevel(state, kMean,
             [](MeanFn f, Buffers& b)
             {
                 float m;
                 f(b.a, kLength, &m, 0);
                 benchmark::DoNotOptimize(m);
             });
}
void BM_Mean_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  // The sum is taken in double and divided once at the end; this is the reference
                  // the Dsp mean is compared against.
                  double sum = 0.0;
                  for (int i = 0; i < kLength; ++i) sum += b.a[i];
                  benchmark::DoNotOptimize(static_cast<float>(sum / kLength));
              });
}

// Registers one run per level, with the level as the benchmark argument. The references are
// registered with no argument.
#define LEVELS DenseRange(0, kLevels - 1)
BENCHMARK(BM_AddInPlace_Dsp)->LEVELS;
BENCHMARK(BM_AddInPlace_Juce);
BENCHMARK(BM_Max_Dsp)->LEVELS;
BENCHMARK(BM_Max_Juce);
BENCHMARK(BM_Min_Dsp)->LEVELS;
BENCHMARK(BM_Min_Juce);
BENCHMARK(BM_SetDouble_Dsp)->LEVELS;
BENCHMARK(BM_SetDouble_Juce);
BENCHMARK(BM_ScaleDouble_Dsp)->LEVELS;
BENCHMARK(BM_ScaleDouble_Juce);
BENCHMARK(BM_Mean_Dsp)->LEVELS;
BENCHMARK(BM_Mean_PlainLoop);
} // namespace
