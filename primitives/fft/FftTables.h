// The tables of the power-of-two FFTs at every code level: the quarter-wave sine table, the
// bit-reverse table of the first pass's gather and the radix twiddle table of the later passes.
// Each level's builders call that level's own vector sine and cosine; the sine and bit-reverse
// tables have one construction at every level, the twiddle table one per group width:
//
//   level     DspFftMakeRadixTwiddles           narrow builder (named by fft/FftPassNames.h)
//   SSE4.2    groups of 4, the level's own plan  -
//   AVX2      narrow: groups of 8                -
//   AVX-512   wide: groups of 16                 DspFftMakeRadixTwiddlesNarrow: groups of 8
//   APX       wide: groups of 16                 DspFftMakeRadixTwiddlesLarge: groups of 8
//
// Builders write into caller memory and return the first 64-byte boundary at or after the end of
// what they own, so that the next table can follow. Inner routines: they check nothing.
#pragma once

#include <cstdint>

#include "fft/FftPassNames.h"

namespace dsp
{
// sin(2 pi k / 1024), k = 0 .. 256, each the float nearest to the exact value: the quarter-wave
// sine table of sine order 10, which every transform of order 10 or less reads (subsampled).
extern const float DspFftSineTable1024[257];
} // namespace dsp

// The quarter-wave sine table of sine order `order` (11 to 29), at a 64-byte boundary:
// 2^order / 4 + 1 floats sin(2 pi i / 2^order), from the level's vector sine and cosine.
//
// 2^(order - 2) int32 entries, entry i = 2 * (i with its order - 2 low bits reversed), then a
// closing 0. Orders below 2 write nothing and return the pointer unchanged.
#define DSP_FFT_DECLARE_TABLE_BUILDERS(suffix)                                                     \
    void* DspFftMakeSineTable##suffix(int32_t order, void* table);                                 \
    void* DspFftMakeBitReverseTable##suffix(int32_t order, void* table);

// The twiddles of every pass after the first of a transform of 2^order points, copied from the
// quarter-wave sine table of order sineOrder (>= order); returns table + 8 * 2^order bytes raised
// to a 64-byte boundary. Below order 4 it writes nothing and returns the pointer unchanged.
#define DSP_FFT_DECLARE_TWIDDLE_BUILDER(name)                                                      \
    void* name(int32_t order, const float* sineTable, int32_t sineOrder, void* table);

namespace dsp::sse42
{
DSP_FFT_DECLARE_TABLE_BUILDERS(_Sse42)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DspFftMakeRadixTwiddles_Sse42)
} // namespace dsp::sse42
namespace dsp::avx2
{
DSP_FFT_DECLARE_TABLE_BUILDERS(_Avx2)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DspFftMakeRadixTwiddles_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_FFT_DECLARE_TABLE_BUILDERS(_Avx512)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DspFftMakeRadixTwiddles_Avx512)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DSP_FFT_NAME(RadixTwiddlesNarrow, _Avx512))
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_TABLE_BUILDERS(_Apx)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DspFftMakeRadixTwiddles_Apx)
DSP_FFT_DECLARE_TWIDDLE_BUILDER(DSP_FFT_NAME(RadixTwiddlesNarrow, _Apx))
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_TWIDDLE_BUILDER
#undef DSP_FFT_DECLARE_TABLE_BUILDERS
