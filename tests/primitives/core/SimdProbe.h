// The operations of the SIMD layer that its self-test runs at every level and width. Each takes
// up to three inputs a, b, c of four vectors each and writes four vectors to out (all arrays of
// 4 x width elements); see SimdLayerProbe.level.cpp for what each one computes.
#pragma once

namespace dsp::test
{
enum class SimdOp
{
    // out[v] = op(a[v], b[v]) or op(a[v], b[v], c[v]) for the four vectors v
    Add,
    Sub,
    Mul,
    Div,
    Min,
    Max,
    Sqrt,
    Abs,
    Neg,
    BitAnd,
    BitOr,
    BitXor,
    AndNot,
    MulAdd,
    MulSub,
    AddSub,
    SubAdd,
    MulAddSub,
    MulSubAdd,
    Fmadd,
    Fmsub,
    Fnmadd,
    Fmaddsub,
    Fmsubadd, // levels 1 to 3
    DupEven,
    DupOdd,
    SwapPairs,
    UnpackLo,
    UnpackHi,
    Cmul,
    CmulConj,
    CmulFused,
    CmulConjFused,
    // split rows: re = a[v], im = b[v] for v = 0, 1; (re, im) of the product to out[v], out[v+2]
    CmulSplit,
    CmulConjSplit,
    CmulSplitFused,
    CmulConjSplitFused,
    // select(cmp(a[v], b[v]), a[v], b[v])
    CmpEq,
    CmpNeq,
    CmpLt,
    CmpLe,
    CmpGt,
    CmpGe,
    CmpUnord,
    // lane 0 of out[v] = maskBits(cmpLt(a[v], b[v])) as a number, the other lanes 0
    MaskBits,
    // blend<0b...0110>(a[v], b[v]): lanes 1, 2 (mod 4) from b
    Blend,
    // negLanes<0b...0110>(a[v]): lanes 1, 2 (mod 4) negated
    NegLanes,
    // lane 0 of out[v] = reduceAdd / reduceMax(a[v]), the other lanes 0
    ReduceAdd,
    ReduceMax,
    // interleave(a[0], a[1]) to out[0], out[1]; interleave(a[2], a[3]) to out[2], out[3]
    Interleave,
    Deinterleave,
    // interleave4(a[0] .. a[3]) to out[0] .. out[3], and the inverse
    Interleave4,
    Deinterleave4,
    // transpose4(a[0] .. a[3]) (floats in 128-bit lanes; doubles of width 4, and 8 in 256-bit
    // halves)
    Transpose4,
    // transposeBlocks of (a[0], a[1]) and (a[2], a[3]) at 256 bits, of a[0] .. a[3] at 512 bits
    TransposeBlocks,
    // permuteInLanes<_MM_SHUFFLE(0, 1, 2, 3)> (floats); permute(a[v], reversed lanes) (F8, F16, D8)
    ReverseInLanes,
    Reverse,
    // doubles of 256 and 512 bits, in each 256-bit half: permuteQuads<_MM_SHUFFLE(0, 1, 3, 2)>
    // (a[v]) and spliceHalves(a[v], b[v]) = (a2 a3 b0 b1)
    PermuteQuads,
    SpliceHalves,
    // loadPartial(a + v * width, n, 7) with n = v (width - 1) / 3
    LoadPartial,
    // integer lanes (floats' bit patterns): addI, subI, maxU, andNotI, shiftLeft<3>, shiftRight<5>
    AddI,
    SubI,
    MaxU,
    AndNotI,
    ShiftLeft,
    ShiftRight,
    // lane 0 of out[v] = maskBits(cmpGtI(bits a[v], bits b[v])); toInt(a[v]) converted back
    CmpGtI,
    // F4 only: loadTwoHigh(loadTwo(a[v]), b[v]) = (a0, a1, b0, b1); storeTwo and storeTwoHigh of
    // a[v] and b[v] into (b2, b3, a0, a1)
    LoadTwo,
    StoreTwo,
    ToIntAndBack,
    // The forms under the NaN rule: addFirstNan, mulFirstNan, mulAddFirstNan (every level) and
    // the fused ...FirstNan forms (levels 1 to 3), out[v] = op(a[v], b[v]) or op(a[v], b[v], c[v])
    AddFirstNan,
    MulFirstNan,
    MulAddFirstNan,
    FmaddFirstNan,
    FmsubFirstNan,
    FnmaddFirstNan,
    FmaddsubFirstNan,
    FmsubaddFirstNan,
};
} // namespace dsp::test
