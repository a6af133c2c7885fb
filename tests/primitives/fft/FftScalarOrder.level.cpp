// This level's small kernels written one value at a time, in the operation order that the table's
// vector kernels keep: the tests compare the two bit for bit. Every entry of the kernel registry
// whose register layout has such a twin, and whose code is this level's own, has one here.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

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
namespace
{
using fftkernels::Kind;
using fftkernels::Layout;

template <Kind kKind, int kEntry, int kSigma, bool kScaled> constexpr DspFftKernel scalarTwin()
{
    constexpr Layout layout = fftkernels::layoutOf(kKind, DSP_LEVEL, kEntry);
    constexpr int sigma = fftkernels::sigmaOf(kKind, kEntry, kSigma);
    constexpr int points = fftkernels::pointsOf(kKind, kEntry);
    if constexpr (!fftkernels::hasScalarTwin(layout) ||
                  fftkernels::codeLevelOf(kKind, DSP_LEVEL, kEntry) != DSP_LEVEL)
        return nullptr;
    else if constexpr (layout == Layout::PackedPairs)
        return &fft::pow2ScalarKernel<DSP_LEVEL, fftkernels::log2Of(points), sigma, kScaled>;
#if DSP_LEVEL >= 1
    else if constexpr (layout == Layout::ValueHalves)
        return &fft::lengthScalarKernel<points, sigma, kScaled>;
#else
    else if constexpr (layout == Layout::RealRows)
        return &fft::realScalarKernel<kEntry, sigma, kScaled>;
#endif
    else
        return nullptr;
}

// By kind, entry and variant (inverse scaled, inverse, forward scaled, forward).
constexpr int kEntries = fftkernels::mostEntries();
constexpr int kTwinCount = fftkernels::kKindCount * kEntries * 4;
struct Twins
{
    DspFftKernel kernel[kTwinCount];
};
template <std::size_t... I> constexpr Twins twins(std::index_sequence<I...>)
{
    return {{scalarTwin < static_cast<Kind>(I / (4 * kEntries)), static_cast<int>(I / 4 % kEntries),
             I % 4 < 2 ? 1 : -1, I % 2 == 0 > ()...}};
}
constexpr Twins kTwins = twins(std::make_index_sequence<kTwinCount>());
} // namespace

// The scalar twin of a family's entry, direction and scaling at this level; null where the
// entry's layout has none or the entry runs another level's code.
DspFftKernel fftScalarTwin(int kind, int entry, int sigma, bool scaled)
{
    const int variant = (sigma > 0 ? 0 : 2) + (scaled ? 0 : 1);
    return kTwins.kernel[(kind * kEntries + entry) * 4 + variant];
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(fftScalarTwin);

DSP_LEVEL_WARNINGS_END
