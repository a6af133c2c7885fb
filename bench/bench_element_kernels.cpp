// Kernels for further element types on 6144 elements (a 512-sample block at twelve-fold
// oversampling), each beside an anchor in the same run: the double clip beside JUCE's
// FloatVectorOperations::clip, the 16-bit ramp and the float magnitude floor beside plain loops.
// The level-0 copies run here; the ramp is the same code at every level.
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/DspLevelExport.h"

DSP_LEVEL_IMPORT(DspClipSymmetricDoubleKernel,
                 void(const double*, double*, int32_t, const double*));
DSP_LEVEL_IMPORT(DspRamp16sKernel, void(int16_t*, int32_t, const float*, const float*));
DSP_LEVEL_IMPORT(DspThresholdLtAbsKernel, void(const float*, float*, int32_t, const float*));

namespace
{
constexpr int kLength = 6144;

template <typename T> std::vector<T> wave()
{
    std::vector<T> v(kLength);
    for (int i = 0; i < kLength; ++i) v[i] = static_cast<T>(((i * 37) % 401) / 100.0 - 2.0);
    return v;
}

void ClipDouble_Ours(benchmark::State& state)
{
    const auto src = wave<double>();
    std::vector<double> dst(kLength);
    const double level = 1.0;
    const auto clip = DSP_LEVEL_COPY(DspClipSymmetricDoubleKernel, 0);
    for (auto _ : state)
    {
        clip(src.data(), dst.data(), kLength, &level);
        benchmark::DoNotOptimize(dst.data());
    }
}
void ClipDouble_Juce(benchmark::State& state)
{
    const auto src = wave<double>();
    std::vector<double> dst(kLength);
    for (auto _ : state)
    {
        juce::FloatVectorOperations::clip(dst.data(), src.data(), -1.0, 1.0, kLength);
        benchmark::DoNotOptimize(dst.data());
    }
}

void Ramp16s_Ours(benchmark::State& state)
{
    std::vector<int16_t> dst(kLength);
    const float offset = -3000.0f, slope = 0.75f;
    const auto ramp = DSP_LEVEL_COPY(DspRamp16sKernel, 0);
    for (auto _ : state)
    {
        ramp(dst.data(), kLength, &offset, &slope);
        benchmark::DoNotOptimize(dst.data());
    }
}
void Ramp16s_PlainLoop(benchmark::State& state)
{
    std::vector<int16_t> dst(kLength);
    const float offset = -3000.0f, slope = 0.75f;
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
            dst[i] = static_cast<int16_t>(std::lrint(offset + slope * static_cast<float>(i)));
        benchmark::DoNotOptimize(dst.data());
    }
}

void MagnitudeFloor_Ours(benchmark::State& state)
{
    const auto src = wave<float>();
    std::vector<float> dst(kLength);
    const float level = 0.5f;
    const auto floor = DSP_LEVEL_COPY(DspThresholdLtAbsKernel, 0);
    for (auto _ : state)
    {
        floor(src.data(), dst.data(), kLength, &level);
        benchmark::DoNotOptimize(dst.data());
    }
}
void MagnitudeFloor_PlainLoop(benchmark::State& state)
{
    const auto src = wave<float>();
    std::vector<float> dst(kLength);
    const float level = 0.5f;
    for (auto _ : state)
    {
        for (int i = 0; i < kLength; ++i)
            dst[i] = std::copysign(std::fabs(src[i]) > level ? std::fabs(src[i]) : level, src[i]);
        benchmark::DoNotOptimize(dst.data());
    }
}
} // namespace

BENCHMARK(ClipDouble_Ours);
BENCHMARK(ClipDouble_Juce);
BENCHMARK(Ramp16s_Ours);
BENCHMARK(Ramp16s_PlainLoop);
BENCHMARK(MagnitudeFloor_Ours);
BENCHMARK(MagnitudeFloor_PlainLoop);
