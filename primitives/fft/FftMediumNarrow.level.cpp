// The medium complex transforms of the AVX2 level, 2^7 to 2^18 points, on 8-lane rows with fused
// twiddle products. A first pass gathers the input in bit-reversed order and runs the first two
// radix-2 stages on it; the pass to 16-point transforms, the radix-4 and radix-8 passes of the
// narrow plan follow in 2048-point cache blocks, and the longer radix-4 passes stream over the
// array, the last writing interleaved natural order. The work runs in dst when that is a separate
// 32-byte-aligned array, so the work buffer is then left untouched. Built at the AVX2 level only:
// the SSE4.2 level has its own medium transforms, the AVX-512 levels their in-cache and 16-lane
// ones.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftInterleavedSigns.h"
#include "fft/FftMediumNarrow.h"
#include "fft/FftMediumPasses.h"
#include "fft/FftNarrowSchedule.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F8;

bool aligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

// j reversed over 3 bits.
constexpr int kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Four source runs of four points (a, b, c, d: offsets 0, n/2, n/4, 3n/4 from p, interleaved)
// through the first two radix-2 stages: the 4-point transform of each lane pair's a, b, c, d.
// Their values go to work as one width-4 split block per point of the run, the block of lane j at
// out[j] (floats).
template <int kSigma>
inline void gatherFour(const float* p, int64_t quarter, float* work, const int64_t (&out)[4])
{
    using simd::add;
    using simd::sub;
    const F8 a = simd::loadu<F8>(p), b = simd::loadu<F8>(p + 2 * quarter);
    const F8 c = simd::loadu<F8>(p + quarter), d = simd::loadu<F8>(p + 3 * quarter);
    const F8 s = add(a, b), t = sub(a, b), u = add(c, d);
    const F8 turned = fft::quarterTurn<kSigma>(sub(c, d));
    // Rows P0 .. P3; transposed within each 128-bit half, row 0 holds the real parts of lane 0
    // (lower half) and lane 2 (upper half), row 1 their imaginary parts, rows 2, 3 lanes 1 and 3.
    F8 r0 = add(s, u), r1 = add(t, turned), r2 = sub(s, u), r3 = sub(t, turned);
    simd::transpose4(r0, r1, r2, r3);
    simd::store(work + out[0], simd::pickHalves<0x20>(r0, r1));
    simd::store(work + out[1], simd::pickHalves<0x20>(r2, r3));
    simd::store(work + out[2], simd::pickHalves<0x31>(r0, r1));
    simd::store(work + out[3], simd::pickHalves<0x31>(r2, r3));
}

// The first pass: for every s < n / 4 the 4-point transform of src[s], src[s + n/2], src[s + n/4],
// src[s + 3n/4] becomes the width-4 block at work point rev(s) (rev over log2 n bits). Step i
// serves s = r + j + t n/8 (r = 4 T[16 i] = rev(8 i), j < 8, t = 0, 1), whose blocks lie at
// 8 i + 4 t + (n/8) rev3(j); it ends where the table's next entry read is its closing 0.
template <int kSigma>
void gatherFirstPass(const float* src, float* work, int64_t n, const int32_t* bitReverse)
{
    const int64_t quarter = 2 * (n / 4), eighth = n / 8; // quarter in floats, eighth in points
    const int32_t* entry = bitReverse;
    for (int64_t i = 0;; ++i, entry += 16)
    {
        const float* p = src + 8 * int64_t{*entry}; // 2 floats a point, r = 4 T[16 i]
        for (int t = 0; t < 2; ++t)
            for (int h = 0; h < 2; ++h)
            {
                int64_t out[4];
                for (int lane = 0; lane < 4; ++lane)
                    out[lane] = 2 * (8 * i + 4 * t + eighth * kReversed3[4 * h + lane]);
                gatherFour<kSigma>(p + 2 * (t * eighth + 4 * h), quarter, work, out);
            }
        if (entry[16] == 0) break;
    }
}

template <int kSigma>
void mediumTransform(const float* src, float* dst, int64_t n, const float* twiddles,
                     const int32_t* bitReverse, float* buffer)
{
    float* const work = src != dst && aligned32(dst) ? dst : buffer;
    gatherFirstPass<kSigma>(src, work, n, bitReverse);
    auto alreadyDone = [](int64_t, int64_t) {};
    if (aligned32(dst))
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, alreadyDone,
                                         fft::medium::InterleavedOut<true>{dst});
    else
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, alreadyDone,
                                         fft::medium::InterleavedOut<false>{dst});
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardMedium)(const float* src, float* dst, int64_t n,
                                       const float* twiddles, const int32_t* bitReverse,
                                       float* work)
{
    mediumTransform<-1>(src, dst, n, twiddles, bitReverse, work);
}
void DSP_LEVEL_FN(DspFftInverseMedium)(const float* src, float* dst, int64_t n,
                                       const float* twiddles, const int32_t* bitReverse,
                                       float* work)
{
    mediumTransform<1>(src, dst, n, twiddles, bitReverse, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
