// Scaling and overlap-safe moves of double arrays.
//
// The move copies away from the overlap: downwards from the end when the source lies below the
// destination, upwards otherwise, and every piece and every 64-byte block is loaded completely
// before it is stored, so any overlap is safe. Long or far-apart upward moves go to the library's
// copies, whose upward order makes them safe there: the string move above 32767 bytes, and the
// copy kernel (256-byte chunks below 16384 bytes) when the source lies more than 256 bytes above
// the destination.

#include "core/DspLevel.h"

#include "core/DoubleMapLoop.h"
#include "core/DoubleVectors.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "core/MemoryBytes.h"
#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL >= 1
namespace
{
// Upward moves above this many bytes use the string move, and above the second threshold (but at
// most the first) the aligned upward loop; the copy kernel serves a source this far above.
constexpr uint64_t kRepMoveAbove = 32767;
constexpr uint64_t kAlignedLoopAbove = 16383;
constexpr uint64_t kKernelDistanceAbove = 256;
constexpr uint64_t kSmallMoveMax = 127;

// One piece of kBytes (1 to 32) bytes, loaded before it is stored.
template <int kBytes> inline void movePiece(const Byte* s, Byte* d)
{
    if constexpr (kBytes == 32)
        store32u(d, load32u(s));
    else if constexpr (kBytes == 16)
        store16u(d, load16u(s));
    else if constexpr (kBytes == 8)
        moveWord<uint64_t>(s, d);
    else if constexpr (kBytes == 4)
        moveWord<uint32_t>(s, d);
    else if constexpr (kBytes == 2)
        moveWord<uint16_t>(s, d);
    else
        *d = *s;
}

// One 64-byte block: two 32-byte vectors, or one 64-byte vector at level 2.
inline void moveBlock64(const Byte* s, Byte* d)
{
#if DSP_LEVEL == 2
    simd::storeBytes(d, simd::loadBytes<simd::I16>(s));
#else
    const simd::I8 lo = load32u(s), hi = load32u(s + 32);
    store32u(d, lo), store32u(d + 32, hi);
#endif
}

// Upwards from (s, d): pieces of kLargest, kLargest / 2, ... 1 bytes whose bits are set in n.
template <int kLargest> inline void piecesUp(const Byte*& s, Byte*& d, uint64_t n)
{
    if constexpr (kLargest == 64)
    {
        if (n & 64) moveBlock64(s, d), s += 64, d += 64;
    }
    else
    {
        if (n & kLargest) movePiece<kLargest>(s, d), s += kLargest, d += kLargest;
    }
    if constexpr (kLargest > 1) piecesUp<kLargest / 2>(s, d, n);
}

// Downwards to (s, d), the ends of the regions: each piece ends where the previous one began.
template <int kLargest> inline void piecesDown(const Byte*& s, Byte*& d, uint64_t n)
{
    if constexpr (kLargest == 64)
    {
        if (n & 64) s -= 64, d -= 64, moveBlock64(s, d);
    }
    else
    {
        if (n & kLargest) s -= kLargest, d -= kLargest, movePiece<kLargest>(s, d);
    }
    if constexpr (kLargest > 1) piecesDown<kLargest / 2>(s, d, n);
}

// The source below the destination: from the end down.
void moveDown(const Byte* s, Byte* d, uint64_t n)
{
    const Byte* se = s + n;
    Byte* de = d + n;
    if (n <= kSmallMoveMax)
    {
        piecesDown<64>(se, de, n);
        return;
    }
    // Bring the destination's end down to a 32-byte boundary, then whole blocks.
    const uint64_t head = addressOf(de) & 31;
    piecesDown<16>(se, de, head);
    n -= head;
    for (; n >= 64; n -= 64) se -= 64, de -= 64, moveBlock64(se, de);
    piecesDown<32>(se, de, n);
}

// Upwards: a head piece to a 32-byte boundary of the destination, 64-byte blocks, the rest.
void moveUpAligned(const Byte* s, Byte* d, uint64_t n)
{
    if (const uint64_t misalign = addressOf(d) & 31)
    {
        const uint64_t head = 32 - misalign;
        piecesUp<16>(s, d, head);
        n -= head;
    }
    for (; n >= 64; n -= 64, s += 64, d += 64) moveBlock64(s, d);
    piecesUp<32>(s, d, n);
}
} // namespace

void DSP_LEVEL_FN(DspMoveBytesKernel)(const void* src, void* dst, int64_t count)
{
    auto s = static_cast<const Byte*>(src);
    auto d = static_cast<Byte*>(dst);
    const auto n = static_cast<uint64_t>(count);
    if (addressOf(s) < addressOf(d))
        moveDown(s, d, n);
    else if (n > kRepMoveAbove)
        DSP_LEVEL_FN(DspCopyBytesRep)(s, d, count);
    else if (n > kAlignedLoopAbove)
        moveUpAligned(s, d, n);
    else if (addressOf(s) - addressOf(d) > kKernelDistanceAbove)
        DSP_LEVEL_FN(DspCopyBytesKernel)(s, d, count);
    else if (n <= kSmallMoveMax)
        piecesUp<64>(s, d, n);
    else
        moveUpAligned(s, d, n);
    simd::endWideCode();
}

// The byte count is formed in 64 bits, so every positive count moves.
DspStatus DSP_LEVEL_FN(DspMoveDouble)(const double* src, double* dst, int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    DSP_LEVEL_FN(DspMoveBytesKernel)(src, dst, int64_t{8} * count);
    return DspOk;
}
#endif

DspStatus DSP_LEVEL_FN(DspMulScalarDouble)(const double* src, double value, double* dst,
                                           int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    if (value == 1.0) return DSP_LEVEL_FN(DspCopyDouble)(src, dst, count);
    if (value == 0.0) return DSP_LEVEL_FN(DspZeroDouble)(dst, count);
    const simd::VecD factor = simd::set1<simd::VecD>(value);
    mapDoubles(src, dst, count, [factor](simd::VecD x) { return simd::mul(x, factor); });
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspMulScalarDouble);
DSP_LEVEL_EXPORT_MAP(DspMoveDouble, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspMoveBytesKernel, N, 1, 2, 3);
