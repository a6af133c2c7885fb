// The real split (after the half-length forward transform, in place) and merge (before the
// half-length inverse, out of place) at every code level and in the 8-float forms of levels 2 and
// 3, orders 9 to 16 (and the 8-float forms' orders 20 and 22 at level 2), beside the whole real
// transform of the same order by FFTW in single precision (FFTW_MEASURE, r2c and c2r out of place)
// and by JUCE's fallback FFT (in place), in one run. Figures are ns per pass; a pass row divided by
// the FFTW row of its order is the pass's share of FFTW's time, and the level rows divided by the
// Sse42 row are the speed-ups over level 0.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "BenchJuceFft.h"
#include "dsp/Dsp.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftRealSplitCopies.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::RealSplitCopy;

// A block from the library's 64-byte-aligned allocator.
struct Block
{
    explicit Block(int64_t bytes)
        : data(static_cast<float*>(DspMallocBytes(static_cast<int32_t>(bytes))))
    {
    }
    ~Block() { DspFree(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    float* data;
};

// The split runs in place on its own output, which
// keeps its size (the split preserves the energy of values 1 .. N/2 - 1); the merge reads one
// source throughout.
void pass(benchmark::State& state, const RealSplitCopy& copy, int order, bool merge)
{
    if (!vtest::codeLevelRunnable(copy.level))
    {
        state.SkipWithError("this processor cannot run the level");
        return;
    }
    const int64_t n = int64_t{1} << order, m = n / 2;
    Block sine(4 * ((int64_t{1} << std::max(order, 10)) / 4 + 1)), table(8 * n), src(4 * n),
        dst(4 * n);
    const float* sineTable = dsp::DspFftSineTable1024;
    if (order > 10)
    {
        dsp::sse42::DspFftMakeSineTable_Sse42(order, sine.data);
        sineTable = sine.data;
    }
    const int32_t sineOrder = std::max(order, 10);
    (merge ? copy.makeRaw : copy.makeHalf)(order, sineTable, sineOrder, table.data);
    const std::vector<float> signal = vbench::randomSignal(n);
    std::copy(signal.begin(), signal.end(), src.data);
    for (auto _ : state)
    {
        if (merge)
            copy.merge(src.data, dst.data, m, table.data);
        else
            copy.split(src.data, m, table.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// FFTW's whole real transform of 2^order points, r2c (merge 0) or c2r (merge 1), out of place.
void fftwReal(benchmark::State& state, int order, bool inverse)
{
    vbench::runFftwRealPoints(state, 1 << order, {inverse});
    state.SetItemsProcessed(state.iterations() * (int64_t{1} << order));
}

// JUCE's fallback real transform of 2^order points, in place on 2N floats, from the same signal
// every time (the copy back is part of the figure: N floats, small beside the transform).
void juceFallbackReal(benchmark::State& state, int order, bool inverse)
{
    const int64_t n = int64_t{1} << order;
    vbench::runJuceFallbackReal(state, order, {inverse, n, true});
    state.SetItemsProcessed(state.iterations() * n);
}

void registerAll()
{
    for (const bool merge : {false, true})
        for (int order = 9; order <= 16; ++order)
        {
            const std::string tail = "/order:" + std::to_string(order);
            const std::string kind = merge ? "Merge/" : "Split/";
            for (const RealSplitCopy& copy : ffttest::kRealSplitCopies)
                benchmark::RegisterBenchmark((kind + copy.name + tail).c_str(),
                                             [&copy, order, merge](benchmark::State& state)
                                             { pass(state, copy, order, merge); });
            const std::string whole = merge ? "Inverse" : "Forward";
            benchmark::RegisterBenchmark(("FftwReal" + whole + tail).c_str(),
                                         [order, merge](benchmark::State& state)
                                         { fftwReal(state, order, merge); });
            benchmark::RegisterBenchmark(("JuceFallbackReal" + whole + tail).c_str(),
                                         [order, merge](benchmark::State& state)
                                         { juceFallbackReal(state, order, merge); });
        }
    // The orders of the 8-float forms, beside the 16-float passes over the same tables.
    for (const bool merge : {false, true})
        for (const int order : {20, 22})
            for (const RealSplitCopy& copy : ffttest::kRealSplitCopies)
                if (copy.level == 2)
                    benchmark::RegisterBenchmark((std::string(merge ? "Merge/" : "Split/") +
                                                  copy.name + "/order:" + std::to_string(order))
                                                     .c_str(),
                                                 [&copy, order, merge](benchmark::State& state)
                                                 { pass(state, copy, order, merge); });
}

const int kRegistered = (registerAll(), 0);
} // namespace
