// Element-wise arithmetic and division on 6144 floats (a 512-sample block at twelve-fold
// oversampling), at each code level this processor runs, beside JUCE's FloatVectorOperations and
// a plain loop in the same run. Buffers come from the library's 64-byte aligned allocator.
//
// The in-place operations are given values that keep the data stable over millions of passes
// (multiplying by -1, clipping, reciprocals of reciprocals), so no run drifts into denormals.
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

#include "core/DspLevelBodies.h"
#include "support/LevelBodies.h"
#include "dsp/Dsp.h"
#include "BenchLevels.h"
#include "support/RunnableLevels.h"

namespace
{
// Every benchmark reports kLength items per call, so the level rows and the anchors of one
// operation share the same per-element rate.
constexpr int kLength = 6144;
// Sizes each body table and the level range registered at the end, so a table entry exists for
// every benchmark argument.
constexpr int kLevels = vtest::kCodeLevels;

// Three aligned buffers: a in [-2, 2], b of magnitude 0.5 to 2 (divisors), out in [-2, 2].
struct Buffers
{
    // Each benchmark builds one fresh Buffers, so every row of an operation starts from the same
    // values, and the destructor frees the three blocks when the benchmark ends.
    float* a = DspMallocFloat(kLength);
    float* b = DspMallocFloat(kLength);
    float* out = DspMallocFloat(kLength);
    Buffers()
    {
        for (int i = 0; i < kLength; ++i)
        {
            // (i * 37) % 401 lies in 0..400, so a spans -2 to 2; for i = 11, 407 % 401 = 6 gives
            // -1.94.
            a[i] = static_cast<float>((i * 37) % 401) / 100.0f - 2.0f;
            // Odd indices are negative and the magnitude is 0.5 plus 0..1.5, so no divisor is
            // zero; for i = 1 this gives -(0.5 + 0.13) = -0.63.
            b[i] = (i % 2 ? -1.0f : 1.0f) * (0.5f + static_cast<float>((i * 13) % 151) / 100.0f);
            // (i * 53) % 397 lies in 0..396, and dividing by 99 then subtracting 2 keeps out
            // within [-2, 2]; i = 0 gives -2.
            out[i] = static_cast<float>((i * 53) % 397) / 99.0f - 2.0f;
        }
    }
    ~Buffers()
    {
        DspFree(a);
        DspFree(b);
        DspFree(out);
    }
};

// Binds Buffers and kLength so the operation sections below only pass the body table and the call.
template <typename Fn, typename Call>
void runLevelBody(benchmark::State& state, const Fn (&bodies)[kLevels], Call call)
{
    vbench::runLevelBody<Buffers>(state, bodies, call, kLength);
}

template <typename Body> void runAnchor(benchmark::State& state, Body body)
{
    vbench::runAnchor<Buffers>(state, body, kLength);
}

// ---- add a constant in place ---------------------------------------------------------------

using ScalarInPlaceFn = DspStatus (*)(float, float*, int32_t);
// One body per code level, indexed by the benchmark's level argument.
const ScalarInPlaceFn kAddScalar[kLevels] = VTEST_LEVEL_BODIES(DspAddScalarInPlace);

void BM_AddScalarInPlace_Dsp(benchmark::State& state)
{
    runLevelBody(state, kAddScalar,
                                  [](ScalarInPlaceFn f, Buffers& b) { f(0.25f, b.out, kLength); });
}
void BM_AddScalarInPlace_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b) { juce::FloatVectorOperations::add(b.out, 0.25f, kLength); });
}
void BM_AddScalarInPlace_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i) b.out[i] += 0.25f;
              });
}

// ---- accumulate a product ------------------------------------------------------------------

using ThreeArrayFn = DspStatus (*)(const float*, const float*, float*, int32_t);
const ThreeArrayFn kAddProduct[kLevels] = VTEST_LEVEL_BODIES(DspAddProduct);

void BM_AddProduct_Dsp(benchmark::State& state)
{
    // The level body gets a, b and out in the order the plain loop uses for out += a * b.
    runLevelBody(state, kAddProduct,
                               [](ThreeArrayFn f, Buffers& b) { f(b.a, b.b, b.out, kLength); });
}
void BM_AddProduct_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b)
              { juce::FloatVectorOperations::addWithMultiply(b.out, b.a, b.b, kLength); });
}
void BM_AddProduct_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i) b.out[i] += b.a[i] * b.b[i];
              });
}

// ---- multiply in place by an array and by a constant ---------------------------------------

using ArrayInPlaceFn = DspStatus (*)(const float*, float*, int32_t);
const ArrayInPlaceFn kMulInPlace[kLevels] = VTEST_LEVEL_BODIES(DspMulInPlace);

// The sign pattern of b keeps |out| fixed: multiply by +-1.
struct SignBuffers : Buffers
{
    // Every third index, starting at 0, gets -1 and the rest +1, so out only changes sign at i =
    // 0, 3, 6 and keeps its magnitude.
    SignBuffers()
    {
        for (int i = 0; i < kLength; ++i) b[i] = i % 3 ? 1.0f : -1.0f;
    }
};

// The shared wrapper builds a plain Buffers, so this row repeats its skip, label, loop and item
// count by hand on SignBuffers.
void BM_MulInPlace_Dsp(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    if (!vtest::codeLevelRunnable(level))
        return state.SkipWithError("this processor cannot run the level");
    state.SetLabel(vtest::codeLevelName(level));
    SignBuffers buffers;
    for (auto _ : state)
    {
        kMulInPlace[level](buffers.b, buffers.out, kLength);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
// Written out by hand for the same reason: it must run on SignBuffers.
void BM_MulInPlace_Juce(benchmark::State& state)
{
    SignBuffers buffers;
    for (auto _ : state)
    {
        juce::FloatVectorOperations::multiply(buffers.out, buffers.b, kLength);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
void BM_MulInPlace_PlainLoop(benchmark::State& state)
{
    SignBuffers buffers;
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i) buffers.out[i] *= buffers.b[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}

const ScalarInPlaceFn kMulScalarInPlace[kLevels] = VTEST_LEVEL_BODIES(DspMulScalarInPlace);

void BM_MulScalarInPlace_Dsp(benchmark::State& state)
{
    // Multiplying by -1 twice restores each value exactly, so two passes bring out back to its
    // starting contents.
    runLevelBody(state, kMulScalarInPlace,
                                  [](ScalarInPlaceFn f, Buffers& b) { f(-1.0f, b.out, kLength); });
}
void BM_MulScalarInPlace_Juce(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b) { juce::FloatVectorOperations::multiply(b.out, -1.0f, kLength); });
}
void BM_MulScalarInPlace_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i) b.out[i] *= -1.0f;
              });
}

// ---- clip at +-1 in place ------------------------------------------------------------------

using ClipFn = DspStatus (*)(float*, int32_t, float);
const ClipFn kClip[kLevels] = VTEST_LEVEL_BODIES(DspClipSymmetricInPlace);

void BM_ClipSymmetricInPlace_Dsp(benchmark::State& state)
{
    // The first pass brings out from [-2, 2] into [-1, 1]; every later pass finds nothing to clip.
    runLevelBody(state, kClip, [](ClipFn f, Buffers& b) { f(b.out, kLength, 1.0f); });
}
void BM_ClipSymmetricInPlace_Juce(benchmark::State& state)
{
    runAnchor(state, [](Buffers& b)
              { juce::FloatVectorOperations::clip(b.out, b.out, -1.0f, 1.0f, kLength); });
}
void BM_ClipSymmetricInPlace_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i)
                  {
                      // The upper limit is applied first and the lower one second: 1.5 becomes 1,
                      // and -1.7 passes the first step and becomes -1 in the second.
                      const float m = b.out[i] < 1.0f ? b.out[i] : 1.0f;
                      b.out[i] = m > -1.0f ? m : -1.0f;
                  }
              });
}

// ---- divide --------------------------------------------------------------------------------

const ThreeArrayFn kDiv[kLevels] = VTEST_LEVEL_BODIES(DspDiv);

void BM_Div_Dsp(benchmark::State& state)
{
    // The divisors in b go first and the dividends in a second, while the plain loop below divides
    // a by b. The result goes to a separate buffer, so every pass writes the same values.
    runLevelBody(state, kDiv,
                               [](ThreeArrayFn f, Buffers& b) { f(b.b, b.a, b.out, kLength); });
}
void BM_Div_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i) b.out[i] = b.a[i] / b.b[i];
              });
}

const ScalarInPlaceFn kScalarDiv[kLevels] = VTEST_LEVEL_BODIES(DspScalarDivInPlace);

void BM_ScalarDivInPlace_Dsp(benchmark::State& state)
{
    // Taking reciprocals of b in place swaps each value with its reciprocal on each pass, for
    // example -0.63 to about -1.587 and back. Magnitudes stay between 0.5 and 2 and never reach
    // zero.
    runLevelBody(state, kScalarDiv,
                                  [](ScalarInPlaceFn f, Buffers& b) { f(1.0f, b.b, kLength); });
}
void BM_ScalarDivInPlace_PlainLoop(benchmark::State& state)
{
    runAnchor(state,
              [](Buffers& b)
              {
                  for (int i = 0; i < kLength; ++i) b.b[i] = 1.0f / b.b[i];
              });
}

// Each level row runs once for every argument from 0 to kLevels - 1, and runLevelBody skips the
// levels this processor cannot run. The anchors take no argument.
#define LEVELS DenseRange(0, kLevels - 1)
BENCHMARK(BM_AddScalarInPlace_Dsp)->LEVELS;
BENCHMARK(BM_AddScalarInPlace_Juce);
BENCHMARK(BM_AddScalarInPlace_PlainLoop);
BENCHMARK(BM_AddProduct_Dsp)->LEVELS;
BENCHMARK(BM_AddProduct_Juce);
BENCHMARK(BM_AddProduct_PlainLoop);
BENCHMARK(BM_MulInPlace_Dsp)->LEVELS;
BENCHMARK(BM_MulInPlace_Juce);
BENCHMARK(BM_MulInPlace_PlainLoop);
BENCHMARK(BM_MulScalarInPlace_Dsp)->LEVELS;
BENCHMARK(BM_MulScalarInPlace_Juce);
BENCHMARK(BM_MulScalarInPlace_PlainLoop);
BENCHMARK(BM_ClipSymmetricInPlace_Dsp)->LEVELS;
BENCHMARK(BM_ClipSymmetricInPlace_Juce);
BENCHMARK(BM_ClipSymmetricInPlace_PlainLoop);
BENCHMARK(BM_Div_Dsp)->LEVELS;
BENCHMARK(BM_Div_PlainLoop);
BENCHMARK(BM_ScalarDivInPlace_Dsp)->LEVELS;
BENCHMARK(BM_ScalarDivInPlace_PlainLoop);
} // namespace
