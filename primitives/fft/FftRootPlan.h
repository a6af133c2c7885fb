// The plan and transforms through which the APX level's large-order routines serve orders 9 to 18
// (the system's own callers send those orders elsewhere): one table of roots of unity, and a
// transform made of the whole-array bit reversal, radix-2 stages inside blocks of up to 16384
// points and, from order 15, the cross-block twiddle pass (fft/FftTwiddlePass.h) over the whole
// array. Inner routines: they check nothing and report nothing.
//
// Table area, from a 64-byte boundary: the bit-reverse table of the order (fft/FftTables.h), at
// its 64-byte end the 8-lane radix twiddles of order 18 (spec->twiddles; 2097152 bytes reserved,
// not read by these transforms), then the root table of the order (spec->rootTwiddles): N / 4
// pairs (cos(2 pi k / N), -sin(2 pi k / N)), k = 0 .. N / 4 - 1, copied from the quarter-wave sine
// table, pair 0 being (1, -0).
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"

namespace dsp::apx
{
// The plan of 2^order points (9 to 18): table bytes up64(N + 4) + up64(2 N) + 2097216, no
// initialisation bytes, 2097152 work bytes.
void DspFftGetRootPlanSizes_Apx(int32_t order, int32_t* tableBytes, int32_t* initBytes,
                                int32_t* workBytes);

// Builds the plan in the table area from `area` (a 64-byte boundary) from the quarter-wave sine
// table of order sineOrder (18 or more: the radix twiddles are those of order 18). Sets the
// record's twiddles and rootTwiddles and its work size to 2097152; bitReverse is the caller's to
// set (to the start of the area). Returns the first 64-byte boundary after the root table.
void* DspFftInitRootPlan_Apx(DspFftSpecInner* spec, int32_t order, const float* sineTable,
                             int32_t sineOrder, void* area);

// dst[k] = sum_j src[j] e^(-+2 pi i j k / N), N = 2^order, times the record's scale when the
// flag of the direction is set. src equals dst or does not overlap it; any float alignment. The
// work buffer is not used.
void DspFftForwardRootPlan_Apx(const DspFftSpecInner* spec, const float* src, float* dst,
                               int32_t order, float* work);
void DspFftInverseRootPlan_Apx(const DspFftSpecInner* spec, const float* src, float* dst,
                               int32_t order, float* work);
} // namespace dsp::apx
