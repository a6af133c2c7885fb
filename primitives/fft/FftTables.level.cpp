// The tables of the SSE4.2 level's own FFT: the quarter-wave sine table of orders above 10, the
// bit-reverse table of the first pass's gather and the twiddle groups of the later passes. Only
// the sine table computes anything; the twiddles are sine-table entries with their signs flipped.
#include "core/DspLevel.h"

#include "fft/FftMedium.h"
#include "fft/FftMediumPlan.h"
#include "vm/VecTrig.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The pair (cos, -sin) of the angle 2 pi u / 2^sineOrder, u below a full turn, from the quarter
// wave t (q = 2^sineOrder / 4) by the symmetries of the four quadrants. Negation flips the sign
// bit only, so -t[0] is -0.
void unitPair(const float* t, int64_t q, int64_t u, float& c, float& s)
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
} // namespace

void* DspFftMakeSineTable_Sse42(int32_t order, void* table)
{
    float* t = static_cast<float*>(table);
    const int64_t n = int64_t{1} << order, quarter = n / 4, eighth = n / 8;
    const double step = 6.283185307179586 / static_cast<double>(n);
    // Angles up to pi/4 take the sine; above, the cosine of the complementary angle, which is
    // more accurate there.
    for (int64_t i = 0; i <= eighth; ++i) t[i] = static_cast<float>(static_cast<double>(i) * step);
    for (int64_t i = eighth + 1; i <= quarter; ++i)
        t[i] = static_cast<float>(static_cast<double>(quarter - i) * step);
    DspVecSin_Sse42(t, t, static_cast<int32_t>(eighth + 1));
    DspVecCos_Sse42(t + eighth + 1, t + eighth + 1, static_cast<int32_t>(eighth));
    return fft::nextBoundary(t + quarter + 1);
}

void* DspFftMakeBitReverseTable_Sse42(int32_t order, void* table)
{
    if (order < 2) return table;
    int32_t* entries = static_cast<int32_t*>(table);
    const int32_t count = int32_t{1} << (order - 2);
    // Counting in reversed bit order: add the top bit and carry downwards.
    int32_t j = 0;
    entries[0] = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        int32_t h = count / 2;
        while (j >= h && h > 0)
        {
            j -= h;
            h /= 2;
        }
        j += h;
        entries[i] = 2 * j;
    }
    entries[count] = 0;
    return fft::nextBoundary(entries + count + 1);
}

void* DspFftMakeRadixTwiddles_Sse42(int32_t order, const float* sineTable, int32_t sineOrder,
                                    void* table)
{
    if (order <= 3) return table;
    float* out = static_cast<float*>(table);
    const int64_t q = (int64_t{1} << sineOrder) / 4;
    for (const fft::MediumPass& pass : fft::MediumPlan(order))
    {
        // Group g serves k = 4g .. 4g + 3 with W^(j k) of the span, j = 1 .. radix - 1.
        const int64_t span = int64_t{1} << pass.spanLog2;
        const int64_t perTurn = (int64_t{1} << sineOrder) >> pass.spanLog2; // 2^s / span
        for (int64_t k0 = 0; k0 < span / pass.radix; k0 += 4)
            for (int j = 1; j < pass.radix; ++j, out += 8)
                for (int lane = 0; lane < 4; ++lane)
                    unitPair(sineTable, q, j * (k0 + lane) * perTurn, out[lane], out[4 + lane]);
    }
    return fft::nextBoundary(static_cast<char*>(table) + (int64_t{8} << order));
}
} // namespace dsp::DSP_LEVEL_NS
