// The block transform of the large-order transforms on 8-lane rows, written once for every level
// that has them (AVX2, AVX-512, APX): one block of n = 2^d points already in bit-reversed order
// becomes its unscaled DFT in split blocks of eight. Each 2048-point section of the block runs a
// contiguous radix-4 first pass (each run of four points is one 4-point transform) and then the
// section's passes of the narrow schedule while it is in the first-level cache; the longer radix-4
// passes stream over the block, and the last leaves split blocks of eight instead of interleaving.
// An aligned block is its own work area. Per-level header (levels 1 to 3): include core/DspLevel.h
// first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftNarrowBlock.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockFirstPass.h"
#include "fft/FftMediumPasses.h"
#include "fft/FftNarrowSchedule.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::narrow
{
inline bool aligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

// The block at `block` (any float alignment) in place; buffer (32-byte aligned, 8 n bytes) is the
// work area of a block off a 32-byte boundary, whose last pass writes the block itself.
template <int kSigma>
inline void blockTransform(float* block, int64_t n, const float* twiddles, float* buffer)
{
    const bool aligned = aligned32(block);
    float* const work = aligned ? block : buffer;
    auto firstPass = [block, work](int64_t first, int64_t points) {
        fft::block::contiguousFirstPass<kSigma, simd::F4>(block + 2 * first, work + 2 * first,
                                                          points);
    };
    if (aligned)
        laterPasses<kSigma>(work, n, twiddles, firstPass, medium::SplitOut{});
    else
        laterPasses<kSigma>(work, n, twiddles, firstPass, medium::SplitTo<false>{block});
}

// One streamed radix-4 pass of the block transform: `count` groups of four rows of `stride` points
// in split blocks of eight at src (32-byte aligned), rows in bit-reversed order, become transforms
// of 4 stride points at dst (src itself, or another array at any float alignment). Every group
// reads the same twiddle section, 3 stride factors in groups of eight positions; *twiddles moves
// past it.
template <int kSigma>
inline void blockRadix4Pass(float* src, float* dst, const float** twiddles, int64_t stride,
                            int64_t count)
{
    auto pass = [&](auto out)
    {
        return medium::twiddlePass<4, kSigma, kForm, medium::EighthTurn::UlpAbove, simd::F8,
                                   blocked::TwiddleTable<8>::Rows>(src, 4 * stride * count, stride,
                                                                   *twiddles, out);
    };
    if (dst == src)
        *twiddles = pass(medium::SplitOut{});
    else if (aligned32(dst))
        *twiddles = pass(medium::SplitTo<true>{dst});
    else
        *twiddles = pass(medium::SplitTo<false>{dst});
}
} // namespace dsp::DSP_LEVEL_NS::fft::narrow

DSP_LEVEL_WARNINGS_END
