// The FFT transform record of code level 0 and the level-0 routines that size, build and run it.
//
// A record is a 144-byte head at the first 64-byte boundary of the caller's record memory,
// followed by its tables (which ones, the order's route says: fft/FftRoutes.h). Complex
// transforms of orders 0 to 5 and real ones of orders 0 to 4 need no table; a real transform of
// order 5 and above runs the complex transform of half its length (order - 1) between a split pass
// and a merge pass, so its record holds the half-length complex tables and the two real twiddle
// tables. Records of levels 1 to 3 share the identifiers (5 complex, 7 real) but not this layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
struct DspFftLevel0Record
{
    DspFftSpecHeader header; // the real length's scale and work size for a real record
    int32_t reserved0;
    const void* reserved1[2];
    const int32_t* bitReverse; // complex orders 6 to 17, real orders 7 to 18 (half-length)
    const float* twiddles;     // radix twiddle tables of the same transform
    const void* reserved2[2];
    const float* splitTable; // real orders 5 and above
    const float* mergeTable;
    const void* reserved3[3];
    const void* combinationTwiddles[2]; // per depth of the large-order plan
    const void* reserved4;
};
static_assert(sizeof(DspFftLevel0Record) == 144);
static_assert(offsetof(DspFftLevel0Record, bitReverse) == 48);
static_assert(offsetof(DspFftLevel0Record, splitTable) == 80);
static_assert(offsetof(DspFftLevel0Record, combinationTwiddles) == 120);

// Identifiers of the public transform records, at every level.
constexpr int32_t kFftSpecComplexId = 5;
constexpr int32_t kFftSpecRealId = 7;

// The orders the level-0 record takes and how each runs: fft/FftRoutes.h.
// Orders up to this subsample the stored sine table of this order; larger ones build a table of
// their own in the initialisation buffer.
constexpr int32_t kFftStoredSineOrder = 10;

namespace sse42
{
// Byte counts of the large-order plan of a complex transform of order 18 to 28: the tables it
// places in the record memory, the initialisation buffer (always 0) and the work buffer.
void DspFftGetLargeOrderSizes_Sse42(int32_t order, int32_t* specBytes, int32_t* initBytes,
                                    int32_t* workBytes);
// The counts of one level of that plan and, recursively, of the levels inside it.
void DspFftGetLargeOrderSizesStep_Sse42(int32_t order, int32_t* specBytes, int32_t* initBytes,
                                        int32_t* workBytes);
// The counts of the half-length complex part of a real transform, for the complex order m.
void DspFftGetSizeRealHalf_Sse42(int32_t m, int32_t* specBytes, int32_t* initBytes,
                                 int32_t* workBytes);
} // namespace sse42
} // namespace dsp
