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

// How an FFTW real row runs: forward r2c or inverse c2r; out of place, or in place on the
// 2 (n / 2 + 1) floats of the spectrum; on its own output from call to call, or from the same input
// every time (c2r overwrites its input: that copy is then part of the figure).
struct FftwRealRow
{
    bool inverse = false;
    bool inPlace = false;
    bool refreshInput = false;
};

// Times FFTW's real transform of n points (any length) as row says.
inline void runFftwRealPoints(benchmark::State& state, int n, FftwRealRow row = {})
{
    const int spectrumFloats = 2 * (n / 2 + 1);
    float* real = fftwf_alloc_real(row.inPlace ? spectrumFloats : n);
    fftwf_complex* spectrum =
        row.inPlace ? reinterpret_cast<fftwf_complex*>(real) : fftwf_alloc_complex(n / 2 + 1);
    const fftwf_plan plan = row.inverse ? fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_MEASURE)
                                        : fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_MEASURE);
    const std::vector<float> signal = randomSignal(spectrumFloats);
    float* input = row.inverse ? &spectrum[0][0] : real;
    const int inputFloats = row.inverse ? spectrumFloats : n;
    std::copy(signal.begin(), signal.begin() + inputFloats, input);
    for (auto _ : state)
    {
        if (row.refreshInput) std::copy(signal.begin(), signal.begin() + inputFloats, input);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(row.inverse ? real : &spectrum[0][0]);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    if (!row.inPlace) fftwf_free(spectrum);
    fftwf_free(real);
}

} // namespace vbench
