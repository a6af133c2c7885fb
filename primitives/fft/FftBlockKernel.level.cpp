// The SSE4.2 level's block kernels: a contiguous radix-4 first pass (the block is already in
// bit-reversed order), then the passes of the medium transform; the last writes split blocks or
// interleaved pairs. Built at level 0 only: the other levels' large transforms have their own.
#include "core/DspLevel.h"

#include "core/DspLevelWarnings.h"
#include "fft/FftBlockFirstPass.h"
#include "fft/FftBlockKernels.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::F4;

bool aligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

template <int kSigma, class Last>
void laterPasses(float* work, int64_t n, const float* twiddles, const Last& last)
{
    const int order = __builtin_ctzll(static_cast<unsigned long long>(n));
    fft::medium::laterPasses<kSigma, false, F4>(work, n, order, twiddles, last);
}

template <int kSigma>
void blockKernel(float* data, int64_t n, const float* twiddles, float* buffer, int32_t layout)
{
    // An aligned block is its own work area; any other goes through the buffer.
    const bool aligned = aligned16(data);
    float* work = aligned ? data : buffer;
    fft::block::contiguousFirstPass<kSigma, F4>(data, work, n);
    if (layout == kFftBlockInterleavedLayout)
    {
        if (aligned)
            laterPasses<kSigma>(work, n, twiddles, fft::medium::InterleavedOut<true>{data});
        else
            laterPasses<kSigma>(work, n, twiddles, fft::medium::InterleavedOut<false>{data});
    }
    else if (aligned)
        laterPasses<kSigma>(work, n, twiddles, fft::medium::SplitOut{});
    else
        laterPasses<kSigma>(work, n, twiddles, fft::medium::SplitTo<false>{data});
}
} // namespace

void DspFftForwardBlockKernel_Sse42(float* data, int64_t n, const float* twiddles, float* buffer,
                                    int32_t layout)
{
    blockKernel<-1>(data, n, twiddles, buffer, layout);
}

void DspFftInverseBlockKernel_Sse42(float* data, int64_t n, const float* twiddles, float* buffer,
                                    int32_t layout)
{
    blockKernel<1>(data, n, twiddles, buffer, layout);
}

void DspFftInverseBlockKernelReIm_Sse42(float* re, float* im, int64_t n, const float* twiddles,
                                        float* buffer)
{
    fft::block::contiguousFirstPassReIm<1, F4>(re, im, buffer, n);
    laterPasses<1>(buffer, n, twiddles, fft::medium::SeparateOut{re, im});
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
