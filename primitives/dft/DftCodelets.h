// The straight-line codelets of the level-1 small power-of-two path: column members (8- to 64-point
// DFTs down four columns, results stored transposed) and twiddled members (16- and 32-point DFTs
// down four columns after a twiddle multiplication, results stored in rows). Each call walks the
// columns four at a time, one column per complex lane of a 256-bit register.
//
// Data is interleaved single-precision complex; strides, start and count are counted in floats
// (strides) and columns (start, count). Loads and stores are unaligned; source and destination must
// not overlap. Forward members use the exponent sign -1, inverse members +1; nothing is scaled.
#pragma once

#include <cstdint>

namespace dsp
{
// (source, destination, input row stride, column count, output column stride): for every column c,
// the DFT down rows s of source[s * inRowStride + 2c] stored at destination + c * outColumnStride.
using DspDftColumnFn = void (*)(const float* src, float* dst, int64_t inRowStride, int64_t count,
                                int64_t outColumnStride);

// (source, destination, twiddles, input row stride, output row stride, start, count): the columns
// start .. count - 1, the pointers addressing the start column. Row r >= 1 of the four columns of
// group g = column / 4 is multiplied by twiddle block g * (L - 1) + r - 1 (16 floats: c0 c0 .. c3
// c3 then s0 -s0 .. s3 -s3, c + i s = exp(-2 pi i column r / N)); the inverse members multiply by
// its conjugate. Output row k lands at destination + k * outRowStride.
using DspDftTwiddledFn = void (*)(const float* src, float* dst, const float* twiddles,
                                  int64_t inRowStride, int64_t outRowStride, int64_t start,
                                  int64_t count);

// One row of a codelet table: the length it serves and its two directions.
template <typename Fn> struct DspDftCodeletPair
{
    int64_t length;
    Fn forward;
    Fn inverse;
};
using DspDftColumnPair = DspDftCodeletPair<DspDftColumnFn>;
using DspDftTwiddledPair = DspDftCodeletPair<DspDftTwiddledFn>;

// Column pairs for 8, 16, 32, 64 points, twiddled pairs for 16 and 32.
constexpr int kDftColumnCodeletCount = 4;
constexpr int kDftTwiddledCodeletCount = 2;

// Both tables of a level, as one value (what the tests reach through the level-copy table).
struct DspDftCodeletTables
{
    const DspDftColumnPair* column;
    const DspDftTwiddledPair* twiddled;
};
} // namespace dsp

#if DSP_LEVEL == 1
namespace dsp::DSP_LEVEL_NS
{
// 8 -> 0, 16 -> 1, 32 -> 2, 64 -> 3.
extern const DspDftColumnPair DSP_LEVEL_FN(DspDftColumnCodelets)[kDftColumnCodeletCount];
// 16 -> 0, 32 -> 1.
extern const DspDftTwiddledPair DSP_LEVEL_FN(DspDftTwiddledCodelets)[kDftTwiddledCodeletCount];

DspDftCodeletTables DSP_LEVEL_FN(DspDftCodeletTableSet)();
} // namespace dsp::DSP_LEVEL_NS
#endif
