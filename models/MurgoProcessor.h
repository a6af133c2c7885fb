#pragma once

#include "models/CircuitAmpProcessor.h"
#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"
#include "models/MurgoAmp.h"

#include <array>
#include <memory>

// y = 1 / (A e^c(B e^c(C x)) + D) + E in place on x[0..n), c() clamping to -70..70: a
// double-exponential valve shaper. A e^c(...) + D stays between D and A + D, so with both of
// those on one side of 0 the result is finite for every input, infinities included.
void applyExpShaper(float* x, int n, float A, float B, float C, float D, float E);

// Amplifier model 3, seven knobs: 0 gain, 1 master volume, 2 bass, 3 middle, 4 treble,
// 5 presence, 6 output level. One input filter at the host rate; oversampled, three valve stages
// and a double-exponential shaper with their coupling filters, a gain control and a tone stack
// (which also carries the master volume and the presence) that follow their knobs through
// cross-faded filter pairs, then an output stage of two paths with their own networks and shaping
// whose difference is the output; back at the host rate, two output filters and the output level
// with gain 5.
class MurgoProcessor final : public CircuitAmpProcessor, public MurgoAmp
{
public:
    MurgoProcessor();

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 7; }

    // Fade state of the knob-driven blocks, for inspection.
    const PairFade& gainBlockFade() const { return gainFade; }
    const PairFade& toneStackFade() const { return toneFade; }

private:
    void designHostRateFilters(double sampleRate) override;
    void designOversampledFilters(const float* knobValues, double rate) override;
    void resetFades() override;
    void processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks, int count,
                      int n, int f, int bigN, double rate, const float* knobValues) override;

    std::unique_ptr<DvIIRFilter> inFilter1;
    FilterPair gainFilter;
    std::unique_ptr<DvIIRFilter> stageFilter1;
    std::unique_ptr<DvIIRFilter> stageFilter2;
    std::unique_ptr<DvIIRFilter> stageFilter3;
    std::unique_ptr<DvIIRFilter> stageFilter4;
    std::unique_ptr<DvIIRFilter> stageFilter5;
    FilterPair toneStack;
    std::unique_ptr<DvIIRFilter> splitFilterA;
    std::unique_ptr<DvIIRFilter> splitFilterB;
    std::unique_ptr<DvIIRFilter> couplingA;
    std::unique_ptr<DvIIRFilter> couplingB;
    std::unique_ptr<DvIIRFilter> outFilter1;
    std::unique_ptr<DvIIRFilter> dcBlocker1;
    std::unique_ptr<DvIIRFilter> dcBlocker2;
    std::unique_ptr<DvIIRFilter> outFilter2;
    std::array<float, 6> targetKnobs{}; // values a running cross-fade moves to
    PairFade gainFade;
    PairFade toneFade;
};
