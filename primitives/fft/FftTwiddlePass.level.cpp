// The cross-block radix-2 twiddle passes, one source for the AVX2, AVX-512 and APX levels, on the
// butterflies of fft/FftRadix2Butterflies.h, so the three give the same bits.
#include "core/DspLevel.h"

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftRadix2Butterflies.h"
#include "fft/FftTwiddlePass.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
template <int kSigma>
void twiddlePass(float* data, int32_t n, int32_t blockLength, const float* twiddles, int32_t chunk)
{
    // Values no caller passes that would divide by zero or overlap two steps change nothing either.
    if (blockLength <= 0 || chunk < 4 || (chunk & (chunk - 1)) != 0) return;
    const int64_t blocks = n / blockLength;
    if (blocks < 2) return;
    const int64_t positions = chunk / 2; // per chunk
    int64_t groups = blocks / 2, chunks = blockLength / chunk, span = 2 * int64_t{blockLength};
    for (;;)
    {
        // The chunk loop outside the group loop: a chunk's twiddles serve every group.
        const int64_t stride = n / span;
        for (int64_t i = 0; i < chunks; ++i)
            for (int64_t g = 0; g < groups; ++g)
                fft::radix2::chunkOfGroup<kSigma>(data + 2 * g * span, span, twiddles, stride,
                                                  i * positions, positions);
        if (groups == 1) return;
        groups /= 2;
        chunks *= 2;
        span *= 2;
    }
}
} // namespace

void DSP_LEVEL_FN(DspFftInverseTwiddlePass)(float* data, int32_t n, int32_t blockLength,
                                            const float* twiddles, int32_t chunk)
{
    twiddlePass<+1>(data, n, blockLength, twiddles, chunk);
}
void DSP_LEVEL_FN(DspFftForwardTwiddlePass)(float* data, int32_t n, int32_t blockLength,
                                            const float* twiddles, int32_t chunk)
{
    twiddlePass<-1>(data, n, blockLength, twiddles, chunk);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
