// The zero and fill routines of the memory-block engine: the zero kernel of each level, the bulk
// zero and string store of levels 1 to 3, the 32-bit word fill and the byte fill.
//
// Levels 1 to 3 share 32-byte-vector kernels and leave large zero blocks to the string store.
// Level 0 has its own 16-byte-vector kernels that stream when the block exceeds the cache.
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
#if DSP_LEVEL >= 1
// ---- levels 1 to 3 -----------------------------------------------------------------------------

// b < 256 bytes of the repeating pattern v, forward pieces by the bits of b, all unaligned.
// MinPiece is the smallest piece the caller's counts need (4 for words, 1 for bytes and zeros).
template <int MinPiece> inline void fillPieces256(Byte* d, uint64_t b, simd::I8 v)
{
    if (b & 128)
    {
        store32u(d, v), store32u(d + 32, v), store32u(d + 64, v), store32u(d + 96, v);
        d += 128;
    }
    if (b & 64) store32u(d, v), store32u(d + 32, v), d += 64;
    if (b & 32) store32u(d, v), d += 32;
    if (b & 16) store16u(d, simd::lowHalf(v)), d += 16;
    if (b & 8) simd::storeBytes8(d, simd::lowHalf(v)), d += 8;
    if (b & 4) storeWord<uint32_t>(d, static_cast<uint32_t>(simd::firstInt32(v))), d += 4;
    if constexpr (MinPiece < 4)
    {
        const auto word = static_cast<uint32_t>(simd::firstInt32(v));
        if (b & 2) storeWord<uint16_t>(d, static_cast<uint16_t>(word)), d += 2;
        if (b & 1) *d = static_cast<Byte>(word);
    }
}

// Eight aligned 32-byte stores, highest offset first.
inline void fillBlock256(Byte* d, simd::I8 v)
{
    store32a(d + 224, v), store32a(d + 192, v), store32a(d + 160, v), store32a(d + 128, v);
    store32a(d + 96, v), store32a(d + 64, v), store32a(d + 32, v), store32a(d, v);
}

// The word and byte fill kernel from 256 bytes on: an unaligned head up to the 32-byte boundary
// (a whole number of pattern periods, so the pattern stays in phase), then from 0x8000 bytes a
// backward fill in 64-byte steps, below it forward 256-byte blocks.
template <int MinPiece> inline void fillLarge(Byte* d, uint64_t b, simd::I8 v)
{
    if (const uint64_t misalign = addressOf(d) & 31)
    {
        store32u(d, v);
        d += 32 - misalign, b -= 32 - misalign;
    }
    if (b >= 0x8000)
    {
        if (b & 63)
        {
            store32u(d + b - 32, v), store32u(d + b - 64, v);
            b &= ~uint64_t{63};
        }
        const simd::I4 half = simd::lowHalf(v);
        for (uint64_t i = b; i > 0; i -= 64)
        {
            Byte* q = d + i - 64;
            store16a(q + 48, half), store16a(q + 32, half), store16a(q + 16, half),
                store16a(q, half);
        }
        return;
    }
    for (; b >= 256; b -= 256, d += 256) fillBlock256(d, v);
    fillPieces256<MinPiece>(d, b, v);
}
#else
// ---- level 0 -----------------------------------------------------------------------------------

// n < 16 zero bytes: two overlapping stores of 8 or of 4 bytes, or single bytes.
inline void zeroPieces16(Byte* d, uint64_t n)
{
    if (n >= 8)
    {
        if (n > 8) storeWord<uint64_t>(d, 0);
        storeWord<uint64_t>(d + n - 8, 0);
    }
    else if (n >= 4)
    {
        if (n > 4) storeWord<uint32_t>(d, 0);
        storeWord<uint32_t>(d + n - 4, 0);
    }
    else
    {
        for (uint64_t i = 0; i < n; ++i) d[i] = 0;
    }
}

// n < 64 zero bytes at a 16-byte aligned address: up to three aligned 16-byte stores, the rest
// by pieces.
inline void zeroTail64(Byte* d, uint64_t n, simd::I4 z)
{
    for (; n >= 16; n -= 16, d += 16) store16a(d, z);
    if (n) zeroPieces16(d, n);
}

// The last 4, 8 or 12 bytes of a word fill (b < 16, a multiple of 4).
inline void fillWordsTail16(Byte* d, uint64_t b, simd::I4 v)
{
    if (b == 4)
        storeWord<uint32_t>(d, static_cast<uint32_t>(simd::firstInt32(v)));
    else if (b == 8)
        simd::storeBytes8(d, v);
    else if (b == 12)
    {
        simd::storeBytes8(d, v);
        simd::storeBytes8(d + 4, v);
    }
}

// From a 16-byte aligned address: 64-byte blocks of four aligned stores, up to three aligned
// 16-byte stores, then the last 4 to 12 bytes.
inline void fillWordsAligned(Byte* d, uint64_t b, simd::I4 v)
{
    for (; b >= 64; b -= 64, d += 64)
        store16a(d, v), store16a(d + 16, v), store16a(d + 32, v), store16a(d + 48, v);
    for (; b >= 16; b -= 16, d += 16) store16a(d, v);
    fillWordsTail16(d, b, v);
}

// n words of the pattern in v at a 4-byte aligned address.
inline void fillWords(Byte* d, uint64_t n, simd::I4 v)
{
    const uint32_t word = static_cast<uint32_t>(simd::firstInt32(v));
    if (n <= 0x40000)
    {
        const uint64_t b = 4 * n;
        if (b < 16)
        {
            fillWordsTail16(d, b, v);
            return;
        }
        simd::storeBytes8(d, v);
        simd::storeBytes8(d + 8, v);
        const uint64_t step = 16 - (addressOf(d) & 15);
        fillWordsAligned(d + step, b - step, v);
        return;
    }
    for (; addressOf(d) & 15; d += 4, --n) storeWord<uint32_t>(d, word);
    const int64_t cache = DspStreamCacheSize();
    if (cache > 0 && n > static_cast<uint64_t>(cache / 4))
    {
        const uint64_t groups = n / 4;
        for (uint64_t i = 0; i < groups; ++i) stream16(d + 16 * i, v);
        simd::storeFence();
        fillWordsTail16(d + 16 * groups, 4 * (n % 4), v);
        return;
    }
    fillWordsAligned(d, 4 * n, v);
}
#endif
} // namespace

#if DSP_LEVEL >= 1
void* DSP_LEVEL_FN(DspZeroBytesKernel)(void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(count);
    const simd::I8 z = simd::zeroI<simd::I8>();
    if (n < 256)
        fillPieces256<1>(d, n, z);
    else
    {
        if (const uint64_t misalign = addressOf(d) & 31)
        {
            store32u(d, z);
            d += 32 - misalign, n -= 32 - misalign;
        }
        for (; n >= 256; n -= 256, d += 256) fillBlock256(d, z);
        fillPieces256<1>(d, n, z);
    }
    simd::endWideCode();
    return dst;
}

void* DSP_LEVEL_FN(DspZeroBytesBulk)(void* dst, int32_t count)
{
    if (count <= 0x8000) return DSP_LEVEL_FN(DspZeroBytesKernel)(dst, count);
    DSP_LEVEL_FN(DspZeroBytesRep)(dst, count);
    return dst;
}

void DSP_LEVEL_FN(DspZeroBytesRep)(void* dst, int32_t count)
{
    repStoreBytes(static_cast<Byte*>(dst), static_cast<uint64_t>(count), 0);
}

void DSP_LEVEL_FN(DspSet32Large)(uint32_t value, void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    if (count <= 0x80000 || (addressOf(d) & 3) != 0)
    {
        DSP_LEVEL_FN(DspSet32Kernel)(value, dst, count);
        return;
    }
    int32_t cache = 0;
    // The byte size is compared as a 32-bit signed number.
    const auto bytes = static_cast<int32_t>(static_cast<uint32_t>(count) * 4u);
    if (!(DspGetLargestCacheSize(&cache) == DspOk && cache > 0 && bytes > cache))
    {
        DSP_LEVEL_FN(DspSet32Kernel)(value, dst, count);
        return;
    }

    const simd::I8 v = simd::set1I<simd::I8>(static_cast<int32_t>(value));
    auto n = static_cast<uint64_t>(count);
    if (const uint64_t k = ((0 - addressOf(d)) & 63) / 4)
    {
        store32u(d, v), store32u(d + 32, v);
        d += 4 * k, n -= k;
    }
    const uint64_t blocks = n / 16;
    for (uint64_t i = 0; i < blocks; ++i) stream32(d + 64 * i, v), stream32(d + 64 * i + 32, v);
    d += 64 * blocks;
    if (n & 8) stream32(d, v), d += 32;
    if (n & 4) stream16(d, simd::lowHalf(v)), d += 16;
    if (n & 2) simd::storeBytes8(d, simd::lowHalf(v)), d += 8;
    if (n & 1) storeWord<uint32_t>(d, value);
    simd::storeFence();
    simd::endWideCode();
}

void* DSP_LEVEL_FN(DspSet32Kernel)(uint32_t value, void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    const auto n = static_cast<uint64_t>(count);
    if (addressOf(d) & 3)
    {
        for (uint64_t i = 0; i < n; ++i) storeWord<uint32_t>(d + 4 * i, value);
        return dst;
    }
    const simd::I8 v = simd::set1I<simd::I8>(static_cast<int32_t>(value));
    const uint64_t b = 4 * n;
    if (b < 256)
        fillPieces256<4>(d, b, v);
    else
        fillLarge<4>(d, b, v);
    simd::endWideCode();
    return dst;
}

void* DSP_LEVEL_FN(DspSetBytesKernel)(int32_t value, void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    const auto b = static_cast<uint64_t>(count);
    const simd::I8 v = simd::set1I8<simd::I8>(static_cast<int8_t>(value));
    if (b < 256)
        fillPieces256<1>(d, b, v);
    else
        fillLarge<1>(d, b, v);
    simd::endWideCode();
    return dst;
}
#else
void* DSP_LEVEL_FN(DspZeroBytesKernel)(void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(count);
    if (n < 16)
    {
        zeroPieces16(d, n);
        return dst;
    }
    if (const uint64_t misalign = addressOf(d) & 15)
    {
        const uint64_t a = 16 - misalign;
        if (a & 1) *d = 0, d += 1;
        if (a & 2) storeWord<uint16_t>(d, 0), d += 2;
        if (a & 4) storeWord<uint32_t>(d, 0), d += 4;
        if (a & 8) storeWord<uint64_t>(d, 0), d += 8;
        n -= a;
        if (n == 0) return dst;
    }
    const simd::I4 z = simd::zeroI<simd::I4>();
    if (n < 64)
    {
        zeroTail64(d, n, z);
        return dst;
    }
    if (n > 0x80000)
    {
        const int64_t cache = DspStreamCacheSize();
        if (cache > 0 && n >= static_cast<uint64_t>(cache))
        {
            const uint64_t whole = n & ~uint64_t{15};
            for (uint64_t off = 0; off < whole; off += 16) stream16(d + off, z);
            simd::storeFence();
            if (n & 15) zeroPieces16(d + whole, n & 15);
            return dst;
        }
    }
    for (; n >= 64; n -= 64, d += 64)
        store16a(d, z), store16a(d + 16, z), store16a(d + 32, z), store16a(d + 48, z);
    zeroTail64(d, n, z);
    return dst;
}

void DSP_LEVEL_FN(DspSet32Large)(uint32_t value, void* dst, int32_t count)
{
    DSP_LEVEL_FN(DspSet32Kernel)(&value, dst, count);
}

void* DSP_LEVEL_FN(DspSet32Kernel)(const uint32_t* value, void* dst, int32_t count)
{
    auto d = static_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(count);
    const uint32_t word = *value;
    switch (addressOf(d) & 3)
    {
    case 1:
    case 3:
        for (uint64_t i = 0; i < n; ++i) storeWord<uint32_t>(d + 4 * i, word);
        return dst;
    case 2:
    {
        // The first and the last word are stored as they are; in between, from the next 4-byte
        // boundary, the pattern is the word with its 16-bit halves exchanged.
        storeWord<uint32_t>(d, word);
        storeWord<uint32_t>(d + 4 * (n - 1), word);
        if (n == 1) return dst;
        const uint32_t swapped = (word >> 16) | (word << 16);
        fillWords(d + 2, n - 1, simd::set1I<simd::I4>(static_cast<int32_t>(swapped)));
        return dst;
    }
    default:
        fillWords(d, n, simd::set1I<simd::I4>(static_cast<int32_t>(word)));
        return dst;
    }
}
#endif
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspZeroBytesKernel);
DSP_LEVEL_EXPORT_MAP(DspZeroBytesBulk, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspZeroBytesRep, N, 1, 2, 3);
DSP_LEVEL_EXPORT(DspSet32Large);
// Level 0's word fill kernel takes the value by address; its word fill passes straight to it.
DSP_LEVEL_EXPORT_MAP(DspSet32Kernel, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspSetBytesKernel, N, 1, 2, 3);

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
// The word fill walk for any pattern that repeats every 1, 2, 4, 8 or 16 bytes: the caller puts
// dst on a boundary of the pattern's period, so every store stays in phase.
void DSP_LEVEL_FN(DspFillPattern)(simd::I8 pattern, void* dst, uint64_t bytes)
{
    auto d = static_cast<Byte*>(dst);
    if (bytes < 256)
        fillPieces256<1>(d, bytes, pattern);
    else
        fillLarge<1>(d, bytes, pattern);
    simd::endWideCode();
}
} // namespace dsp::DSP_LEVEL_NS
#endif
