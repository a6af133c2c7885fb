// The SSE4.2 level's large-order complex transform (orders 18 to 28, and the half-length complex
// part of real transforms of orders 19 to 29): the input is put into bit-reversed order, split
// into rows that are transformed in cache by the block kernels (or, when still too large, split
// once more), and the rows are combined 64 columns at a time in the work buffer. The split of each
// order: fft/FftLargeOrderSplit.h. Inner routines: they check nothing and report nothing.
#pragma once

#include <cstdint>

#include "fft/FftRecordLevel0.h"

namespace dsp::sse42
{
// Builds the plan of a transform of order n into the record's table area from `area` (a 64-byte
// boundary): the bit-reverse table (ordinary at order 18, blocked above), the leaf's radix
// twiddles and one combination twiddle table per level, deepest first, all copied from the
// quarter-wave sine table of order sineOrder (at least n). Sets the record's bitReverse, twiddles,
// combinationTwiddles and work size; returns the end of the depth-0 combination table.
void* DspFftInitLargeOrder_Sse42(DspFftLevel0Record* record, int32_t order, const float* sineTable,
                                 int32_t sineOrder, void* area);
// One level of that plan at `depth`, its inner levels first, from dst.
void* DspFftInitLargeOrderStep_Sse42(DspFftLevel0Record* record, int32_t order,
                                     const float* sineTable, int32_t sineOrder, int32_t depth,
                                     void* dst);

// dst[k] = sum_j src[j] e^(-+2 pi i j k / N), N = 2^order, times the record's scale when its
// direction scales. src equals dst or does not overlap it; both need only float alignment. work:
// the record's work buffer from its first 64-byte boundary.
void DspFftForwardLargeOrder_Sse42(const DspFftLevel0Record* record, const float* src, float* dst,
                                   int32_t order, float* work);
void DspFftInverseLargeOrder_Sse42(const DspFftLevel0Record* record, const float* src, float* dst,
                                   int32_t order, float* work);

// One level, in place on 2^order points in bit-reversed order at data: the rows' transforms, then
// their combination. The level at depth 0 leaves interleaved values, deeper ones the split-block
// layout that the level above reads.
void DspFftForwardLargeOrderStep_Sse42(const DspFftLevel0Record* record, float* data, int32_t order,
                                       int32_t depth, float* work);
void DspFftInverseLargeOrderStep_Sse42(const DspFftLevel0Record* record, float* data, int32_t order,
                                       int32_t depth, float* work);

// The combination passes on the work buffer (64-byte aligned), in place: h groups of radix rows
// of l points. A radix-4 pass of one group is the last pass of its level (twiddles for half the
// positions). Each returns the twiddles after its own.
const float* DspFftForwardRadix4Pass_Sse42(float* work, int64_t l, int64_t h,
                                           const float* twiddles);
const float* DspFftInverseRadix4Pass_Sse42(float* work, int64_t l, int64_t h,
                                           const float* twiddles);
const float* DspFftForwardRadix8Pass_Sse42(float* work, int64_t l, int64_t h,
                                           const float* twiddles);
const float* DspFftInverseRadix8Pass_Sse42(float* work, int64_t l, int64_t h,
                                           const float* twiddles);
} // namespace dsp::sse42
