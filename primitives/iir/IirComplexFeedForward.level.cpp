// Complex feed-forward passes: dst[n] = sum over k of B_k src[n + order - k], the numerator part
// of a block of complex outputs, in complex double precision. One template serves every source
// element. Outputs are formed two at a time, and an odd last one alone, by the same walk: the
// samples of a window are taken from the oldest, each spread once and multiplied by the two taps
// it meets in the two outputs, and every output sums its products from the oldest sample to the
// newest. Pairing therefore never changes a result.
//
// The complex-double pass takes the taps in groups, from B_order down: 8 a group when dst is
// 16-byte aligned, else 4. The first group stores its partial sums, every later group adds its
// own to them; so it reads src after it has written dst, and the two must not overlap.
// The converting passes take all taps in one group. For order >= 2 and count >= 2 they first
// widen every sample into dst and then filter dst in place, front to back: output n reads dst[n ..
// n + order] and is stored to dst[n], which no later output reads. Below that they widen each
// sample where it is used.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirComplex.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;
using simd::D2;

// The sum of one tap group for one output: taps[high] meets s[0], taps[high - 1] meets s[1], and
// so on for tapCount taps.
template <class Part>
D2 groupOne(const Part* s, const DspIirComplexTap* taps, int32_t high, int32_t tapCount)
{
    D2 acc = tapProduct(taps[high], spreadComplex(s));
    for (int32_t i = 1; i < tapCount; ++i)
        acc = simd::add(acc, tapProduct(taps[high - i], spreadComplex(s + 2 * i)));
    return acc;
}

// The same for two neighbouring outputs: sample s[i] meets taps[high - i] in the first output and
// taps[high - i + 1] in the second. Every sample is read before the caller stores.
template <class Part>
void groupPair(const Part* s, const DspIirComplexTap* taps, int32_t high, int32_t tapCount,
               D2& first, D2& second)
{
    first = tapProduct(taps[high], spreadComplex(s));
    if (tapCount == 1)
    {
        second = tapProduct(taps[high], spreadComplex(s + 2));
        return;
    }
    Spread x = spreadComplex(s + 2);
    first = simd::add(first, tapProduct(taps[high - 1], x));
    second = tapProduct(taps[high], x);
    for (int32_t i = 2; i < tapCount; ++i)
    {
        x = spreadComplex(s + 2 * i);
        first = simd::add(first, tapProduct(taps[high - i], x));
        second = simd::add(second, tapProduct(taps[high - i + 1], x));
    }
    second =
        simd::add(second, tapProduct(taps[high - tapCount + 1], spreadComplex(s + 2 * tapCount)));
}

// One group's pass over all outputs: the group of tapCount taps from taps[high] down meets the
// samples from src + 2 * (order - high). The first group stores its sums, later groups add them.
template <class Part>
void groupPass(const Part* src, double* dst, int64_t count, const DspIirComplexTap* taps,
               int32_t order, int32_t high, int32_t tapCount, bool first)
{
    const Part* s = src + 2 * (order - high);
    const auto put = [&](double* p, D2 sum)
    { storeComplex(p, first ? sum : simd::add(simd::loadu<D2>(p), sum)); };
    int64_t n = 0;
    for (; n + 2 <= count; n += 2)
    {
        D2 a, b;
        groupPair(s + 2 * n, taps, high, tapCount, a, b);
        put(dst + 2 * n, a);
        put(dst + 2 * n + 2, b);
    }
    if (n < count) put(dst + 2 * n, groupOne(s + 2 * n, taps, high, tapCount));
}

void firComplexDouble(const double* src, double* dst, int64_t count, const DspIirComplexTap* taps,
                      int32_t order)
{
    const int32_t groupSize = reinterpret_cast<uintptr_t>(dst) % 16 == 0 ? 8 : 4;
    for (int32_t high = order; high >= 0; high -= groupSize)
    {
        const int32_t tapCount = high + 1 < groupSize ? high + 1 : groupSize;
        groupPass(src, dst, count, taps, order, high, tapCount, high == order);
    }
}

template <class Part>
void firConverting(const Part* src, double* dst, int64_t count, const DspIirComplexTap* taps,
                   int32_t order)
{
    if (order < 2 || count < 2)
    {
        groupPass(src, dst, count, taps, order, order, order + 1, true);
        return;
    }
    for (int64_t i = 0; i < count + order; ++i) simd::store(dst + 2 * i, loadComplex(src + 2 * i));
    groupPass(static_cast<const double*>(dst), dst, count, taps, order, order, order + 1, true);
}
} // namespace

void DSP_LEVEL_FN(DspIirBlockFirComplexDouble)(const double* src, double* dst, int64_t count,
                                               const DspIirComplexTap* taps, int32_t order)
{
    firComplexDouble(src, dst, count, taps, order);
}

void DSP_LEVEL_FN(DspIirBlockFirFromComplexInt32)(const int32_t* src, double* dst, int64_t count,
                                                  const DspIirComplexTap* taps, int32_t order)
{
    firConverting(src, dst, count, taps, order);
}

void DSP_LEVEL_FN(DspIirBlockFirFromComplexInt16)(const int16_t* src, double* dst, int64_t count,
                                                  const DspIirComplexTap* taps, int32_t order)
{
    firConverting(src, dst, count, taps, order);
}

void DSP_LEVEL_FN(DspIirBlockFirFromComplexFloat)(const float* src, double* dst, int32_t count,
                                                  const DspIirComplexTap* taps, int32_t order)
{
    firConverting(src, dst, count, taps, order);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirBlockFirComplexDouble);
DSP_LEVEL_EXPORT(DspIirBlockFirFromComplexInt32);
DSP_LEVEL_EXPORT(DspIirBlockFirFromComplexInt16);
DSP_LEVEL_EXPORT(DspIirBlockFirFromComplexFloat);
