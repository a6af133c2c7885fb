// The checked byte fill and the large byte fill of levels 1 to 3 (level 0 has neither).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/MemoryBytes.h"
#include "core/SetBytes.h"
#include "dsp/Dsp.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Blocks up to this size always go through the cached kernel.
constexpr int32_t kLargeFillBytes = 0x200000;

// True when the block is larger than a known largest cache: writing it through the caches would
// only evict data that is still useful.
bool exceedsLargestCache(int32_t n)
{
    int32_t cache = 0;
    return DspGetLargestCacheSize(&cache) == DspOk && cache > 0 && n > cache;
}

// n > 64 bytes of the pattern in v: two unaligned stores cover the head up to the next 64-byte
// boundary, whole 64-byte blocks are streamed from there, and the rest follows in pieces by the
// bits of n (the 32- and 16-byte pieces streamed, being aligned), then the fence that makes the
// streamed bytes visible before any later store.
void streamFill(Byte* d, uint64_t n, simd::I8 v)
{
    if (const uint64_t head = (0 - addressOf(d)) & 63)
    {
        store32u(d, v), store32u(d + 32, v);
        d += head, n -= head;
    }
    const uint64_t blocks = n / 64;
    for (uint64_t i = 0; i < blocks; ++i) stream32(d + 64 * i, v), stream32(d + 64 * i + 32, v);
    d += 64 * blocks;
    const auto word = static_cast<uint32_t>(simd::firstInt32(v));
    if (n & 32) stream32(d, v), d += 32;
    if (n & 16) stream16(d, simd::lowHalf(v)), d += 16;
    if (n & 8) simd::storeBytes8(d, simd::lowHalf(v)), d += 8;
    if (n & 4) storeWord<uint32_t>(d, word), d += 4;
    if (n & 2) storeWord<uint16_t>(d, static_cast<uint16_t>(word)), d += 2;
    if (n & 1) *d = static_cast<Byte>(word);
    simd::storeFence();
}
} // namespace

void DSP_LEVEL_FN(DspSetBytesLarge)(int32_t value, void* dst, int32_t n)
{
    if (n <= kLargeFillBytes || !exceedsLargestCache(n))
    {
        DSP_LEVEL_FN(DspSetBytesKernel)(value, dst, n);
        return;
    }
    streamFill(static_cast<Byte*>(dst), static_cast<uint64_t>(n),
               simd::set1I8<simd::I8>(static_cast<int8_t>(value)));
    simd::endWideCode();
}

DspStatus DSP_LEVEL_FN(DspSetBytes)(int32_t value, void* dst, int32_t n)
{
    if (!dst) return DspErrNullPointer;
    if (n <= 0) return DspErrSize;
    if (n > kLargeFillBytes)
        DSP_LEVEL_FN(DspSetBytesLarge)(value, dst, n);
    else
        DSP_LEVEL_FN(DspSetBytesKernel)(value, dst, n);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspSetBytes, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspSetBytesLarge, N, 1, 2, 3);
