#include "models/CircuitAmpProcessor.h"

#include "models/CircuitFrame.h"
#include "models/ModelSteps.h"

#include "dsp/Dsp.h"

#include <algorithm>
#include <typeinfo>

namespace
{
// The largest input sample a circuit model takes. Every model's input network is a coupling
// filter whose slow pole keeps a tail in proportion to the input: after a sample of 1e30 that tail
// holds the first valve stage on its rail for seconds, where the stage has long been driven as far
// as it goes by a sample of this size. A full-scale sample at the largest input gain is 3.
constexpr float kInputLimit = 1000.0f;
} // namespace

CircuitAmpProcessor::CircuitAmpProcessor()
{
    makeIirFilter(antiImagingFilter, 4, true);
    makeIirFilter(antiAliasingFilter, 4, true);
}

int CircuitAmpProcessor::oversamplingFactor(double sampleRate, bool highQuality) const
{
    return circuitOversamplingFactor(sampleRate, highQuality);
}

void CircuitAmpProcessor::updateFilters(const float* knobValues, double sampleRate, int newFactor,
                                        bool hostRateToo)
{
    if (hostRateToo) designHostRateFilters(sampleRate);

    const double rate = newFactor * sampleRate;
    designOversampledFilters(knobValues, rate);
    designOversamplingFilter(*antiImagingFilter, rate, newFactor);
    designOversamplingFilter(*antiAliasingFilter, rate, 1.0);

    resetFades();
}

// After every filter was designed for knobValues: they become the designed-for values and the
// resampling phases start over.
void CircuitAmpProcessor::restartAfterRedesign(const float* knobValues)
{
    std::copy(knobValues, knobValues + getNumKnobs(), knobs.begin());
    upPhase = 0;
    downPhase = 0;
}

void CircuitAmpProcessor::prepare(double sampleRate, int blockSize, bool highQuality,
                                  const float* knobValues, float** work)
{
    factor = oversamplingFactor(sampleRate, highQuality);
    updateFilters(knobValues, sampleRate, factor, true);
    restartAfterRedesign(knobValues);
    warmUpOnSilence(*this, sampleRate, blockSize, highQuality, knobValues, work);
}

void CircuitAmpProcessor::startBlock(float* samples, int n, int f, double sampleRate,
                                     const float* knobValues)
{
    if (f != factor)
    {
        // A new oversampled rate: the oversampled-rate filters start over at once, no fade.
        factor = f;
        updateFilters(knobValues, sampleRate, f, false);
        restartAfterRedesign(knobValues);
    }
    DspClipSymmetricInPlace(samples, n, kInputLimit);
}

void CircuitAmpProcessor::process(float* samples, double sampleRate, int numSamples,
                                  bool highQuality, const float* knobValues, float** work)
{
    if (numSamples <= 0) return;
    const int f = oversamplingFactor(sampleRate, highQuality);
    startBlock(samples, numSamples, f, sampleRate, knobValues);
    CircuitAmpProcessor* const self = this;
    const ChannelBlock block{samples, work};
    processBlock(&self, &block, 1, numSamples, f, f * numSamples, f * sampleRate, knobValues);
}

void CircuitAmpProcessor::processStereo(AmpProcessor& twin, float* left, float* right,
                                        double sampleRate, int numSamples, bool highQuality,
                                        const float* knobValues, float** work, float** rightWork)
{
    auto* other = dynamic_cast<CircuitAmpProcessor*>(&twin);
    if (other == nullptr || other == this || typeid(*other) != typeid(*this))
    {
        AmpProcessor::processStereo(twin, left, right, sampleRate, numSamples, highQuality,
                                    knobValues, work, rightWork);
        return;
    }
    if (numSamples <= 0) return;
    const int f = oversamplingFactor(sampleRate, highQuality);
    startBlock(left, numSamples, f, sampleRate, knobValues);
    other->startBlock(right, numSamples, f, sampleRate, knobValues);
    CircuitAmpProcessor* const models[2] = {this, other};
    const ChannelBlock blocks[2] = {{left, work}, {right, rightWork}};
    processBlock(models, blocks, 2, numSamples, f, f * numSamples, f * sampleRate, knobValues);
}
