// FFTW as the anchor of the FFT benchmarks: a complex transform in single precision, planned with
// FFTW_MEASURE, out of place unless asked otherwise, timed on the same random signal as our
// transforms.
#pragma once

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace vbench
{
// floats values, uniform in [-1, 1], the same sequence every time.
inline std::vector<float> randomSignal(int64_t floats)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(floats);
    for (float& x : v) x = dist(rng);
    return v;
}

// Times FFTW's complex transform of n points (any length); sign is FFTW_FORWARD or
// FFTW_BACKWARD; inPlace plans and runs it in place (then its output is the next call's input).
inline void runFftwComplexPoints(benchmark::State& state, int n, int sign, bool inPlace = false)
{
    fftwf_complex* in = fftwf_alloc_complex(n);
    fftwf_complex* out = inPlace ? in : fftwf_alloc_complex(n);
    const fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, sign, FFTW_MEASURE);
    const std::vector<float> signal = randomSignal(2 * int64_t{n});
    std::copy(signal.begin(), signal.end(), &in[0][0]);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    if (!inPlace) fftwf_free(out);
    fftwf_free(in);
}

// Times FFTW's complex transform of 2^order points.
inline void runFftwComplex(benchmark::State& state, int order, int sign, bool inPlace = false)
{
    runFftwComplexPoints(state, 1 << order, sign, inPlace);
}

// Times FFTW's forward real transform of n points (any length), out of place.
inline void runFftwRealPoints(benchmark::State& state, int n)
{
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<float> signal = randomSignal(n);
    std::copy(signal.begin(), signal.end(), in);
    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

} // namespace vbench
