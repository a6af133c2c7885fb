// The radix twiddle table of a power-of-two transform, written once for every group width and pass
// plan. Per-level header: include core/DspLevel.h first.
//
// The table holds one block per pass after the first, in pass order. A pass of radix R that builds
// transforms of L points needs, for every column j < L / R, the twiddles w^(k j), k = 1 .. R - 1,
// w = e^(-2 pi i / L). Columns come in groups of G (the lanes a pass reads at once; fewer when the
// pass has fewer columns); a group holds, for k = 1 .. R - 1, G cosines then G negated sines. Each
// block ends on a whole number of G-float vectors, so that every block starts on a vector the
// pass can load whole; the floats of the padding are not written.
//
// No value is computed: each is an entry of the quarter-wave sine table, its sign flipped where
// the value is negative, so the twiddles are exactly symmetric whatever the vector sine's error.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftRadixTwiddles.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/AlignUp.h"
#include "fft/FftMediumPlan.h"

namespace dsp::DSP_LEVEL_NS::fft
{
// The pair (cos, -sin) of the angle 2 pi u / 2^sineOrder, u below a full turn, from the quarter
// wave t (q = 2^sineOrder / 4) by the symmetries of the four quadrants. Negation flips the sign
// bit only, so -t[0] is -0.
inline void unitPair(const float* t, int64_t q, int64_t u, float& c, float& s)
{
    if (u <= q)
        c = t[q - u], s = -t[u];
    else if (u <= 2 * q)
        c = -t[u - q], s = -t[2 * q - u];
    else if (u <= 3 * q)
        c = -t[3 * q - u], s = t[u - 2 * q];
    else
        c = t[u - 3 * q], s = t[4 * q - u];
}

// The floats of one pass's block: R - 1 rows of cosines and of negated sines for each of the
// L / R columns, raised to a whole number of kGroup-float vectors.
template <int kGroup> constexpr int64_t twiddleBlockFloats(const MediumPass& pass)
{
    const int64_t floats = 2 * (pass.radix - 1) * ((int64_t{1} << pass.spanLog2) / pass.radix);
    return (floats + kGroup - 1) / kGroup * kGroup;
}

// Writes the block of one pass at out, reading the quarter wave t of 2^sineOrder points (q its
// quarter); returns the end of the block, raised to a whole number of kGroup-float vectors.
template <int kGroup>
float* writeTwiddleBlock(const MediumPass& pass, const float* t, int32_t sineOrder, float* out)
{
    const int64_t q = (int64_t{1} << sineOrder) / 4;
    const int64_t perTurn = (int64_t{1} << sineOrder) >> pass.spanLog2; // table steps per 2 pi / L
    const int64_t columns = (int64_t{1} << pass.spanLog2) / pass.radix;
    const int64_t width = columns < kGroup ? columns : kGroup;
    float* const block = out;
    for (int64_t j0 = 0; j0 < columns; j0 += width)
        for (int k = 1; k < pass.radix; ++k, out += 2 * width)
            for (int64_t lane = 0; lane < width; ++lane)
                unitPair(t, q, k * (j0 + lane) * perTurn, out[lane], out[width + lane]);
    return block + twiddleBlockFloats<kGroup>(pass);
}

// The table of a transform of 2^order points under Plan, in groups of kGroup, from the quarter
// wave of order sineOrder (at least order). Returns table + 8 * 2^order bytes raised to a 64-byte
// boundary; below 16 points it writes nothing and returns table.
template <int kGroup, class Plan>
void* makeRadixTwiddles(int32_t order, const float* sineTable, int32_t sineOrder, void* table)
{
    if (order < 4) return table;
    float* out = static_cast<float*>(table);
    for (const MediumPass& pass : Plan(order))
        out = writeTwiddleBlock<kGroup>(pass, sineTable, sineOrder, out);
    return alignUp(static_cast<char*>(table) + (int64_t{8} << order));
}
} // namespace dsp::DSP_LEVEL_NS::fft
