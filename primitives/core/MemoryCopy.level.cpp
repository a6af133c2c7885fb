// The copies of the memory-block engine: the copy kernel of each level and, at levels 1 to 3, the
// large-block copy with its string move and its two 64-byte block loops.
//
// Levels 1 to 3 share one 32-byte-vector algorithm. Level 0 has its own 16-byte-vector kernel that
// serves every size and decides on streaming with the stream-cache query.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/MemoryBytes.h"
#include "core/StreamCacheSize.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
#if DSP_LEVEL >= 1
// ---- levels 1 to 3 -----------------------------------------------------------------------------

// n < 256: forward pieces by the bits of n, every load of a piece before its stores.
inline void copyPieces256(const Byte* s, Byte* d, uint64_t n)
{
    if (n & 128)
    {
        const simd::I8 a = load32u(s), b = load32u(s + 32), c = load32u(s + 64),
                       e = load32u(s + 96);
        store32u(d, a), store32u(d + 32, b), store32u(d + 64, c), store32u(d + 96, e);
        s += 128, d += 128;
    }
    if (n & 64)
    {
        const simd::I8 a = load32u(s), b = load32u(s + 32);
        store32u(d, a), store32u(d + 32, b);
        s += 64, d += 64;
    }
    if (n & 32) store32u(d, load32u(s)), s += 32, d += 32;
    if (n & 16) store16u(d, load16u(s)), s += 16, d += 16;
    if (n & 8) moveWord<uint64_t>(s, d), s += 8, d += 8;
    if (n & 4) moveWord<uint32_t>(s, d), s += 4, d += 4;
    if (n & 2) moveWord<uint16_t>(s, d), s += 2, d += 2;
    if (n & 1) *d = *s;
}

// Forward 256-byte blocks of eight 32-byte moves to an aligned destination, highest offset
// first, then the rest by pieces. AlignedSource: the source is 32-byte aligned too.
template <bool AlignedSource> inline void copyForward256(const Byte* s, Byte* d, uint64_t n)
{
    auto load = [](const Byte* p) { return AlignedSource ? load32a(p) : load32u(p); };
    for (; n >= 256; n -= 256, s += 256, d += 256)
    {
        const simd::I8 v7 = load(s + 224), v6 = load(s + 192), v5 = load(s + 160),
                       v4 = load(s + 128), v3 = load(s + 96), v2 = load(s + 64), v1 = load(s + 32),
                       v0 = load(s);
        store32a(d + 224, v7), store32a(d + 192, v6), store32a(d + 160, v5);
        store32a(d + 128, v4), store32a(d + 96, v3), store32a(d + 64, v2);
        store32a(d + 32, v1), store32a(d, v0);
    }
    copyPieces256(s, d, n);
}

// Source not 16-byte aligned: forward 64-byte blocks of four 16-byte moves, aligned stores.
inline void copyForward64Unaligned(const Byte* s, Byte* d, uint64_t n)
{
    for (; n >= 64; n -= 64, s += 64, d += 64)
    {
        const simd::I4 a = load16u(s), b = load16u(s + 16), c = load16u(s + 32),
                       e = load16u(s + 48);
        store16a(d, a), store16a(d + 16, b), store16a(d + 32, c), store16a(d + 48, e);
    }
    copyPieces256(s, d, n);
}

// n >= 0x4000 to a 32-byte aligned destination: from the end down in 64-byte steps.
inline void copyBackward64(const Byte* s, Byte* d, uint64_t n)
{
    if (n & 63)
    {
        // The last 64 bytes, unaligned: they cover the part that does not fill a whole step.
        store32u(d + n - 32, load32u(s + n - 32));
        store32u(d + n - 64, load32u(s + n - 64));
        n &= ~uint64_t{63};
    }
    const bool alignedSource = (addressOf(s) & 31) == 0;
    for (uint64_t i = n; i > 0; i -= 64)
    {
        const Byte* p = s + i - 64;
        const simd::I4 a = alignedSource ? load16a(p + 48) : load16u(p + 48);
        const simd::I4 b = alignedSource ? load16a(p + 32) : load16u(p + 32);
        const simd::I4 c = alignedSource ? load16a(p + 16) : load16u(p + 16);
        const simd::I4 e = alignedSource ? load16a(p) : load16u(p);
        Byte* q = d + i - 64;
        store16a(q + 48, a), store16a(q + 32, b), store16a(q + 16, c), store16a(q, e);
    }
}

// Ascending string move of Word-byte elements: a head of 1, 2 and 4 bytes up to the first word
// boundary, the words, then the bytes that do not fill a word.
template <int Word> inline void copyRepWords(const Byte* s, Byte* d, uint64_t n)
{
    const uint64_t head = (0 - addressOf(d)) & (Word - 1);
    if (head >= n)
    {
        repMove<1>(s, d, n);
        return;
    }
    if (head & 1) *d = *s, s += 1, d += 1;
    if (head & 2) moveWord<uint16_t>(s, d), s += 2, d += 2;
    if (head & 4) moveWord<uint32_t>(s, d), s += 4, d += 4;
    n -= head;
    const uint64_t words = n / Word;
    repMove<Word>(s, d, words);
    s += words * Word, d += words * Word;
    const uint64_t tail = n % Word;
    if (tail & 4) moveWord<uint32_t>(s, d), s += 4, d += 4;
    if (tail & 2) moveWord<uint16_t>(s, d), s += 2, d += 2;
    if (tail & 1) *d = *s;
}
#else
// ---- level 0 -----------------------------------------------------------------------------------

// n < 64: forward 32, 16, 8 and 4 bytes by the bits of n, then the last 1 to 3 bytes one at a
// time from the last byte backwards.
inline void copyPieces64(const Byte* s, Byte* d, uint64_t n)
{
    if (n & 32)
    {
        const auto a = loadWord<uint64_t>(s), b = loadWord<uint64_t>(s + 8),
                   c = loadWord<uint64_t>(s + 16), e = loadWord<uint64_t>(s + 24);
        storeWord(d, a), storeWord(d + 8, b), storeWord(d + 16, c), storeWord(d + 24, e);
        s += 32, d += 32;
    }
    if (n & 16) store16u(d, load16u(s)), s += 16, d += 16;
    if (n & 8) moveWord<uint64_t>(s, d), s += 8, d += 8;
    if (n & 4) moveWord<uint32_t>(s, d), s += 4, d += 4;
    switch (n & 3)
    {
    case 3:
        d[2] = s[2];
        [[fallthrough]];
    case 2:
        d[1] = s[1];
        [[fallthrough]];
    case 1:
        d[0] = s[0];
        break;
    default:
        break;
    }
}

inline void touch(const Byte* p)
{
    (void)*static_cast<const volatile Byte*>(p);
}

// Non-temporal copy to a 16-byte aligned destination, in 256 KiB chunks whose source lines are
// read once ahead of the copy. Ends with a store fence.
inline void copyStreaming(const Byte* s, Byte* d, uint64_t n)
{
    constexpr uint64_t kChunk = 0x40000;
    for (; n >= kChunk; n -= kChunk, s += kChunk, d += kChunk)
    {
        for (uint64_t off = 0; off < kChunk; off += 64) touch(s + off);
        for (uint64_t off = 0; off < kChunk; off += 64)
        {
            const simd::I4 a = load16u(s + off), b = load16u(s + off + 16),
                           c = load16u(s + off + 32), e = load16u(s + off + 48);
            stream16(d + off, a), stream16(d + off + 16, b), stream16(d + off + 32, c),
                stream16(d + off + 48, e);
        }
    }
    if (n == 0)
    {
        simd::storeFence();
        return;
    }
    for (int64_t off = static_cast<int64_t>(n) - 64; off >= 0; off -= 64) touch(s + off);
    const uint64_t whole = n & ~uint64_t{15};
    for (uint64_t off = 0; off < whole; off += 16) stream16(d + off, load16u(s + off));
    simd::storeFence();
    copyPieces64(s + whole, d + whole, n & 15);
}

// Both pointers 16-byte aligned. The direction keeps loads from following stores to the same
// low 12 address bits: forward when the source's page offset lies 1 to 160 bytes above the
// destination's or more than 3936 below it, backward otherwise.
inline void copyAligned(const Byte* s, Byte* d, uint64_t n)
{
    const int64_t pageDelta =
        static_cast<int64_t>(addressOf(s) & 4095) - static_cast<int64_t>(addressOf(d) & 4095);
    if ((pageDelta > 0 && pageDelta <= 160) || pageDelta < -3936)
    {
        for (; n >= 64; n -= 64, s += 64, d += 64)
        {
            const simd::I4 a = load16a(s), b = load16a(s + 16), c = load16a(s + 32),
                           e = load16a(s + 48);
            store16a(d, a), store16a(d + 16, b), store16a(d + 32, c), store16a(d + 48, e);
        }
        if (n & 32)
        {
            const simd::I4 a = load16a(s), b = load16a(s + 16);
            store16a(d, a), store16a(d + 16, b);
            s += 32, d += 32;
        }
        if (n & 16) store16a(d, load16a(s)), s += 16, d += 16;
        if (n & 8) moveWord<uint64_t>(s, d), s += 8, d += 8;
        if (n & 4) moveWord<uint32_t>(s, d), s += 4, d += 4;
        if (n & 2) moveWord<uint16_t>(s, d), s += 2, d += 2;
        if (n & 1) *d = *s;
        return;
    }
    uint64_t end = n;
    if (n & 1) end -= 1, d[end] = s[end];
    if (n & 2) end -= 2, moveWord<uint16_t>(s + end, d + end);
    if (n & 4) end -= 4, moveWord<uint32_t>(s + end, d + end);
    if (n & 8) end -= 8, moveWord<uint64_t>(s + end, d + end);
    if (n & 16) end -= 16, store16a(d + end, load16a(s + end));
    if (n & 32)
    {
        end -= 32;
        const simd::I4 b = load16a(s + end + 16), a = load16a(s + end);
        store16a(d + end + 16, b), store16a(d + end, a);
    }
    for (; end > 0; end -= 64)
    {
        const Byte* p = s + end - 64;
        const simd::I4 a = load16a(p + 48), b = load16a(p + 32), c = load16a(p + 16),
                       e = load16a(p);
        Byte* q = d + end - 64;
        store16a(q + 48, a), store16a(q + 32, b), store16a(q + 16, c), store16a(q, e);
    }
}

// Source at 4, 8 or 12 past a 16-byte boundary, destination aligned: aligned loads joined by a
// byte shift. The loop stops while the next aligned load still lies inside the source.
template <int Shift> inline void copyShifted(const Byte*& s, Byte*& d, uint64_t& n)
{
    const Byte* a = s - Shift;
    simd::I4 previous = load16a(a);
    for (; n >= 80; n -= 64, s += 64, d += 64, a += 64)
    {
        const simd::I4 c1 = load16a(a + 16), c2 = load16a(a + 32), c3 = load16a(a + 48),
                       c4 = load16a(a + 64);
        store16a(d, simd::alignBytes<Shift>(c1, previous));
        store16a(d + 16, simd::alignBytes<Shift>(c2, c1));
        store16a(d + 32, simd::alignBytes<Shift>(c3, c2));
        store16a(d + 48, simd::alignBytes<Shift>(c4, c3));
        previous = c4;
    }
}

// Source not 16-byte aligned, destination aligned.
inline void copyMisalignedSource(const Byte* s, Byte* d, uint64_t n)
{
    if ((addressOf(s) & 3) == 0)
    {
        store16a(d, load16u(s));
        s += 16, d += 16, n -= 16;
        switch (addressOf(s) & 15)
        {
        case 4:
            copyShifted<4>(s, d, n);
            break;
        case 8:
            copyShifted<8>(s, d, n);
            break;
        default:
            copyShifted<12>(s, d, n);
            break;
        }
    }
    for (; n >= 64; n -= 64, s += 64, d += 64)
    {
        const simd::I4 a = load16u(s), b = load16u(s + 16), c = load16u(s + 32),
                       e = load16u(s + 48);
        store16a(d, a), store16a(d + 16, b), store16a(d + 32, c), store16a(d + 48, e);
    }
    copyPieces64(s, d, n);
}
#endif
} // namespace

#if DSP_LEVEL >= 1
void* DSP_LEVEL_FN(DspCopyBytesKernel)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(count);
    if (n < 256)
    {
        copyPieces256(s, d, n);
        simd::endWideCode();
        return dst;
    }
    if (const uint64_t misalign = addressOf(d) & 31)
    {
        store32u(d, load32u(s));
        const uint64_t step = 32 - misalign;
        s += step, d += step, n -= step;
    }
    if (n >= 0x4000)
        copyBackward64(s, d, n);
    else if ((addressOf(s) & 31) == 0)
        copyForward256<true>(s, d, n);
    else if ((addressOf(s) & 15) == 0)
        copyForward256<false>(s, d, n);
    else
        copyForward64Unaligned(s, d, n);
    simd::endWideCode();
    return dst;
}

void* DSP_LEVEL_FN(DspCopyBytesLarge)(const void* src, void* dst, int64_t count)
{
    if (count <= 0x7fff) return DSP_LEVEL_FN(DspCopyBytesKernel)(src, dst, count);
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    int64_t n = count;

    if (n > 0x400000)
    {
        int32_t cache = 0;
        if (DspGetLargestCacheSize(&cache) == DspOk && n >= cache / 2)
        {
            // Streaming: an ordinary head up to the next 64-byte boundary, non-temporal blocks,
            // an ordinary tail, then the fence that orders the blocks before later stores.
            if (const int64_t h = static_cast<int64_t>(addressOf(d) & 63))
            {
                DSP_LEVEL_FN(DspCopyBytesKernel)(s, d, 64 - h);
                s += 64 - h, d += 64 - h, n -= 64 - h;
            }
            const int64_t blocks = n & ~int64_t{63};
            if (blocks > 0) DSP_LEVEL_FN(DspStreamCopy64)(s, d, blocks);
            if (n & 63) DSP_LEVEL_FN(DspCopyBytesKernel)(s + blocks, d + blocks, n & 63);
            simd::storeFence();
            return dst;
        }
    }

    // The destination's page offset equal to the source's or up to 159 bytes above it: a forward
    // copy would load from addresses that alias earlier stores, so copy backwards.
    const auto pageDelta = static_cast<int32_t>(static_cast<uint32_t>(addressOf(d) & 4095) -
                                                static_cast<uint32_t>(addressOf(s) & 4095));
    if (pageDelta >= 0 && pageDelta < 160)
    {
        const int64_t t = static_cast<int64_t>(addressOf(d + n) & 63);
        if (t > 0) DSP_LEVEL_FN(DspCopyBytesKernel)(s + n - t, d + n - t, t);
        const int64_t r = (n - t) & 63;
        if (n - t - r > 0) DSP_LEVEL_FN(DspBackwardCopy64)(s + r, d + r, n - t - r);
        if (r > 0) DSP_LEVEL_FN(DspCopyBytesKernel)(s, d, r);
        return dst;
    }
    DSP_LEVEL_FN(DspCopyBytesRep)(s, d, n);
    return dst;
}

void DSP_LEVEL_FN(DspCopyBytesRep)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    const auto n = static_cast<uint64_t>(count);
    const uintptr_t shared = addressOf(s) ^ addressOf(d);
    if ((shared & 7) == 0)
        copyRepWords<8>(s, d, n);
    else if ((shared & 3) == 0)
        copyRepWords<4>(s, d, n);
    else if ((shared & 1) == 0)
        copyRepWords<2>(s, d, n);
    else
        repMove<1>(s, d, n);
}

void DSP_LEVEL_FN(DspStreamCopy64)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    do
    {
        const simd::I8 a = load32u(s), b = load32u(s + 32);
        stream32(d, a), stream32(d + 32, b);
        s += 64, d += 64, count -= 64;
    } while (count > 0);
    simd::endWideCode();
}

void DSP_LEVEL_FN(DspBackwardCopy64)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src) + count;
    auto d = static_cast<Byte*>(dst) + count;
    do
    {
        s -= 64, d -= 64, count -= 64;
        const simd::I8 upper = load32u(s + 32), lower = load32u(s);
        store32a(d + 32, upper), store32a(d, lower);
    } while (count > 0);
    simd::endWideCode();
}
#else
void* DSP_LEVEL_FN(DspCopyBytesKernel)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    auto n = static_cast<uint64_t>(count);
    if (n < 64)
    {
        copyPieces64(s, d, n);
        return dst;
    }
    if (const uint64_t misalign = addressOf(d) & 15)
    {
        store16u(d, load16u(s));
        const uint64_t step = 16 - misalign;
        s += step, d += step, n -= step;
        if (n < 64)
        {
            copyPieces64(s, d, n);
            return dst;
        }
        if ((addressOf(s) & 15) == 0)
        {
            copyAligned(s, d, n); // aligned by the head: no streaming test
            return dst;
        }
    }
    if (n >= 0x100000)
    {
        const int64_t cache = DspStreamCacheSize();
        if (cache > 0 && n >= static_cast<uint64_t>(cache / 2))
        {
            copyStreaming(s, d, n);
            return dst;
        }
    }
    if ((addressOf(s) & 15) == 0)
        copyAligned(s, d, n);
    else
        copyMisalignedSource(s, d, n);
    return dst;
}
#endif
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspCopyBytesKernel);
DSP_LEVEL_EXPORT_MAP(DspCopyBytesLarge, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspCopyBytesRep, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspStreamCopy64, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspBackwardCopy64, N, 1, 2, 3);
