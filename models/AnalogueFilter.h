#pragma once

#include "models/Bilinear.h"
#include "models/DvIIRFilter.h"

#include <array>
#include <cstddef>

// An analogue transfer function H(s) = (b0 + b1 s + ... + bN s^N) / (a0 + a1 s + ... + aN s^N)
// with M = N + 1 coefficients on each side, ascending powers of s.
template <std::size_t M> struct AnalogueFilter
{
    std::array<double, M> b;
    std::array<double, M> a;
};

// Digital taps of an analogue filter at the given rate (bilinear transform, no prewarping).
template <std::size_t M>
std::array<double, 2 * M> bilinearTaps(const AnalogueFilter<M>& h, double rate)
{
    return bilinearTaps(h.b, h.a, 1.0 / rate);
}

// Designs filter as the bilinear image of h at the given rate.
template <std::size_t M>
void designAnalogue(DvIIRFilter& filter, const AnalogueFilter<M>& h, double rate)
{
    filter.setCoefficients(bilinearTaps(h, rate).data());
}
