// The operands of one float direct form's one-pass block (DspIirDirectBlockFromFloat), bundled so
// that two filters' passes can be handed to one kernel that runs them side by side.
#pragma once

namespace dsp
{
struct IirDirectPassArgs
{
    const float* x;         // reads x[0 .. count + order - 1]
    double* y;              // y[0 .. order - 1] the previous outputs; writes y[order ..]
    const double* ffPairs;  // the state's feed-forward pairs
    const double* fbMatrix; // the state's look-ahead matrix
    float* out;             // writes out[order .. order + count - 1]
};
} // namespace dsp
