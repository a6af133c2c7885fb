// The root tables of the mixed-radix transforms, levels 1 to 3: one body. Every computed value is
// a double cosine or sine of the level's own narrowed to float; the mirrored ones are exact copies
// with their signs changed, so the tables are exactly symmetric and equal at every level.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "dft/DftTwiddleTables.h"
#include "dft/DoubleSinCos.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

struct Complex
{
    float re;
    float im;
};

Complex rootAt(double angle)
{
    return {static_cast<float>(DSP_LEVEL_FN(DspCosDouble)(angle)),
            -static_cast<float>(DSP_LEVEL_FN(DspSinDouble)(angle))};
}

// Entries 0 .. last from their angles, k step.
void computeDirect(Complex* t, int32_t last, double step)
{
    for (int32_t k = 0; k <= last; ++k) t[k] = rootAt(step * static_cast<double>(k));
}

// Entries (g/8, g/4] from the octant below: T[K] = (-im T[g/4 - K], -re T[g/4 - K]).
void mirrorOctant(Complex* t, int32_t g)
{
    const int32_t quarter = g / 4;
    for (int32_t k = g / 8 + 1; k <= quarter; ++k) t[k] = {-t[quarter - k].im, -t[quarter - k].re};
}

// Entries (g/4, g/2] from the first quadrant: T[K] = (-re T[g/2 - K], im T[g/2 - K]).
void mirrorQuadrant(Complex* t, int32_t g)
{
    const int32_t half = g / 2;
    for (int32_t k = g / 4 + 1; k <= half; ++k) t[k] = {-t[half - k].re, t[half - k].im};
}

// Entries (g/2, g) as conjugates of the first half.
void mirrorHalf(Complex* t, int32_t g)
{
    for (int32_t k = g / 2 + 1; k < g; ++k) t[k] = {t[g - k].re, -t[g - k].im};
}
} // namespace

uint8_t* DSP_LEVEL_FN(DspDftMakeTwiddles)(int32_t g, uint8_t* buffer)
{
    uint8_t* start = alignUp(buffer);
    if (g < 1) return start;
    auto* t = reinterpret_cast<Complex*>(start);
    const double step = kTwoPi / static_cast<double>(g);
    if (g % 2 != 0)
    {
        computeDirect(t, g / 2, step);
    }
    else if (g % 4 != 0)
    {
        computeDirect(t, g / 4, step);
        mirrorQuadrant(t, g);
    }
    else
    {
        computeDirect(t, g / 8, step);
        mirrorOctant(t, g);
        mirrorQuadrant(t, g);
    }
    mirrorHalf(t, g);
    return start + 8 * static_cast<int64_t>(g);
}

uint8_t* DSP_LEVEL_FN(DspDftMakeGenericTable)(int32_t n, const float* table, int32_t g,
                                              uint8_t* buffer)
{
    uint8_t* start = alignUp(buffer);
    if (n < 1) return start;
    auto* roots = reinterpret_cast<Complex*>(start);
    const auto* full = reinterpret_cast<const Complex*>(table);
    const int32_t stride = g / n;
    for (int32_t j = 0; j < n; ++j) roots[j] = full[static_cast<int64_t>(j) * stride];

    // The doubled indices twice: entry a + b (a, b < n) is the float offset of root (a + b) mod n.
    auto* indices = reinterpret_cast<int32_t*>(roots + n);
    for (int32_t e = 0; e < 2 * n; ++e) indices[e] = 2 * (e < n ? e : e - n);

    if constexpr (DSP_LEVEL >= 2)
    {
        // The n x n forward DFT matrix, row i, column j: exp(-2 pi i (i j) / n) from the exact
        // product i j, accumulated per column.
        auto* matrix = reinterpret_cast<Complex*>(indices + 2 * n);
        const double reciprocal = 1.0 / static_cast<double>(n);
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
        {
            uint32_t product = 0;
            for (int32_t j = 0; j < n; ++j, product += i)
                matrix[static_cast<int64_t>(i) * n + j] =
                    rootAt((kTwoPi * static_cast<double>(product)) * reciprocal);
        }
    }
    return start + genericTableBytes(n);
}

int32_t DSP_LEVEL_FN(DspDftGenericTableSize)(int32_t n)
{
    return static_cast<int32_t>(alignUp(genericTableBytes(n)));
}

DspStatus DSP_LEVEL_FN(DspFftGetBufferSizeInner)(const DspFftSpecInner* inner, int32_t* size)
{
    constexpr int32_t kInnerId = 4;
    constexpr int32_t kAlignmentSlack = 64;
    if (!inner || !size) return DspErrNullPointer;
    if (inner->header.id != kInnerId) return DspErrBadContext;
    const int32_t work = inner->header.workSize;
    *size = work > 0 ? work + kAlignmentSlack : 0;
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftMakeTwiddles, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftMakeGenericTable, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftGenericTableSize, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftGetBufferSizeInner, N, 1, 2, 3);
