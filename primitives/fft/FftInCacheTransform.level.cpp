// The in-cache complex FFT of 2^8 to 2^16 points at the AVX-512 levels: a radix-2 decimation in
// time in passes over the whole array. The first pass folds the bit reversal into sixteen-point
// transforms written in the split-block layout; radix-8 middle passes follow while five or more
// stages remain, one radix-4 middle pass when exactly four remain, and a radix-4 or radix-8 last
// pass takes the final two or three stages and writes interleaved natural order to dst. The work
// runs in dst itself when dst is 64-byte aligned, so the work buffer is then left untouched; only a
// misaligned dst costs the work buffer, and then only the last pass writes dst.
#include "core/DspLevel.h"

#include <cstddef>
#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftInCache.h"
#include "fft/FftInCacheTransform.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using FirstPass = void (*)(const float* src, float* buf, const int32_t* bitReverse, int64_t n);
using MiddlePass = void (*)(float* buf, const float* twiddles, uint32_t L, uint64_t G);
using LastPass = void (*)(const float* buf, float* dst, const float* twiddles, uint32_t L);

// The passes of one direction.
struct InCachePasses
{
    FirstPass firstCompact, firstWide;
    MiddlePass radix8, radix4;
    LastPass lastRadix4, lastRadix8;
};
constexpr InCachePasses kInversePasses = {
    DSP_FFT_LEVEL_NAME(FirstPassInv),  DSP_FFT_LEVEL_NAME(FirstPassWideInv),
    DSP_FFT_LEVEL_NAME(Radix8Inv),     DSP_FFT_LEVEL_NAME(Radix4Inv),
    DSP_FFT_LEVEL_NAME(LastRadix4Inv), DSP_FFT_LEVEL_NAME(LastRadix8Inv)};
constexpr InCachePasses kForwardPasses = {
    DSP_FFT_LEVEL_NAME(FirstPassFwd),  DSP_FFT_LEVEL_NAME(FirstPassWideFwd),
    DSP_FFT_LEVEL_NAME(Radix8Fwd),     DSP_FFT_LEVEL_NAME(Radix4Fwd),
    DSP_FFT_LEVEL_NAME(LastRadix4Fwd), DSP_FFT_LEVEL_NAME(LastRadix8Fwd)};

constexpr int kFirstPassStages = 4; // the first pass leaves sixteen-point transforms
constexpr int64_t kCompactLimit = 1024;

bool isRowAligned(const float* p)
{
    return reinterpret_cast<uintptr_t>(p) % 64 == 0;
}

template <const InCachePasses& kPasses>
void inCacheTransform(const float* src, float* dst, int32_t points, const float* twiddles,
                      const int32_t* bitReverse, float* work)
{
    const int64_t n = points;
    float* const buf = isRowAligned(dst) ? dst : work;
    // The compact first pass below 1024 points and for 1024 in place (src == dst, whichever
    // array holds the work); the wide one otherwise.
    const bool compact = n < kCompactLimit || (n == kCompactLimit && src == dst);
    (compact ? kPasses.firstCompact : kPasses.firstWide)(src, buf, bitReverse, n);

    // The pass of sub-transforms of length L finds its twiddle block at complex value L of the
    // table; the block of the step from 4 to 16 (the first 16 values) is never read.
    uint32_t L = 16;
    const float* cursor = twiddles + 2 * L;
    int stagesLeft = __builtin_ctz(static_cast<uint32_t>(points)) - kFirstPassStages;
    for (; stagesLeft >= 5; stagesLeft -= 3)
    {
        kPasses.radix8(buf, cursor, L, static_cast<uint64_t>(n / (8 * int64_t{L})));
        cursor += 2 * 7 * std::size_t{L};
        L *= 8;
    }
    if (stagesLeft == 4)
    {
        kPasses.radix4(buf, cursor, L, static_cast<uint64_t>(n / (4 * int64_t{L})));
        cursor += 2 * 3 * std::size_t{L};
        L *= 4;
        stagesLeft = 2;
    }
    (stagesLeft == 2 ? kPasses.lastRadix4 : kPasses.lastRadix8)(buf, dst, cursor, L);
}
} // namespace

void DSP_LEVEL_FN(DspFftInverseInCache)(const float* src, float* dst, int32_t n,
                                        const float* twiddles, const int32_t* bitReverse,
                                        float* work)
{
    inCacheTransform<kInversePasses>(src, dst, n, twiddles, bitReverse, work);
}
void DSP_LEVEL_FN(DspFftForwardInCache)(const float* src, float* dst, int32_t n,
                                        const float* twiddles, const int32_t* bitReverse,
                                        float* work)
{
    inCacheTransform<kForwardPasses>(src, dst, n, twiddles, bitReverse, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
