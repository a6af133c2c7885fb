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

// The sum of count input elements in the precision of Acc: four vector accumulators, then single
// vectors, then the last elements one at a time. load(p) gives an Acc of the elements at p.
template <class Acc, class In, class Load>
Scalar<Acc> accumulate(const In* src, int64_t count, Load load)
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
    // The lanes in order, then the last elements.
    T lanes[kStep];
    storeu(lanes, a0);
    T sum = lanes[0];
    for (int k = 1; k < kStep; ++k) sum += lanes[k];
    for (; i < count; ++i) sum += static_cast<T>(loadElement(src + i));
    return sum;
}

inline double sumWidened(const float* src, int64_t count)
{
    return accumulate<VecD>(src, count, [](const float* p) { return loadWidened<VecD>(p); });
}

inline double sumDoubles(const double* src, int64_t count)
{
    return accumulate<VecD>(src, count, [](const double* p) { return loadu<VecD>(p); });
}

inline float sumSingle(const float* src, int64_t count)
{
    return accumulate<VecF>(src, count, [](const float* p) { return loadu<VecF>(p); });
}
} // namespace

void DSP_LEVEL_FN(DspSumFloatKernel)(const float* src, int64_t count, double* sum)
{
    *sum = sumWidened(src, count);
}

void DSP_LEVEL_FN(DspSumFloatHint1Kernel)(const float* src, int64_t count, double* sum)
{
    // Above level 0 a source off the float grid is summed in double throughout.
    if (kLevel > 0 && reinterpret_cast<std::uintptr_t>(src) % 4 != 0)
    {
        *sum = sumWidened(src, count);
        return;
    }
    double total = 0.0;
    for (int64_t i = 0; i < count; i += kSinglePrecisionBlock)
    {
        const int64_t n = count - i < kSinglePrecisionBlock ? count - i : kSinglePrecisionBlock;
        total += static_cast<double>(sumSingle(src + i, n));
    }
    *sum = total;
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
    *sum = sumDoubles(src, count);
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
    v = _mm_min_sd(set1<D2>(2147483647.0), v);
    v = _mm_max_sd(set1<D2>(-2147483648.0), v);
    return _mm_cvtsd_si32(v);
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
DSP_LEVEL_EXPORT(DspDoubleTo32sScaledOne);
DSP_LEVEL_EXPORT(DspDoubleTo32sScaledPair);
