// Amplifier models in real time: a stereo pair of Brakk models at 48 kHz (factor 12) in blocks of
// 512 with default knobs, beside the level-only model in the same run. The figure is the real-time
// factor, seconds of audio per second of CPU. To show where Brakk's time goes, the same run times
// the work of one of its stereo blocks by kind: the exponentials of its valve stages, its IIR
// filters (the same orders, designs and lengths) and its up- and down-sampling, and prints each as
// a share of the Brakk time. Flush-to-zero and denormals-are-zero are on, as on the audio thread.
#include "models/BrakkDesigns.h"
#include "models/BrakkProcessor.h"
#include "models/CircuitFrame.h"
#include "models/DvIIRFilter.h"
#include "models/MurgoProcessor.h"
#include "models/NoAmpProcessor.h"
#include "models/TovelProcessor.h"

#include "dsp/Dsp.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kFactor = 12;
constexpr int kOversampled = kBlock * kFactor;
constexpr int kChannels = 2;

struct DenormalsOff
{
    DenormalsOff() { _mm_setcsr(_mm_getcsr() | 0x8040); }
};

// The processor's lent buffers and one block of input per channel.
struct Bench
{
    std::array<std::vector<float>, 5> storage;
    std::array<float*, 5> work{};
    std::array<std::vector<float>, kChannels> input;
    std::array<float, 7> knobs{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

    Bench()
    {
        for (int i = 0; i < 5; ++i)
        {
            storage[i].assign(i == 0 ? kBlock : kOversampled, 0.0f);
            work[i] = storage[i].data();
        }
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        for (auto& ch : input)
        {
            ch.resize(kBlock);
            for (auto& s : ch) s = dist(rng);
        }
        // An oversampled signal for the parts that time Brakk's work piece by piece.
        for (auto& s : storage[1]) s = dist(rng);
    }
};

// A stereo pair of the model: one channel after the other, or (sideBySide) both channels in one
// call, the right channel with its own lent buffers, as the processor runs them.
template <typename Model> void runModelPair(benchmark::State& state, bool sideBySide = false)
{
    DenormalsOff denormalsOff;
    Bench b;
    Bench right;
    std::array<std::unique_ptr<AmpProcessor>, kChannels> amps{std::make_unique<Model>(),
                                                              std::make_unique<Model>()};
    for (auto& amp : amps) amp->prepare(kRate, kBlock, true, b.knobs.data(), b.work.data());
    std::array<std::vector<float>, kChannels> buffers = b.input;
    for (auto _ : state)
    {
        for (int ch = 0; ch < kChannels; ++ch)
            buffers[ch] = b.input[ch]; // a fresh block each time, as from the host
        if (sideBySide)
            amps[0]->processStereo(*amps[1], buffers[0].data(), buffers[1].data(), kRate, kBlock,
                                   true, b.knobs.data(), b.work.data(), right.work.data());
        else
            for (int ch = 0; ch < kChannels; ++ch)
                amps[ch]->process(buffers[ch].data(), kRate, kBlock, true, b.knobs.data(),
                                  b.work.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_BrakkStereo(benchmark::State& state)
{
    runModelPair<BrakkProcessor>(state);
}
void BM_NoAmpStereo(benchmark::State& state)
{
    runModelPair<NoAmpProcessor>(state);
}
// The other two circuit models in the same frame, for their real-time factors.
void BM_TovelStereo(benchmark::State& state)
{
    runModelPair<TovelProcessor>(state);
}
void BM_MurgoStereo(benchmark::State& state)
{
    runModelPair<MurgoProcessor>(state);
}
// The three circuit models with both channels in one call, side by side.
void BM_BrakkStereoSideBySide(benchmark::State& state)
{
    runModelPair<BrakkProcessor>(state, true);
}
void BM_TovelStereoSideBySide(benchmark::State& state)
{
    runModelPair<TovelProcessor>(state, true);
}
void BM_MurgoStereoSideBySide(benchmark::State& state)
{
    runModelPair<MurgoProcessor>(state, true);
}

// The exponentials of one Brakk stereo block: seven valve stages, two each, over the oversampled
// block, on values a valve stage sees.
void BM_BrakkPart_Exp(benchmark::State& state)
{
    DenormalsOff denormalsOff;
    Bench b;
    std::vector<float> x(kOversampled);
    for (auto _ : state)
    {
        for (int call = 0; call < 14 * kChannels; ++call)
        {
            DspMulScalar(b.work[1], 4.0f, x.data(), kOversampled);
            DspExpInPlace(x.data(), kOversampled);
        }
        benchmark::ClobberMemory();
    }
}

// The IIR filtering of one Brakk stereo block, with Brakk's own designs.
void BM_BrakkPart_Iir(benchmark::State& state)
{
    DenormalsOff denormalsOff;
    Bench b;
    const double over = kRate * kFactor;
    struct Run
    {
        std::unique_ptr<DvIIRFilter> filter;
        int length;
    };
    std::vector<Run> runs;
    const auto add = [&](int order, bool biquad, const double* taps, int length)
    {
        Run r{nullptr, length};
        makeIirFilter(r.filter, order, biquad);
        r.filter->setCoefficients(taps);
        runs.push_back(std::move(r));
    };
    const auto bandLimit = oversamplingFilterTaps(over, kFactor);
    const auto preamp = brakkPreampTaps(0.5f, over);
    const auto tone = brakkToneStackTaps(0.5f, 0.5f, 0.5f, over);
    const auto master = brakkMasterTaps(0.5f, over);
    const auto p1 = brakkPresence1Taps(0.5f, over), p2 = brakkPresence2Taps(0.5f, over);
    const auto p3 = brakkPresence3Taps(0.5f, over);
    const auto sf1 = brakkStageFilter1Taps(over);
    const auto sf2 = brakkStageFilter2Taps(over);
    const auto sf4 = brakkStageFilter4Taps(over), sf5 = brakkStageFilter5Taps(over);
    const auto sf6 = brakkStageFilter6Taps(over);
    const auto in1 = brakkInFilter1Taps(kRate);
    const auto in2 = brakkInFilter2Taps(kRate);
    const auto out1 = brakkOutFilter1Taps(kRate);
    const auto out2 = brakkOutFilter2Taps(kRate);
    for (int ch = 0; ch < kChannels; ++ch)
    {
        add(1, false, in1.data(), kBlock);
        add(3, false, in2.data(), kBlock);
        add(4, true, bandLimit.data(), kOversampled);
        add(1, false, sf1.data(), kOversampled);
        add(4, false, preamp.data(), kOversampled);
        add(3, false, sf2.data(), kOversampled);
        add(1, false, sf1.data(), kOversampled);
        add(3, false, tone.data(), kOversampled);
        add(2, false, master.data(), kOversampled);
        add(2, false, p1.data(), kOversampled);
        add(2, false, p2.data(), kOversampled);
        add(1, false, p3.data(), kOversampled);
        add(1, false, sf4.data(), kOversampled);
        add(1, false, sf5.data(), kOversampled);
        add(1, false, sf6.data(), kOversampled);
        add(4, true, bandLimit.data(), kOversampled);
        add(3, false, out1.data(), kBlock);
        add(1, false, out2.data(), kBlock);
    }
    std::vector<float> x(kOversampled);
    for (auto _ : state)
    {
        for (auto& r : runs)
        {
            DspCopy(b.work[1], x.data(), r.length);
            r.filter->processInPlace(x.data(), r.length);
        }
        benchmark::ClobberMemory();
    }
}

// Zero-insertion up-sampling and down-sampling of one Brakk stereo block.
void BM_BrakkPart_Resampling(benchmark::State& state)
{
    DenormalsOff denormalsOff;
    Bench b;
    std::vector<float> up(kOversampled), down(kBlock);
    for (auto _ : state)
    {
        for (int ch = 0; ch < kChannels; ++ch)
        {
            int length = 0, upPhase = 0, downPhase = 0;
            DspUpsample(b.input[ch].data(), kBlock, up.data(), &length, kFactor, &upPhase);
            DspDownsample(up.data(), kOversampled, down.data(), &length, kFactor, &downPhase);
        }
        benchmark::ClobberMemory();
    }
}

// The copies that the exponential and filter parts add to stand in for the model's own data flow,
// timed alone so that the shares can leave them out.
void BM_BrakkPart_Copies(benchmark::State& state)
{
    Bench b;
    std::vector<float> x(kOversampled);
    for (auto _ : state)
    {
        for (int call = 0; call < 14 * kChannels; ++call)
            DspMulScalar(b.work[1], 4.0f, x.data(), kOversampled);
        for (int ch = 0; ch < kChannels; ++ch)
        {
            for (int i = 0; i < 14; ++i) DspCopy(b.work[1], x.data(), kOversampled);
            for (int i = 0; i < 4; ++i) DspCopy(b.work[1], x.data(), kBlock);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BrakkStereo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoAmpStereo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TovelStereo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MurgoStereo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrakkStereoSideBySide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TovelStereoSideBySide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MurgoStereoSideBySide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrakkPart_Exp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrakkPart_Iir)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrakkPart_Resampling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrakkPart_Copies)->Unit(benchmark::kMicrosecond);

// Prints the results as usual, then each part's share of the Brakk time.
class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double brakk = cpuTime["BM_BrakkStereo"];
        if (brakk <= 0.0) return;
        const double blockSeconds = kBlock / kRate;
        std::printf("\nreal-time factor: Brakk pair %.1f, level-only pair %.0f\n",
                    blockSeconds / (brakk * 1e-6),
                    blockSeconds / (cpuTime["BM_NoAmpStereo"] * 1e-6));
        std::printf("real-time factor: Tovel pair %.1f, Murgo pair %.1f\n",
                    blockSeconds / (cpuTime["BM_TovelStereo"] * 1e-6),
                    blockSeconds / (cpuTime["BM_MurgoStereo"] * 1e-6));
        // The exponential and filter parts include copies that the model does not make.
        const double copies = cpuTime["BM_BrakkPart_Copies"];
        const double expPart = cpuTime["BM_BrakkPart_Exp"];
        const double iirPart = cpuTime["BM_BrakkPart_Iir"];
        std::printf(
            "share of Brakk time: exponential %.0f %%, IIR filters %.0f %%, "
            "resampling %.0f %%, rest (clip, scale, divide, blend) %.0f %%\n",
            100.0 * expPart / brakk, 100.0 * iirPart / brakk,
            100.0 * cpuTime["BM_BrakkPart_Resampling"] / brakk,
            100.0 * (brakk - (expPart + iirPart - copies) - cpuTime["BM_BrakkPart_Resampling"]) /
                brakk);
        std::printf("(the exponential and IIR parts include %.0f %% of copies)\n",
                    100.0 * copies / brakk);
    }

private:
    std::map<std::string, double> cpuTime; // microseconds per iteration
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
