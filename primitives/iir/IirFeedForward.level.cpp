// Feed-forward passes: the numerator part of a run of outputs, dst[k] = sum over j of
// b_j * src[k + order - j]. Each sum starts at the oldest input (b_order) and adds the newer ones
// in turn, in double precision, so a vector lane and the scalar tail give the same bits at every
// code level. Orders 1 to 3 have their taps held in registers; larger orders run four output
// vectors side by side.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "iir/IirKernels.h"
#include "iir/IirVector.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;

// An input element at any address (float and integer arrays need no alignment), widened exactly.
template <typename Src> double widen(const Src* p)
{
    return static_cast<double>(simd::loadElement(p));
}

// One output, as every vector lane computes it.
template <typename Src> double firOne(const Src* src, const double* ffPairs, int32_t order)
{
    double acc = ffPairs[2 * order] * widen(src);
    for (int32_t j = order - 1; j >= 0; --j) acc = acc + ffPairs[2 * j] * widen(src + order - j);
    return acc;
}

template <int kOrder, typename Src>
void firFixed(const Src* src, double* dst, int64_t count, const double* ffPairs)
{
    Wide taps[kOrder + 1];
    for (int j = 0; j <= kOrder; ++j) taps[j] = wideSet1(ffPairs[2 * j]);
    int64_t k = 0;
    for (; k + kWideLanes <= count; k += kWideLanes)
    {
        Wide acc = wideMul(taps[kOrder], wideLoad(src + k));
        for (int j = kOrder - 1; j >= 0; --j)
            acc = wideAdd(acc, wideMul(taps[j], wideLoad(src + k + kOrder - j)));
        wideStore(dst + k, acc);
    }
    for (; k < count; ++k) dst[k] = firOne(src + k, ffPairs, kOrder);
}

template <typename Src>
void firGeneral(const Src* src, double* dst, int64_t count, const double* ffPairs, int32_t order)
{
    constexpr int64_t kStep = 4 * kWideLanes;
    const Wide oldest = wideSet1(ffPairs[2 * order]);
    int64_t k = 0;
    for (; k + kStep <= count; k += kStep)
    {
        const Src* s = src + k;
        Wide a0 = wideMul(oldest, wideLoad(s));
        Wide a1 = wideMul(oldest, wideLoad(s + kWideLanes));
        Wide a2 = wideMul(oldest, wideLoad(s + 2 * kWideLanes));
        Wide a3 = wideMul(oldest, wideLoad(s + 3 * kWideLanes));
        for (int32_t j = order - 1; j >= 0; --j)
        {
            const Wide tap = wideSet1(ffPairs[2 * j]);
            const Src* p = s + order - j;
            a0 = wideAdd(a0, wideMul(tap, wideLoad(p)));
            a1 = wideAdd(a1, wideMul(tap, wideLoad(p + kWideLanes)));
            a2 = wideAdd(a2, wideMul(tap, wideLoad(p + 2 * kWideLanes)));
            a3 = wideAdd(a3, wideMul(tap, wideLoad(p + 3 * kWideLanes)));
        }
        wideStore(dst + k, a0);
        wideStore(dst + k + kWideLanes, a1);
        wideStore(dst + k + 2 * kWideLanes, a2);
        wideStore(dst + k + 3 * kWideLanes, a3);
    }
    for (; k + kWideLanes <= count; k += kWideLanes)
    {
        Wide acc = wideMul(oldest, wideLoad(src + k));
        for (int32_t j = order - 1; j >= 0; --j)
            acc = wideAdd(acc, wideMul(wideSet1(ffPairs[2 * j]), wideLoad(src + k + order - j)));
        wideStore(dst + k, acc);
    }
    for (; k < count; ++k) dst[k] = firOne(src + k, ffPairs, order);
}

template <typename Src>
void fir(const Src* src, double* dst, int64_t count, const double* ffPairs, int32_t order)
{
    switch (order)
    {
    case 1:
        firFixed<1>(src, dst, count, ffPairs);
        break;
    case 2:
        firFixed<2>(src, dst, count, ffPairs);
        break;
    case 3:
        firFixed<3>(src, dst, count, ffPairs);
        break;
    default:
        firGeneral(src, dst, count, ffPairs, order);
        break;
    }
}
} // namespace

void DSP_LEVEL_FN(DspIirBlockFirFromFloat)(const float* src, double* dst, int64_t count,
                                           const double* ffPairs, int32_t order)
{
    fir(src, dst, count, ffPairs, order);
}

void DSP_LEVEL_FN(DspIirBlockFirFromInt32)(const int32_t* src, double* dst, int64_t count,
                                           const double* ffPairs, int32_t order)
{
    fir(src, dst, count, ffPairs, order);
}

void DSP_LEVEL_FN(DspIirBlockFirFromInt16)(const int16_t* src, double* dst, int32_t count,
                                           const double* ffPairs, int32_t order)
{
    fir(src, dst, count, ffPairs, order);
}

void DSP_LEVEL_FN(DspIirBlockFir)(const double* src, double* dst, int64_t count,
                                  const double* ffPairs, int32_t order)
{
    fir(src, dst, count, ffPairs, order);
}

void DSP_LEVEL_FN(DspIirBiquadBlockFirDouble)(const double* src, double* dst, int64_t count,
                                              const double* ffPairs)
{
    firFixed<2>(src, dst, count, ffPairs);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirBlockFirFromFloat);
DSP_LEVEL_EXPORT(DspIirBlockFirFromInt32);
DSP_LEVEL_EXPORT(DspIirBlockFirFromInt16);
DSP_LEVEL_EXPORT(DspIirBlockFir);
DSP_LEVEL_EXPORT(DspIirBiquadBlockFirDouble);
