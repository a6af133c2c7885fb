// DFT descriptor overheads, ns per call. The descriptor section compares a compute through a committed
// DFT descriptor (compute entry, record load, status map) with a direct call of the fast-record
// entry that the public FFT jumps to. The inner routine is a stand-in that returns at once, so the
// figures are the cost of each way in, not of a transform: there is no FFT anchor here.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "dft/DftTestSeams.h"
#include "support/RunnableLevels.h"

namespace
{
using namespace dsp;

// ---- DFT descriptor: compute entry against the fast record --------------------------------------

DspStatus sizeAtOnce(int32_t, int32_t, int32_t, int32_t* spec, int32_t* init, int32_t* work)
{
    *spec = *init = *work = 0;
    return DspOk;
}
template <typename Spec>
DspStatus initAtOnce(Spec** spec, int32_t, int32_t, int32_t, uint8_t* memory, uint8_t*)
{
    *spec = reinterpret_cast<Spec*>(memory);
    return DspOk;
}
DspStatus initMixedAtOnce(int32_t, int32_t, int32_t, DspDftSpecMixed*, uint8_t*)
{
    return DspOk;
}
template <typename Spec> DspStatus returnAtOnce(const float*, float*, const Spec*, uint8_t*)
{
    return DspOk;
}

constexpr auto kReal = returnAtOnce<DspFftSpecRealInner>;
constexpr auto kMixed = returnAtOnce<DspDftSpecMixed>;
constexpr DspDftInnerEntries kAtOnce{sizeAtOnce,
                                     initAtOnce<DspFftSpecInner>,
                                     returnAtOnce<DspFftSpecInner>,
                                     returnAtOnce<DspFftSpecInner>,
                                     sizeAtOnce,
                                     initAtOnce<DspFftSpecRealInner>,
                                     {kReal, kReal, kReal, kReal, kReal, kReal},
                                     sizeAtOnce,
                                     initMixedAtOnce,
                                     kMixed,
                                     kMixed,
                                     sizeAtOnce,
                                     initMixedAtOnce,
                                     {kMixed, kMixed, kMixed, kMixed, kMixed, kMixed}};

// A descriptor of 4096 points committed at one level over the stand-ins (a length the level-1 codelet
// path leaves to the general committer, whose fast record this measures).
struct Committed
{
    alignas(64) std::array<unsigned char, 4096> memory{};
    DspDftArena spec{}, init{}, work{};
    DspDftAllocContext context{&spec, &init, &work, kDftBuild};
    DspDftDescriptor* d = nullptr;

    Committed(int level, int32_t domain)
    {
        spec = {reinterpret_cast<uintptr_t>(memory.data()), memory.data()};
        DSP_LEVEL_COPY(DspDftSetInnerEntries, level)(&kAtOnce);
        const int64_t length = 4096;
        DSP_LEVEL_COPY(DspDftCreateDescriptor, level)(&d, kDftSingle, domain, 1, &length, &context);
        d->candidates = DSP_LEVEL_COPY(DspDftCandidateList, level)(domain);
        d->methods->commit(d);
        DSP_LEVEL_COPY(DspDftSetInnerEntries, level)(nullptr);
    }
};

void descriptorCompute(benchmark::State& state, int level, int32_t domain)
{
    Committed c(level, domain);
    if (c.d->status != kDftCommitted) return state.SkipWithError("commit failed");
    float data[2] = {};
    const int64_t layout = kDftLayoutConjSym;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.d);
        benchmark::DoNotOptimize(c.d->computeForward(c.d, data, data, &layout, nullptr, nullptr));
    }
}

void fastRecordCall(benchmark::State& state, int level, int32_t domain)
{
    Committed c(level, domain);
    if (c.d->status != kDftCommitted) return state.SkipWithError("commit failed");
    float data[2] = {};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.d);
        const auto* r = static_cast<const DspDftFastRecord*>(c.d->record);
        benchmark::DoNotOptimize(r->forwardPow2(data, data, r->pow2Spec, nullptr));
    }
}

const int registered = []
{
    for (int level = 1; level < 4; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        const std::string name = vtest::codeLevelName(level);
        for (const auto& [domain, kind] : {std::pair{kDftComplex, "Complex"}, {kDftReal, "Real"}})
        {
            benchmark::RegisterBenchmark(("DftDescriptorCompute/" + name + "/" + kind).c_str(),
                                         descriptorCompute, level, domain);
            benchmark::RegisterBenchmark(("DftFastRecordCall/" + name + "/" + kind).c_str(),
                                         fastRecordCall, level, domain);
        }
    }
    return 0;
}();
} // namespace
