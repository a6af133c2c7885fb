// The public FFT at code level 0: complex transforms (out of place) and real transforms (in place,
// the conjugate-symmetric layout), forward and inverse, orders 5 to 17, on records built with flag
// 2 as the framework's FFT engine builds them; beside FFTW in single precision (FFTW_MEASURE, the
// same placement and layout: r2c and c2r in place on N + 2 floats) in the same run. Figures are
// ns per transform; compare each row with the FFTW row of the same transform and order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchFftw.h"
#include "dsp/Dsp.h"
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

void ours(benchmark::State& state, Transform transform)
{
    const vtest::ScopedCodeLevel level(0);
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
    for (auto _ : state)
    {
        switch (transform)
        {
        case kComplexForward:
            DspFftForwardComplex(in, out, spec, work.data);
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

void fftw(benchmark::State& state, Transform transform)
{
    const int order = static_cast<int>(state.range(0));
    const int n = 1 << order;
    if (isComplex(transform))
    {
        vbench::runFftwComplex(state, order,
                               transform == kComplexForward ? FFTW_FORWARD : FFTW_BACKWARD);
        state.SetItemsProcessed(state.iterations() * n);
        return;
    }
    // Real transforms in place on N + 2 floats, the layout of ours.
    float* data = fftwf_alloc_real(n + 2);
    auto* spectrum = reinterpret_cast<fftwf_complex*>(data);
    const fftwf_plan plan = transform == kRealForward
                                ? fftwf_plan_dft_r2c_1d(n, data, spectrum, FFTW_MEASURE)
                                : fftwf_plan_dft_c2r_1d(n, spectrum, data, FFTW_MEASURE);
    const std::vector<float> signal = vbench::randomSignal(n + 2);
    std::copy(signal.begin(), signal.end(), data);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(plan);
    fftwf_free(data);
}

constexpr int kFirstOrder = 5;
constexpr int kLastOrder = 17;

// Each of our rows directly followed by FFTW's of the same transform and order, so that the two
// figures of a ratio are measured side by side.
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
            benchmark::RegisterBenchmark((std::string("Ours/") + t.name).c_str(), ours, t.transform)
                ->Arg(order);
            benchmark::RegisterBenchmark((std::string("Fftw/") + t.name).c_str(), fftw, t.transform)
                ->Arg(order);
        }
    return true;
}();
} // namespace
