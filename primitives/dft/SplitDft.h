// DFT kernels on complex values held in two float arrays (real parts, imaginary parts), each the
// twin of an interleaved kernel with the same arithmetic in the same order, so both give the same
// bits (one source, dft/SplitDft.level.cpp):
//
//   DspDftDirectSplit_{Avx2,Avx512,Apx} (srcRe, srcIm, dstRe, dstIm, n, direction, table, work)
//       the DFT of n values by its definition, as DspDftDirect_* (dft/DftDirect.h): direction 1
//       forward (negative exponent), any other value inverse; the generic table of n points; a
//       16-byte aligned work area of 16 bytes per pair (8 n bytes suffice); n < 1 writes nothing;
//       in place allowed; the arrays need only float alignment
//   DspDftFirstGenericFromSplit{Fwd,Inv}_Avx2 (srcRe, srcIm, stride, dst, radix, count, table,
//                                              scratch)
//       count first-stage DFTs of odd radix c >= 3: transform b reads x_j at element
//       (b + j count) stride of both arrays and writes its c outputs interleaved at dst + b c
//       (complex values); count <= 0 writes nothing
//   DspDftTwiddleGenericToSplit{Fwd,Inv}_Avx2 (src, dstRe, dstIm, radix, subLength, table,
//                                              twiddles, scratch)
//       the twiddle stage of odd radix c over d butterflies, input j of butterfly b at element
//       b + j d of src, output k to element b + k d of both arrays; src in groups of four (16-byte
//       aligned) when 4 | d, interleaved otherwise, as DspDftTwiddleGeneric*_Avx2; d <= 0 writes
//       nothing
//   DspDftTwiddleRadix2ToSplit{Fwd,Inv}_Avx2 (src, dstRe, dstIm, halfLength, twiddles)
//       one radix-2 block of 2 d values in groups of four (d a positive multiple of 4, src and
//       twiddles 16-byte aligned) to the two arrays: whole vectors when both lie on 16 bytes,
//       8-byte halves otherwise
//
// The generic kernels take the generic table of c points and a 16-byte aligned scratch of
// (c - 1) / 2 pair records (16 bytes each, 64 bytes on groups of four). Nothing else is checked.
#pragma once

#include <cstdint>

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspDftDirectSplit)(const float* srcRe, const float* srcIm, float* dstRe,
                                     float* dstIm, int32_t n, int32_t direction, const void* table,
                                     float* work);

// The stage kernels exist at level 1 only; they are declared at every level this file is built at
// so that the export table, built at the top level, takes their type from a declaration.
#define DSP_FIRST_FROM_SPLIT(name)                                                                 \
    void DSP_LEVEL_FN(name)(const float* srcRe, const float* srcIm, int64_t stride, float* dst,    \
                            int32_t radix, int32_t count, const void* table, float* scratch);
#define DSP_TWIDDLE_TO_SPLIT(name)                                                                 \
    void DSP_LEVEL_FN(name)(const float* src, float* dstRe, float* dstIm, int64_t radix,           \
                            int32_t subLength, const void* table, const float* twiddles,           \
                            float* scratch);
#define DSP_RADIX2_TO_SPLIT(name)                                                                  \
    void DSP_LEVEL_FN(name)(const float* src, float* dstRe, float* dstIm, int64_t halfLength,      \
                            const float* twiddles);
DSP_FIRST_FROM_SPLIT(DspDftFirstGenericFromSplitFwd)
DSP_FIRST_FROM_SPLIT(DspDftFirstGenericFromSplitInv)
DSP_TWIDDLE_TO_SPLIT(DspDftTwiddleGenericToSplitFwd)
DSP_TWIDDLE_TO_SPLIT(DspDftTwiddleGenericToSplitInv)
DSP_RADIX2_TO_SPLIT(DspDftTwiddleRadix2ToSplitFwd)
DSP_RADIX2_TO_SPLIT(DspDftTwiddleRadix2ToSplitInv)
#undef DSP_RADIX2_TO_SPLIT
#undef DSP_TWIDDLE_TO_SPLIT
#undef DSP_FIRST_FROM_SPLIT
} // namespace dsp::DSP_LEVEL_NS
#endif
