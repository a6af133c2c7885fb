// The root tables of the mixed-radix transforms at levels 1 to 3, computed in double precision
// with the level's own double sine and cosine and narrowed to float once (one source,
// dft/DftTwiddleTables.level.cpp):
//
//   DspDftMakeTwiddles_*        the full-circle table T[k] = exp(-2 pi i k / G), k < G; only up to
//                               an eighth of the circle is computed, the rest are exact mirrors
//   DspDftMakeGenericTable_*    the table of a generic radix (and of the direct DFT): n roots from
//                               T at stride G / n, the doubled indices 0, 2, .., 2(n - 1) twice,
//                               and at levels 2 and 3 the n x n DFT matrix
//   DspDftGenericTableSize_*    its reservation
//   DspFftGetBufferSizeInner_*  the work buffer a caller reserves for an inner power-of-two record
//
// Both builders start at their pointer raised to a multiple of 64 and return the address just past
// what they wrote. Values are float pairs (real part, then imaginary part).
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
uint8_t* DSP_LEVEL_FN(DspDftMakeTwiddles)(int32_t g, uint8_t* buffer);
uint8_t* DSP_LEVEL_FN(DspDftMakeGenericTable)(int32_t n, const float* table, int32_t g,
                                              uint8_t* buffer);
int32_t DSP_LEVEL_FN(DspDftGenericTableSize)(int32_t n);
DspStatus DSP_LEVEL_FN(DspFftGetBufferSizeInner)(const DspFftSpecInner* inner, int32_t* size);

// Bytes reserved for a full-circle table of g values: 8g raised to a multiple of 64.
constexpr int64_t DspDftTwiddleTableSize(int64_t g)
{
    return (8 * g + 63) & ~int64_t{63};
}
// Raw bytes of a generic table of n points (before rounding to 64).
constexpr int64_t genericTableBytes(int64_t n)
{
    return DSP_LEVEL == 1 ? 16 * n : 8 * n * (n + 2);
}
} // namespace dsp::DSP_LEVEL_NS
#endif
