// Thresholds of complex vectors on the magnitude of each element, compared through squares:
// m = re^2 + im^2 against L^2 = level^2. Magnitude thresholds rescale an element beyond the level
// to the level's magnitude (its phase kept), value thresholds replace it. Level 0 only; one
// element at a time, the square root taken only for elements that change.
//
// Squares that leave the component type's normal range (float parts above about 1.8e19, double
// parts above about 1.3e154, or a non-zero square that vanishes) would compare and rescale wrongly:
// such elements and levels are compared, and rescaled, in double precision (float parts) or after
// scaling element and level by one power of two (double parts). Every other element gets the
// plain single- or double-precision result.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "extra/ElementKernels.h"

#include <cfloat>
#include <cmath>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// ---- complex 16-bit: exact integer squares ------------------------------------------------------
int64_t square16(int16_t re, int16_t im)
{
    return int64_t{re} * re + int64_t{im} * im;
}

// sign(c) * min(32767, trunc(|c| * s + e)): GT's e keeps magnitudes at or below the level, LT's
// rounds component magnitudes up.
int16_t rescale16(int16_t c, double s, double e)
{
    const double a = std::fabs(static_cast<double>(c)) * s + e;
    const int32_t t = a >= 32767.0 ? 32767 : static_cast<int32_t>(a);
    return static_cast<int16_t>(c < 0 ? -t : t);
}

// ---- complex double: squares, scaled by a power of two when they leave the normal range ---------
bool normalSquare(double sq, bool nonZero)
{
    return std::isfinite(sq) && (sq >= DBL_MIN || !nonZero);
}

// m and L^2 of one element, and the level on the same scale as m.
struct DoubleSquares
{
    double m, l2, level;
};

DoubleSquares squaresOf(double re, double im, double level)
{
    DoubleSquares q{re * re + im * im, level * level, level};
    if (normalSquare(q.m, re != 0.0 || im != 0.0) && normalSquare(q.l2, level != 0.0)) return q;
    const double largest = std::fmax(std::fmax(std::fabs(re), std::fabs(im)), std::fabs(level));
    if (!std::isfinite(largest) || largest == 0.0) return q;
    const int k = std::ilogb(largest);
    re = std::ldexp(re, -k);
    im = std::ldexp(im, -k);
    q.level = std::ldexp(level, -k);
    return {re * re + im * im, q.level * q.level, q.level};
}

// The factor that brings magnitude sqrt(m) to the level: sqrt(L^2 / m), or level / sqrt(m) when
// L^2 itself has left the range on the scaled grid.
double scaleTo(const DoubleSquares& q)
{
    return normalSquare(q.l2, q.level != 0.0) ? std::sqrt(q.l2 / q.m) : q.level / std::sqrt(q.m);
}

// ---- complex float ---------------------------------------------------------------------------
bool normalSquare(float sq, bool nonZero)
{
    return std::isfinite(sq) && (sq >= FLT_MIN || !nonZero);
}

bool inFloatRange(float re, float im, float level)
{
    return normalSquare(re * re + im * im, re != 0.0f || im != 0.0f) &&
           normalSquare(level * level, level != 0.0f);
}

double squareInDouble(float re, float im)
{
    return static_cast<double>(re) * re + static_cast<double>(im) * im;
}

// One float element through the magnitude threshold.
void magnitudeFloat(const float* in, float* out, float level, bool gt)
{
    float re = in[0], im = in[1];
    if (std::isnan(re) || std::isnan(im))
    {
        out[0] = re;
        out[1] = im;
        return;
    }
    if (!inFloatRange(re, im, level))
    {
        const double m = squareInDouble(re, im), l2 = static_cast<double>(level) * level;
        if (gt ? l2 < m : m < l2)
        {
            if (m == 0.0)
                re = re + level;
            else
            {
                const double s = std::sqrt(l2 / m);
                re = static_cast<float>(re * s);
                im = static_cast<float>(im * s);
            }
        }
    }
    else
    {
        const float m = re * re + im * im, l2 = level * level;
        if (gt ? l2 < m : m < l2)
        {
            if (m == 0.0f)
                re = re + level;
            else
            {
                // Reciprocal square-root estimate and one Newton step.
                const float r =
                    simd::firstLane(simd::rsqrtEstimateFirst(simd::setFirst<simd::F4>(m)));
                const float y = r * (level * 0.5f) * (3.0f - m * r * r);
                re = re * y;
                im = im * y;
            }
        }
    }
    out[0] = re;
    out[1] = im;
}

// Whether a float element's magnitude is below (lt) or not at or below (!lt) the level; a NaN
// magnitude is never below and always "not at or below".
bool beyondFloat(const float* x, float level, bool lt)
{
    if (inFloatRange(x[0], x[1], level))
    {
        const float m = x[0] * x[0] + x[1] * x[1], l2 = level * level;
        return lt ? m < l2 : !(m <= l2);
    }
    const double m = squareInDouble(x[0], x[1]), l2 = static_cast<double>(level) * level;
    return lt ? m < l2 : !(m <= l2);
}

bool beyondDouble(const double* x, double level, bool lt)
{
    const DoubleSquares q = squaresOf(x[0], x[1], level);
    return lt ? q.m < q.l2 : !(q.m <= q.l2);
}

// Replaces every element for which beyond(element) holds by value.
template <typename C, typename Beyond>
void replaceBeyond(const C* src, C* dst, int32_t len, const C* value, Beyond beyond)
{
    for (int32_t i = 0; i < len; ++i)
    {
        const C* x = src + 2 * i;
        const bool replace = beyond(x);
        const C re = replace ? value[0] : x[0], im = replace ? value[1] : x[1];
        dst[2 * i] = re;
        dst[2 * i + 1] = im;
    }
}
} // namespace

void DSP_LEVEL_FN(DspThreshold16scKernel)(int16_t level, const int16_t* src, int16_t* dst,
                                          int32_t len, int32_t mode)
{
    const bool gt = mode != 0;
    const int64_t l2 = int64_t{level} * level;
    const double e = gt ? 1.25e-11 : 0.9999999999582077;
    for (int32_t i = 0; i < len; ++i)
    {
        int16_t re = src[2 * i], im = src[2 * i + 1];
        const int64_t m = square16(re, im);
        if (gt ? m > l2 : m < l2)
        {
            if (m == 0)
                re = level;
            else
            {
                const double s = std::sqrt(static_cast<double>(l2) / static_cast<double>(m));
                re = rescale16(re, s, e);
                im = rescale16(im, s, e);
            }
        }
        dst[2 * i] = re;
        dst[2 * i + 1] = im;
    }
}

void DSP_LEVEL_FN(DspThresholdComplexInPlaceKernel)(const float* level, float* srcDst, int32_t len,
                                                    int32_t mode)
{
    for (int32_t i = 0; i < len; ++i)
        magnitudeFloat(srcDst + 2 * i, srcDst + 2 * i, *level, mode == 1);
}

void DSP_LEVEL_FN(DspThresholdComplexKernel)(const float* level, const float* src, float* dst,
                                             int32_t len, int32_t mode)
{
    for (int32_t i = 0; i < len; ++i) magnitudeFloat(src + 2 * i, dst + 2 * i, *level, mode == 1);
}

void DSP_LEVEL_FN(DspThresholdComplexDoubleKernel)(const double* level, const double* src,
                                                   double* dst, int32_t len, int32_t mode)
{
    const bool gt = mode != 0;
    for (int32_t i = 0; i < len; ++i)
    {
        double re = src[2 * i], im = src[2 * i + 1];
        const DoubleSquares q = squaresOf(re, im, *level);
        if (!std::isnan(re) && !std::isnan(im) && (gt ? q.l2 < q.m : q.m < q.l2))
        {
            if (q.m == 0.0)
                re = *level;
            else
            {
                const double s = scaleTo(q);
                re = re * s;
                im = im * s;
            }
        }
        dst[2 * i] = re;
        dst[2 * i + 1] = im;
    }
}

void DSP_LEVEL_FN(DspThresholdLtVal16scKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                               int16_t level, const int16_t* value)
{
    const int64_t l2 = int64_t{level} * level;
    replaceBeyond(src, dst, len, value,
                  [l2](const int16_t* x) { return square16(x[0], x[1]) < l2; });
}
void DSP_LEVEL_FN(DspThresholdGtVal16scKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                               int16_t level, const int16_t* value)
{
    const int64_t l2 = int64_t{level} * level;
    replaceBeyond(src, dst, len, value,
                  [l2](const int16_t* x) { return square16(x[0], x[1]) > l2; });
}
void DSP_LEVEL_FN(DspThresholdLtValComplexKernel)(const float* src, float* dst, int32_t len,
                                                  const float* level, const float* value)
{
    const float l = *level;
    replaceBeyond(src, dst, len, value, [l](const float* x) { return beyondFloat(x, l, true); });
}
void DSP_LEVEL_FN(DspThresholdGtValComplexKernel)(const float* src, float* dst, int32_t len,
                                                  const float* level, const float* value)
{
    const float l = *level;
    replaceBeyond(src, dst, len, value, [l](const float* x) { return beyondFloat(x, l, false); });
}
void DSP_LEVEL_FN(DspThresholdLtValComplexDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                               const double* level,
                                                               const double* value)
{
    const double l = *level;
    replaceBeyond(srcDst, srcDst, len, value,
                  [l](const double* x) { return beyondDouble(x, l, true); });
}
void DSP_LEVEL_FN(DspThresholdLtValComplexDoubleKernel)(const double* src, double* dst, int32_t len,
                                                        const double* level, const double* value)
{
    const double l = *level;
    replaceBeyond(src, dst, len, value, [l](const double* x) { return beyondDouble(x, l, true); });
}
void DSP_LEVEL_FN(DspThresholdGtValComplexDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                               const double* level,
                                                               const double* value)
{
    const double l = *level;
    replaceBeyond(srcDst, srcDst, len, value,
                  [l](const double* x) { return beyondDouble(x, l, false); });
}
void DSP_LEVEL_FN(DspThresholdGtValComplexDoubleKernel)(const double* src, double* dst, int32_t len,
                                                        const double* level, const double* value)
{
    const double l = *level;
    replaceBeyond(src, dst, len, value, [l](const double* x) { return beyondDouble(x, l, false); });
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspThreshold16scKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdComplexInPlaceKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdComplexKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdComplexDoubleKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdLtVal16scKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdGtVal16scKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdLtValComplexKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdGtValComplexKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdLtValComplexDoubleInPlaceKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdLtValComplexDoubleKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdGtValComplexDoubleInPlaceKernel, 0, N, N, N);
DSP_LEVEL_EXPORT_MAP(DspThresholdGtValComplexDoubleKernel, 0, N, N, N);
