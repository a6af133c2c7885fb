#pragma once

#include "models/AmpProcessor.h"
#include "models/CircuitFrame.h"
#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"
#include "models/ModelChannels.h"
#include "models/ModelSteps.h"

#include "dsp/Dsp.h"

#include <array>
#include <cstddef>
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

    // One block of a model's chain on its channels: n host samples, oversampled by f into bigN,
    // and the steps the circuit models share, each on every channel in turn.
    template <class Model> struct Chain
    {
        using Member = std::unique_ptr<DvIIRFilter> Model::*;

        ModelChannels<Model> channels;
        int n, f, bigN;

        // The filter member over every channel's host block or oversampled signal, in place.
        void hostFilter(Member member) const { channels.filter(member, n, hostSignal); }
        void overFilter(Member member) const { channels.filter(member, bigN, oversampledSignal); }

        // The head of the oversampled section: the host block upsampled by f into the bigN
        // samples of work[1], then the anti-imaging filter.
        void upsample() const
        {
            channels.each(
                [&](Model& m, const ChannelBlock& b)
                {
                    int length = 0;
                    DspUpsample(b.samples, n, b.work[1], &length, f,
                                &m.CircuitAmpProcessor::upPhase);
                });
            overFilter(&CircuitAmpProcessor::antiImagingFilter);
        }

        // The end of the oversampled section: the anti-aliasing filter, then work[1] downsampled
        // by f back into the host block.
        void downsample() const
        {
            overFilter(&CircuitAmpProcessor::antiAliasingFilter);
            channels.each(
                [&](Model& m, const ChannelBlock& b)
                {
                    int length = 0;
                    DspDownsample(b.work[1], bigN, b.samples, &length, f,
                                  &m.CircuitAmpProcessor::downPhase);
                });
        }

        // A valve stage k on the oversampled signal.
        void tube(const TubeConstants& k) const
        {
            channels.each([&](Model&, const ChannelBlock& b)
                          { applyTubeStage(b.work[1], b.work[2], b.work[3], bigN, k); });
        }

        // The push-pull output stage (invertedHalf, signalHalf) on the oversampled signal, then
        // its gain.
        void pushPull(const TubeConstants& invertedHalf, const TubeConstants& signalHalf,
                      float gain) const
        {
            channels.each(
                [&](Model&, const ChannelBlock& b)
                {
                    applyPushPull(b.work, bigN, invertedHalf, signalHalf);
                    DspMulScalarInPlace(gain, b.work[1], bigN);
                });
        }

        // The last step on the host block: the output level from knob `knob`, times the model's
        // gain.
        void outputLevel(const float* knobValues, int knob, float modelGain) const
        {
            channels.each(
                [&](Model& m, const ChannelBlock& b)
                {
                    applyOutputLevel(b.samples, n, knobValues[knob],
                                     m.CircuitAmpProcessor::knobs[knob], modelGain, b.work[3]);
                });
        }

        // A knob-governed filter block (runKnobBlock) on the oversampled signal, its pairs, fade
        // and targets in a model from blockOf(model), designed by design(model, index). Where the
        // governing knobs [first, last] of every channel sit at their designed-for values, only
        // the active filters run, each beside its twin in the other channel.
        template <class BlockOf, class Design>
        void knobBlocks(int first, int last, const float* knobValues, BlockOf blockOf,
                        Design design) const
        {
            bool steady = true;
            channels.each(
                [&](Model& m, const ChannelBlock&)
                {
                    for (int k = first; k <= last; ++k)
                        steady = steady && knobValues[k] == m.CircuitAmpProcessor::knobs[k];
                });
            if (steady)
            {
                for (std::size_t p = 0; p < blockOf(channels.model(0)).pairs.size(); ++p)
                    channels.filterOf(
                        [&](Model& m) -> DvIIRFilter&
                        {
                            const auto block = blockOf(m);
                            return *(*block.pairs[p])[block.fade.active];
                        },
                        bigN, oversampledSignal);
                return;
            }
            channels.each(
                [&](Model& m, const ChannelBlock& b)
                {
                    const auto block = blockOf(m);
                    runKnobBlock(block.pairs, block.fade, first, last, knobValues,
                                 m.CircuitAmpProcessor::knobs, block.targets, b.work[1], bigN,
                                 b.work, [&](int i) { design(m, i); });
                });
        }
    };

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
