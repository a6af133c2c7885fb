#pragma once

#include "models/DvIIRFilter.h"

#include "dsp/Dsp.h"

#include <array>
#include <cstddef>
#include <memory>

// A knob-driven filter is held as two filters: the active one runs, and a knob change designs the
// other one and cross-fades to it linearly over kPairFadeLength samples of the rate it runs at.
using FilterPair = std::array<std::unique_ptr<DvIIRFilter>, 2>;

constexpr int kPairFadeLength = 10000;

// Fade state of one knob-driven block (one pair, or several pairs in series that switch together).
struct PairFade
{
    int active = 0;   // index of the filter heard outside a fade
    int position = 0; // samples of the running fade already done
    bool fading = false;
};

// One block of a knob-driven filter block on x[0..n) in place. knobsUnchanged: every governing
// knob equals the value the active design was made for. designInactive(i) designs filter i of
// every pair for the current knob values and records them as the fade's targets; commitTargets()
// makes the targets the designed-for values when the fade ends.
//
// While the knobs sit at the designed-for values only the active filters run, and a fade in
// progress stays frozen; when they move away again it resumes, toward its old targets, from the
// inactive filters' frozen state. work[2], work[3] hold the fade weights, work[4] the old path.
template <std::size_t P, typename DesignInactive, typename CommitTargets>
void runFilterPairBlock(const std::array<FilterPair*, P>& pairs, PairFade& fade,
                        bool knobsUnchanged, float* x, int n, float** work,
                        DesignInactive&& designInactive, CommitTargets&& commitTargets)
{
    const int a = fade.active;
    if (knobsUnchanged)
    {
        for (FilterPair* pair : pairs) (*pair)[a]->processInPlace(x, n);
        return;
    }
    if (!fade.fading)
    {
        designInactive(1 - a);
        fade.position = 0;
        fade.fading = true;
    }

    float* oldPath = work[4];
    float* newWeight = work[3];
    float* oldWeight = work[2];
    (*pairs[0])[a]->process(x, oldPath, n);
    for (std::size_t k = 1; k < P; ++k) (*pairs[k])[a]->processInPlace(oldPath, n);
    for (FilterPair* pair : pairs) (*pair)[1 - a]->processInPlace(x, n);

    const float start = static_cast<float>(fade.position) / static_cast<float>(kPairFadeLength);
    int rampLength = n;
    if (fade.position + n < kPairFadeLength)
    {
        fade.position += n;
    }
    else
    {
        // The fade ends inside this block: past the ramp only the new filter is heard.
        rampLength = kPairFadeLength - fade.position;
        DspSet(1.0f, newWeight, n);
        DspSet(0.0f, oldWeight, n);
        fade.position = 0;
        fade.active = 1 - a;
        commitTargets();
        fade.fading = false;
    }
    DspRamp(newWeight, rampLength, start, 0.0001f); // 1 / kPairFadeLength
    DspSubFromScalar(newWeight, 1.0f, oldWeight, rampLength);
    DspMulInPlace(newWeight, x, n);
    DspAddProduct(oldWeight, oldPath, x, n);
}
