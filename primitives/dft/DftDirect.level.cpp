// The DFT of short lengths by its definition, levels 1 to 3: one body on 128-bit lanes with
// separately rounded products, so the three levels give the same bits.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "dft/DftDirect.h"
#include "dft/GenericPairDft.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;
using Policy = pairdft::SeparateRounding;

// x in lanes 0, 1 and again in lanes 2, 3.
F4 loadTwice(const float* x)
{
    return simd::loadTwoHigh(simd::loadTwo(x), x);
}
} // namespace

void DSP_LEVEL_FN(DspDftDirect)(const float* src, float* dst, int64_t n, int64_t direction,
                                const void* table, float* scratch)
{
    if (n < 1) return;
    const bool even = n % 2 == 0;
    const int64_t h = even ? n / 2 - 1 : (n - 1) / 2;
    const F4 x0 = simd::loadTwo(src);
    const F4 middle = even ? simd::loadTwo(src + n) : simd::zero<F4>();

    // Pair pass: (s_j, d_j) into the scratch; X0 and, for even n, the alternating sum X[n/2].
    F4 sum = x0;
    F4 alternating = x0;
    for (int64_t j = 1; j <= h; ++j)
    {
        const F4 pair =
            simd::add(loadTwice(src + 2 * j), simd::negLanes<0xC>(loadTwice(src + 2 * (n - j))));
        simd::store(scratch + 4 * (j - 1), pair);
        sum = simd::add(sum, pair);
        alternating = simd::sub(pair, alternating);
    }
    // Every input has been read: the outputs may overwrite them from here on.
    if (even)
    {
        const bool halfOdd = (n / 2) % 2 != 0;
        simd::storeTwo(dst, simd::add(sum, middle));
        simd::storeTwo(dst + n,
                       halfOdd ? simd::sub(alternating, middle) : simd::sub(middle, alternating));
    }
    else
    {
        simd::storeTwo(dst, sum);
    }

    // X[k] = (A -+ D, B +- C), X[n - k] = (A +- D, B -+ C) from the sums (A, B, C, D).
    const F4 signs = direction > 0 ? simd::setLanes(-0.0f, 0.0f, 0.0f, -0.0f)
                                   : simd::setLanes(0.0f, -0.0f, -0.0f, 0.0f);
    const F4 baseOdd = even ? simd::sub(x0, middle) : x0;
    const F4 baseEven = even ? simd::add(x0, middle) : x0;
    const pairdft::RootWalk walk(table, n);
    for (int64_t k = 1; k <= h; ++k)
    {
        const F4 sums =
            pairdft::complexPairSums<Policy>(scratch, h, k, walk, k % 2 != 0 ? baseOdd : baseEven);
        const F4 ab = simd::permuteInLanes<_MM_SHUFFLE(1, 0, 1, 0)>(sums);
        const F4 dc = simd::permuteInLanes<_MM_SHUFFLE(2, 3, 2, 3)>(sums);
        const F4 out = simd::add(ab, simd::bitXor(dc, signs));
        simd::storeTwo(dst + 2 * k, out);
        simd::storeTwoHigh(dst + 2 * (n - k), out);
    }
}

void DSP_LEVEL_FN(DspDftRealForwardDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    const int64_t h = (n - 1) / 2;
    const float x0 = src[0];
    float total = x0;
    for (int64_t j = 1; j <= h; ++j)
    {
        const float u = src[j] + src[n - j];
        scratch[2 * (j - 1)] = u;
        scratch[2 * j - 1] = src[j] - src[n - j];
        total += u;
    }
    dst[0] = total;
    const pairdft::RootWalk walk(table, n);
    for (int64_t k = 1; k <= h; ++k)
        simd::storeTwo(dst + 2 * k - 1, pairdft::realPairSums<Policy>(scratch, h, k, walk, x0));
}

void DSP_LEVEL_FN(DspDftRealInverseDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    const int64_t h = (n - 1) / 2;
    const float x0 = src[0];
    float total = x0;
    for (int64_t j = 1; j <= h; ++j)
    {
        const float u = 2.0f * src[2 * j - 1];
        scratch[2 * (j - 1)] = u;
        scratch[2 * j - 1] = 2.0f * src[2 * j];
        total += u;
    }
    dst[0] = total;
    const pairdft::RootWalk walk(table, n);
    for (int64_t k = 1; k <= h; ++k)
    {
        const F4 pq = pairdft::realPairSums<Policy>(scratch, h, k, walk, x0);
        const float p = simd::firstLane(pq);
        const float q = simd::firstLane(simd::permuteInLanes<_MM_SHUFFLE(1, 1, 1, 1)>(pq));
        dst[k] = p + q;
        dst[n - k] = p - q;
    }
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInverseDirect, N, 1, 2, 3);
