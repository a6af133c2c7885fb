#pragma once

#include "models/DvIIRFilter.h"

#include <array>
#include <cstddef>

// Starting a filter at the point it rests at under a constant input. Every valve stage turns
// silence into a constant, and the high-pass after it blocks that constant; from an empty delay
// line the blocker would take its own time constant (a second at 0.159 Hz) to get there, and the
// decaying remainder, rounded to single precision at every stage after it, leaves steps that the
// valve stages' gain lifts into an audible burble. Designed at rest, the blocker gives the
// resting output from its first sample on.

// The delay line of a direct form (taps b0..bN then a0..aN, not normalised) that has run so long
// on the constant input that its output is the constant H(1) × input. The delay line is the
// transposed direct form the library keeps, over the taps divided by a0: entry i holds
// sum over k > i of (b_k x - a_k y) / a0 for the constant input x and output y.
template <std::size_t L>
std::array<double, L / 2 - 1> restingDelayLine(const std::array<double, L>& taps, double input)
{
    static_assert(L >= 4 && L % 2 == 0, "a direct form of order 1 or more");
    constexpr std::size_t M = L / 2; // taps per side
    constexpr std::size_t N = M - 1;
    const double* b = taps.data();
    const double* a = taps.data() + M;
    double sumB = 0.0, sumA = 0.0;
    for (std::size_t k = 0; k <= N; ++k)
    {
        sumB += b[k];
        sumA += a[k];
    }
    const double output = input * sumB / sumA;
    const double f = 1.0 / a[0]; // the library's normalisation
    std::array<double, N> delayLine{};
    double acc = 0.0;
    for (std::size_t i = N; i-- > 0;)
    {
        acc += b[i + 1] * f * input - a[i + 1] * f * output;
        delayLine[i] = acc;
    }
    return delayLine;
}

// Designs filter from taps and starts it at rest on the constant input.
template <std::size_t L>
void designAtRest(DvIIRFilter& filter, const std::array<double, L>& taps, float input)
{
    const std::array<double, L / 2 - 1> delayLine = restingDelayLine(taps, input);
    filter.init(taps.data(), delayLine.data());
}
