#pragma once

#include "models/DvIIRFilter.h"
#include "models/FilterPair.h"

#include <array>
#include <cstddef>
#include <memory>

// One channel's block as a circuit model's chain runs it: its host-rate samples and its own lent
// work buffers (work[1] holds the oversampled signal).
struct ChannelBlock
{
    float* samples;
    float** work;
};

// One knob-governed filter block of a model: its pairs, its fade and the model's fade targets.
template <std::size_t P, std::size_t T> struct KnobBlock
{
    std::array<FilterPair*, P> pairs;
    PairFade& fade;
    std::array<float, T>& targets;
};

// A knob block of P pairs, its target count taken from the array.
template <std::size_t P, std::size_t T>
KnobBlock<P, T> knobBlock(const std::array<FilterPair*, P>& pairs, PairFade& fade,
                          std::array<float, T>& targets)
{
    return {pairs, fade, targets};
}

// The host-rate block and the oversampled signal of a channel, as filter steps name them.
inline float* hostSignal(const ChannelBlock& block)
{
    return block.samples;
}
inline float* oversampledSignal(const ChannelBlock& block)
{
    return block.work[1];
}

// The one or two audio channels that run a circuit model's chain together, each through its own
// instance of the model (its filters and state) on its own block and buffers. A step runs on
// every channel in turn; a filter step runs the channels' twin filters side by side, so that one
// recursion fills the time the other leaves idle. Every channel sees the same operations in the
// same order as when it runs alone, so it gets the same bits.
template <class Model> class ModelChannels
{
public:
    // count is 1 or 2; every bases[c] is a Model.
    template <class Base>
    ModelChannels(Base* const* bases, const ChannelBlock* blocks, int count)
        : blocks(blocks), count(count)
    {
        for (int c = 0; c < count; ++c) models[c] = static_cast<Model*>(bases[c]);
    }

    Model& model(int c) const { return *models[c]; }

    // step(model, block) on every channel.
    template <class Step> void each(Step&& step) const
    {
        for (int c = 0; c < count; ++c) step(*models[c], blocks[c]);
    }

    // The filter member of every channel's model over that channel's signal(block), in place.
    template <class Signal>
    void filter(std::unique_ptr<DvIIRFilter> Model::*member, int n, Signal signal) const
    {
        filterOf([member](Model& m) -> DvIIRFilter& { return *(m.*member); }, n, signal);
    }

    // The same for the filter pick(model) names in every channel's model.
    template <class Pick, class Signal> void filterOf(Pick pick, int n, Signal signal) const
    {
        DvIIRFilter& first = pick(*models[0]);
        if (count == 2)
            first.processInPlaceBeside(pick(*models[1]), signal(blocks[0]), signal(blocks[1]), n);
        else
            first.processInPlace(signal(blocks[0]), n);
    }

private:
    Model* models[2] = {};
    const ChannelBlock* blocks;
    int count;
};
