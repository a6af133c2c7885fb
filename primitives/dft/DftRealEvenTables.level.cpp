// The split tables and the merge of the even-length real path at levels 1 to 3. The merge runs the
// power-of-two merge's pair steps over the pairs (k, N/2 - k) with the twiddles in natural order;
// its vector steps, its masked groups and every level give the same bits for a value.
#include "core/DspLevel.h"

#include <cstring>

#include "core/AlignUp.h"
#include "core/DspLevelWarnings.h"
#include "dft/DftRealEven.h"
#include "fft/FftRealSplitPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using fft::realsplit::Pass;

constexpr int32_t kFirstBin = kDspDftRealTableFirstBin[kLevel];

int32_t entryCount(int32_t n)
{
    return (n + 3) / 4;
}

// The half entries of the twiddles (cos, -sin) in x: cos/2 in the even lanes, rounded as a float
// product, and 1/2 + (-sin)/2 in the odd lanes, formed in double and rounded once.
simd::VecF halfEntries(simd::VecF x)
{
    using V = simd::VecF;
    using D = simd::VecD;
    constexpr int kOddLanes = 0xAAAA & ((1 << simd::kLanes<V>)-1);
    const D half = simd::set1<D>(0.5);
    const auto shifted = [half](auto floats)
    { return simd::toFloats(simd::add(half, simd::mul(half, simd::toDoubles<D>(floats)))); };
    const V odd = simd::combine(shifted(simd::lowHalf(x)), shifted(simd::highHalf(x)));
    return simd::blend<kOddLanes>(simd::mul(simd::set1<V>(0.5f), x), odd);
}
} // namespace

// A vector of entries at a time (4 at level 1, 8 at levels 2 and 3), the last group masked.
void* DSP_LEVEL_FN(DspDftMakeRealHalfTwiddles)(int32_t n, const float* tw, void* table)
{
    using V = simd::VecF;
    constexpr int32_t kLanes = simd::kLanes<V>;
    float* out = alignUp(static_cast<float*>(table));
    const float* in = tw + 2 * kFirstBin;
    const int32_t floats = 2 * entryCount(n);
    int32_t i = 0;
    for (; i + kLanes <= floats; i += kLanes)
        simd::store(out + i, halfEntries(simd::loadu<V>(in + i)));
    if (i < floats)
        simd::storePartial(out + i, halfEntries(simd::loadPartial<V>(in + i, floats - i)),
                           floats - i);
    return out + floats;
}

void* DSP_LEVEL_FN(DspDftMakeRealTwiddles)(int32_t n, const float* tw, void* table)
{
    float* out = alignUp(static_cast<float*>(table));
    std::memcpy(out, tw + 2 * kFirstBin, sizeof(float) * 2 * static_cast<size_t>(entryCount(n)));
    return out + 2 * entryCount(n);
}

void DSP_LEVEL_FN(DspDftRealInverseMerge)(const float* src, float* dst, int32_t m,
                                          const float* rawTable)
{
    const float x0 = src[0], xHalf = src[1];
    fft::realsplit::runPairs<Pass::merge, simd::VecF>(src, dst, m, rawTable + 2 * (1 - kFirstBin));
    // The middle bin of an even m is its own partner: twice its conjugate, no twiddle.
    if (m % 2 == 0)
    {
        const float re = src[m], im = src[m + 1];
        dst[m] = 2.0f * re;
        dst[m + 1] = -2.0f * im;
    }
    dst[0] = x0 + xHalf;
    dst[1] = x0 - xHalf;
}
DSP_LEVEL_WARNINGS_END
} // namespace dsp::DSP_LEVEL_NS
