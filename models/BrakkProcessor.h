#pragma once

#include "models/BrakkAmp.h"
#include "models/CircuitAmpProcessor.h"
#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"

#include <array>
#include <memory>

// Amplifier model 2, seven knobs: 0 preamp, 1 master, 2 bass, 3 middle, 4 treble, 5 presence,
// 6 output level. Two input filters at the host rate; oversampled, five valve stages with their
// coupling filters and four knob-driven blocks (preamp, tone stack, master, presence) that follow
// their knobs through cross-faded filter pairs, then a push-pull output stage; back at the host
// rate, two output filters and the output level with gain 3.
class BrakkProcessor final : public CircuitAmpProcessor, public BrakkAmp
{
public:
    BrakkProcessor();

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 7; }

private:
    void createFilters();
    void designHostRateFilters(double sampleRate) override;
    void designOversampledFilters(const float* knobValues, double rate) override;
    void resetFades() override;
    void processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks, int count,
                      int n, int f, int bigN, double rate, const float* knobValues) override;

    std::unique_ptr<DvIIRFilter> inFilter1;
    std::unique_ptr<DvIIRFilter> inFilter2;
    FilterPair preampFilter;
    std::unique_ptr<DvIIRFilter> stageFilter2;
    FilterPair toneStack;
    FilterPair masterFilter;
    FilterPair presenceFilter1;
    FilterPair presenceFilter2;
    FilterPair presenceFilter3;
    std::unique_ptr<DvIIRFilter> stageFilter4;
    std::unique_ptr<DvIIRFilter> stageFilter5;
    std::unique_ptr<DvIIRFilter> stageFilter6;
    std::unique_ptr<DvIIRFilter> outFilter1;
    std::unique_ptr<DvIIRFilter> outFilter2;
    std::unique_ptr<DvIIRFilter> stageFilter1;
    std::unique_ptr<DvIIRFilter> stageFilter3;
    std::array<float, 6> targetKnobs{}; // values a running cross-fade moves to
    PairFade preampFade;
    PairFade toneFade;
    PairFade masterFade;
    PairFade presenceFade; // the three presence pairs switch together
};
