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

// What the complex outputs share: the bases of odd and even k and the direction's signs.
struct ComplexOutputs
{
    const float* pairs;
    int64_t h;
    int64_t n;
    F4 baseOdd;
    F4 baseEven;
    F4 signs;
    pairdft::RootWalk walk;

    // X[k] and X[n - k] for K outputs from k on.
    template <int K> void write(float* dst, int64_t k) const
    {
        F4 base[K], sums[K];
        for (int i = 0; i < K; ++i) base[i] = (k + i) % 2 != 0 ? baseOdd : baseEven;
        pairdft::complexPairSums<Policy, K>(pairs, h, k, walk, base, sums);
        for (int i = 0; i < K; ++i)
        {
            const F4 out = pairdft::complexOutputs(sums[i], signs);
            simd::storeTwo(dst + 2 * (k + i), out);
            simd::storeTwoHigh(dst + 2 * (n - k - i), out);
        }
    }
};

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
        const F4 pair = pairdft::foldComplexPair(src + 2 * j, src + 2 * (n - j), scratch, j);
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

    const ComplexOutputs outputs{scratch,
                                 h,
                                 n,
                                 pairdft::complexBase(even ? simd::sub(x0, middle) : x0),
                                 pairdft::complexBase(even ? simd::add(x0, middle) : x0),
                                 pairdft::outputSigns(direction > 0),
                                 pairdft::RootWalk(table, n)};
    pairdft::forEachOutput(outputs, dst, h);
}

void DSP_LEVEL_FN(DspDftRealForwardDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    const int64_t h = (n - 1) / 2;
    const float x0 = src[0];
    dst[0] = pairdft::foldRealSamples(src, 1, n, scratch);
    pairdft::forEachOutput(
        pairdft::RealOutputs<Policy, true>{scratch, h, n, x0, pairdft::RootWalk(table, n)}, dst, h);
}

void DSP_LEVEL_FN(DspDftRealInverseDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    const int64_t h = (n - 1) / 2;
    const float x0 = src[0];
    dst[0] = pairdft::doubleSpectrumPairs(src, 1, h, scratch);
    pairdft::forEachOutput(
        pairdft::RealOutputs<Policy, false>{scratch, h, n, x0, pairdft::RootWalk(table, n)}, dst,
        h);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInverseDirect, N, 1, 2, 3);
