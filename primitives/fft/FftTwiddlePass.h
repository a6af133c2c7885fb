// The radix-2 passes that finish a decimation-in-time complex FFT whose first stages were done
// block by block, at the AVX2, AVX-512 and APX levels. Inner routines: they check nothing and
// report nothing; no public transform calls them.
//
// data holds n complex values (interleaved, any alignment) as n / blockLength consecutive blocks,
// each the blockLength-point DFT, in natural order, of its share of the bit-reversed input. The
// pass merges neighbouring sub-transforms pairwise, stage by stage, until data holds the unscaled
// n-point DFT in natural order: Forward with e^(-2 pi i j k / n), Inverse with e^(+2 pi i j k / n).
// twiddles is the quarter circle of n: n / 4 values (cos(2 pi t / n), -sin(2 pi t / n)), the same
// table for both directions; the second quarter of every stage comes from the first by a quarter
// turn. chunk (a power of two, at least 4) is the width in floats of a column chunk, chunk / 2
// butterfly positions whose twiddles serve every group of a stage before the next chunk is read.
// Nothing is read or written when n < 2 blockLength; no stage runs when chunk > blockLength.
// Every level gives the same bits.
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_TWIDDLE_PASSES(suffix)                                                     \
    void DspFftInverseTwiddlePass##suffix(float* data, int32_t n, int32_t blockLength,             \
                                          const float* twiddles, int32_t chunk);                   \
    void DspFftForwardTwiddlePass##suffix(float* data, int32_t n, int32_t blockLength,             \
                                          const float* twiddles, int32_t chunk);

namespace dsp::avx2
{
DSP_FFT_DECLARE_TWIDDLE_PASSES(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_FFT_DECLARE_TWIDDLE_PASSES(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_TWIDDLE_PASSES(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_TWIDDLE_PASSES
