// State sizes: the bytes a caller allocates for a direct form or a cascade. Every size counts 64
// bytes for placing the state on a 32-byte boundary, the 896-byte header and the regions in their
// order; the double forms have no output block. Sizes are computed in 64 bits and refused (-25)
// when they do not fit a positive 32-bit integer, since an undersized state would be overrun.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr int64_t kMaxStateBytes = 0x7FFFFFFF;
constexpr int64_t kPlacementBytes = 64 + kIirHeaderBytes;
constexpr int64_t kWorkBytes = 8 * kIirBlockLength;

bool isDoubleMagic(int32_t magic)
{
    return magic == kIirMagicDoubleDirect || magic == kIirMagicDoubleBiquad;
}

int64_t roundUp16(int64_t bytes)
{
    return (bytes + 15) & ~int64_t{15};
}

DspStatus storeSize(int64_t bytes, int32_t* size)
{
    if (bytes > kMaxStateBytes) return DspErrOrder;
    *size = static_cast<int32_t>(bytes);
    return DspOk;
}
} // namespace

#if DSP_LEVEL == 3
void DSP_LEVEL_FN(DspIirSmallOrderWorkSize)(int32_t order, int32_t* count)
{
    if (order >= 1 && order <= 8 && *count < 16 * order + 64) *count = 16 * order + 72;
}
#endif

DspStatus DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(int32_t order, int32_t* size, int32_t magic)
{
    const int64_t n = order;
    const int64_t matrixDoubles = iirDirectMatrixDoubles(order);
    const int64_t taps = 16 * n + 16;
    const int64_t delayLine = roundUp16(8 * (n + 1));
    const int64_t ffPairs = 16 * n + 16;
    const int64_t outputBlock = isDoubleMagic(magic) ? 0 : kWorkBytes;
    return storeSize(kPlacementBytes + taps + delayLine + ffPairs + 8 * matrixDoubles + kWorkBytes +
                         outputBlock,
                     size);
}

#if DSP_LEVEL != 2
DspStatus DSP_LEVEL_FN(DspIirStateSizeBiquadImpl)(int32_t numSections, int32_t* size, int32_t magic)
{
    const int64_t n = numSections;
    // Per section: 5 taps, 2 delay-line values, 6 feed-forward pair values, a 20-double matrix and
    // 6 one-sample taps; the taps region is rounded up to 16 bytes.
    const int64_t regions = roundUp16(40 * n) + (16 + 48 + 160 + 48) * n;
    const int64_t outputBlock = isDoubleMagic(magic) ? 0 : kWorkBytes;
    return storeSize(kPlacementBytes + regions + kWorkBytes + outputBlock, size);
}
#endif

DspStatus DSP_LEVEL_FN(DspIirGetStateSizeDirect)(int32_t order, int32_t* size)
{
    if (!size) return DspErrNullPointer;
    if (order <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(order, size, kIirMagicFloatDirect);
}

DspStatus DSP_LEVEL_FN(DspIirGetStateSizeBiquad)(int32_t numSections, int32_t* size)
{
    if (!size) return DspErrNullPointer;
    if (numSections <= 0) return DspErrOrder;
    return iirStateSizeBiquad(numSections, size, kIirMagicFloatBiquad);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirStateSizeDirectImpl);
// Level 2 sizes a cascade with level 1's body.
DSP_LEVEL_EXPORT_MAP(DspIirStateSizeBiquadImpl, 0, 1, 1, 3);
