// The public FFT at each code level (the second argument, 0 to 3): complex transforms (out of
// place) and real transforms (in place, the conjugate-symmetric layout), forward and inverse,
// orders 5 to 16, on records built with flag 2 as the framework's FFT engine builds them; beside
// FFTW in single precision (FFTW_MEASURE, the same placement and layout: r2c and c2r in place on
// N + 2 floats) and, for complex transforms, JUCE's fallback FFT, in the same run. Figures are ns
// per transform; compare each row with the FFTW row of the same transform and order.
//
// Level 1 (the Level1/ rows): unscaled complex transforms of 128 to 2048 points through the level-1
// DFT descriptor, committed by the small power-of-two codelet path or by the general committer
// alone, beside FFTW and JUCE's fallback FFT.
//
// The large orders at level 0 (complex forward 18, 20, 22, real forward 19, 21, 23) also run on
// JUCE's fallback FFT, and the bit reversal that starts our complex transform runs alone, so that
// its share of the whole shows.
//
// The large-order complex forward transform of every level (the LargeOrder/ rows, orders 19 to
// 23), in place and out of place (the third argument, 1 and 0), beside FFTW in single precision
// (FFTW_MEASURE, the same placement), JUCE's fallback FFT and each level's bit reversal alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "BenchJuceFft.h"
#include "dft/DftTestSeams.h"
#include "dsp/Dsp.h"
#include "fft/FftBitReverse.h"
#include "fft/FftRecordLevel0.h"
#include "support/RunnableLevels.h"

namespace
{
enum Transform
{
    kComplexForward,
    kComplexInverse,
    kRealForward,
    kRealInverse,
};

bool isComplex(int transform)
{
    return transform <= kComplexInverse;
}

// A block from the library's 64-byte-aligned allocator (null for 0 bytes).
struct Block
{
    explicit Block(int32_t bytes) : data(static_cast<uint8_t*>(DspMallocBytes(bytes))) {}
    ~Block() { DspFree(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* data;
};

// inPlace: the complex forward transform writes its source.
void oursPlaced(benchmark::State& state, Transform transform, bool inPlace)
{
    const int codeLevel = static_cast<int>(state.range(1));
    if (!vtest::codeLevelRunnable(codeLevel)) return state.SkipWithError("level not runnable here");
    const vtest::ScopedCodeLevel level(codeLevel);
    const int order = static_cast<int>(state.range(0));
    const int64_t n = int64_t{1} << order;
    const bool complex = isComplex(transform);
    int32_t specBytes, initBytes, workBytes;
    const DspStatus sized =
        complex ? DspFftGetSizeComplex(order, 2, 1, &specBytes, &initBytes, &workBytes)
                : DspFftGetSizeReal(order, 2, 1, &specBytes, &initBytes, &workBytes);
    Block specMemory(specBytes), init(initBytes), work(workBytes);
    DspFftSpec* spec = nullptr;
    const DspStatus built = sized != DspOk ? sized
                            : complex
                                ? DspFftInitComplex(&spec, order, 2, 1, specMemory.data, init.data)
                                : DspFftInitReal(&spec, order, 2, 1, specMemory.data, init.data);
    if (built != DspOk)
    {
        state.SkipWithError("no record of this order");
        return;
    }
    const int64_t floats = complex ? 2 * n : n + 2;
    Block src(static_cast<int32_t>(4 * floats)), dst(static_cast<int32_t>(4 * floats));
    auto* in = reinterpret_cast<float*>(src.data);
    auto* out = reinterpret_cast<float*>(dst.data);
    const std::vector<float> signal = vbench::randomSignal(floats);
    std::copy(signal.begin(), signal.end(), in);
    // The destination's pages are touched before the clock runs, as FFTW's planner touches its.
    std::fill(out, out + floats, 0.0f);
    for (auto _ : state)
    {
        switch (transform)
        {
        case kComplexForward:
            DspFftForwardComplex(in, inPlace ? in : out, spec, work.data);
            break;
        case kComplexInverse:
            DspFftInverseComplex(in, out, spec, work.data);
            break;
        case kRealForward:
            DspFftForwardRealConjSymInPlace(in, spec, work.data);
            break;
        case kRealInverse:
            DspFftInverseRealConjSymInPlace(in, spec, work.data);
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void ours(benchmark::State& state, Transform transform)
{
    oursPlaced(state, transform, false);
}

void fftw(benchmark::State& state, Transform transform)
{
    const int order = static_cast<int>(state.range(0));
    if (isComplex(transform))
        vbench::runFftwComplex(state, order,
                               transform == kComplexForward ? FFTW_FORWARD : FFTW_BACKWARD);
    else // in place on N + 2 floats, the layout of ours
        vbench::runFftwRealPoints(state, 1 << order, {transform == kRealInverse, true});
    state.SetItemsProcessed(state.iterations() * (int64_t{1} << order));
}

// ---- level 1: complex orders 7 to 11 through the small power-of-two codelet path ----------------
// The same transform through a level-1 descriptor committed by the codelet path (the level's own
// candidate list), through one committed by the general committer alone (the list without the
// codelet path), FFTW and JUCE's fallback FFT: out of place, unscaled.

constexpr int kLevelOne = 1;

// The level's general complex committer: the last entry of its candidate list.
const dsp::DspDftCandidate* generalCommitter()
{
    const dsp::DspDftCandidate* const* list =
        DSP_LEVEL_COPY(DspDftCandidateList, kLevelOne)(dsp::kDftComplex);
    while (list[1]) ++list;
    return *list;
}

// A level-1 complex descriptor of n points over its own arenas, committed from `candidates`.
struct LevelOneDescriptor
{
    alignas(64) std::array<unsigned char, 40960> specMemory{};
    alignas(64) std::array<unsigned char, 4096> initMemory{};
    dsp::DspDftArena spec{reinterpret_cast<uintptr_t>(specMemory.data()), specMemory.data()};
    dsp::DspDftArena init{reinterpret_cast<uintptr_t>(initMemory.data()), initMemory.data()};
    dsp::DspDftArena work{};
    dsp::DspDftAllocContext context{&spec, &init, &work, dsp::kDftBuild};
    dsp::DspDftDescriptor* d = nullptr;
    int32_t status = dsp::kDftFailed;

    LevelOneDescriptor(int64_t n, const dsp::DspDftCandidate* const* candidates)
    {
        if (DSP_LEVEL_COPY(DspDftCreateDescriptor, kLevelOne)(&d, dsp::kDftSingle, dsp::kDftComplex,
                                                              1, &n, &context) != dsp::kDftOk)
            return;
        d->candidates = candidates;
        status = d->methods->commit(d);
    }
};

enum class LevelOnePath
{
    codelets,
    general
};

void levelOneDescriptor(benchmark::State& state, LevelOnePath path, bool forward)
{
    if (!vtest::codeLevelRunnable(kLevelOne)) return state.SkipWithError("no AVX2 with FMA here");
    const int64_t n = int64_t{1} << state.range(0);
    const dsp::DspDftCandidate* const generalOnly[] = {generalCommitter(), nullptr};
    const auto descriptor = std::make_unique<LevelOneDescriptor>(
        n, path == LevelOnePath::codelets
               ? DSP_LEVEL_COPY(DspDftCandidateList, kLevelOne)(dsp::kDftComplex)
               : generalOnly);
    dsp::DspDftDescriptor* d = descriptor->d;
    if (descriptor->status != dsp::kDftOk)
        return state.SkipWithError("the general committer has no power-of-two transform yet");
    const std::vector<float> in = vbench::randomSignal(2 * n);
    std::vector<float> out(static_cast<std::size_t>(2 * n));
    // The work buffer the general path's inner transform asks for (the codelet path needs none).
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    DSP_LEVEL_COPY(DspFftGetSizeInner, kLevelOne)
    (static_cast<int32_t>(state.range(0)), 8, 0, &specBytes, &initBytes, &workBytes);
    const Block work(std::max(workBytes, 64));
    const dsp::DspDftComputeFn compute = forward ? d->computeForward : d->computeBackward;
    if (compute(d, in.data(), out.data(), nullptr, nullptr, work.data) != dsp::kDftOk)
        return state.SkipWithError("the committed path refused the transform");
    for (auto _ : state)
    {
        compute(d, in.data(), out.data(), nullptr, nullptr, work.data);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// JUCE's own FFT (its fallback engine) on the same signal: complex out of place; real in place
// on the 2N floats it asks for, each call on the last one's output, all frequencies.
void juceFallback(benchmark::State& state, Transform transform)
{
    const int order = static_cast<int>(state.range(0));
    if (isComplex(transform))
        vbench::runJuceFallbackComplex(state, order, transform == kComplexInverse);
    else
        vbench::runJuceFallbackReal(state, order, {transform == kRealInverse, 0, false});
    state.SetItemsProcessed(state.iterations() * (int64_t{1} << order));
}

// The bit reversal alone, out of place as the complex forward transform above starts, with
// the table of a record of the order (the library's blocks start on 64-byte boundaries).
void bitReversal(benchmark::State& state)
{
    const vtest::ScopedCodeLevel level(0);
    const int order = static_cast<int>(state.range(0));
    const int64_t n = int64_t{1} << order;
    int32_t specBytes, initBytes, workBytes;
    DspFftGetSizeComplex(order, 2, 1, &specBytes, &initBytes, &workBytes);
    Block specMemory(specBytes), init(initBytes), work(workBytes);
    DspFftSpec* spec = nullptr;
    if (DspFftInitComplex(&spec, order, 2, 1, specMemory.data, init.data) != DspOk)
    {
        state.SkipWithError("no record of this order");
        return;
    }
    const auto* record = reinterpret_cast<const dsp::DspFftLevel0Record*>(spec);
    Block src(static_cast<int32_t>(8 * n)), dst(static_cast<int32_t>(8 * n));
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), reinterpret_cast<float*>(src.data));
    std::fill_n(reinterpret_cast<float*>(dst.data), 2 * n, 0.0f);
    for (auto _ : state)
    {
        dsp::sse42::DspFftLargeOrderBitReverse_Sse42(
            reinterpret_cast<const float*>(src.data), reinterpret_cast<float*>(dst.data), order,
            record->bitReverse, reinterpret_cast<float*>(work.data));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The reversal that starts each level's large-order transform, alone, in place or out of place
// (args: order, level, in place), with the level's block table.
using LargeBitReverse = void (*)(const float* src, float* dst, int32_t order, const int32_t* table,
                                 float* work);
using BlockTableBuilder = void* (*)(int32_t order, int32_t tileLog2, void* table);
constexpr LargeBitReverse kLargeBitReverse[] = {
    dsp::sse42::DspFftLargeOrderBitReverse_Sse42, dsp::avx2::DspFftLargeOrderBitReverse_Avx2,
    dsp::avx512::DspFftLargeOrderBitReverse_Avx512, dsp::apx::DspFftLargeOrderBitReverse_Apx};
constexpr BlockTableBuilder kBlockTable[] = {dsp::sse42::DspFftMakeBlockBitReverseTable_Sse42,
                                             dsp::avx2::DspFftMakeBlockBitReverseTable_Avx2,
                                             dsp::avx512::DspFftMakeBlockBitReverseTable_Avx512,
                                             dsp::apx::DspFftMakeBlockBitReverseTable_Apx};

void levelBitReversal(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const int codeLevel = static_cast<int>(state.range(1));
    const bool inPlace = state.range(2) != 0;
    if (!vtest::codeLevelRunnable(codeLevel)) return state.SkipWithError("level not runnable here");
    const int64_t n = int64_t{1} << order;
    std::vector<int32_t> table(static_cast<std::size_t>(n / 4096 + 1100));
    kBlockTable[codeLevel](order, 6, table.data());
    Block src(static_cast<int32_t>(8 * n)), dst(static_cast<int32_t>(8 * n)), work(65536);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    auto* in = reinterpret_cast<float*>(src.data);
    auto* out = inPlace ? in : reinterpret_cast<float*>(dst.data);
    std::copy(signal.begin(), signal.end(), in);
    std::fill_n(reinterpret_cast<float*>(dst.data), 2 * n, 0.0f);
    for (auto _ : state)
    {
        kLargeBitReverse[codeLevel](in, out, order, table.data(),
                                    reinterpret_cast<float*>(work.data));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void fftwComplex(benchmark::State& state, bool forward)
{
    vbench::runFftwComplex(state, static_cast<int>(state.range(0)),
                           forward ? FFTW_FORWARD : FFTW_BACKWARD);
    state.SetItemsProcessed(state.iterations() * (int64_t{1} << state.range(0)));
}

// Four rows per transform and order, side by side.
const bool kLevelOneRegistered = []
{
    for (bool forward : {true, false})
    {
        const std::string kind = forward ? "ComplexForward" : "ComplexInverse";
        for (int order = 7; order <= 11; ++order)
        {
            benchmark::RegisterBenchmark(("Level1/CodeletPath/" + kind).c_str(), levelOneDescriptor,
                                         LevelOnePath::codelets, forward)
                ->Arg(order);
            benchmark::RegisterBenchmark(("Level1/GeneralPath/" + kind).c_str(), levelOneDescriptor,
                                         LevelOnePath::general, forward)
                ->Arg(order);
            benchmark::RegisterBenchmark(("Level1/Fftw/" + kind).c_str(), fftwComplex, forward)
                ->Arg(order);
            benchmark::RegisterBenchmark(("Level1/JuceFallback/" + kind).c_str(), juceFallback,
                                         forward ? kComplexForward : kComplexInverse)
                ->Arg(order);
        }
    }
    return true;
}();

constexpr int kFirstOrder = 5;
constexpr int kLastOrder = 16;

// Our rows of the four levels directly followed by FFTW's (and, for complex transforms, JUCE's
// fallback) of the same transform and order, so that the figures of a ratio are measured side by
// side.
const bool kRegistered = []
{
    const struct
    {
        Transform transform;
        const char* name;
    } transforms[] = {{kComplexForward, "ComplexForward"},
                      {kComplexInverse, "ComplexInverse"},
                      {kRealForward, "RealForward"},
                      {kRealInverse, "RealInverse"}};
    for (const auto& t : transforms)
        for (int order = kFirstOrder; order <= kLastOrder; ++order)
        {
            for (int level = 0; level < vtest::kCodeLevels; ++level)
                benchmark::RegisterBenchmark((std::string("Ours/") + t.name).c_str(), ours,
                                             t.transform)
                    ->Args({order, level});
            benchmark::RegisterBenchmark((std::string("Fftw/") + t.name).c_str(), fftw, t.transform)
                ->Arg(order);
            if (isComplex(t.transform))
                benchmark::RegisterBenchmark((std::string("JuceFallback/") + t.name).c_str(),
                                             juceFallback, t.transform)
                    ->Arg(order);
        }
    // The large orders (level 0's; the upper levels have no large-order records yet): ours, FFTW
    // and JUCE side by side, then our bit reversal alone.
    const struct
    {
        Transform transform;
        const char* name;
        int orders[3];
    } large[] = {{kComplexForward, "ComplexForward", {18, 20, 22}},
                 {kRealForward, "RealForward", {19, 21, 23}}};
    for (const auto& t : large)
        for (int order : t.orders)
        {
            benchmark::RegisterBenchmark((std::string("Ours/") + t.name).c_str(), ours, t.transform)
                ->Args({order, 0});
            benchmark::RegisterBenchmark((std::string("Fftw/") + t.name).c_str(), fftw, t.transform)
                ->Arg(order);
            benchmark::RegisterBenchmark((std::string("Juce/") + t.name).c_str(), juceFallback,
                                         t.transform)
                ->Arg(order);
            if (t.transform == kComplexForward)
                benchmark::RegisterBenchmark("Ours/BitReversal", bitReversal)->Arg(order);
        }
    return true;
}();

// The large-order complex forward transform of every level, out of place and in place, each order
// beside FFTW's and JUCE's, then each level's bit reversal alone.
const bool kLargeOrderRegistered = []
{
    for (int order = 19; order <= 23; ++order)
        for (bool inPlace : {false, true})
        {
            const std::string where = inPlace ? "InPlace" : "OutOfPlace";
            for (int level = 0; level < vtest::kCodeLevels; ++level)
                benchmark::RegisterBenchmark(("LargeOrder/Ours/" + where).c_str(), oursPlaced,
                                             kComplexForward, inPlace)
                    ->Args({order, level});
            benchmark::RegisterBenchmark(
                ("LargeOrder/Fftw/" + where).c_str(),
                [inPlace](benchmark::State& state)
                {
                    vbench::runFftwComplex(state, static_cast<int>(state.range(0)), FFTW_FORWARD,
                                           inPlace);
                    state.SetItemsProcessed(state.iterations() * (int64_t{1} << state.range(0)));
                })
                ->Arg(order);
            if (!inPlace)
                benchmark::RegisterBenchmark("LargeOrder/JuceFallback/OutOfPlace", juceFallback,
                                             kComplexForward)
                    ->Arg(order);
            for (int level = 0; level < vtest::kCodeLevels; ++level)
                benchmark::RegisterBenchmark(("LargeOrder/BitReversal/" + where).c_str(),
                                             levelBitReversal)
                    ->Args({order, level, inPlace ? 1 : 0});
        }
    return true;
}();
} // namespace
