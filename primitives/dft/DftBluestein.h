// The chirp-z (Bluestein) path of the mixed-radix transform records at code levels 1 to 3, one
// body (dft/DftBluestein.level.cpp): a length N without a plan becomes a circular convolution of
// length M >= 2N - 1 with the chirp c[n] = exp(-pi i n^2 / N), run as a forward and an inverse
// transform of an inner mixed-radix record of length M kept in the same block.
//
//   DspDftGetBluesteinSizes_*  bytes the path adds to the record block (S), the init buffer (I) and
//                              the work buffer (W), as 64-bit sums; sets the record's workSize
//   DspDftInitBluestein_*      chirp, chirp spectrum (the transformed, wrapped conjugate chirp,
//                              times 1/M) and the inner record; g is the length of the full-circle
//                              table given: N (a table of 2N points is built in the init buffer)
//                              or 2N (that table serves)
//   DspDftBluestein_*          the unscaled transform; direction >= 0 forward (negative exponent),
//                              < 0 inverse; the work pointer is already aligned to 64
//
// Statuses of the inner record's size query, initialisation and transforms are passed through.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
// Convolution lengths for N up to 4096: 128 2^k {1, 9/8, 5/4, 3/2, 25/16}, k = 0 .. 5, then 8192.
// Only the factors 2, 3 and 5, so the inner record always has a plan or is a power of two.
constexpr int32_t DspDftBluesteinLengths[] = {
    128,  144,  160,  192,  200,  256,  288,  320,  384,  400,  512,  576,  640,  768,  800, 1024,
    1152, 1280, 1536, 1600, 2048, 2304, 2560, 3072, 3200, 4096, 4608, 5120, 6144, 6400, 8192};
// Above this length the convolution runs at the next power of two.
constexpr int32_t kDspDftBluesteinTableTop = 4096;

// The convolution length of n points: the first table entry not below 2n - 1 up to n = 4096,
// above it the next power of two.
constexpr int32_t DspDftBluesteinLength(int32_t n)
{
    const int64_t least = 2 * int64_t{n} - 1;
    if (n <= kDspDftBluesteinTableTop)
        for (const int32_t m : DspDftBluesteinLengths)
            if (m >= least) return m;
    int64_t m = 1;
    while (m < least) m *= 2;
    return static_cast<int32_t>(m);
}
static_assert(DspDftBluesteinLength(53) == 128 && DspDftBluesteinLength(97) == 200 &&
              DspDftBluesteinLength(4093) == 8192 && DspDftBluesteinLength(4096) == 8192 &&
              DspDftBluesteinLength(4097) == 16384);
} // namespace dsp

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspDftGetBluesteinSizes)(DspDftSpecMixed* spec, int32_t n, int32_t g,
                                                int64_t* specBytes, int64_t* initBytes,
                                                int64_t* workBytes);
DspStatus DSP_LEVEL_FN(DspDftInitBluestein)(DspDftSpecMixed* spec, int32_t n, const float* table,
                                            int32_t g, uint8_t* specCursor, uint8_t* initCursor);
DspStatus DSP_LEVEL_FN(DspDftBluestein)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                        int32_t n, int32_t direction, uint8_t* work);
} // namespace dsp::DSP_LEVEL_NS
#endif
