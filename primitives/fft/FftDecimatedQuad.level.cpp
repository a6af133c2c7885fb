// Four decimated transforms in one call at the SSE4.2 level: sequence q (q = 0 .. 3) is every
// eighth point of the source from point q. The first pass gathers all four through the bit-reverse
// table, then the medium passes run on each quarter of the work area, the last one writing split
// blocks. Built at level 0 only.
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

// Step i: the 4-point transforms of sequence points rev(4 i) + 0, m/2, m/4, 3m/4 (rev over log2 m
// bits) for every q, each written as one split block at point q m + 4 i. Neighbouring sequences
// share a 16-byte load: the transforms of q and q + 1 run in the lane pairs of one vector.
template <int kSigma>
void firstPass(const float* src, float* work, int64_t m, const int32_t* bitReverse)
{
    const int64_t quarter = 2 * 2 * m; // sequence points m/4 apart, in floats
    for (int64_t i = 0; i < m / 4; ++i)
    {
        const float* base = src + 2 * (4 * int64_t{bitReverse[i]});
        for (int q = 0; q < 4; q += 2)
        {
            const float* p = base + 2 * q;
            F4 y[4];
            fft::block::fourPointTransforms<kSigma>(
                simd::loadu<F4>(p), simd::loadu<F4>(p + 2 * quarter), simd::loadu<F4>(p + quarter),
                simd::loadu<F4>(p + 3 * quarter), y);
            simd::transpose4(y[0], y[1], y[2], y[3]);
            float* out = work + 2 * (q * m + 4 * i);
            simd::store(out, y[0]);
            simd::store(out + 4, y[1]);
            simd::store(out + 2 * m, y[2]);
            simd::store(out + 2 * m + 4, y[3]);
        }
    }
}

template <int kSigma>
void decimatedQuad(const float* src, float* dst, int64_t m, const float* twiddles,
                   const int32_t* bitReverse, float* buffer)
{
    const int order = __builtin_ctzll(static_cast<unsigned long long>(m));
    const bool dstAligned = aligned16(dst);
    float* work = src != dst && dstAligned ? dst : buffer;
    firstPass<kSigma>(src, work, m, bitReverse);
    for (int q = 0; q < 4; ++q)
    {
        float* quarterWork = work + 2 * q * m;
        float* quarterDst = dst + 2 * q * m;
        if (work == dst)
            fft::medium::laterPasses<kSigma, false, F4>(quarterWork, m, order, twiddles,
                                                        fft::medium::SplitOut{});
        else if (dstAligned)
            fft::medium::laterPasses<kSigma, false, F4>(quarterWork, m, order, twiddles,
                                                        fft::medium::SplitTo<true>{quarterDst});
        else
            fft::medium::laterPasses<kSigma, false, F4>(quarterWork, m, order, twiddles,
                                                        fft::medium::SplitTo<false>{quarterDst});
    }
}
} // namespace

void DspFftForwardDecimatedQuad_Sse42(const float* src, float* dst, int64_t m,
                                      const float* twiddles, const int32_t* bitReverse,
                                      float* buffer)
{
    decimatedQuad<-1>(src, dst, m, twiddles, bitReverse, buffer);
}

void DspFftInverseDecimatedQuad_Sse42(const float* src, float* dst, int64_t m,
                                      const float* twiddles, const int32_t* bitReverse,
                                      float* buffer)
{
    decimatedQuad<1>(src, dst, m, twiddles, bitReverse, buffer);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END
