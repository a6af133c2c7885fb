// The block kernels of the large-order transform on 8-lane rows. Each 2048-point section of the
// block runs a contiguous radix-4 first pass (the block is already in bit-reversed order, so each
// run of four points is one 4-point transform) and then the section's passes of the medium
// transform's schedule while it is in the first-level cache; the longer radix-4 passes stream over
// the block, and the last leaves split blocks of eight instead of interleaving. An aligned block is
// its own work area. One body for every level with 8-lane rows; built at the AVX2 level, whose
// large-order transform calls it.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockFirstPass.h"
#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftMediumPasses.h"
#include "fft/FftNarrowSchedule.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
bool aligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

template <int kSigma>
void blockKernel(float* block, int64_t n, const float* twiddles, float* buffer)
{
    const bool aligned = aligned32(block);
    float* const work = aligned ? block : buffer;
    auto firstPass = [block, work](int64_t first, int64_t points) {
        fft::block::contiguousFirstPass<kSigma, simd::F4>(block + 2 * first, work + 2 * first,
                                                          points);
    };
    if (aligned)
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, firstPass, fft::medium::SplitOut{});
    else
        fft::narrow::laterPasses<kSigma>(work, n, twiddles, firstPass,
                                         fft::medium::SplitTo<false>{block});
}
} // namespace

void DSP_LEVEL_FN(DspFftForwardBlockKernel)(float* block, int64_t n, const float* twiddles,
                                            float* work)
{
    blockKernel<-1>(block, n, twiddles, work);
}
void DSP_LEVEL_FN(DspFftInverseBlockKernel)(float* block, int64_t n, const float* twiddles,
                                            float* work)
{
    blockKernel<1>(block, n, twiddles, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
