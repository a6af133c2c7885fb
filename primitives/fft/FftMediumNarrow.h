// The medium complex transforms of the AVX2 level: 2^7 to 2^18 points, unscaled, one routine per
// direction (Forward: e^(-2 pi i j k / n), Inverse: e^(+2 pi i j k / n)). src and dst hold n
// interleaved complex values in natural order at any 4-byte alignment; dst may be src, and src is
// never written otherwise. twiddles and bitReverse are the radix twiddle table (groups of 8) and
// the bit-reverse table of log2 n. work is a 32-byte-aligned buffer of 8 n bytes, written only when
// the work cannot run in dst (in place, or dst off a 32-byte boundary). Inner routines: they check
// nothing; their callers validate every argument.
#pragma once

#include <cstdint>

namespace dsp::avx2
{
void DspFftForwardMedium_Avx2(const float* src, float* dst, int64_t n, const float* twiddles,
                              const int32_t* bitReverse, float* work);
void DspFftInverseMedium_Avx2(const float* src, float* dst, int64_t n, const float* twiddles,
                              const int32_t* bitReverse, float* work);

// The same transforms from split arrays to split arrays (real parts, imaginary parts), 2^6 to 2^18
// points, each giving its interleaved twin's bits. The arrays need only 4-byte alignment; dst may
// be src (both arrays). work (32-byte aligned, 8 n bytes) always holds the passes.
void DspFftForwardMediumSplit_Avx2(const float* srcRe, const float* srcIm, float* dstRe,
                                   float* dstIm, int32_t n, const float* twiddles,
                                   const int32_t* bitReverse, float* work);
void DspFftInverseMediumSplit_Avx2(const float* srcRe, const float* srcIm, float* dstRe,
                                   float* dstIm, int32_t n, const float* twiddles,
                                   const int32_t* bitReverse, float* work);
} // namespace dsp::avx2
