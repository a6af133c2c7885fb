// This level's tables of straight-line kernels, filled from fft/FftKernelRegistry.h: entry j of a
// row is the kernel of the row's family, direction and scaling, null where the level has none.
#include "core/DspLevel.h"

#include <cstddef>
#include <utility>

#include "core/DspLevelWarnings.h"
#include "fft/FftKernelTables.h"
#include "fft/FftPow2Kernels.h"
#if DSP_LEVEL >= 1
#include "fft/DftLengthKernels.h"
#else
#include "fft/FftRealKernels.h"
#endif

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL <= 1
// The named kernels of orders 0 and 1, which serve both directions; levels 2 and 3 use level 1's.
void DSP_LEVEL_FN(DspFftOrder0Scaled)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 0, 1, true>(src, dst, scale);
}
void DSP_LEVEL_FN(DspFftOrder0)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 0, 1, false>(src, dst, scale);
}
void DSP_LEVEL_FN(DspFftOrder1Scaled)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 1, 1, true>(src, dst, scale);
}
void DSP_LEVEL_FN(DspFftOrder1)(const float* src, float* dst, float scale)
{
    fft::pow2PackedKernel<DSP_LEVEL, 1, 1, false>(src, dst, scale);
}
#endif

namespace
{
using fftkernels::Kind;

// The kernel of entry kEntry of a family at this level.
template <Kind kKind, int kEntry, int kSigma, bool kScaled> constexpr DspFftKernel kernelOf()
{
    constexpr int sigma = fftkernels::sigmaOf(kKind, kEntry, kSigma);
    if constexpr (!fftkernels::hasEntry(kKind, DSP_LEVEL, kEntry))
        return nullptr;
    else if constexpr (kKind == Kind::ComplexPow2)
        return fft::pow2Entry<kEntry, sigma, kScaled>();
#if DSP_LEVEL >= 1
    // Lengths 1, 2, 4, 8 and 16 are the power-of-two kernels of orders 0 to 4.
    else if constexpr (kKind == Kind::ComplexLength && fftkernels::isPowerOfTwo(kEntry + 1))
        return fft::pow2Entry<fftkernels::log2Of(kEntry + 1), sigma, kScaled>();
    else if constexpr (kKind == Kind::ComplexLength)
        return &fft::lengthPairsKernel<kEntry + 1, sigma, kScaled>;
#else
    else if constexpr (kKind == Kind::Real)
        return &fft::realVectorKernel<kEntry, sigma, kScaled>;
#endif
    else
        return nullptr;
}

template <int kRows, int kWidth> struct Filled
{
    DspFftKernel rows[kRows][kWidth];
};

// Entry I of the flattened table, row I / width, column I % width.
template <const fftkernels::Table& kTable, std::size_t... I>
constexpr Filled<kTable.rows.count, kTable.width> fill(std::index_sequence<I...>)
{
    constexpr int w = kTable.width;
    return {{kernelOf<kTable.rows.row[I / w].kind, static_cast<int>(I % w),
                      kTable.rows.row[I / w].sigma, kTable.rows.row[I / w].scaled>()...}};
}
template <const fftkernels::Table& kTable>
constexpr Filled<kTable.rows.count, kTable.width>
    kFilled = fill<kTable>(std::make_index_sequence<kTable.rows.count * kTable.width>());
} // namespace

// The tables whose level is this one.
#define DSP_FFT_KEEP(...) __VA_ARGS__
#define DSP_FFT_DROP(...)
#define DSP_FFT_AT_LEVEL_0 DSP_FFT_DROP
#define DSP_FFT_AT_LEVEL_1 DSP_FFT_DROP
#define DSP_FFT_AT_LEVEL_2 DSP_FFT_DROP
#define DSP_FFT_AT_LEVEL_3 DSP_FFT_DROP
#if DSP_LEVEL == 0
#undef DSP_FFT_AT_LEVEL_0
#define DSP_FFT_AT_LEVEL_0 DSP_FFT_KEEP
#elif DSP_LEVEL == 1
#undef DSP_FFT_AT_LEVEL_1
#define DSP_FFT_AT_LEVEL_1 DSP_FFT_KEEP
#elif DSP_LEVEL == 2
#undef DSP_FFT_AT_LEVEL_2
#define DSP_FFT_AT_LEVEL_2 DSP_FFT_KEEP
#else
#undef DSP_FFT_AT_LEVEL_3
#define DSP_FFT_AT_LEVEL_3 DSP_FFT_KEEP
#endif
#define DSP_FFT_DEFINE_TABLE(level, name, width, rowSet)                                           \
    DSP_FFT_AT_LEVEL_##level(DspFftKernelArray<fftkernels::kTable##name.rows.count, width>& name = \
                                 kFilled<fftkernels::kTable##name>.rows;)
DSP_FFT_KERNEL_TABLES(DSP_FFT_DEFINE_TABLE)
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
