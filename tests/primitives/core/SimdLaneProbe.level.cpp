// The SIMD layer's integer-lane, conversion and byte-move operations at this level for the
// layer's self-test (see SimdLaneProbe.h): false where the level has no such operation or width.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"

#include "primitives/core/SimdLaneProbe.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;
using test::SimdLaneOp;

// Reads a T through memcpy, so p can be any byte address; the caller's inputs are plain byte
// buffers with no alignment or type of their own.
template <class T> T scalarAt(const void* p)
{
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
template <class T> void putScalar(void* out, T x)
{
    std::memcpy(out, &x, sizeof x);
}
// Reads sizeof(V) bytes, so the source must hold the full vector (16, 32 or 64 bytes) even for
// operations that use fewer lanes.
template <class V> V vectorAt(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V> void putVector(void* out, V v)
{
    std::memcpy(out, &v, sizeof v);
}

// Operations that every integer width of the level has (I: I4, I8 or I16).
template <class I> bool everyWidth(SimdLaneOp op, const void* a, void* out)
{
    // 64 + 16 bytes so that even the 64-byte vector still fits when CopyBytes writes it at offset
    // 3; alignas(64) makes offset 0 valid for the aligned store and the stream.
    alignas(64) unsigned char buffer[64 + 16]; // room for the odd offsets
    switch (op)
    {
    case SimdLaneOp::ZeroI:
        putVector(out, zeroI<I>());
        return true;
    case SimdLaneOp::Set1I8:
        putVector(out, set1I8<I>(scalarAt<int8_t>(a)));
        return true;
    case SimdLaneOp::Set1I16:
        putVector(out, set1I16<I>(scalarAt<int16_t>(a)));
        return true;
    case SimdLaneOp::Set1I64:
        putVector(out, set1I64<I>(scalarAt<int64_t>(a)));
        return true;
    case SimdLaneOp::CopyBytes:
        // Odd addresses on both sides.
        std::memcpy(buffer + 1, a, sizeof(I));
        // The load reads at buffer + 1 and the store writes at buffer + 3, neither on a 16-byte
        // boundary, so both any-address forms run; out gets the bytes back from buffer + 3.
        storeBytes(buffer + 3, loadBytes<I>(buffer + 1));
        std::memcpy(out, buffer + 3, sizeof(I));
        return true;
    case SimdLaneOp::CopyBytesAligned:
    {
        // source is a 64-aligned local copy because a has no alignment of its own, and the aligned
        // load needs the vector's boundary just as the aligned store into buffer does.
        alignas(64) unsigned char source[64];
        std::memcpy(source, a, sizeof(I));
        storeBytesAligned(buffer, loadBytesAligned<I>(source));
        std::memcpy(out, buffer, sizeof(I));
        return true;
    }
    case SimdLaneOp::StreamBytes:
        streamBytes(buffer, loadBytes<I>(a));
        // The fence sits between the streaming store and the memcpy that reads buffer back, so the
        // stream is ordered before that read.
        storeFence();
        std::memcpy(out, buffer, sizeof(I));
        return true;
    // False for every other op lets simdLaneProbe go on to the next handler in its || chain.
    default:
        return false;
    }
}

// Operations of 128- and 256-bit integer vectors.
template <class I> bool upTo256(SimdLaneOp op, const void* a, const void* b, void* out)
{
    // Both operands are read before the switch, so b must hold sizeof(I) readable bytes even for
    // ops this handler then rejects.
    const I x = vectorAt<I>(a), y = vectorAt<I>(b);
    const auto put = [out](I v)
    {
        putVector(out, v);
        return true;
    };
    switch (op)
    {
    case SimdLaneOp::Add16:
        return put(add16(x, y));
    case SimdLaneOp::Add64:
        return put(add64(x, y));
    case SimdLaneOp::XorI:
        return put(xorI(x, y));
    case SimdLaneOp::Min16s:
        return put(min16s(x, y));
    case SimdLaneOp::Max16s:
        return put(max16s(x, y));
    case SimdLaneOp::Min16u:
        return put(min16u(x, y));
    case SimdLaneOp::Max16u:
        return put(max16u(x, y));
    case SimdLaneOp::Min32s:
        return put(min32s(x, y));
    case SimdLaneOp::Max32s:
        return put(max32s(x, y));
    case SimdLaneOp::CmpEq8:
        return put(cmpEq8(x, y));
    case SimdLaneOp::CmpEq16:
        return put(cmpEq16(x, y));
    case SimdLaneOp::CmpGt16s:
        return put(cmpGt16s(x, y));
    case SimdLaneOp::FirstInt32:
        // Writes only the scalar result, not a whole vector.
        putScalar(out, firstInt32(x));
        return true;
    default:
        return false;
    }
}

// Operations of 128-bit integer vectors only.
bool only128(SimdLaneOp op, const void* a, const void* b, const void* c, void* out)
{
    // a, b and c are each read as 16 bytes up front, whatever op is asked for.
    const I4 x = vectorAt<I4>(a), y = vectorAt<I4>(b), z = vectorAt<I4>(c);
    const auto put = [out](I4 v)
    {
        putVector(out, v);
        return true;
    };
    // i32(k) and i16(k) read lane k of a as a scalar at byte offset 4k or 2k; for example, i16(5)
    // reads bytes 10 and 11.
    const auto i32 = [a](int k) { return scalarAt<int32_t>(static_cast<const char*>(a) + 4 * k); };
    const auto i16 = [a](int k) { return scalarAt<int16_t>(static_cast<const char*>(a) + 2 * k); };
    switch (op)
    {
    case SimdLaneOp::CmpLt16s:
        return put(cmpLt16s(x, y));
    case SimdLaneOp::CmpLt32s:
        return put(cmpLt32s(x, y));
    case SimdLaneOp::UnpackLo16:
        return put(unpackLo16(x, y));
    case SimdLaneOp::UnpackHi16:
        return put(unpackHi16(x, y));
    case SimdLaneOp::UnpackLo32:
        return put(unpackLo32(x, y));
    case SimdLaneOp::UnpackHi32:
        return put(unpackHi32(x, y));
    case SimdLaneOp::UnpackLo64:
        return put(unpackLo64(x, y));
    case SimdLaneOp::UnpackHi64:
        return put(unpackHi64(x, y));
    case SimdLaneOp::Narrow32To16s:
        return put(narrow32To16s(x, y));
    case SimdLaneOp::Narrow32To16u:
        return put(narrow32To16u(x, y));
    case SimdLaneOp::Narrow16To8u:
        return put(narrow16To8u(x, y));
    case SimdLaneOp::ShuffleBytes:
        return put(shuffleBytes(x, y));
    case SimdLaneOp::AlignBytes7:
        return put(alignBytes<7>(x, y));
    case SimdLaneOp::Shuffle32:
        return put(shuffle32<_MM_SHUFFLE(1, 0, 3, 2)>(x));
    case SimdLaneOp::ShiftBytesDown5:
        return put(shiftBytesDown<5>(x));
    case SimdLaneOp::ShiftRight16By3:
        return put(shiftRight16<3>(x));
    case SimdLaneOp::ShiftLeftBy:
        // The count is b's first int32 masked to 0..31; 37, for example, becomes 5.
        return put(shiftLeftBy(x, scalarAt<int32_t>(b) & 31));
    case SimdLaneOp::Widen16s:
        return put(widen16s(x));
    case SimdLaneOp::Widen16u:
        return put(widen16u(x));
    case SimdLaneOp::Widen8u:
        return put(widen8u(x));
    case SimdLaneOp::SelectBytes:
        return put(selectBytes(x, y, z));
    case SimdLaneOp::ByteMaskBits:
        putScalar(out, byteMaskBits(x));
        return true;
    case SimdLaneOp::FirstInt16u:
        putScalar(out, firstInt16u(x));
        return true;
    case SimdLaneOp::FirstLaneI:
        // Only a's first int32 is used.
        return put(firstLaneI(i32(0)));
    case SimdLaneOp::SetLanesI32:
        return put(setLanesI32(i32(0), i32(1), i32(2), i32(3)));
    case SimdLaneOp::SetLanesI16:
        return put(setLanesI16(i16(0), i16(1), i16(2), i16(3), i16(4), i16(5), i16(6), i16(7)));
    case SimdLaneOp::SetLanesI8:
    {
        int8_t bytes[16];
        // setLanesI8 gets the 16 lanes as an int8_t array copied from a.
        std::memcpy(bytes, a, sizeof bytes);
        return put(setLanesI8(bytes));
    }
    case SimdLaneOp::CopyBytes8:
    {
        // The 8-byte load reads at a + 3 and the store writes at bytes + 5, both odd. out receives
        // the eight copied bytes, then eight zero bytes, then at out + 16 the loaded vector
        // itself, so the caller can see what the load left in its other lanes; out must hold 16
        // bytes plus that vector.
        unsigned char bytes[16] = {};
        storeBytes8(bytes + 5, loadBytes8(static_cast<const char*>(a) + 3));
        std::memset(out, 0, 16);
        std::memcpy(out, bytes + 5, 8);
        putVector(static_cast<char*>(out) + 16, loadBytes8(static_cast<const char*>(a) + 3));
        return true;
    }
    default:
        return false;
    }
}

// Conversions and float or double lanes; F: the float vector of `bytes` bytes.
template <class F>
bool floatLanes(SimdLaneOp op, const void* a, const void* b, const void* c, void* out)
{
    using D = decltype(asDouble(F{})); // the double vector of F's size
    // Only a is read before the switch; the conversions need nothing else.
    const F x = vectorAt<F>(a);
    switch (op)
    {
    case SimdLaneOp::ToIntF:
        putVector(out, toInt(x));
        return true;
    case SimdLaneOp::IntsToDoubles:
    case SimdLaneOp::FloatsToDoubles:
        if constexpr (kBits<F> == 128)
        {
            // D2 from the two low lanes, and (levels 1 to 3) D4 from all four.
            if (op == SimdLaneOp::IntsToDoubles)
                putVector(out, toDoubles(vectorAt<I4>(a)));
            else
                putVector(out, toDoubles(x));
            return true;
        }
        else
        {
            // The double vector of F's size from the lower half's worth of lanes.
            using Half = decltype(lowHalf(x));
            using IHalf = typename Traits<Half>::Int;
            if (op == SimdLaneOp::IntsToDoubles)
                putVector(out, toDoubles<D>(vectorAt<IHalf>(a)));
            else
                putVector(out, toDoubles<D>(vectorAt<Half>(a)));
            return true;
        }
    default:
        break;
    }
    if constexpr (kBits<F> == 128)
    {
        // Every 128-bit op below reads 16 bytes from b. p and q see the same bytes of a and b as
        // two doubles each; SetLanesD2, for example, takes d(0) and d(1) from a's bytes 0–7 and
        // 8–15.
        const F4 y = vectorAt<F4>(b);
        const D2 p = vectorAt<D2>(a), q = vectorAt<D2>(b);
        const auto f = [a](int k) { return scalarAt<float>(static_cast<const char*>(a) + 4 * k); };
        const auto d = [a](int k) { return scalarAt<double>(static_cast<const char*>(a) + 8 * k); };
        switch (op)
        {
        case SimdLaneOp::ToIntD2:
            putVector(out, toInt(p));
            return true;
        case SimdLaneOp::FirstToIntD2:
            putScalar(out, firstLaneToInt(p));
            return true;
        case SimdLaneOp::MinFirstD2:
            putVector(out, minFirst(p, q));
            return true;
        case SimdLaneOp::MaxFirstD2:
            putVector(out, maxFirst(p, q));
            return true;
        case SimdLaneOp::SqrtFirstD2:
            putVector(out, sqrtFirst(p, q));
            return true;
        case SimdLaneOp::CmpNleF4:
            putVector(out, cmpNle(x, y));
            return true;
        case SimdLaneOp::CmpNleD2:
            putVector(out, cmpNle(p, q));
            return true;
        case SimdLaneOp::RsqrtEstimateFirstF4:
            putVector(out, rsqrtEstimateFirst(x));
            return true;
        case SimdLaneOp::SetLanesF4:
            putVector(out, setLanes(f(0), f(1), f(2), f(3)));
            return true;
        case SimdLaneOp::SetLanesD2:
            putVector(out, setLanes(d(0), d(1)));
            return true;
        case SimdLaneOp::SetFirstF4:
            putVector(out, setFirst<F4>(f(0)));
            return true;
        case SimdLaneOp::SetFirstD2:
            putVector(out, setFirst<D2>(d(0)));
            return true;
        case SimdLaneOp::ShuffleTwo:
            putVector(out, shuffleTwo<_MM_SHUFFLE(3, 1, 2, 0)>(x, y));
            return true;
        case SimdLaneOp::HighPairToLow:
            putVector(out, highPairToLow(x, y));
            return true;
        case SimdLaneOp::LowPairs:
            putVector(out, lowPairs(x, y));
            return true;
        default:
            return false;
        }
    }
#if DSP_LEVEL >= 1
    else if constexpr (kBits<F> == 256)
    {
        switch (op)
        {
        case SimdLaneOp::PermuteInLanesF8:
            // The permutation control is b read as an I8 integer vector.
            putVector(out, permuteInLanes(x, vectorAt<I8>(b)));
            return true;
        case SimdLaneOp::BroadcastLanesF8:
        {
            // four is a 16-byte-aligned copy of a's first four floats, so broadcastLanes gets an
            // aligned array whatever a's address.
            alignas(16) float four[4];
            std::memcpy(four, a, sizeof four);
            putVector(out, broadcastLanes(four));
            return true;
        }
        default:
            return false;
        }
    }
#endif
#if DSP_LEVEL >= 2
    else if (op == SimdLaneOp::FmaddTowardZeroF16)
    {
        // Only the F16 instantiation reaches here; the 128- and 256-bit branches of the constexpr
        // chain above cover the other widths and return from inside them.
        putVector(out, fmaddTowardZero(x, vectorAt<F16>(b), vectorAt<F16>(c)));
        return true;
    }
#endif
    (void)c;
    // False for any op this width has no case for.
    return false;
}
} // namespace

// bytes selects the vector pair: 16 gives I4 and F4, 32 gives I8 and F8, 64 gives I16 and F16.
// Each handler returns false for ops it lacks, so the || chain stops at the first that runs op,
// and false comes back only when no handler of this width has it. A width the level lacks, such as
// 64 at level 1, falls through to false.
bool simdLaneProbe(SimdLaneOp op, int bytes, const void* a, const void* b, const void* c, void* out)
{
    if (bytes == 16)
    {
        // MulLo32 is handled ahead of the chain, with the integer vector of this width.
        if (op == SimdLaneOp::MulLo32)
        {
            putVector(out, mulLo32(vectorAt<I4>(a), vectorAt<I4>(b)));
            return true;
        }
        return everyWidth<I4>(op, a, out) || upTo256<I4>(op, a, b, out) ||
               only128(op, a, b, c, out) || floatLanes<F4>(op, a, b, c, out);
    }
#if DSP_LEVEL >= 1
    if (bytes == 32)
    {
        // Widen16sTo8 reads only a 16-byte I4 from a and writes the 32-byte result, unlike the
        // 32-byte handlers, which read 32 bytes from a.
        if (op == SimdLaneOp::Widen16sTo8)
        {
            putVector(out, widen16sTo8(vectorAt<I4>(a)));
            return true;
        }
        if (op == SimdLaneOp::MulLo32)
        {
            putVector(out, mulLo32(vectorAt<I8>(a), vectorAt<I8>(b)));
            return true;
        }
        if (op == SimdLaneOp::LowHalfI8)
        {
            putVector(out, lowHalf(vectorAt<I8>(a)));
            return true;
        }
        return everyWidth<I8>(op, a, out) || upTo256<I8>(op, a, b, out) ||
               floatLanes<F8>(op, a, b, c, out);
    }
#endif
#if DSP_LEVEL >= 2
    if (bytes == 64)
    {
        if (op == SimdLaneOp::MulLo32)
        {
            putVector(out, mulLo32(vectorAt<I16>(a), vectorAt<I16>(b)));
            return true;
        }
        // At 64 bytes only the every-width and float handlers run, so the 128- and 256-bit integer
        // ops report false here.
        return everyWidth<I16>(op, a, out) || floatLanes<F16>(op, a, b, c, out);
    }
#endif
    return false;
}
} // namespace dsp::DSP_LEVEL_NS

// Publishes this level's copy, which the test reaches through DSP_LEVEL_IMPORT and DSP_LEVEL_COPY.
DSP_LEVEL_EXPORT_LOCAL(simdLaneProbe);
