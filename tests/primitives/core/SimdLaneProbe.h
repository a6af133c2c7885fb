// The SIMD layer's integer-lane, conversion and byte-move operations that its self-test runs at
// every level and width (SimdLaneProbe.level.cpp). Every operation reads up to three inputs a, b,
// c of one vector each and writes one vector of `bytes` bytes to out; a scalar result goes to the
// first bytes of out. Inputs hold at least 64 bytes, out at least 64 bytes.
#pragma once

namespace dsp::test
{
enum class SimdLaneOp
{
    // Integer lanes, out = op(a, b) at 16 bytes and (levels 1 to 3) 32 bytes
    Add16,
    Add64,
    XorI,
    Min16s,
    Max16s,
    Min16u,
    Max16u,
    Min32s,
    Max32s,
    CmpEq8,
    CmpEq16,
    CmpGt16s,
    // mulLo32(a, b): 16, 32 and 64 bytes
    MulLo32,
    // 16 bytes only
    CmpLt16s,
    CmpLt32s,
    UnpackLo16,
    UnpackHi16,
    UnpackLo32,
    UnpackHi32,
    UnpackLo64,
    UnpackHi64,
    Narrow32To16s,
    Narrow32To16u,
    Narrow16To8u,
    ShuffleBytes,    // shuffleBytes(a, b)
    AlignBytes7,     // alignBytes<7>(a, b)
    Shuffle32,       // shuffle32<_MM_SHUFFLE(1, 0, 3, 2)>(a)
    ShiftBytesDown5, // shiftBytesDown<5>(a)
    ShiftRight16By3, // shiftRight16<3>(a)
    ShiftLeftBy,     // shiftLeftBy(a, b[0] & 31)
    Widen16s,
    Widen16u,
    Widen8u,
    SelectBytes,  // selectBytes(a, b, c)
    ByteMaskBits, // uint32 result
    FirstInt32,   // firstInt32(a) at 16 and 32 bytes; int32 result
    FirstInt16u,  // int32 result
    FirstLaneI,   // firstLaneI(int32 a[0])
    SetLanesI32,  // setLanesI32 / I16 / I8 of the lanes of a
    SetLanesI16,
    SetLanesI8,
    // widen16sTo8(a): 32 bytes out of 16; lowHalf(a): 16 bytes out of 32
    Widen16sTo8,
    LowHalfI8,
    // Every lane from a[0], or zero: 16, 32, 64 bytes
    ZeroI,
    Set1I8,
    Set1I16,
    Set1I64,
    // Byte moves: out = a through loadBytes / storeBytes (any address), through the aligned and
    // streaming forms (with storeFence), and loadBytes8 / storeBytes8 (8 bytes, the rest zero).
    CopyBytes,
    CopyBytesAligned,
    StreamBytes,
    CopyBytes8,
    // Conversions. a, b, c hold floats (F) or doubles (D) as the name says; int32 lanes out.
    ToIntF,        // toInt of F4, F8, F16 (16, 32, 64 bytes)
    ToIntD2,       // 16 bytes: lanes 0, 1 converted, lanes 2, 3 zero
    FirstToIntD2,  // firstLaneToInt; int32 result
    IntsToDoubles, // toDoubles of int32 lanes: D2, D4, D8 (16, 32, 64 bytes out)
    FloatsToDoubles,
    // Float and double lanes
    MinFirstD2,
    MaxFirstD2,
    SqrtFirstD2,
    CmpNleF4,
    CmpNleD2,
    RsqrtEstimateFirstF4,
    SetLanesF4, // setLanes(a0 .. a3)
    SetLanesD2,
    SetFirstF4, // setFirst(a0)
    SetFirstD2,
    ShuffleTwo, // shuffleTwo<_MM_SHUFFLE(3, 1, 2, 0)>(a, b)
    HighPairToLow,
    LowPairs,
    PermuteInLanesF8, // permuteInLanes(a, int32 lanes of b)
    BroadcastLanesF8, // broadcastLanes(a)
    FmaddTowardZeroF16,
    Count
};
} // namespace dsp::test
