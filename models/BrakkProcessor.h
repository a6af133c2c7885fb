#pragma once

#include "models/AmpProcessor.h"
#include "models/BrakkAmp.h"
#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"

#include <array>
#include <memory>

// Amplifier model 2, seven knobs: 0 preamp, 1 master, 2 bass, 3 middle, 4 treble, 5 presence,
// 6 output level. Two input filters at the host rate; oversampled, five valve stages with their
// coupling filters and four knob-driven blocks (preamp, tone stack, master, presence) that follow
// their knobs through cross-faded filter pairs, then a push-pull output stage; back at the host
// rate, two output filters and the output level with gain 3.
class BrakkProcessor final : public AmpProcessor, public BrakkAmp
{
public:
    BrakkProcessor();

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 7; }
    int oversamplingFactor(double sampleRate, bool highQuality) const override;
    // Designs every filter for the knobs and runs about half a second of silence through the
    // model, so that the first real block starts from the valve stages' resting point.
    void prepare(double sampleRate, int blockSize, bool highQuality, const float* knobValues,
                 float** work) override;
    void process(float* samples, double sampleRate, int numSamples, bool highQuality,
                 const float* knobValues, float** work) override;
    void hook() override {}

private:
    void createFilters();
    // Designs the filters for knobs 0 to 5 at factor × sampleRate, the host-rate ones too when
    // asked; every pair ends up idle on filter 0.
    void updateFilters(float preamp, float master, float bass, float middle, float treble,
                       float presence, double sampleRate, int newFactor, bool hostRateToo);
    void restartAfterRedesign(const float* knobValues);

    int factor = 1;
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
    std::unique_ptr<DvIIRFilter> antiImagingFilter;
    std::unique_ptr<DvIIRFilter> antiAliasingFilter;
    std::unique_ptr<DvIIRFilter> stageFilter1;
    std::unique_ptr<DvIIRFilter> stageFilter3;
    std::array<float, 7> knobs{};       // values the active designs and the output gain are for
    std::array<float, 6> targetKnobs{}; // values a running cross-fade moves to
    PairFade preampFade;
    PairFade toneFade;
    PairFade masterFade;
    PairFade presenceFade; // the three presence pairs switch together
    int upPhase = 0;
    int downPhase = 0;
};
