// How every model settles on silence: right after prepare, at its first use, and after a note.
// The valve stages rest at constants that coupling high-passes block; those high-passes start at
// rest, so silence in gives silence out from the first block, whatever block size the model was
// prepared with. Figures are levels in dBFS measured over 0.25 s windows at 48 kHz, default knobs.
#include "models/BrakkProcessor.h"
#include "models/MurgoProcessor.h"
#include "models/NoAmpProcessor.h"
#include "models/TovelProcessor.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kWindow = 12000; // 0.25 s
const vtest::ModelKnobs kDefaultKnobs{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const vtest::ModelKnobs kFullKnobs{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

struct SettlingModel
{
    const char* name;
    std::function<std::unique_ptr<AmpProcessor>()> make;
    // Loudest 0.25 s window (RMS) from 1.5 s after a note ends, in dBFS, at default knobs and
    // with every knob at 1 (see the note below).
    double afterNoteBound;
    double afterNoteBoundFullKnobs;
};

// After a note the coupling high-passes give back, over seconds, the offset that the note's
// rectification left in them, as the circuit's coupling capacitors do. Exactly computed, that
// recovery would not be heard; but several stages rest at a constant formed as the difference of
// large single-precision terms, and the slow drift across their rounding steps leaves ticks and
// bursts that the gain after them lifts:
// - Brakk: V4 rests at -2.59 = 32.38 - 34.97 (steps of 3.8e-6), lifted by up to 6.5 after it.
//   Measured from 1.5 s after the note: -106.8 to -115.7 dBFS RMS (peaks near -97) at default
//   knobs, -93.4 to -96.2 dBFS RMS (peaks near -81) with every knob at 1.
// - Murgo: shaper S1 rests at 387.7 = 4974.6 - 4586.8 (steps of 4.9e-4) behind V1 and V2, which
//   rest at 191.7 and 278.3. Measured: -152.3 dBFS RMS at default knobs; with every knob at 1 one
//   burst of -60.0 to -67.7 dBFS RMS (peak -48 to -51) about 2 s after the note in an otherwise
//   -130 dBFS tail.
// The figures span the four code levels, whose exponentials round differently; the bounds leave
// about 5 dB over the worst of them. The other models meet -120 dBFS.
const SettlingModel kSettlingModels[] = {
    {"Brakk", [] { return std::make_unique<BrakkProcessor>(); }, -102.0, -88.0},
    {"Murgo", [] { return std::make_unique<MurgoProcessor>(); }, -120.0, -55.0},
    {"Tovel", [] { return std::make_unique<TovelProcessor>(); }, -120.0, -120.0},
    {"LevelOnly", [] { return std::make_unique<NoAmpProcessor>(); }, -120.0, -120.0},
};

double dbfs(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-30));
}

double rmsOf(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

// The loudest 0.25 s window from sample `from` to the end, RMS and peak in dBFS.
struct Loudest
{
    double rms = -600.0;
    double peak = -600.0;
};

Loudest loudestFrom(const std::vector<float>& x, size_t from)
{
    Loudest loudest;
    for (size_t start = from; start + kWindow <= x.size(); start += kWindow)
    {
        loudest.rms = std::max(loudest.rms, dbfs(rmsOf(x, start, start + kWindow)));
        loudest.peak = std::max(loudest.peak, dbfs(vtest::peakOf(x.data() + start, kWindow)));
    }
    return loudest;
}

// A 220 Hz note of amplitude 0.5 for 0.3 s with a 10 ms fade-out, then silence to `seconds`.
std::vector<float> noteThenSilence(double seconds)
{
    std::vector<float> x(static_cast<size_t>(seconds * kRate), 0.0f);
    const int length = static_cast<int>(0.3 * kRate);
    const int fade = static_cast<int>(0.01 * kRate);
    for (int i = 0; i < length; ++i)
    {
        const double envelope =
            i < length - fade ? 1.0 : 0.5 + 0.5 * std::cos(M_PI * (i - (length - fade)) / fade);
        x[static_cast<size_t>(i)] =
            static_cast<float>(0.5 * envelope * std::sin(2.0 * M_PI * 220.0 * i / kRate));
    }
    return x;
}

std::vector<float> render(const SettlingModel& model, int block, std::vector<float> x,
                          const vtest::ModelKnobs& knobs = kDefaultKnobs)
{
    auto amp = model.make();
    vtest::ModelWork work(block);
    amp->prepare(kRate, block, true, knobs.data(), work.get());
    vtest::runBlocks(*amp, x, block, kRate, knobs, work);
    return x;
}

struct SettlingCase
{
    int model;
    int block;
};

class Settling : public ::testing::TestWithParam<SettlingCase>
{
protected:
    const SettlingModel& model() const { return kSettlingModels[GetParam().model]; }
    int block() const { return GetParam().block; }
};

std::string settlingName(const ::testing::TestParamInfo<SettlingCase>& info)
{
    return std::string(kSettlingModels[info.param.model].name) + "Block" +
           std::to_string(info.param.block);
}

// Silence after prepare, at default knobs and with every knob at 1: no step at first use (peak of
// the first 0.5 s below -100 dBFS) and nothing above -120 dBFS from 0.5 s on. Before the coupling
// filters started at rest, Brakk gave a -53 dBFS step decaying over 0.1 s and -113 dBFS of ticks
// for 17 s; Murgo -77 dBFS of burble for 10 s.
TEST_P(Settling, SilenceAfterPrepareIsSilent)
{
    for (const bool full : {false, true})
    {
        const std::vector<float> y = render(model(), block(), std::vector<float>(kRate * 1.5, 0.0f),
                                            full ? kFullKnobs : kDefaultKnobs);
        const double firstUse = dbfs(vtest::peakOf(y.data(), kRate / 2));
        const Loudest later = loudestFrom(y, kRate / 2);
        std::printf("%s, blocks of %d, %s knobs: first 0.5 s peak %.1f dBFS; from 0.5 s rms %.1f, "
                    "peak %.1f\n",
                    model().name, block(), full ? "full" : "default", firstUse, later.rms,
                    later.peak);
        EXPECT_LT(firstUse, -100.0) << (full ? "full knobs" : "default knobs");
        EXPECT_LT(later.rms, -120.0) << (full ? "full knobs" : "default knobs");
        EXPECT_LT(later.peak, -120.0) << (full ? "full knobs" : "default knobs");
    }
}

// A note, then silence: from 1.5 s after the note ends the loudest 0.25 s window stays below the
// model's bound (see the note on the bounds), at default knobs and with every knob at 1.
TEST_P(Settling, SilenceAfterANoteSettles)
{
    const std::vector<float> note = noteThenSilence(3.3);
    for (const bool full : {false, true})
    {
        const std::vector<float> y =
            render(model(), block(), note, full ? kFullKnobs : kDefaultKnobs);
        const Loudest later = loudestFrom(y, static_cast<size_t>(1.8 * kRate));
        std::printf("%s, blocks of %d, %s knobs: from 1.5 s after the note rms %.1f, peak %.1f "
                    "dBFS\n",
                    model().name, block(), full ? "full" : "default", later.rms, later.peak);
        EXPECT_LT(later.rms, full ? model().afterNoteBoundFullKnobs : model().afterNoteBound)
            << (full ? "full knobs" : "default knobs");
    }
}

std::vector<SettlingCase> allSettlingCases()
{
    std::vector<SettlingCase> cases;
    for (int m = 0; m < static_cast<int>(std::size(kSettlingModels)); ++m)
        for (const int block : {512, 4096}) cases.push_back({m, block});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Models, Settling, ::testing::ValuesIn(allSettlingCases()), settlingName);

class SettlingBlockSize : public ::testing::TestWithParam<int>
{
};

// A model prepared and run with blocks of 512 and one with blocks of 4096 start from the same
// resting point: over the first second of a note their outputs differ only by the rounding of
// the library's block paths. Before, the warm-up (46 × 512 against 5 × 4096 samples) left the
// coupling filters at different points: -41 dB (Brakk) and -58 dB (Murgo).
TEST_P(SettlingBlockSize, BlockSizeOfPrepareDoesNotShowInTheSound)
{
    const SettlingModel& model = kSettlingModels[GetParam()];
    const std::vector<float> input = noteThenSilence(1.0);
    const std::vector<float> a = render(model, 512, input);
    const std::vector<float> b = render(model, 4096, input);
    std::vector<float> difference(a.size());
    for (size_t i = 0; i < a.size(); ++i) difference[i] = a[i] - b[i];
    const double relative = dbfs(rmsOf(difference, 0, a.size())) - dbfs(rmsOf(a, 0, a.size()));
    std::printf("%s: blocks of 512 against 4096, difference %.1f dB below the output\n", model.name,
                -relative);
    // Measured across the code levels: Brakk 117 to 150 dB, Murgo 102 to 105 dB, Tovel 102 to
    // 148 dB below the output.
    EXPECT_LT(relative, -90.0);
}

INSTANTIATE_TEST_SUITE_P(Models, SettlingBlockSize, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(kSettlingModels[info.param].name); });
} // namespace
