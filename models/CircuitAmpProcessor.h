#pragma once

#include "models/AmpProcessor.h"
#include "models/DvIIRFilter.h"
#include "models/ModelChannels.h"

#include <array>
#include <memory>

// The outline the circuit amplifier models share: the oversampling factor, the band-limiting
// filters around the oversampled section, the resampling phases and the designed-for knob values,
// with preparing (design every filter, warm up on silence) and the start of every block (a changed
// factor redesigns the oversampled-rate filters at once, no fade). A model supplies its filter
// designs for a knob array and its chain for one block.
class CircuitAmpProcessor : public AmpProcessor
{
public:
    int oversamplingFactor(double sampleRate, bool highQuality) const final;
    // Designs every filter for the knobs and runs about half a second of silence through the
    // model, so that the first real block starts from the valve stages' resting point.
    void prepare(double sampleRate, int blockSize, bool highQuality, const float* knobValues,
                 float** work) final;
    void process(float* samples, double sampleRate, int numSamples, bool highQuality,
                 const float* knobValues, float** work) final;
    // A twin of the same model runs its chain beside this one, filter by filter.
    void processStereo(AmpProcessor& twin, float* left, float* right, double sampleRate,
                       int numSamples, bool highQuality, const float* knobValues, float** work,
                       float** rightWork) final;
    void hook() override {}

protected:
    CircuitAmpProcessor();

    // The model's filters at the host rate.
    virtual void designHostRateFilters(double sampleRate) = 0;
    // The model's filters at the oversampled rate for the knob array; every pair idle on filter 0
    // once resetFades() ran.
    virtual void designOversampledFilters(const float* knobValues, double rate) = 0;
    virtual void resetFades() = 0;
    // The model's chain for one block of n > 0 samples at factor f (bigN = f × n oversampled
    // samples at rate) on count (1 or 2) channels: models[c], each an instance of this model's
    // class, on blocks[c].
    virtual void processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks,
                              int count, int n, int f, int bigN, double rate,
                              const float* knobValues) = 0;

    int factor = 1;
    int upPhase = 0;
    int downPhase = 0;
    std::unique_ptr<DvIIRFilter> antiImagingFilter;
    std::unique_ptr<DvIIRFilter> antiAliasingFilter;
    std::array<float, 7> knobs{}; // values the active designs and the output gain are for

private:
    // Designs the filters for the knobs at newFactor × sampleRate, the host-rate ones too when
    // asked.
    void updateFilters(const float* knobValues, double sampleRate, int newFactor, bool hostRateToo);
    void restartAfterRedesign(const float* knobValues);
    // The start of every block: the factor f for it, with its redesign when it changed, and the
    // input limit on samples.
    void startBlock(float* samples, int n, int f, double sampleRate, const float* knobValues);
};
