// Fills with 16-, 64- and 128-bit patterns (DspSetDouble and its kernels). Patterns are stored
// as bits, never as floating-point values, so NaN payloads and negative zeros survive.
//
// Level 0 has one walk for every element width; levels 1 to 3 run the word fill's walk on the
// 8- and 2-byte patterns. Fills larger than the largest cache bypass it with non-temporal stores.
#include <cstring>

#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/MemoryBytes.h"
#include "core/StreamCacheSize.h"
#include "extra/ExtraKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// count elements of the W-byte pattern at value, one (unaligned) element at a time.
template <int W> inline void fillSingles(Byte* d, const Byte* value, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) std::memcpy(d + W * i, value, W);
}

#if DSP_LEVEL == 0
// From this many bytes on, the fill looks at the cache size before it streams.
constexpr uint64_t kStreamAboveBytes = 1 << 20;

// b < 16 bytes (a multiple of W) of the pattern in v, forward by the bits of b.
template <int W> inline void fillPieces16(Byte* d, uint64_t b, simd::I4 v)
{
    if (b & 8) simd::storeBytes8(d, v), d += 8;
    if constexpr (W <= 4)
        if (b & 4) storeWord<uint32_t>(d, static_cast<uint32_t>(simd::firstInt32(v))), d += 4;
    if constexpr (W <= 2)
        if (b & 2) storeWord<uint16_t>(d, static_cast<uint16_t>(simd::firstInt32(v)));
}

// count elements of the W-byte pattern at value (W = 2, 8 or 16), at any address.
template <int W> void fillPattern(Byte* d, const Byte* value, uint64_t count)
{
    // Off the half-element grid (odd for 2 bytes): element by element.
    constexpr uint64_t kGrid = W == 2 ? 2 : W / 2;
    if (addressOf(d) % kGrid != 0)
    {
        fillSingles<W>(d, value, count);
        return;
    }
    Byte pattern[W];
    std::memcpy(pattern, value, W);
    // Half an element off the element grid: the first and last elements go singly, and the rest
    // starts half an element on, on the grid, with the pattern rotated by half an element.
    if constexpr (W > 2)
        if (addressOf(d) % W != 0)
        {
            std::memcpy(d, value, W);
            std::memcpy(d + W * (count - 1), value, W);
            for (int k = 0; k < W; ++k) pattern[k] = value[(k + W / 2) % W];
            d += W / 2;
            if (--count == 0) return;
        }
    Byte wide[16];
    for (int k = 0; k < 16; ++k) wide[k] = pattern[k % W];
    const simd::I4 v = load16u(wide);
    uint64_t b = W * count;

    if (b > kStreamAboveBytes)
    {
        for (; addressOf(d) % 16 != 0; d += W, b -= W) std::memcpy(d, pattern, W);
        const int64_t cache = DspStreamCacheSize();
        if (cache > 0 && b > static_cast<uint64_t>(cache))
        {
            for (; b >= 16; b -= 16, d += 16) stream16(d, v);
            simd::storeFence();
            fillPieces16<W>(d, b, v);
            return;
        }
    }
    if (b < 16)
    {
        fillPieces16<W>(d, b, v);
        return;
    }
    // One unaligned store at each end; aligned stores between them, 64 bytes at a time.
    store16u(d, v);
    store16u(d + b - 16, v);
    Byte* q = d + 16 - addressOf(d) % 16;
    const Byte* end = d + b - 16;
    for (; q + 64 <= end; q += 64)
        store16a(q, v), store16a(q + 16, v), store16a(q + 32, v), store16a(q + 48, v);
    for (; q < end; q += 16) store16a(q, v);
}
#else
// Fills from this many 8-byte elements on may stream.
constexpr uint64_t kStreamAboveDoubles = 262145;

// The ordinary fill: the word fill walk on the 8-byte pattern, element by element off the grid.
inline void fillDoubles(Byte* d, uint64_t pattern, uint64_t count)
{
    if (addressOf(d) % 8 != 0)
        fillSingles<8>(d, reinterpret_cast<const Byte*>(&pattern), count);
    else
        DSP_LEVEL_FN(DspFillPattern)
    (simd::set1I64<simd::I8>(static_cast<int64_t>(pattern)), d, 8 * count);
}
#endif
} // namespace

#if DSP_LEVEL == 0
void* DSP_LEVEL_FN(DspSet64Kernel)(const uint64_t* value, void* dst, int32_t count)
{
    fillPattern<8>(static_cast<Byte*>(dst), reinterpret_cast<const Byte*>(value),
                   static_cast<uint64_t>(count));
    return dst;
}

void* DSP_LEVEL_FN(DspSet128Kernel)(const void* value, void* dst, int32_t count)
{
    fillPattern<16>(static_cast<Byte*>(dst), static_cast<const Byte*>(value),
                    static_cast<uint64_t>(count));
    return dst;
}

void DSP_LEVEL_FN(DspSet16Kernel)(uint16_t value, void* dst, int32_t count)
{
    fillPattern<2>(static_cast<Byte*>(dst), reinterpret_cast<const Byte*>(&value),
                   static_cast<uint64_t>(count));
}

void DSP_LEVEL_FN(DspSetDoubleKernel)(uint64_t value, double* dst, int32_t len)
{
    DSP_LEVEL_FN(DspSet64Kernel)(&value, dst, len);
}
#else
void DSP_LEVEL_FN(DspSet16Kernel)(uint16_t value, void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    if (addressOf(d) % 2 != 0)
        fillSingles<2>(d, reinterpret_cast<const Byte*>(&value), static_cast<uint64_t>(count));
    else
        DSP_LEVEL_FN(DspFillPattern)
    (simd::set1I16<simd::I8>(static_cast<int16_t>(value)), d, 2 * static_cast<uint64_t>(count));
}

void DSP_LEVEL_FN(DspSetDoubleKernel)(uint64_t value, double* dst, int32_t len)
{
    auto d = reinterpret_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(len);
    int32_t cache = 0;
    if (n < kStreamAboveDoubles || addressOf(d) % 8 != 0 ||
        DspGetLargestCacheSize(&cache) != DspOk || n <= static_cast<uint64_t>(cache) / 8)
    {
        fillDoubles(d, value, n);
        return;
    }
    const uint64_t head = ((0 - addressOf(d)) & 63) / 8;
    fillSingles<8>(d, reinterpret_cast<const Byte*>(&value), head);
    d += 8 * head, n -= head;
    const simd::I8 v = simd::set1I64<simd::I8>(static_cast<int64_t>(value));
    for (; n >= 8; n -= 8, d += 64) stream32(d, v), stream32(d + 32, v);
    simd::storeFence();
    simd::endWideCode();
    if (n) fillDoubles(d, value, n);
}
#endif

DspStatus DSP_LEVEL_FN(DspSetDouble)(double value, double* dst, int32_t len)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    uint64_t pattern;
    std::memcpy(&pattern, &value, 8);
    DSP_LEVEL_FN(DspSetDoubleKernel)(pattern, dst, len);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspSetDoubleKernel);
DSP_LEVEL_EXPORT(DspSet16Kernel);
