// IIR filtering of 6144 float samples: a four-section biquad cascade and a third-order direct
// form through our float states at every code level, beside JUCE's dsp::IIR::Filter run as the
// same cascade (and as one third-order filter and as a first-order plus biquad cascade), in the
// same run. Flush-to-zero and denormals-are-zero are on, as on the plug-in's audio thread.
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/Dsp.h"
#include "support/RunnableLevels.h"

namespace
{
constexpr int kSamples = 6144;
constexpr double kPi = 3.14159265358979323846;

struct Section
{
    double b0, b1, b2, a0, a1, a2;
};

Section lowpass(double hz, double q)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    return {(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
}
Section highpass(double hz, double q)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    return {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
}
Section peaking(double hz, double q, double gainDb)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    const double g = std::pow(10.0, gainDb / 40);
    return {1 + alpha * g, -2 * cw, 1 - alpha * g, 1 + alpha / g, -2 * cw, 1 - alpha / g};
}

const std::vector<Section>& cascade()
{
    static const std::vector<Section> sections{highpass(80, 0.7), peaking(800, 1.0, 4),
                                               peaking(3000, 2.0, -6), lowpass(7000, 0.7)};
    return sections;
}

// Third order: a first-order low-pass times a biquad low-pass.
const Section kThirdBiquad = lowpass(5000, 0.9);
const double kFirstB[2] = {0.2, 0.2}, kFirstA[2] = {1.0, -0.6};

std::vector<double> thirdOrderTaps()
{
    const Section& s = kThirdBiquad;
    const double b[3] = {s.b0, s.b1, s.b2}, a[3] = {s.a0, s.a1, s.a2};
    std::vector<double> taps(8, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
        {
            taps[i + j] += b[i] * kFirstB[j];
            taps[4 + i + j] += a[i] * kFirstA[j];
        }
    return taps;
}

std::vector<float> input()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(kSamples);
    for (float& v : x) v = dist(rng);
    return x;
}

void audioThreadFloatMode()
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
}

// Our filters, at the code level given as the benchmark's argument.
void runOurs(benchmark::State& st, bool cascadeForm)
{
    audioThreadFloatMode();
    DspInit();
    const int level = static_cast<int>(st.range(0));
    if (!vtest::codeLevelRunnable(level))
    {
        st.SkipWithError("this processor cannot run the level");
        return;
    }
    st.SetLabel(vtest::codeLevelName(level));
    const vtest::ScopedCodeLevel forced(level);
    int32_t size = 0;
    std::vector<double> taps;
    if (cascadeForm)
    {
        for (const Section& s : cascade())
            taps.insert(taps.end(), {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2});
        DspIirGetStateSizeBiquad(4, &size);
    }
    else
    {
        taps = thirdOrderTaps();
        DspIirGetStateSizeDirect(3, &size);
    }
    auto* buffer = static_cast<uint8_t*>(DspMallocBytes(size));
    DspIirState* state = nullptr;
    const DspStatus status = cascadeForm
                                 ? DspIirInitBiquad(&state, taps.data(), 4, nullptr, buffer)
                                 : DspIirInitDirect(&state, taps.data(), 3, nullptr, buffer);
    if (status != 0) st.SkipWithError("initialisation failed");
    const std::vector<float> x = input();
    std::vector<float> y(kSamples);
    for (auto _ : st)
    {
        DspIirFilter(x.data(), y.data(), kSamples, state);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSamples);
    DspFree(buffer);
}

void BM_OursCascade4(benchmark::State& st)
{
    runOurs(st, true);
}
void BM_OursDirect3(benchmark::State& st)
{
    runOurs(st, false);
}
BENCHMARK(BM_OursCascade4)->DenseRange(0, 3)->ArgName("level");
BENCHMARK(BM_OursDirect3)->DenseRange(0, 3)->ArgName("level");

using JuceFilter = juce::dsp::IIR::Filter<float>;
using JuceCoefficients = juce::dsp::IIR::Coefficients<float>;

// JUCE's filters in series over the block: the first from the input, the others in place.
void runJuce(benchmark::State& st, std::vector<JuceFilter>& filters)
{
    audioThreadFloatMode();
    const juce::dsp::ProcessSpec spec{48000.0, kSamples, 1};
    for (JuceFilter& f : filters) f.prepare(spec);
    std::vector<float> x = input();
    std::vector<float> y(kSamples);
    float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    const juce::dsp::AudioBlock<float> inBlock(in, 1, kSamples);
    juce::dsp::AudioBlock<float> outBlock(out, 1, kSamples);
    for (auto _ : st)
    {
        filters[0].process(juce::dsp::ProcessContextNonReplacing<float>(inBlock, outBlock));
        for (size_t i = 1; i < filters.size(); ++i)
            filters[i].process(juce::dsp::ProcessContextReplacing<float>(outBlock));
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSamples);
}

JuceCoefficients::Ptr juceBiquad(const Section& s)
{
    return new JuceCoefficients(float(s.b0), float(s.b1), float(s.b2), float(s.a0), float(s.a1),
                                float(s.a2));
}

void BM_JuceCascade4(benchmark::State& st)
{
    std::vector<JuceFilter> filters;
    for (const Section& s : cascade()) filters.emplace_back(juceBiquad(s));
    runJuce(st, filters);
}
BENCHMARK(BM_JuceCascade4);

void BM_JuceThirdOrder(benchmark::State& st)
{
    const std::vector<double> t = thirdOrderTaps();
    std::vector<JuceFilter> filters;
    filters.emplace_back(new JuceCoefficients(float(t[0]), float(t[1]), float(t[2]), float(t[3]),
                                              float(t[4]), float(t[5]), float(t[6]), float(t[7])));
    runJuce(st, filters);
}
BENCHMARK(BM_JuceThirdOrder);

void BM_JuceFirstPlusBiquad(benchmark::State& st)
{
    std::vector<JuceFilter> filters;
    filters.emplace_back(new JuceCoefficients(float(kFirstB[0]), float(kFirstB[1]),
                                              float(kFirstA[0]), float(kFirstA[1])));
    filters.emplace_back(juceBiquad(kThirdBiquad));
    runJuce(st, filters);
}
BENCHMARK(BM_JuceFirstPlusBiquad);
} // namespace
