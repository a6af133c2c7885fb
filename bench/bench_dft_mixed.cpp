// Mixed-radix DFT building blocks, each beside FFTW single precision (FFTW_MEASURE) in the same
// run:
// - the direct DFT of short lengths (complex 17, 19, 31, 47 and real odd 17 to 49) at forced levels
//   1 to 3, ns per call, beside FFTW's transform of the same length;
// - the plan with its tables (factoriser, size query, full-circle table, plan init) beside
//   FFTW_MEASURE planning of the same length from no wisdom;
// - the single-stage real transforms c0 x r (the first then the twiddle stage forward, the twiddle
//   then the last stage inverse) beside FFTW's r2c and c2r of the same length;
// - the single-stage complex transforms c x r at level 1 (the first stage of radix r, then the
//   twiddle stage of radix c), both directions, beside FFTW's complex DFT of the same length;
// - the twiddle stages of the 16-lane levels (each radix and direction, d = 64 and 256, 1 and 8
//   blocks) in ns per column beside FFTW's r-point column DFTs over the same columns, stride d;
// - whole complex transforms through the mixed-radix record (short, planned, chirp-z lengths), both
//   directions at levels 1 to 3, beside FFTW's complex DFT of the same length and direction; a
//   level that cannot build a length's record yet reports it instead of timing it; further planned
//   lengths of the level-1 drivers (240, 1920, 2002, 4116, 10010) beside FFTW the same way; at
//   levels 2 and 3 also in place, over the lengths the drivers of those levels are measured on;
// - the first stages of the 16-lane levels (each radix and direction, every walk) in ns per
//   transform beside FFTW's r-point DFTs over the same inputs and output rows;
// - the real mixed-radix drivers on odd planned lengths, both directions at levels 1 to 3, beside
//   FFTW's r2c and c2r of the same length;
// - whole real transforms through the real mixed-radix record (paired forward and inverse) at
//   levels 1 to 3 beside FFTW's r2c and c2r, lengths a level cannot build yet reported instead;
// - the direct DFT on split arrays (12, 17, 47, 60) at levels 1 to 3 beside its interleaved twin
//   and FFTW's split-array transform (fftwf_plan_guru_split_dft) of the same length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "core/DspLevelExport.h"
#include "dft/ComplexButterflies.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedFirstKernels.h"
#include "dft/MixedPlanner.h"
#include "dft/MixedTwiddleKernels.h"
#include "dft/RealButterflies.h"
#include "support/MixedPlanReference.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftFactorise, int32_t(dsp::DspDftSpecMixed*, int32_t, dsp::DspDftPlanKind));
DSP_LEVEL_IMPORT(DspDftGetPlanSizes,
                 DspStatus(dsp::DspDftSpecMixed*, int32_t, int32_t, int32_t*, int32_t*));
DSP_LEVEL_IMPORT(DspDftInitPlan, DspStatus(dsp::DspDftSpecMixed*, int32_t, const float*, int32_t,
                                           uint8_t**, uint8_t**));
DSP_LEVEL_IMPORT(DspDftMakeTwiddles, uint8_t*(int32_t, uint8_t*));
DSP_LEVEL_IMPORT(DspDftMakeGenericTable, uint8_t*(int32_t, const float*, int32_t, uint8_t*));
DSP_LEVEL_IMPORT(DspDftDirect, void(const float*, float*, int64_t, int64_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftRealForwardDirect, void(const float*, float*, int64_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftRealButterflies, const dsp::DspDftRealButterflyKernels&());
DSP_LEVEL_IMPORT(DspDftComplexButterflies, const dsp::DspDftComplexButterflyKernels&());
DSP_LEVEL_IMPORT(DspDftWideTwiddleKernels, const dsp::DspDftWideTwiddleKernels&());
DSP_LEVEL_IMPORT(DspDftWideFirstKernels, const dsp::DspDftWideFirstKernels&());
DSP_LEVEL_IMPORT(DspDftGetSizeMixed,
                 DspStatus(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*));
DSP_LEVEL_IMPORT(DspDftInitMixed,
                 DspStatus(int32_t, int32_t, int32_t, dsp::DspDftSpecMixed*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftForwardMixed,
                 DspStatus(const float*, float*, const dsp::DspDftSpecMixed*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftInverseMixed,
                 DspStatus(const float*, float*, const dsp::DspDftSpecMixed*, uint8_t*));
DSP_LEVEL_IMPORT(DspMulComplex, DspStatus(const float*, const float*, float*, int32_t));
DSP_LEVEL_IMPORT(DspMulComplexInPlace, DspStatus(const float*, float*, int32_t));

namespace
{
// 64-byte aligned bytes.
class AlignedBytes
{
public:
    explicit AlignedBytes(size_t bytes) : storage_(bytes + 64) {}
    uint8_t* data()
    {
        const auto address = reinterpret_cast<uintptr_t>(storage_.data());
        return storage_.data() + (64 - address % 64) % 64;
    }

private:
    std::vector<uint8_t> storage_;
};

bool skipLevel(benchmark::State& state, int level)
{
    if (vtest::codeLevelRunnable(level)) return false;
    state.SkipWithError("this processor cannot run the level");
    return true;
}

// The direct DFT's table of n points at a level, in table.
void buildDirectTable(int level, int32_t n, AlignedBytes& circle, AlignedBytes& table)
{
    DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data());
    DSP_LEVEL_COPY(DspDftMakeGenericTable, level)
    (n, reinterpret_cast<float*>(circle.data()), n, table.data());
}

// ---- direct DFTs
// ---------------------------------------------------------------------------------

void directComplex(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    if (skipLevel(state, level)) return;
    state.SetLabel(vtest::codeLevelName(level));
    AlignedBytes circle(8 * n), table(16 * size_t(n) * (n + 2)), scratch(16 * size_t(n));
    buildDirectTable(level, n, circle, table);
    const std::vector<float> src = vbench::randomSignal(2 * int64_t{n});
    std::vector<float> dst(2 * n);
    const auto direct = DSP_LEVEL_COPY(DspDftDirect, level);
    auto* work = reinterpret_cast<float*>(scratch.data());
    for (auto _ : state)
    {
        direct(src.data(), dst.data(), n, 1, table.data(), work);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void directReal(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    if (skipLevel(state, level)) return;
    state.SetLabel(vtest::codeLevelName(level));
    AlignedBytes circle(8 * n), table(16 * size_t(n) * (n + 2)), scratch(8 * size_t(n));
    buildDirectTable(level, n, circle, table);
    const std::vector<float> src = vbench::randomSignal(n);
    std::vector<float> dst(n);
    const auto direct = DSP_LEVEL_COPY(DspDftRealForwardDirect, level);
    auto* work = reinterpret_cast<float*>(scratch.data());
    for (auto _ : state)
    {
        direct(src.data(), dst.data(), n, table.data(), work);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void fftwComplex(benchmark::State& state)
{
    vbench::runFftwComplexPoints(state, static_cast<int>(state.range(0)), FFTW_FORWARD);
}

void fftwReal(benchmark::State& state)
{
    vbench::runFftwRealPoints(state, static_cast<int>(state.range(0)));
}

constexpr int kComplexLengths[] = {17, 19, 31, 47};

void complexArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kComplexLengths)
        for (int level = 1; level <= 3; ++level) b->Args({level, n});
}
void complexAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kComplexLengths) b->Arg(n);
}
void realArgs(benchmark::internal::Benchmark* b)
{
    for (int n = 17; n <= 49; n += 2)
        for (int level = 1; level <= 3; ++level) b->Args({level, n});
}
void realAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (int n = 17; n <= 49; n += 2) b->Arg(n);
}

BENCHMARK(directComplex)->Apply(complexArgs)->ArgNames({"level", "n"});
BENCHMARK(fftwComplex)->Apply(complexAnchorArgs)->ArgNames({"n"});
BENCHMARK(directReal)->Apply(realArgs)->ArgNames({"level", "n"});
BENCHMARK(fftwReal)->Apply(realAnchorArgs)->ArgNames({"n"});

// ---- complex products ---------------------------------------------------------------------------
// 4096 complex products, out of place and in place, at forced levels 1 to 3, beside a plain loop.

constexpr int32_t kProductLength = 4096;

void complexProducts(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const bool inPlace = state.range(1) != 0;
    if (skipLevel(state, level)) return;
    state.SetLabel(std::string(vtest::codeLevelName(level)) + (inPlace ? " in place" : ""));
    const std::vector<float> table = vbench::randomSignal(2 * kProductLength);
    std::vector<float> data = vbench::randomSignal(2 * kProductLength), dst(data.size());
    const auto mul = DSP_LEVEL_COPY(DspMulComplex, level);
    const auto mulInPlace = DSP_LEVEL_COPY(DspMulComplexInPlace, level);
    for (auto _ : state)
    {
        if (inPlace)
            mulInPlace(table.data(), data.data(), kProductLength);
        else
            mul(table.data(), data.data(), dst.data(), kProductLength);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kProductLength);
}

// The anchor: the textbook product in a plain loop over the interleaved pairs.
void plainComplexProducts(benchmark::State& state)
{
    const std::vector<float> table = vbench::randomSignal(2 * kProductLength);
    const std::vector<float> data = vbench::randomSignal(2 * kProductLength);
    std::vector<float> dst(data.size());
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 2 * kProductLength; i += 2)
        {
            dst[i] = table[i] * data[i] - table[i + 1] * data[i + 1];
            dst[i + 1] = table[i] * data[i + 1] + table[i + 1] * data[i];
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kProductLength);
}

void productArgs(benchmark::internal::Benchmark* b)
{
    for (int inPlace = 0; inPlace <= 1; ++inPlace)
        for (int level = 1; level <= 3; ++level) b->Args({level, inPlace});
}

BENCHMARK(complexProducts)->Apply(productArgs)->ArgNames({"level", "inPlace"});
BENCHMARK(plainComplexProducts);

// ---- plans and their tables
// ----------------------------------------------------------------------

void planBuild(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    if (skipLevel(state, level)) return;
    state.SetLabel(vtest::codeLevelName(level));
    dsp::DspDftSpecMixed probe{};
    int32_t specBytes = 0, initBytes = 0;
    if (!DSP_LEVEL_COPY(DspDftFactorise, level)(&probe, n, dsp::DspDftPlanKind::Complex) ||
        DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&probe, n, n, &specBytes, &initBytes) != DspOk)
    {
        state.SkipWithError("no plan");
        return;
    }
    AlignedBytes circle(8 * size_t(n)), tables(size_t(specBytes) + 64);
    for (auto _ : state)
    {
        dsp::DspDftSpecMixed spec{};
        DSP_LEVEL_COPY(DspDftFactorise, level)(&spec, n, dsp::DspDftPlanKind::Complex);
        dsp::DspDftSpecMixed sized = spec;
        DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&sized, n, n, &specBytes, &initBytes);
        const auto* table = reinterpret_cast<const float*>(
            DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data()) - 8 * int64_t{n});
        uint8_t* cursor = tables.data();
        DSP_LEVEL_COPY(DspDftInitPlan, level)(&spec, n, table, n, &cursor, nullptr);
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
}

void fftwPlanning(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fftwf_complex* in = fftwf_alloc_complex(n);
    fftwf_complex* out = fftwf_alloc_complex(n);
    for (auto _ : state)
    {
        fftwf_forget_wisdom();
        const fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
        benchmark::DoNotOptimize(plan);
        fftwf_destroy_plan(plan);
    }
    fftwf_free(out);
    fftwf_free(in);
}

constexpr int kPlanLengths[] = {60, 100, 360, 1000, 1536, 3000, 44100, 48000};

void planArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kPlanLengths)
        for (int level = 1; level <= 3; ++level) b->Args({level, n});
}
void planAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kPlanLengths) b->Arg(n);
}

BENCHMARK(planBuild)->Apply(planArgs)->ArgNames({"level", "n"});
BENCHMARK(fftwPlanning)->Apply(planAnchorArgs)->ArgNames({"n"})->Unit(benchmark::kMicrosecond);

// ---- single-stage real transforms ---------------------------------------------------------------

// Row of a fixed radix in the kernel table, or -1 for the generic routines.
int realRow(int32_t p)
{
    for (int i = 0; i < dsp::kRealButterflyRadixCount; ++i)
        if (dsp::kRealButterflyRadices[i] == p) return i;
    return -1;
}

// The plan c0 x r at a level: stage twiddles as the planner arranges them, both generic tables.
struct RealStagePlan
{
    int32_t c0, r, n;
    AlignedBytes circle, firstTable, stageTable, scratch;
    std::vector<float> twiddles;

    RealStagePlan(int level, int32_t c0_, int32_t r_)
        : c0(c0_), r(r_), n(c0_ * r_), circle(8 * size_t(n)), firstTable(16 * size_t(r) * (r + 2)),
          stageTable(16 * size_t(c0) * (c0 + 2)), scratch(8 * size_t(c0 + r))
    {
        DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data());
        const auto* full = reinterpret_cast<const float*>(circle.data());
        const vtest::ReferencePlan reference{n, {c0, r}, true, level >= 2};
        twiddles = reference.twiddles(0, full, n);
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(r, full, n, firstTable.data());
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(c0, full, n, stageTable.data());
    }
};

void realStages(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto c0 = static_cast<int32_t>(state.range(1)), r = static_cast<int32_t>(state.range(2));
    const bool forward = state.range(3) != 0;
    if (skipLevel(state, level)) return;
    state.SetLabel(std::string(vtest::codeLevelName(level)) + (forward ? " forward" : " inverse"));
    RealStagePlan plan(level, c0, r);
    const dsp::DspDftRealButterflyKernels& k = DSP_LEVEL_COPY(DspDftRealButterflies, level)();
    const std::vector<float> src = vbench::randomSignal(plan.n);
    std::vector<float> middle(plan.n), dst(plan.n);
    auto* work = reinterpret_cast<float*>(plan.scratch.data());
    const int32_t perm = 0;
    const int first = realRow(r), stage = realRow(c0);
    for (auto _ : state)
    {
        if (forward)
        {
            if (first >= 0)
                k.firstFwd[first](src.data(), 1, middle.data(), c0, 1, &perm);
            else
                k.firstGenericFwd(src.data(), 1, middle.data(), r, c0, plan.firstTable.data(),
                                  work);
            if (stage >= 0)
                k.twiddleFwd[stage](middle.data(), dst.data(), r, 1, plan.twiddles.data());
            else
                k.twiddleGenericFwd(middle.data(), dst.data(), c0, r, plan.stageTable.data(),
                                    plan.twiddles.data(), work);
        }
        else
        {
            if (stage >= 0)
                k.twiddleInv[stage](src.data(), middle.data(), r, 1, plan.twiddles.data());
            else
                k.twiddleGenericInv(src.data(), middle.data(), c0, r, plan.stageTable.data(),
                                    plan.twiddles.data(), work);
            if (first >= 0)
                k.lastInv[first](middle.data(), 1, dst.data(), c0, 1, &perm);
            else
                k.lastGenericInv(middle.data(), 1, dst.data(), r, c0, plan.firstTable.data(), work);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

// FFTW's c2r of n points, single precision, FFTW_MEASURE. c2r overwrites its input: the same
// spectrum each time costs one copy, as FFTW's own benchmark does.
void fftwRealInverse(benchmark::State& state)
{
    vbench::runFftwRealPoints(state, static_cast<int>(state.range(0)), {true, false, true});
}

constexpr int32_t kRealStagePlans[][2] = {{7, 13}, {11, 13}, {13, 13}, {17, 19}, {3, 47}};

void realStageArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& plan : kRealStagePlans)
        for (int forward = 1; forward >= 0; --forward)
            for (int level = 1; level <= 3; ++level) b->Args({level, plan[0], plan[1], forward});
}
void realStageAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& plan : kRealStagePlans) b->Arg(plan[0] * plan[1]);
}

BENCHMARK(realStages)->Apply(realStageArgs)->ArgNames({"level", "c0", "r", "forward"});
BENCHMARK(fftwReal)->Apply(realStageAnchorArgs)->ArgNames({"n"});
BENCHMARK(fftwRealInverse)->Apply(realStageAnchorArgs)->ArgNames({"n"});
// ---- single-stage complex transforms ------------------------------------------------------------

// The plans c x r: the twiddle stage's radix c over the first stage's radix r.
constexpr int32_t kComplexStagePlans[][2] = {{5, 16},  {7, 16},  {11, 13},
                                             {13, 13}, {11, 16}, {13, 16}};

template <size_t kCount> int rowOf(const int32_t (&radices)[kCount], int32_t radix)
{
    for (size_t i = 0; i < kCount; ++i)
        if (radices[i] == radix) return int(i);
    return -1;
}

void complexStages(benchmark::State& state)
{
    const int level = 1;
    const auto c = static_cast<int32_t>(state.range(0)), r = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    const int32_t n = c * r;
    if (skipLevel(state, level)) return;
    state.SetLabel(forward ? "forward" : "inverse");
    AlignedBytes circle(8 * size_t(n));
    DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data());
    const vtest::ReferencePlan reference{n, {c, r}};
    const std::vector<float> twiddles =
        reference.twiddles(0, reinterpret_cast<const float*>(circle.data()), n);
    const dsp::DspDftComplexButterflyKernels& k = DSP_LEVEL_COPY(DspDftComplexButterflies, level)();
    const int first = rowOf(dsp::kComplexFirstRadices, r);
    const int stage = rowOf(dsp::kComplexTwiddleRadices, c);
    const dsp::DspDftFirstStage firstStage = forward ? k.firstFwd[first] : k.firstInv[first];
    const dsp::DspDftTwiddleStage twiddleStage =
        forward ? k.twiddleFwd[stage] : k.twiddleInv[stage];
    const std::vector<float> src = vbench::randomSignal(2 * int64_t{n});
    std::vector<float> dst(2 * size_t(n));
    const int32_t perm = 0;
    const int32_t blocks = n % 4 == 0 ? 0 : 1;
    for (auto _ : state)
    {
        firstStage(src.data(), 1, dst.data(), c, 1, &perm);
        twiddleStage(dst.data(), dst.data(), r, blocks, twiddles.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void fftwComplexBothWays(benchmark::State& state)
{
    const bool forward = state.range(1) != 0;
    state.SetLabel(forward ? "forward" : "inverse");
    vbench::runFftwComplexPoints(state, static_cast<int>(state.range(0)),
                                 forward ? FFTW_FORWARD : FFTW_BACKWARD);
}

void complexStageArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& plan : kComplexStagePlans)
        for (int forward = 1; forward >= 0; --forward) b->Args({plan[0], plan[1], forward});
}
void complexStageAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& plan : kComplexStagePlans)
        for (int forward = 1; forward >= 0; --forward) b->Args({plan[0] * plan[1], forward});
}

BENCHMARK(complexStages)->Apply(complexStageArgs)->ArgNames({"c", "r", "forward"});
BENCHMARK(fftwComplexBothWays)->Apply(complexStageAnchorArgs)->ArgNames({"n", "forward"});
// ---- the twiddle stages of the 16-lane levels
// ----------------------------------------------------- One stage of radix r, sub-length d and
// `count` blocks, out of place, against FFTW's r-point DFTs of the same count d columns (stride d
// within a block, blocks r d apart), out of place too. The counter `column` is the time per column.

constexpr int kWideStageRadices[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void setColumnCounter(benchmark::State& state, int64_t columns)
{
    state.counters["column"] =
        benchmark::Counter(double(columns), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void wideTwiddleStage(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto r = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    const auto d = static_cast<int32_t>(state.range(3));
    const auto count = static_cast<int32_t>(state.range(4));
    if (skipLevel(state, level)) return;
    const dsp::DspDftWideTwiddleKernels& k = DSP_LEVEL_COPY(DspDftWideTwiddleKernels, level)();
    const dsp::DspDftTwiddleStage stage = forward ? k.fwd[r] : k.inv[r];
    if (!stage)
    {
        state.SkipWithError("the level has no such kernel");
        return;
    }
    state.SetLabel(forward ? "forward" : "inverse");
    const int32_t n = r * d;
    AlignedBytes circle(8 * size_t(n));
    DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data());
    vtest::ReferencePlan reference{n, {r, d}};
    reference.wide = true;
    const std::vector<float> table =
        reference.twiddles(0, reinterpret_cast<const float*>(circle.data()), n);
    const size_t floats = 2 * size_t(n) * count;
    AlignedBytes twiddles(4 * table.size()), src(4 * floats), dst(4 * floats);
    auto* tw = reinterpret_cast<float*>(twiddles.data());
    auto* x = reinterpret_cast<float*>(src.data());
    auto* y = reinterpret_cast<float*>(dst.data());
    std::copy(table.begin(), table.end(), tw);
    const std::vector<float> signal = vbench::randomSignal(int64_t(floats));
    std::copy(signal.begin(), signal.end(), x);
    for (auto _ : state)
    {
        stage(x, y, d, count, tw);
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    setColumnCounter(state, int64_t(d) * count);
}

void fftwColumns(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const bool forward = state.range(1) != 0;
    const int d = static_cast<int>(state.range(2));
    const int count = static_cast<int>(state.range(3));
    state.SetLabel(forward ? "forward" : "inverse");
    const size_t values = size_t(r) * d * count;
    fftwf_complex* in = fftwf_alloc_complex(values);
    fftwf_complex* out = fftwf_alloc_complex(values);
    // r points d apart; columns j of a block 1 apart, blocks r d apart.
    const fftwf_iodim transform{r, d, d};
    const fftwf_iodim columns[2] = {{d, 1, 1}, {count, r * d, r * d}};
    const fftwf_plan plan =
        count == 1 ? fftwf_plan_many_dft(1, &r, d, in, nullptr, d, 1, out, nullptr, d, 1,
                                         forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE)
                   : fftwf_plan_guru_dft(1, &transform, 2, columns, in, out,
                                         forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE);
    const std::vector<float> signal = vbench::randomSignal(2 * int64_t(values));
    std::copy(signal.begin(), signal.end(), &in[0][0]);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    setColumnCounter(state, int64_t(d) * count);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

constexpr int kWideStageSubLengths[] = {64, 256};
constexpr int kWideStageCounts[] = {1, 8};

void wideTwiddleStageArgs(benchmark::internal::Benchmark* b)
{
    for (int r : kWideStageRadices)
        for (int forward = 1; forward >= 0; --forward)
            for (int d : kWideStageSubLengths)
                for (int count : kWideStageCounts)
                    for (int level = 2; level <= 3; ++level) b->Args({level, r, forward, d, count});
}
void fftwColumnArgs(benchmark::internal::Benchmark* b)
{
    for (int r : kWideStageRadices)
        for (int forward = 1; forward >= 0; --forward)
            for (int d : kWideStageSubLengths)
                for (int count : kWideStageCounts) b->Args({r, forward, d, count});
}

BENCHMARK(wideTwiddleStage)
    ->Apply(wideTwiddleStageArgs)
    ->ArgNames({"level", "r", "forward", "d", "count"});
BENCHMARK(fftwColumns)->Apply(fftwColumnArgs)->ArgNames({"r", "forward", "d", "count"});

// ---- whole transforms through the mixed-radix record
// ---------------------------------------------

// Short 12; planned 60 to 48000; chirp-z 53, 101, 1031, 4093 and 4099 (on 16384 points).
constexpr int32_t kTransformLengths[] = {12,    60,    100, 360, 1000, 1536, 3000,
                                         44100, 48000, 53,  101, 1031, 4093, 4099};

void mixedTransform(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    const bool inPlace = state.range(3) != 0;
    if (skipLevel(state, level)) return;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    if (DSP_LEVEL_COPY(DspDftGetSizeMixed, level)(n, 8, 0, &specBytes, &initBytes, &workBytes) !=
        DspOk)
    {
        state.SkipWithError("no record of this length at this level yet");
        return;
    }
    AlignedBytes spec(specBytes), init(initBytes), work(workBytes);
    auto* record = reinterpret_cast<dsp::DspDftSpecMixed*>(spec.data());
    if (DSP_LEVEL_COPY(DspDftInitMixed, level)(n, 8, 0, record, init.data()) != DspOk)
    {
        state.SkipWithError("the record's initialisation failed");
        return;
    }
    state.SetLabel(std::string(vtest::codeLevelName(level)) + (forward ? " forward" : " inverse") +
                   (inPlace ? " in place" : ""));
    const auto transform = forward ? DSP_LEVEL_COPY(DspDftForwardMixed, level)
                                   : DSP_LEVEL_COPY(DspDftInverseMixed, level);
    const std::vector<float> src = vbench::randomSignal(2 * int64_t{n});
    std::vector<float> dst(inPlace ? src : std::vector<float>(2 * size_t(n)));
    const float* from = inPlace ? dst.data() : src.data();
    for (auto _ : state)
    {
        transform(from, dst.data(), record, work.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void mixedTransformArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kTransformLengths)
        for (int forward = 1; forward >= 0; --forward)
            for (int level = 1; level <= 3; ++level) b->Args({level, n, forward, 0});
}
void mixedTransformAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kTransformLengths)
        for (int forward = 1; forward >= 0; --forward) b->Args({n, forward});
}

BENCHMARK(mixedTransform)
    ->Apply(mixedTransformArgs)
    ->ArgNames({"level", "n", "forward", "inPlace"});
BENCHMARK(fftwComplexBothWays)->Apply(mixedTransformAnchorArgs)->ArgNames({"n", "forward"});

// Further planned lengths of the level-1 drivers: breadth-first 240 and 1920, depth-first 2002,
// 4116 and 10010 (the radix-2 stage, generic stages).
constexpr int32_t kDriverLengths[] = {240, 1920, 2002, 4116, 10010};

void driverTransformArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kDriverLengths)
        for (int forward = 1; forward >= 0; --forward) b->Args({1, n, forward, 0});
}
void driverTransformAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kDriverLengths)
        for (int forward = 1; forward >= 0; --forward) b->Args({n, forward});
}

BENCHMARK(mixedTransform)
    ->Apply(driverTransformArgs)
    ->ArgNames({"level", "n", "forward", "inPlace"});
BENCHMARK(fftwComplexBothWays)->Apply(driverTransformAnchorArgs)->ArgNames({"n", "forward"});

// ---- whole complex transforms of the 16-lane levels, in place and out --------------------------
// Unscaled, both directions, beside FFTW's complex DFT of the same length, direction and placement.
// 2016, 6006, 49152 and 65520 descend depth-first, 420 and 2000 run breadth-first.
constexpr int32_t kWideTransformLengths[] = {60,    100,  360,  1000,  1536,  3000, 44100,
                                             48000, 2016, 6006, 49152, 65520, 420,  2000};

void wideTransformArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kWideTransformLengths)
        for (int forward = 1; forward >= 0; --forward)
            for (int inPlace = 0; inPlace <= 1; ++inPlace)
                for (int level = 2; level <= 3; ++level) b->Args({level, n, forward, inPlace});
}
void wideTransformAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kWideTransformLengths)
        for (int forward = 1; forward >= 0; --forward)
            for (int inPlace = 0; inPlace <= 1; ++inPlace) b->Args({n, forward, inPlace});
}

void fftwComplexPlaced(benchmark::State& state)
{
    const bool forward = state.range(1) != 0;
    const bool inPlace = state.range(2) != 0;
    state.SetLabel(std::string(forward ? "forward" : "inverse") + (inPlace ? " in place" : ""));
    vbench::runFftwComplexPoints(state, static_cast<int>(state.range(0)),
                                 forward ? FFTW_FORWARD : FFTW_BACKWARD, inPlace);
}

BENCHMARK(mixedTransform)
    ->Name("wideMixedTransform")
    ->Apply(wideTransformArgs)
    ->ArgNames({"level", "n", "forward", "inPlace"});
BENCHMARK(fftwComplexPlaced)->Apply(wideTransformAnchorArgs)->ArgNames({"n", "forward", "inPlace"});

// ---- the first stages of the 16-lane levels -----------------------------------------------------
// The walks: 64 blocks at stride 64 (the output-offset table, a shuffled permutation), 8 blocks at
// stride 64 (gathers), one block of 64 columns at stride 1 and one at stride 64 (its columns
// gathered); 8 columns in the first two. FFTW runs the same r-point DFTs (inputs stride columns
// apart, identity permutation) into the same rows.

constexpr int kWideFirstRadices[] = {3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16};
struct FirstWalk
{
    int32_t stride, columns, blocks;
};
constexpr FirstWalk kFirstWalks[] = {{64, 8, 64}, {64, 8, 8}, {1, 64, 1}, {64, 64, 1}};
constexpr int kFirstWalkCount = sizeof(kFirstWalks) / sizeof(kFirstWalks[0]);

size_t firstSourceValues(int r, const FirstWalk& w)
{
    return size_t(w.stride) * w.columns * r;
}

void wideFirstStage(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto r = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    const FirstWalk w = kFirstWalks[state.range(3)];
    if (skipLevel(state, level)) return;
    const dsp::DspDftWideFirstKernels& k = DSP_LEVEL_COPY(DspDftWideFirstKernels, level)();
    const dsp::DspDftFirstStage stage = forward ? k.fwd[r] : k.inv[r];
    state.SetLabel(forward ? "forward" : "inverse");
    std::vector<int32_t> perm(size_t(w.blocks));
    for (int32_t b = 0; b < w.blocks; ++b) perm[size_t(b)] = (b * 37) % w.stride;
    const std::vector<float> src = vbench::randomSignal(2 * int64_t(firstSourceValues(r, w)));
    std::vector<float> dst(2 * size_t(w.blocks) * w.columns * r);
    for (auto _ : state)
    {
        stage(src.data(), w.stride, dst.data(), w.columns, w.blocks, perm.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setColumnCounter(state, int64_t(w.blocks) * w.columns);
}

void fftwFirstStage(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const bool forward = state.range(1) != 0;
    const FirstWalk w = kFirstWalks[state.range(2)];
    state.SetLabel(forward ? "forward" : "inverse");
    const size_t inValues = firstSourceValues(r, w), outValues = size_t(w.blocks) * w.columns * r;
    fftwf_complex* in = fftwf_alloc_complex(inValues);
    fftwf_complex* out = fftwf_alloc_complex(outValues);
    // x_k of block b, column j at b + j stride + k stride columns; outputs at (b columns + j) r.
    const fftwf_iodim transform{r, w.stride * w.columns, 1};
    const fftwf_iodim loops[2] = {{w.blocks, 1, w.columns * r}, {w.columns, w.stride, r}};
    const fftwf_plan plan = fftwf_plan_guru_dft(
        1, &transform, 2, loops, in, out, forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE);
    const std::vector<float> signal = vbench::randomSignal(2 * int64_t(inValues));
    std::copy(signal.begin(), signal.end(), &in[0][0]);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    setColumnCounter(state, int64_t(w.blocks) * w.columns);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

void wideFirstStageArgs(benchmark::internal::Benchmark* b)
{
    for (int r : kWideFirstRadices)
        for (int forward = 1; forward >= 0; --forward)
            for (int walk = 0; walk < kFirstWalkCount; ++walk)
                for (int level = 2; level <= 3; ++level) b->Args({level, r, forward, walk});
}
void fftwFirstStageArgs(benchmark::internal::Benchmark* b)
{
    for (int r : kWideFirstRadices)
        for (int forward = 1; forward >= 0; --forward)
            for (int walk = 0; walk < kFirstWalkCount; ++walk) b->Args({r, forward, walk});
}

BENCHMARK(wideFirstStage)->Apply(wideFirstStageArgs)->ArgNames({"level", "r", "forward", "walk"});
BENCHMARK(fftwFirstStage)->Apply(fftwFirstStageArgs)->ArgNames({"r", "forward", "walk"});
} // namespace

// ---- the real mixed-radix drivers ---------------------------------------------------------------
// Odd planned lengths through the level's planner and the real drivers, both directions, unscaled,
// beside FFTW's r2c and c2r of the same length (fftwReal, fftwRealInverse).

DSP_LEVEL_IMPORT(DspDftRealMixedForward,
                 void(const dsp::DspDftSpecMixed*, const float*, float*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftRealMixedInverse,
                 void(const dsp::DspDftSpecMixed*, const float*, float*, uint8_t*));

namespace
{
// 1001 and 1995 breadth-first, 2025 to 46189 depth-first above 2000 floats.
constexpr int32_t kRealDriverLengths[] = {1001, 1995, 2025, 3003, 15015, 46189};

// The odd real plan of n at a level as its planner builds it, with a work buffer of its size.
struct RealDriverPlan
{
    dsp::DspDftSpecMixed spec{};
    AlignedBytes circle, tables, work;
    bool ready = false;

    RealDriverPlan(int level, int32_t n) : circle(8 * size_t(n)), tables(0), work(0)
    {
        spec.oddRealPlan = 1;
        if (!DSP_LEVEL_COPY(DspDftFactorise, level)(&spec, n, dsp::DspDftPlanKind::OddReal)) return;
        int32_t specBytes = 0, initBytes = 0;
        if (DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, n, n, &specBytes, &initBytes) != DspOk)
            return;
        tables = AlignedBytes(size_t(specBytes));
        work = AlignedBytes(size_t(spec.header.workSize));
        DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, circle.data());
        uint8_t* cursor = tables.data();
        uint8_t* initCursor = nullptr;
        ready = DSP_LEVEL_COPY(DspDftInitPlan, level)(&spec, n,
                                                      reinterpret_cast<const float*>(circle.data()),
                                                      n, &cursor, &initCursor) == DspOk;
    }
};

void realDriver(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto n = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    if (skipLevel(state, level)) return;
    RealDriverPlan plan(level, n);
    if (!plan.ready)
    {
        state.SkipWithError("no odd real plan of this length");
        return;
    }
    state.SetLabel(std::string(vtest::codeLevelName(level)) + (forward ? " forward" : " inverse"));
    const auto driver = forward ? DSP_LEVEL_COPY(DspDftRealMixedForward, level)
                                : DSP_LEVEL_COPY(DspDftRealMixedInverse, level);
    const std::vector<float> src = vbench::randomSignal(n);
    std::vector<float> dst(static_cast<size_t>(n));
    uint8_t* buffer = plan.work.data();
    for (auto _ : state)
    {
        driver(&plan.spec, src.data(), dst.data(), buffer);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void realDriverArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kRealDriverLengths)
        for (int forward = 1; forward >= 0; --forward)
            for (int level = 1; level <= 3; ++level) b->Args({level, n, forward});
}
void realDriverAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kRealDriverLengths) b->Arg(n);
}

BENCHMARK(realDriver)->Apply(realDriverArgs)->ArgNames({"level", "n", "forward"});
BENCHMARK(fftwReal)->Apply(realDriverAnchorArgs)->ArgNames({"n"});
BENCHMARK(fftwRealInverse)->Apply(realDriverAnchorArgs)->ArgNames({"n"});
} // namespace

// ---- whole real transforms through the real mixed-radix record --------------------------------
// The paired forward and inverse entries, unscaled, at levels 1 to 3, beside FFTW's r2c and c2r of
// the same length (fftwReal, fftwRealInverse); a level that cannot build a length's record yet
// reports it instead of timing it. Even lengths run a half-length complex transform and the split
// or merge pass; 45, 1001, 2025, 3003 and 15015 are odd plans, 4093 and 4099 odd chirp-z lengths
// (for odd lengths the paired layout is the packed one); 12, 18, 34, 47 and 53 are short, short
// half, direct half, odd direct and odd chirp-z.

DSP_LEVEL_IMPORT(DspDftGetSizeRealMixed,
                 DspStatus(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*));
DSP_LEVEL_IMPORT(DspDftInitRealMixed,
                 DspStatus(int32_t, int32_t, int32_t, dsp::DspDftSpecMixed*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftRealForwardPaired,
                 DspStatus(const float*, float*, const dsp::DspDftSpecMixed*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftRealInversePaired,
                 DspStatus(const float*, float*, const dsp::DspDftSpecMixed*, uint8_t*));

namespace
{
constexpr int32_t kRealTransformLengths[] = {12,   18,   34,   47,    53,    60,    100,
                                             360,  1000, 1536, 3000,  44100, 48000, 45,
                                             1001, 2025, 3003, 15015, 4093,  4099};

void realMixedTransform(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const auto n = static_cast<int32_t>(state.range(1));
    const bool forward = state.range(2) != 0;
    if (skipLevel(state, level)) return;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    if (DSP_LEVEL_COPY(DspDftGetSizeRealMixed, level)(n, 8, 0, &specBytes, &initBytes,
                                                      &workBytes) != DspOk)
    {
        state.SkipWithError("no real record of this length at this level yet");
        return;
    }
    AlignedBytes spec(specBytes), init(initBytes), work(workBytes);
    auto* record = reinterpret_cast<dsp::DspDftSpecMixed*>(spec.data());
    if (DSP_LEVEL_COPY(DspDftInitRealMixed, level)(n, 8, 0, record, init.data()) != DspOk)
    {
        state.SkipWithError("the real record's initialisation failed");
        return;
    }
    state.SetLabel(std::string(vtest::codeLevelName(level)) + (forward ? " forward" : " inverse"));
    const auto transform = forward ? DSP_LEVEL_COPY(DspDftRealForwardPaired, level)
                                   : DSP_LEVEL_COPY(DspDftRealInversePaired, level);
    const std::vector<float> src = vbench::randomSignal(n);
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state)
    {
        transform(src.data(), dst.data(), record, work.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void realMixedTransformArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kRealTransformLengths)
        for (int forward = 1; forward >= 0; --forward)
            for (int level = 1; level <= 3; ++level) b->Args({level, n, forward});
}
void realMixedTransformAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (const int32_t n : kRealTransformLengths) b->Arg(n);
}

BENCHMARK(realMixedTransform)->Apply(realMixedTransformArgs)->ArgNames({"level", "n", "forward"});
BENCHMARK(fftwReal)->Apply(realMixedTransformAnchorArgs)->ArgNames({"n"});
BENCHMARK(fftwRealInverse)->Apply(realMixedTransformAnchorArgs)->ArgNames({"n"});
} // namespace

DSP_LEVEL_IMPORT(DspDftDirectSplit, void(const float*, const float*, float*, float*, int32_t,
                                         int32_t, const void*, float*));

namespace
{
// ---- direct DFTs on split arrays ----------------------------------------------------------------

constexpr int kSplitLengths[] = {12, 17, 47, 60};

void directSplit(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    if (skipLevel(state, level)) return;
    state.SetLabel(vtest::codeLevelName(level));
    AlignedBytes circle(8 * n), table(16 * size_t(n) * (n + 2)), scratch(16 * size_t(n));
    buildDirectTable(level, n, circle, table);
    const std::vector<float> srcRe = vbench::randomSignal(n), srcIm = vbench::randomSignal(n);
    std::vector<float> dstRe(n), dstIm(n);
    const auto direct = DSP_LEVEL_COPY(DspDftDirectSplit, level);
    auto* work = reinterpret_cast<float*>(scratch.data());
    for (auto _ : state)
    {
        direct(srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data(), n, 1, table.data(), work);
        benchmark::DoNotOptimize(dstRe.data());
        benchmark::DoNotOptimize(dstIm.data());
        benchmark::ClobberMemory();
    }
}

// FFTW's forward transform of n points held in two arrays.
void fftwSplit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    float* ri = fftwf_alloc_real(n);
    float* ii = fftwf_alloc_real(n);
    float* ro = fftwf_alloc_real(n);
    float* io = fftwf_alloc_real(n);
    const fftwf_iodim dim{n, 1, 1};
    const fftwf_plan plan =
        fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, FFTW_MEASURE);
    const std::vector<float> re = vbench::randomSignal(n), im = vbench::randomSignal(n);
    std::copy(re.begin(), re.end(), ri);
    std::copy(im.begin(), im.end(), ii);
    for (auto _ : state)
    {
        fftwf_execute_split_dft(plan, ri, ii, ro, io);
        benchmark::DoNotOptimize(ro);
        benchmark::DoNotOptimize(io);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(io);
    fftwf_free(ro);
    fftwf_free(ii);
    fftwf_free(ri);
}

void splitArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kSplitLengths)
        for (int level = 1; level <= 3; ++level) b->Args({level, n});
}
void splitAnchorArgs(benchmark::internal::Benchmark* b)
{
    for (int n : kSplitLengths) b->Arg(n);
}

BENCHMARK(directSplit)->Apply(splitArgs)->ArgNames({"level", "n"});
BENCHMARK(directComplex)->Apply(splitArgs)->ArgNames({"level", "n"});
BENCHMARK(fftwSplit)->Apply(splitAnchorArgs)->ArgNames({"n"});
} // namespace
