#pragma once

#include "models/CabProcessor.h"
#include "models/NoCab.h"

// The empty cabinet: no knobs, buttons or file slots; it leaves every block as it is. The
// processor creates it beside the impulse-response cabinet but never selects it.
class NoCabProcessor final : public CabProcessor, public NoCab
{
public:
    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 0; }
    int getNumButtons() const override { return 0; }
    int getNumFiles() const override { return 0; }

    void prepare(double, int, const float*, float**) override {}
    void process(float*, double, int, const bool*, const float*, float**) override {}
    void hook() override {}
};
