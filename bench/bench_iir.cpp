// IIR filtering of 6144 float samples: a four-section biquad cascade and a third-order direct
// form through our float states at every code level, beside JUCE's dsp::IIR::Filter run as the
// same cascade (and as one third-order filter and as a first-order plus biquad cascade), in the
// same run; and two third-order filters over two signals, one call each or both side by side in
// one call. Flush-to-zero and denormals-are-zero are on, as on the plug-in's audio thread.
#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/Dsp.h"
#include "dsp/DspIirPair.h"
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

// body() in the audio thread's float mode at the given code level; a level this processor cannot
// run skips the benchmark.
template <class Body> void atCodeLevel(benchmark::State& st, int level, Body&& body)
{
    audioThreadFloatMode();
    DspInit();
    if (!vtest::codeLevelRunnable(level))
    {
        st.SkipWithError("this processor cannot run the level");
        return;
    }
    st.SetLabel(vtest::codeLevelName(level));
    const vtest::ScopedCodeLevel forced(level);
    body();
}

// The same at the code level given as the benchmark's argument.
template <class Body> void atLevelArgument(benchmark::State& st, Body&& body)
{
    atCodeLevel(st, static_cast<int>(st.range(0)), body);
}

// Our filters, run by atLevelArgument.
void runOurs(benchmark::State& st, bool cascadeForm)
{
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
    atLevelArgument(st, [&] { runOurs(st, true); });
}
void BM_OursDirect3(benchmark::State& st)
{
    atLevelArgument(st, [&] { runOurs(st, false); });
}
BENCHMARK(BM_OursCascade4)->DenseRange(0, 3)->ArgName("level");
BENCHMARK(BM_OursDirect3)->DenseRange(0, 3)->ArgName("level");

// Two third-order direct forms, each over its own copy of the input in place, run by
// atLevelArgument: one call per filter, or both in one call, side by side.
void runOursTwoDirect(benchmark::State& st, bool inOneCall)
{
    int32_t size = 0;
    DspIirGetStateSizeDirect(3, &size);
    const std::vector<double> taps = thirdOrderTaps();
    uint8_t* buffers[2];
    DspIirState* states[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        buffers[i] = static_cast<uint8_t*>(DspMallocBytes(size));
        if (DspIirInitDirect(&states[i], taps.data(), 3, nullptr, buffers[i]) != 0)
            st.SkipWithError("initialisation failed");
    }
    const std::vector<float> x = input();
    std::vector<float> a(kSamples), b(kSamples);
    for (auto _ : st)
    {
        DspCopy(x.data(), a.data(), kSamples);
        DspCopy(x.data(), b.data(), kSamples);
        if (inOneCall)
        {
            DspIirFilterInPlacePair(a.data(), b.data(), kSamples, states[0], states[1]);
        }
        else
        {
            DspIirFilterInPlace(a.data(), kSamples, states[0]);
            DspIirFilterInPlace(b.data(), kSamples, states[1]);
        }
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 2 * kSamples);
    for (uint8_t* buffer : buffers) DspFree(buffer);
}

void BM_OursTwoDirect3OneAtATime(benchmark::State& st)
{
    atLevelArgument(st, [&] { runOursTwoDirect(st, false); });
}
void BM_OursTwoDirect3SideBySide(benchmark::State& st)
{
    atLevelArgument(st, [&] { runOursTwoDirect(st, true); });
}
BENCHMARK(BM_OursTwoDirect3OneAtATime)->DenseRange(0, 3)->ArgName("level");
BENCHMARK(BM_OursTwoDirect3SideBySide)->DenseRange(0, 3)->ArgName("level");

using JuceFilter = juce::dsp::IIR::Filter<float>;
using JuceCoefficients = juce::dsp::IIR::Coefficients<float>;

// JUCE's filters in series over the block: the first from the input, the others in place.
template <class Sample>
void runJuce(benchmark::State& st, std::vector<juce::dsp::IIR::Filter<Sample>>& filters)
{
    audioThreadFloatMode();
    const juce::dsp::ProcessSpec spec{48000.0, kSamples, 1};
    for (auto& f : filters) f.prepare(spec);
    const std::vector<float> source = input();
    std::vector<Sample> x(source.begin(), source.end());
    std::vector<Sample> y(kSamples);
    Sample* in[1] = {x.data()};
    Sample* out[1] = {y.data()};
    const juce::dsp::AudioBlock<Sample> inBlock(in, 1, kSamples);
    juce::dsp::AudioBlock<Sample> outBlock(out, 1, kSamples);
    for (auto _ : st)
    {
        filters[0].process(juce::dsp::ProcessContextNonReplacing<Sample>(inBlock, outBlock));
        for (size_t i = 1; i < filters.size(); ++i)
            filters[i].process(juce::dsp::ProcessContextReplacing<Sample>(outBlock));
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
// ---- double precision --------------------------------------------------------------------------
// Direct forms of orders 2, 4 and 8 and a four-section cascade over 6144 doubles through our double
// states at level 2, flush-to-zero on as for the float filters (the order-4 and order-8 direct
// forms on the history path), beside JUCE's dsp::IIR::Filter<double> run as the biquad stages of
// the same response and a plain transposed direct form II loop over the direct form (over each
// section in turn for the cascade).

// The biquads whose product is the direct form of the given order (2, 4 or 8).
std::vector<Section> stagesOfOrder(int order)
{
    if (order == 2) return {lowpass(5000, 0.9)};
    if (order == 4) return {highpass(80, 0.7), peaking(3000, 2.0, -6)};
    return cascade();
}

// b_0..b_N then a_0..a_N of the product of the stages.
std::vector<double> directTaps(const std::vector<Section>& stages)
{
    std::vector<double> b{1.0}, a{1.0};
    const auto times = [](const std::vector<double>& p, std::initializer_list<double> q)
    {
        std::vector<double> r(p.size() + q.size() - 1, 0.0);
        for (size_t i = 0; i < p.size(); ++i)
            for (size_t j = 0; j < q.size(); ++j) r[i + j] += p[i] * q.begin()[j];
        return r;
    };
    for (const Section& s : stages)
    {
        b = times(b, {s.b0, s.b1, s.b2});
        a = times(a, {s.a0, s.a1, s.a2});
    }
    b.insert(b.end(), a.begin(), a.end());
    return b;
}

std::vector<double> inputDouble()
{
    const std::vector<float> x = input();
    return std::vector<double>(x.begin(), x.end());
}

constexpr int kDoubleLevel = 2;

// Our double filters, run by atCodeLevel at kDoubleLevel.
void runOursDouble(benchmark::State& st, const std::vector<Section>& stages, bool cascadeForm)
{
    const auto n = static_cast<int32_t>(stages.size());
    std::vector<double> taps;
    int32_t size = 0;
    if (cascadeForm)
    {
        for (const Section& s : stages)
            taps.insert(taps.end(), {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2});
        DspIirGetStateSizeBiquadDouble(n, &size);
    }
    else
    {
        taps = directTaps(stages);
        DspIirGetStateSizeDirectDouble(2 * n, &size);
    }
    auto* buffer = static_cast<uint8_t*>(DspMallocBytes(size));
    DspIirState* state = nullptr;
    const DspStatus status =
        cascadeForm ? DspIirInitBiquadDouble(&state, taps.data(), n, nullptr, buffer)
                    : DspIirInitDirectDouble(&state, taps.data(), 2 * n, nullptr, buffer);
    if (status != 0) st.SkipWithError("initialisation failed");
    const std::vector<double> x = inputDouble();
    std::vector<double> y(kSamples);
    for (auto _ : st)
    {
        DspIirFilterDouble(x.data(), y.data(), kSamples, state);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSamples);
    DspFree(buffer);
}

void BM_OursDirectDouble(benchmark::State& st)
{
    atCodeLevel(st, kDoubleLevel,
                [&] { runOursDouble(st, stagesOfOrder(static_cast<int>(st.range(0))), false); });
}
BENCHMARK(BM_OursDirectDouble)->Arg(2)->Arg(4)->Arg(8)->ArgName("order");

void BM_OursCascade4Double(benchmark::State& st)
{
    atCodeLevel(st, kDoubleLevel, [&] { runOursDouble(st, cascade(), true); });
}
BENCHMARK(BM_OursCascade4Double);

void runJuceDouble(benchmark::State& st, const std::vector<Section>& stages)
{
    std::vector<juce::dsp::IIR::Filter<double>> filters;
    for (const Section& s : stages)
        filters.emplace_back(
            new juce::dsp::IIR::Coefficients<double>(s.b0, s.b1, s.b2, s.a0, s.a1, s.a2));
    runJuce(st, filters);
}

void BM_JuceStagesDouble(benchmark::State& st)
{
    runJuceDouble(st, stagesOfOrder(static_cast<int>(st.range(0))));
}
BENCHMARK(BM_JuceStagesDouble)->Arg(2)->Arg(4)->Arg(8)->ArgName("order");

// One transposed direct form II over the block: y = b0 x + z0, z_k = b_(k+1) x - a_(k+1) y +
// z_(k+1), with the taps divided by a0.
void plainTdf2(const std::vector<double>& taps, const double* x, double* y, std::vector<double>& z)
{
    const size_t n = taps.size() / 2 - 1;
    const double* b = taps.data();
    const double* a = taps.data() + n + 1;
    for (int t = 0; t < kSamples; ++t)
    {
        const double in = x[t];
        const double out = b[0] * in + z[0];
        for (size_t k = 0; k < n; ++k) z[k] = b[k + 1] * in - a[k + 1] * out + z[k + 1];
        y[t] = out;
    }
}

std::vector<double> normalised(std::vector<double> taps)
{
    const size_t half = taps.size() / 2;
    const double a0 = taps[half];
    for (double& t : taps) t /= a0;
    return taps;
}

void runPlainDouble(benchmark::State& st, const std::vector<std::vector<double>>& forms)
{
    audioThreadFloatMode();
    std::vector<std::vector<double>> taps, delays;
    for (const std::vector<double>& f : forms)
    {
        taps.push_back(normalised(f));
        delays.emplace_back(f.size() / 2, 0.0);
    }
    const std::vector<double> x = inputDouble();
    std::vector<double> y(kSamples);
    for (auto _ : st)
    {
        plainTdf2(taps[0], x.data(), y.data(), delays[0]);
        for (size_t i = 1; i < taps.size(); ++i) plainTdf2(taps[i], y.data(), y.data(), delays[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSamples);
}

void BM_PlainTdf2DirectDouble(benchmark::State& st)
{
    runPlainDouble(st, {directTaps(stagesOfOrder(static_cast<int>(st.range(0))))});
}
BENCHMARK(BM_PlainTdf2DirectDouble)->Arg(2)->Arg(4)->Arg(8)->ArgName("order");

void BM_PlainTdf2Cascade4Double(benchmark::State& st)
{
    std::vector<std::vector<double>> forms;
    for (const Section& s : cascade()) forms.push_back(directTaps({s}));
    runPlainDouble(st, forms);
}
BENCHMARK(BM_PlainTdf2Cascade4Double);
} // namespace
