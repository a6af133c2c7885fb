// The even-length path of the real mixed-radix transform (N even, not a power of two, above 16):
// a complex transform of N/2 points between a split and a merge pass, as the power-of-two real
// transform runs. Here: the size of its two split tables, their builders from the full-circle
// twiddle table, the merge before the inverse, and the work-buffer query of a power-of-two length
// handed to the inner real transform.
//
// Split tables: ceil(N/4) entries of two floats from the twiddles tw[k] = (cos, -sin) of
// theta_k = 2 pi k / N. The half table holds (cos/2, 1/2 - sin/2), the second value formed in
// double precision and rounded once; the raw table holds tw[k] bit for bit. Level 1's entry j
// serves k = j + 1, the entry j of levels 2 and 3 serves k = j.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
// Bytes of one split table of length n: 8 ceil(n/4) rounded up to a multiple of 64. The same at
// every level that has one.
int32_t DspDftRealTwiddleTableSize(int32_t n);

// The bin k that entry 0 of a split table serves, by code level (level 0 has no such tables).
constexpr int32_t kDspDftRealTableFirstBin[] = {0, 1, 0, 0};

// The work-buffer bytes a real transform needs when it hands its power-of-two length to the inner
// real transform spec: that transform's work size + 64 when it has one, else 0. -8 for a null
// pointer, -13 for a record that is not an inner real transform; size is then left as it was.
DspStatus DspDftRealGetBufferSize(const DspFftSpecRealInner* spec, int32_t* size);
} // namespace dsp

// Builders: move table up to the next 64-byte boundary (an aligned one stays), write ceil(n/4)
// entries there and return the address just after the last (not aligned).
// Merge: from the paired spectrum at src (X[0], X[N/2], then bins 1 .. N/2 - 1) to the input of
// the inverse complex transform of m = N/2 points at dst, with the raw table; dst[0], dst[1] become
// X[0] + X[N/2] and X[0] - X[N/2]. src may equal dst.
#define DSP_DFT_DECLARE_REAL_EVEN(suffix)                                                          \
    void* DspDftMakeRealHalfTwiddles##suffix(int32_t n, const float* tw, void* table);             \
    void* DspDftMakeRealTwiddles##suffix(int32_t n, const float* tw, void* table);                 \
    void DspDftRealInverseMerge##suffix(const float* src, float* dst, int32_t m,                   \
                                        const float* rawTable);

namespace dsp::avx2
{
DSP_DFT_DECLARE_REAL_EVEN(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_DFT_DECLARE_REAL_EVEN(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_DFT_DECLARE_REAL_EVEN(_Apx)
// The APX level's own names of the two queries above.
int32_t DspDftRealTwiddleTableSize_Apx(int32_t n);
DspStatus DspDftRealGetBufferSize_Apx(const DspFftSpecRealInner* spec, int32_t* size);
} // namespace dsp::apx

#undef DSP_DFT_DECLARE_REAL_EVEN
