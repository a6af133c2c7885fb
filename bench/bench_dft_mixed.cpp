// Mixed-radix DFT building blocks, ns per call: the direct DFT of short lengths (complex 17, 19,
// 31, 47 and real odd 17 to 49) at forced levels 1 to 3 beside FFTW's single-precision transform
// of the same length (FFTW_MEASURE), and the plan with its tables (factoriser, size query,
// full-circle table, plan init) beside FFTW_MEASURE planning of the same length from no wisdom.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "core/DspLevelExport.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedPlanner.h"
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
} // namespace
