#pragma once

#include "models/AmpProcessor.h"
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
class TovelProcessor final : public AmpProcessor, public TovelAmp
{
public:
    TovelProcessor();

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 5; }
    int oversamplingFactor(double sampleRate, bool highQuality) const override;
    // Designs every filter for the knobs and runs about half a second of silence through the
    // model, so that the first real block starts from the valve stages' resting point.
    void prepare(double sampleRate, int blockSize, bool highQuality, const float* knobValues,
                 float** work) override;
    void process(float* samples, double sampleRate, int numSamples, bool highQuality,
                 const float* knobValues, float** work) override;
    void hook() override {}

    // Fade state of the knob-driven blocks, for inspection.
    const PairFade& toneStackFade() const { return toneFade; }
    const PairFade& volumeBlockFade() const { return volumeFade; }

private:
    // Designs the filters for knobs 0 to 3 at factor × sampleRate, the host-rate ones too when
    // asked; both pairs end up idle on filter 0.
    void updateFilters(float volume, float bass, float middle, float treble, double sampleRate,
                       int newFactor, bool hostRateToo);
    void restartAfterRedesign(const float* knobValues);

    int factor = 1;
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
    std::unique_ptr<DvIIRFilter> antiImagingFilter;
    std::unique_ptr<DvIIRFilter> antiAliasingFilter;
    std::array<float, 5> knobs{};       // values the active designs and the output gain are for
    std::array<float, 4> targetKnobs{}; // values a running cross-fade moves to
    PairFade toneFade;
    PairFade volumeFade;
    int upPhase = 0;
    int downPhase = 0;
};
