// The public FFT at code level 0: complex transforms (out of place) and real transforms (in place,
// the conjugate-symmetric layout), forward and inverse, orders 5 to 17, on records built with flag
// 2 as the framework's FFT engine builds them; beside FFTW in single precision (FFTW_MEASURE, the
// same placement and layout: r2c and c2r in place on N + 2 floats) in the same run. Figures are
// ns per transform; compare each row with the FFTW row of the same transform and order.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <random>
#include <vector>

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

std::vector<float> randomSignal(int64_t floats)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(floats);
    for (float& x : v) x = dist(rng);
    return v;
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
    const std::vector<float> signal = randomSignal(floats);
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
    const bool complex = isComplex(transform);
    const int64_t floats = complex ? 2 * n : n + 2;
    float* in = fftwf_alloc_real(floats);
    float* out = fftwf_alloc_real(floats);
    auto* inComplex = reinterpret_cast<fftwf_complex*>(in);
    fftwf_plan plan = nullptr;
    switch (transform)
    {
    case kComplexForward:
    case kComplexInverse:
        plan = fftwf_plan_dft_1d(n, inComplex, reinterpret_cast<fftwf_complex*>(out),
                                 transform == kComplexForward ? FFTW_FORWARD : FFTW_BACKWARD,
                                 FFTW_MEASURE);
        break;
    case kRealForward:
        plan = fftwf_plan_dft_r2c_1d(n, in, inComplex, FFTW_MEASURE);
        break;
    case kRealInverse:
        plan = fftwf_plan_dft_c2r_1d(n, inComplex, in, FFTW_MEASURE);
        break;
    }
    const std::vector<float> signal = randomSignal(floats);
    std::copy(signal.begin(), signal.end(), in);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

constexpr int kFirstOrder = 5;
constexpr int kLastOrder = 17;

#define VBENCH_FFT_PAIR(transform)                                                                 \
    BENCHMARK_CAPTURE(ours, transform, transform)->DenseRange(kFirstOrder, kLastOrder);            \
    BENCHMARK_CAPTURE(fftw, transform, transform)->DenseRange(kFirstOrder, kLastOrder)

VBENCH_FFT_PAIR(kComplexForward);
VBENCH_FFT_PAIR(kComplexInverse);
VBENCH_FFT_PAIR(kRealForward);
VBENCH_FFT_PAIR(kRealInverse);
} // namespace
