#pragma once

#include "models/CircuitAmpProcessor.h"
#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"
#include "models/TovelAmp.h"

#include <array>
#include <memory>

// Amplifier model 1, five knobs: 0 volume, 1 bass, 2 middle, 3 treble, 4 output level. Two input
// filters at the host rate; oversampled, three valve stages with their coupling filters, a tone
// stack and then a volume control that follow their knobs through cross-faded filter pairs, and a
// push-pull output stage with a gain of 0.82; back at the host rate, two output filters and the
// output level with gain 3.
class TovelProcessor final : public CircuitAmpProcessor, public TovelAmp
{
public:
    TovelProcessor();

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 5; }

    // Fade state of the knob-driven blocks, for inspection.
    const PairFade& toneStackFade() const { return toneFade; }
    const PairFade& volumeBlockFade() const { return volumeFade; }

private:
    void designHostRateFilters(double sampleRate) override;
    void designOversampledFilters(const float* knobValues, double rate) override;
    void resetFades() override;
    void processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks, int count,
                      int n, int f, int bigN, double rate, const float* knobValues) override;

    std::unique_ptr<DvIIRFilter> inFilter1;
    std::unique_ptr<DvIIRFilter> inFilter2;
    std::unique_ptr<DvIIRFilter> stageFilter1;
    FilterPair toneStack;
    FilterPair volumeFilter;
    std::unique_ptr<DvIIRFilter> stageFilter2;
    std::unique_ptr<DvIIRFilter> stageFilter3;
    std::unique_ptr<DvIIRFilter> stageFilter4;
    std::unique_ptr<DvIIRFilter> stageFilter5;
    std::unique_ptr<DvIIRFilter> stageFilter6;
    std::unique_ptr<DvIIRFilter> outFilter1;
    std::unique_ptr<DvIIRFilter> outFilter2;
    std::array<float, 4> targetKnobs{}; // values a running cross-fade moves to
    PairFade toneFade;
    PairFade volumeFade;
};
