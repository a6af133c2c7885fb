// The tables of the power-of-two FFTs, built at every code level: the quarter-wave sine table of
// orders above 10, the bit-reverse table of the first pass's gather and the twiddle groups of the
// later passes. Only the sine table computes anything; the twiddles are sine-table entries with
// their signs flipped.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "fft/FftMediumPlan.h"
#include "fft/FftPassPlans.h"
#include "fft/FftRadixTwiddles.h"
#include "fft/FftTables.h"
#include "vm/VecTrig.h"

namespace dsp::DSP_LEVEL_NS
{
void* DSP_LEVEL_FN(DspFftMakeSineTable)(int32_t order, void* table)
{
    float* t = static_cast<float*>(table);
    const int64_t n = int64_t{1} << order, quarter = n / 4, eighth = n / 8;
    const double step = 6.283185307179586 / static_cast<double>(n);
    // Angles up to pi/4 take the sine; above, the cosine of the complementary angle, which is
    // more accurate there. The angles are finite, so the status is always 0.
    for (int64_t i = 0; i <= eighth; ++i) t[i] = static_cast<float>(static_cast<double>(i) * step);
    for (int64_t i = eighth + 1; i <= quarter; ++i)
        t[i] = static_cast<float>(static_cast<double>(quarter - i) * step);
    DSP_LEVEL_FN(DspVecSin)(t, t, static_cast<int32_t>(eighth + 1));
    DSP_LEVEL_FN(DspVecCos)(t + eighth + 1, t + eighth + 1, static_cast<int32_t>(eighth));
    return alignUp(t + quarter + 1);
}

void* DSP_LEVEL_FN(DspFftMakeBitReverseTable)(int32_t order, void* table)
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
    return alignUp(entries + count + 1);
}

// The twiddle layouts each level builds, by name: group width and pass plan.
#define DSP_FFT_RADIX_TWIDDLES(name, group, Plan)                                                  \
    void* name(int32_t order, const float* sineTable, int32_t sineOrder, void* table)              \
    {                                                                                              \
        return fft::makeRadixTwiddles<group, Plan>(order, sineTable, sineOrder, table);            \
    }

#if DSP_LEVEL == 0
DSP_FFT_RADIX_TWIDDLES(DSP_LEVEL_FN(DspFftMakeRadixTwiddles), 4, fft::MediumPlan)
#elif DSP_LEVEL == 1
DSP_FFT_RADIX_TWIDDLES(DSP_LEVEL_FN(DspFftMakeRadixTwiddles), 8, fft::NarrowPlan)
#else
DSP_FFT_RADIX_TWIDDLES(DSP_LEVEL_FN(DspFftMakeRadixTwiddles), 16, fft::WidePlan)
DSP_FFT_RADIX_TWIDDLES(DSP_FFT_LEVEL_NAME(RadixTwiddlesNarrow), 8, fft::NarrowPlan)
#endif

#undef DSP_FFT_RADIX_TWIDDLES
} // namespace dsp::DSP_LEVEL_NS
