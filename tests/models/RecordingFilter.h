#pragma once

#include "models/DvIIRFilter.h"

#include <vector>

namespace vtest
{
// A filter that only keeps the taps it was last designed with, so a design can be read.
class RecordingFilter final : public DvIIRFilter
{
public:
    explicit RecordingFilter(int order) : numTaps(2 * (order + 1)) {}

    void init(const double* t, const double*) override { setCoefficients(t); }
    void setCoefficients(const double* t) override { taps.assign(t, t + numTaps); }
    void process(const float*, float*, int) override {}
    void processInPlace(float*, int) override {}
    void setDelayLine(const double*) override {}
    void getDelayLine(double*) override {}

    std::vector<double> taps;

private:
    int numTaps;
};
} // namespace vtest
