// Sums and means of float and double arrays (DspMean, DspMeanDouble and their kernels), and the
// scaled conversions of doubles to 32-bit integers.
#include <cstring>

#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "extra/ExtraKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;

// Hint 1 sums blocks of this many floats in single precision, each block's sum then in double.
constexpr int64_t kSinglePrecisionBlock = kLevel == 0 ? 32768 : 8192;

// Partial sums: one for real data, two for interleaved complex data (real parts, imaginary parts).
template <int kParts, class T> struct Partials
{
    T part[kParts];
};

// The sum of count input scalars in the precision of Acc, scalar k going to part k % kParts: four
// vector accumulators, then single vectors, then the last scalars one at a time. load(p) gives an
// Acc of the scalars at p; vectors hold an even number of lanes, so a lane keeps its part.
template <class Acc, int kParts = 1, class In, class Load>
Partials<kParts, Scalar<Acc>> accumulate(const In* src, int64_t count, Load load)
{
    using T = Scalar<Acc>;
    constexpr int kStep = sizeof(Acc) / sizeof(T);
    Acc a0 = zero<Acc>(), a1 = a0, a2 = a0, a3 = a0;
    int64_t i = 0;
    for (; count - i >= 4 * kStep; i += 4 * kStep)
    {
        a0 = add(a0, load(src + i));
        a1 = add(a1, load(src + i + kStep));
        a2 = add(a2, load(src + i + 2 * kStep));
        a3 = add(a3, load(src + i + 3 * kStep));
    }
    a0 = add(add(a0, a1), add(a2, a3));
    for (; count - i >= kStep; i += kStep) a0 = add(a0, load(src + i));
    // The lanes in order, then the last scalars.
    T lanes[kStep];
    storeu(lanes, a0);
    Partials<kParts, T> sum{};
    for (int k = 0; k < kStep; ++k) sum.part[k % kParts] += lanes[k];
    for (; i < count; ++i) sum.part[i % kParts] += static_cast<T>(loadElement(src + i));
    return sum;
}

template <int kParts = 1> Partials<kParts, double> sumWidened(const float* src, int64_t count)
{
    return accumulate<VecD, kParts>(src, count,
                                    [](const float* p) { return loadWidened<VecD>(p); });
}

template <int kParts = 1> Partials<kParts, double> sumDoubles(const double* src, int64_t count)
{
    return accumulate<VecD, kParts>(src, count, [](const double* p) { return loadu<VecD>(p); });
}

// Hint 1: single precision within blocks, each block's partial sums then added in double.
template <int kParts = 1> Partials<kParts, double> sumSingleBlocks(const float* src, int64_t count)
{
    Partials<kParts, double> total{};
    for (int64_t i = 0; i < count; i += kSinglePrecisionBlock)
    {
        const int64_t n = count - i < kSinglePrecisionBlock ? count - i : kSinglePrecisionBlock;
        const auto block =
            accumulate<VecF, kParts>(src + i, n, [](const float* p) { return loadu<VecF>(p); });
        for (int k = 0; k < kParts; ++k) total.part[k] += static_cast<double>(block.part[k]);
    }
    return total;
}

// 16-bit integers in blocks small enough that no 32-bit lane can overflow (at most 16384
// elements of magnitude at most 32768 meet in one lane); each block's exact sums go to double.
constexpr int64_t kInt16Block = 65536;

template <int kParts> Partials<kParts, double> sumInt16(const int16_t* src, int64_t count)
{
    Partials<kParts, double> total{};
    for (int64_t b = 0; b < count; b += kInt16Block)
    {
        const int64_t n = count - b < kInt16Block ? count - b : kInt16Block;
        simd::I4 acc = simd::zeroI<simd::I4>();
        int64_t i = 0;
        for (; n - i >= 4; i += 4)
            acc = simd::addI(acc, simd::widen16s(simd::loadBytes8(src + b + i)));
        int32_t lanes[4];
        simd::storeBytes(lanes, acc);
        int64_t exact[kParts] = {};
        for (int k = 0; k < 4; ++k) exact[k % kParts] += lanes[k];
        for (; i < n; ++i) exact[i % kParts] += loadElement(src + b + i);
        for (int k = 0; k < kParts; ++k) total.part[k] += static_cast<double>(exact[k]);
    }
    return total;
}
} // namespace

void DSP_LEVEL_FN(DspSumFloatKernel)(const float* src, int64_t count, double* sum)
{
    *sum = sumWidened(src, count).part[0];
}

void DSP_LEVEL_FN(DspSumFloatHint1Kernel)(const float* src, int64_t count, double* sum)
{
    // Above level 0 a source off the float grid is summed in double throughout.
    if (kLevel > 0 && reinterpret_cast<std::uintptr_t>(src) % 4 != 0)
    {
        *sum = sumWidened(src, count).part[0];
        return;
    }
    *sum = sumSingleBlocks(src, count).part[0];
}

double DSP_LEVEL_FN(DspSumFloatByHint)(const float* src, int64_t count, int32_t hint)
{
    double sum;
    if (hint == 1)
        DSP_LEVEL_FN(DspSumFloatHint1Kernel)(src, count, &sum);
    else
        DSP_LEVEL_FN(DspSumFloatKernel)(src, count, &sum);
    return static_cast<double>(static_cast<float>(sum));
}

void DSP_LEVEL_FN(DspSumDoubleKernel)(const double* src, int64_t count, double* sum)
{
    *sum = sumDoubles(src, count).part[0];
}

void DSP_LEVEL_FN(DspSum16sKernel)(const int16_t* src, double* sum, int32_t len)
{
    *sum = sumInt16<1>(src, len).part[0];
}

// The complex sums write (real sum, imaginary sum).
void DSP_LEVEL_FN(DspSum16scKernel)(const int16_t* src, double* sum, int64_t count)
{
    const auto s = sumInt16<2>(src, 2 * count);
    sum[0] = s.part[0], sum[1] = s.part[1];
}

void DSP_LEVEL_FN(DspSumComplexFloatHint1Kernel)(const float* src, int64_t count, double* sum)
{
    const auto s = sumSingleBlocks<2>(src, 2 * count);
    sum[0] = s.part[0], sum[1] = s.part[1];
}

void DSP_LEVEL_FN(DspSumComplexFloatKernel)(const float* src, int64_t count, double* sum)
{
    const auto s = sumWidened<2>(src, 2 * count);
    sum[0] = s.part[0], sum[1] = s.part[1];
}

void DSP_LEVEL_FN(DspSumComplexDoubleKernel)(const double* src, int64_t count, double* sum)
{
    const auto s = sumDoubles<2>(src, 2 * count);
    sum[0] = s.part[0], sum[1] = s.part[1];
}

float DSP_LEVEL_FN(DspMeanKernel)(const float* src, int32_t len, int32_t hint)
{
    return static_cast<float>(DSP_LEVEL_FN(DspSumFloatByHint)(src, len, hint) /
                              static_cast<double>(len));
}

double DSP_LEVEL_FN(DspMeanDoubleKernel)(const double* src, int32_t len)
{
    double sum;
    DSP_LEVEL_FN(DspSumDoubleKernel)(src, len, &sum);
    return sum / static_cast<double>(len);
}

DspStatus DSP_LEVEL_FN(DspMean)(const float* src, int32_t len, float* mean, int32_t hint)
{
    if (!src || !mean) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    storeElement(mean, DSP_LEVEL_FN(DspMeanKernel)(src, len, hint));
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspMeanDouble)(const double* src, int32_t len, double* mean)
{
    if (!src || !mean) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    storeElement(mean, DSP_LEVEL_FN(DspMeanDoubleKernel)(src, len));
    return DspOk;
}

namespace
{
// 2^-scale from the exponent field alone: +0 from scale 1023 up, +infinity from -1024 down.
inline double scaleFactor(int32_t scale)
{
    int64_t exponent = 1023 - static_cast<int64_t>(scale);
    exponent = exponent < 0 ? 0 : (exponent > 2047 ? 2047 : exponent);
    const uint64_t bits = static_cast<uint64_t>(exponent) << 52;
    double f;
    std::memcpy(&f, &bits, 8);
    return f;
}

// x * factor limited to the 32-bit range and converted in the current rounding mode. The limits
// let a NaN through, which the conversion turns into -2147483648.
inline int32_t toScaledInt(double x, double factor)
{
    D2 v = mul(set1<D2>(x), set1<D2>(factor));
    v = simd::minFirst(set1<D2>(2147483647.0), v);
    v = simd::maxFirst(set1<D2>(-2147483648.0), v);
    return simd::firstLaneToInt(v);
}
} // namespace

int32_t DSP_LEVEL_FN(DspDoubleTo32sScaledOne)(const double* src, int32_t scale)
{
    return toScaledInt(*src, scaleFactor(scale));
}

void DSP_LEVEL_FN(DspDoubleTo32sScaledPair)(const double* src, int32_t* dst, int32_t scale)
{
    const double factor = scaleFactor(scale);
    dst[0] = toScaledInt(src[0], factor);
    dst[1] = toScaledInt(src[1], factor);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspSumFloatKernel);
DSP_LEVEL_EXPORT(DspSumFloatHint1Kernel);
DSP_LEVEL_EXPORT(DspSumDoubleKernel);
DSP_LEVEL_EXPORT(DspSum16sKernel);
DSP_LEVEL_EXPORT(DspSum16scKernel);
DSP_LEVEL_EXPORT(DspSumComplexFloatHint1Kernel);
DSP_LEVEL_EXPORT(DspSumComplexFloatKernel);
DSP_LEVEL_EXPORT(DspSumComplexDoubleKernel);
DSP_LEVEL_EXPORT(DspDoubleTo32sScaledOne);
DSP_LEVEL_EXPORT(DspDoubleTo32sScaledPair);
