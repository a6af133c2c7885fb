// The SSE4.2 level's medium complex transforms, orders 6 to 17, forward and inverse, out of place
// into an aligned destination (the work stays in the destination) and in place (the work goes
// through the buffer), beside FFTW (single precision, FFTW_MEASURE, out of place) of the same size
// and direction in the same run. Figures are ns per transform.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <string>
#include <vector>

#include "BenchFftw.h"
#include "fft/FftMedium.h"

namespace
{
// A 64-byte-aligned float block from FFTW's allocator.
struct Block
{
    explicit Block(int64_t floats) : data(fftwf_alloc_real(floats)) {}
    ~Block() { fftwf_free(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    float* data;
};

void ours(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0, inPlace = state.range(2) != 0;
    const int64_t n = int64_t{1} << order;
    Block sine(n / 4 + 16), bitReverse(n / 4 + 16), twiddles(2 * n), src(2 * n), dst(2 * n),
        buffer(2 * n);
    const float* sineTable = dsp::DspFftSineTable1024;
    int sineOrder = 10;
    if (order > 10)
    {
        dsp::sse42::DspFftMakeSineTable_Sse42(order, sine.data);
        sineTable = sine.data;
        sineOrder = order;
    }
    dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, bitReverse.data);
    dsp::sse42::DspFftMakeRadixTwiddles_Sse42(order, sineTable, sineOrder, twiddles.data);
    const std::vector<float> signal = vbench::randomSignal(2 * n);
    std::copy(signal.begin(), signal.end(), src.data);
    const auto transform =
        inverse ? dsp::sse42::DspFftInverseMedium_Sse42 : dsp::sse42::DspFftForwardMedium_Sse42;
    const auto* table = reinterpret_cast<const int32_t*>(bitReverse.data);
    float* out = inPlace ? src.data : dst.data;
    for (auto _ : state)
    {
        transform(src.data, out, n, twiddles.data, table, buffer.data);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void fftw(benchmark::State& state)
{
    vbench::runFftwComplex(state, static_cast<int>(state.range(0)),
                           state.range(1) != 0 ? FFTW_BACKWARD : FFTW_FORWARD);
}

void registerAll()
{
    for (int order = 6; order <= 17; ++order)
        for (int inverse = 0; inverse < 2; ++inverse)
        {
            const std::string tail =
                std::string(inverse ? "Inverse" : "Forward") + "/order:" + std::to_string(order);
            benchmark::RegisterBenchmark(("Medium/OutOfPlace/" + tail).c_str(), ours)
                ->Args({order, inverse, 0});
            benchmark::RegisterBenchmark(("Medium/InPlace/" + tail).c_str(), ours)
                ->Args({order, inverse, 1});
            benchmark::RegisterBenchmark(("Fftw/" + tail).c_str(), fftw)->Args({order, inverse});
        }
}

const int kRegistered = (registerAll(), 0);
} // namespace
