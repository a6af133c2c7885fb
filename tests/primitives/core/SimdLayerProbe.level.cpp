// The SIMD layer's operations at this level for the layer's self-test: one operation on vectors
// of a given width (see SimdProbe.h), false where the level has no such operation or width.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"

#include "primitives/core/SimdProbe.h"

#include <cstring>
#include <type_traits>

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace simd;
using test::SimdOp;

// Handles ops on float bit patterns and float-only moves, reached from run's default case. Each
// case reads four vectors of W lanes from a (and b where used) and stores its own four results to
// out.
template <class V>
bool runFloatOnly(SimdOp op, const Scalar<V>* a, const Scalar<V>* b, Scalar<V>* out)
{
    constexpr int W = kLanes<V>;
    using I = typename Traits<V>::Int;
    // bits(p, v) loads vector v, elements v·W to v·W + W − 1, and reinterprets it as the integer
    // vector I; no value conversion takes place.
    const auto bits = [&](const Scalar<V>* p, int v) { return bitsOf(loadu<V>(p + v * W)); };
    // Applies an integer op to matching vectors of a and b and writes the result's bits back as
    // floats, so integer results can be compared bit for bit through float buffers.
    const auto each = [&](auto f)
    {
        for (int v = 0; v < 4; ++v) storeu(out + v * W, floatsFromBits(f(bits(a, v), bits(b, v))));
        return true;
    };
    switch (op)
    {
    case SimdOp::ReverseInLanes:
        // The _MM_SHUFFLE(0, 1, 2, 3) selector reverses each group of four lanes: a0 a1 a2 a3
        // becomes a3 a2 a1 a0.
        for (int v = 0; v < 4; ++v)
            storeu(out + v * W, permuteInLanes<_MM_SHUFFLE(0, 1, 2, 3)>(loadu<V>(a + v * W)));
        return true;
    case SimdOp::AddI:
        return each([](I x, I y) { return addI(x, y); });
    case SimdOp::SubI:
        return each([](I x, I y) { return subI(x, y); });
    case SimdOp::MaxU:
        return each([](I x, I y) { return maxU(x, y); });
    case SimdOp::AndNotI:
        return each([](I x, I y) { return andNotI(x, y); });
    case SimdOp::ShiftLeft:
        // The shifts ignore b; their counts, 3 and 5, are template arguments.
        return each([](I x, I) { return shiftLeft<3>(x); });
    case SimdOp::ShiftRight:
        return each([](I x, I) { return shiftRight<5>(x); });
    case SimdOp::CmpGtI:
        for (int v = 0; v < 4; ++v)
        {
            V r = zero<V>();
            // The compare's lane mask is placed in lane 0 as a float value, with every other lane
            // zero; lanes 0 and 2 greater, for example, gives 5.0f in lane 0.
            r = blend<1>(r, set1<V>(static_cast<float>(maskBits(cmpGtI(bits(a, v), bits(b, v))))));
            storeu(out + v * W, r);
        }
        return true;
    case SimdOp::ToIntAndBack:
        // The model rounds with nearbyint, so toInt is expected to round to nearest here rather
        // than truncate.
        for (int v = 0; v < 4; ++v) storeu(out + v * W, toFloat(toInt(loadu<V>(a + v * W))));
        return true;
    case SimdOp::LoadTwo:
        // Only the four-lane vector has the pair moves; other widths return false, as
        // available<float> also says.
        if constexpr (W == 4)
        {
            for (int v = 0; v < 4; ++v)
                storeu(out + v * W, loadTwoHigh(loadTwo(a + v * W), b + v * W));
            return true;
        }
        return false;
    case SimdOp::StoreTwo:
        if constexpr (W == 4)
        {
            for (int v = 0; v < 4; ++v)
            {
                float* row = out + v * W;
                // The row is zeroed first. storeTwo then writes a's lanes 0 and 1 to row[2] and
                // row[3], and storeTwoHigh writes b's lanes 2 and 3 to row[0] and row[1], giving
                // b2 b3 a0 a1.
                storeu(row, zero<V>());
                storeTwo(row + 2, loadu<V>(a + v * W));
                storeTwoHigh(row, loadu<V>(b + v * W));
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Serves float and double vectors alike. Cases that break fall through to the store of all four r
// at the end; cases returning false leave out untouched; ops not listed go to runFloatOnly for
// floats and return false for doubles.
template <class V>
bool run(SimdOp op, const Scalar<V>* a, const Scalar<V>* b, const Scalar<V>* c, Scalar<V>* out)
{
    constexpr int W = kLanes<V>;
    V x[4], y[4], z[4], r[4];
    // All 4·W elements of a, b and c are read for every op, so each buffer must be that long even
    // when the op uses only a.
    for (int v = 0; v < 4; ++v)
    {
        x[v] = loadu<V>(a + v * W);
        y[v] = loadu<V>(b + v * W);
        z[v] = loadu<V>(c + v * W);
        r[v] = zero<V>();
    }
    const auto each = [&](auto f)
    {
        for (int v = 0; v < 4; ++v) r[v] = f(x[v], y[v], z[v]);
    };
    // Puts one scalar per vector into lane 0 with zeros elsewhere, the layout the model's lane0
    // expects; the value is converted to the element type, so mask 0b0101 becomes 5.0.
    const auto lane0 = [&](auto f)
    {
        for (int v = 0; v < 4; ++v)
            r[v] = blend<1>(zero<V>(), set1<V>(static_cast<Scalar<V>>(f(x[v], y[v]))));
    };
    // Forms complex vectors with real parts from a and imaginary parts from b of the same row,
    // multiplies row v by row v + 2 for v = 0 and 1, and writes the product's real parts to row v
    // and its imaginary parts to row v + 2.
    const auto split = [&](auto f)
    {
        for (int v = 0; v < 2; ++v)
        {
            const SplitComplex<V> p =
                f(SplitComplex<V>{x[v], y[v]}, SplitComplex<V>{x[v + 2], y[v + 2]});
            r[v] = p.re;
            r[v + 2] = p.im;
        }
    };
    switch (op)
    {
    case SimdOp::Add:
        each([](V p, V q, V) { return add(p, q); });
        break;
    case SimdOp::Sub:
        each([](V p, V q, V) { return sub(p, q); });
        break;
    case SimdOp::Mul:
        each([](V p, V q, V) { return mul(p, q); });
        break;
    case SimdOp::Div:
        each([](V p, V q, V) { return div(p, q); });
        break;
    case SimdOp::Min:
        each([](V p, V q, V) { return min(p, q); });
        break;
    case SimdOp::Max:
        each([](V p, V q, V) { return max(p, q); });
        break;
    case SimdOp::Sqrt:
        each([](V p, V, V) { return sqrt(p); });
        break;
    case SimdOp::Abs:
        each([](V p, V, V) { return abs(p); });
        break;
    case SimdOp::Neg:
        each([](V p, V, V) { return neg(p); });
        break;
    case SimdOp::BitAnd:
        each([](V p, V q, V) { return bitAnd(p, q); });
        break;
    case SimdOp::BitOr:
        each([](V p, V q, V) { return bitOr(p, q); });
        break;
    case SimdOp::BitXor:
        each([](V p, V q, V) { return bitXor(p, q); });
        break;
    case SimdOp::AndNot:
        each([](V p, V q, V) { return andNot(p, q); });
        break;
    case SimdOp::MulAdd:
        each([](V p, V q, V s) { return mulAdd(p, q, s); });
        break;
    case SimdOp::MulSub:
        each([](V p, V q, V s) { return mulSub(p, q, s); });
        break;
    case SimdOp::AddSub:
        each([](V p, V q, V) { return addSub(p, q); });
        break;
    case SimdOp::SubAdd:
        each([](V p, V q, V) { return subAdd(p, q); });
        break;
    case SimdOp::MulAddSub:
        each([](V p, V q, V s) { return mulAddSub(p, q, s); });
        break;
    case SimdOp::MulSubAdd:
        each([](V p, V q, V s) { return mulSubAdd(p, q, s); });
        break;
    case SimdOp::AddFirstNan:
        each([](V p, V q, V) { return addFirstNan(p, q); });
        break;
    case SimdOp::MulFirstNan:
        each([](V p, V q, V) { return mulFirstNan(p, q); });
        break;
    case SimdOp::MulAddFirstNan:
        each([](V p, V q, V s) { return mulAddFirstNan(p, q, s); });
        break;
#if DSP_LEVEL >= 1
    case SimdOp::FmaddFirstNan:
        each([](V p, V q, V s) { return fmaddFirstNan(p, q, s); });
        break;
    case SimdOp::FmsubFirstNan:
        each([](V p, V q, V s) { return fmsubFirstNan(p, q, s); });
        break;
    case SimdOp::FnmaddFirstNan:
        each([](V p, V q, V s) { return fnmaddFirstNan(p, q, s); });
        break;
    case SimdOp::FmaddsubFirstNan:
        each([](V p, V q, V s) { return fmaddsubFirstNan(p, q, s); });
        break;
    case SimdOp::FmsubaddFirstNan:
        each([](V p, V q, V s) { return fmsubaddFirstNan(p, q, s); });
        break;
    case SimdOp::Fmadd:
        each([](V p, V q, V s) { return fmadd(p, q, s); });
        break;
    case SimdOp::Fmsub:
        each([](V p, V q, V s) { return fmsub(p, q, s); });
        break;
    case SimdOp::Fnmadd:
        each([](V p, V q, V s) { return fnmadd(p, q, s); });
        break;
    case SimdOp::Fmaddsub:
        each([](V p, V q, V s) { return fmaddsub(p, q, s); });
        break;
    case SimdOp::Fmsubadd:
        each([](V p, V q, V s) { return fmsubadd(p, q, s); });
        break;
    case SimdOp::CmulFused:
        each([](V p, V q, V) { return cmulFused(p, q); });
        break;
    case SimdOp::CmulConjFused:
        each([](V p, V q, V) { return cmulConjFused(p, q); });
        break;
    case SimdOp::CmulSplitFused:
        split([](auto p, auto q) { return cmulFused(p, q); });
        break;
    case SimdOp::CmulConjSplitFused:
        split([](auto p, auto q) { return cmulConjFused(p, q); });
        break;
#endif
    case SimdOp::DupEven:
        each([](V p, V, V) { return dupEven(p); });
        break;
    case SimdOp::DupOdd:
        each([](V p, V, V) { return dupOdd(p); });
        break;
    case SimdOp::SwapPairs:
        each([](V p, V, V) { return swapPairs(p); });
        break;
    case SimdOp::UnpackLo:
        each([](V p, V q, V) { return unpackLo(p, q); });
        break;
    case SimdOp::UnpackHi:
        each([](V p, V q, V) { return unpackHi(p, q); });
        break;
    case SimdOp::Cmul:
        each([](V p, V q, V) { return cmul(p, q); });
        break;
    case SimdOp::CmulConj:
        each([](V p, V q, V) { return cmulConj(p, q); });
        break;
    case SimdOp::CmulSplit:
        split([](auto p, auto q) { return cmul(p, q); });
        break;
    case SimdOp::CmulConjSplit:
        split([](auto p, auto q) { return cmulConj(p, q); });
        break;
    case SimdOp::CmpEq:
        // Comparisons are checked through select: lanes where the mask is set take p and the rest
        // take q, so a wrong mask shows as the wrong operand.
        each([](V p, V q, V) { return select(cmpEq(p, q), p, q); });
        break;
    case SimdOp::CmpNeq:
        each([](V p, V q, V) { return select(cmpNeq(p, q), p, q); });
        break;
    case SimdOp::CmpLt:
        each([](V p, V q, V) { return select(cmpLt(p, q), p, q); });
        break;
    case SimdOp::CmpLe:
        each([](V p, V q, V) { return select(cmpLe(p, q), p, q); });
        break;
    case SimdOp::CmpGt:
        each([](V p, V q, V) { return select(cmpGt(p, q), p, q); });
        break;
    case SimdOp::CmpGe:
        each([](V p, V q, V) { return select(cmpGe(p, q), p, q); });
        break;
    case SimdOp::CmpUnord:
        each([](V p, V q, V) { return select(cmpUnord(p, q), p, q); });
        break;
    case SimdOp::MaskBits:
        lane0([](V p, V q) { return maskBits(cmpLt(p, q)); });
        break;
    case SimdOp::Blend:
        // The mask keeps the low W bits of 0x6666: 0b0110 for four lanes, so lanes 1 and 2 come
        // from q, and 0b10 for two lanes.
        each([](V p, V q, V) { return blend<static_cast<int>(0x6666 & ((1u << W) - 1))>(p, q); });
        break;
    case SimdOp::NegLanes:
        each([](V p, V, V) { return negLanes<0x6666>(p); });
        break;
    case SimdOp::ReduceAdd:
        lane0([](V p, V) { return reduceAdd(p); });
        break;
    case SimdOp::ReduceMax:
        lane0([](V p, V) { return reduceMax(p); });
        break;
    case SimdOp::Interleave:
        // Vectors go in pairs, (0, 1) and (2, 3); the two results of a pair hold its elements
        // alternately.
        interleave(x[0], x[1], r[0], r[1]);
        interleave(x[2], x[3], r[2], r[3]);
        break;
    case SimdOp::Deinterleave:
        deinterleave(x[0], x[1], r[0], r[1]);
        deinterleave(x[2], x[3], r[2], r[3]);
        break;
    case SimdOp::Interleave4:
        interleave4(x[0], x[1], x[2], x[3], r[0], r[1], r[2], r[3]);
        break;
    case SimdOp::Deinterleave4:
        deinterleave4(x[0], x[1], x[2], x[3], r[0], r[1], r[2], r[3]);
        break;
    case SimdOp::Transpose4:
        // D2 has two lanes and so no 4×4 block; 128-bit doubles report false, as available<double>
        // does through width >= 4.
        if constexpr (kIsFloat<V> || kBits<V> >= 256)
        {
            for (int v = 0; v < 4; ++v) r[v] = x[v];
            transpose4(r[0], r[1], r[2], r[3]);
            break;
        }
        return false;
    case SimdOp::TransposeBlocks:
        // r is copied from x first because transposeBlocks works in place.
        for (int v = 0; v < 4; ++v) r[v] = x[v];
        // At 256 bits two vectors exchange their 128-bit blocks; at 512 bits four vectors
        // transpose their blocks as a 4×4 grid.
        if constexpr (kBits<V> == 256)
        {
            transposeBlocks(r[0], r[1]);
            transposeBlocks(r[2], r[3]);
            break;
        }
#if DSP_LEVEL >= 2
        else if constexpr (kBits<V> == 512)
        {
            transposeBlocks(r[0], r[1], r[2], r[3]);
            break;
        }
#endif
        // 128-bit vectors have a single block and report false.
        return false;
    case SimdOp::Reverse:
        if constexpr (kBits<V> == 512 || (kBits<V> == 256 && kIsFloat<V>))
        {
            using I = typename Traits<V>::Int;
            // 32-bit indices for floats, 64-bit ones for doubles.
            using Index = std::conditional_t<kIsFloat<V>, int32_t, int64_t>;
            Index lanes[W];
            // The indices are W − 1 down to 0, as integers of the element's size, copied bitwise
            // into the index vector; eight floats, for example, give 7, 6, …, 0.
            for (int j = 0; j < W; ++j) lanes[j] = W - 1 - j;
            I index;
            std::memcpy(&index, lanes, sizeof index);
            each([index](V p, V, V) { return permute(p, index); });
            break;
        }
        return false;
#if DSP_LEVEL >= 1
    case SimdOp::PermuteQuads:
        if constexpr (!kIsFloat<V> && kBits<V> >= 256)
        {
            // For doubles of 256 bits and up: within each group of four, the lanes come from 2, 3,
            // 1, 0.
            each([](V p, V, V) { return permuteQuads<_MM_SHUFFLE(0, 1, 3, 2)>(p); });
            break;
        }
        return false;
    case SimdOp::SpliceHalves:
        if constexpr (!kIsFloat<V> && kBits<V> >= 256)
        {
            each([](V p, V q, V) { return spliceHalves(p, q); });
            break;
        }
        return false;
#endif
    case SimdOp::LoadPartial:
        // The loaded count grows with the vector number as v·(W − 1)/3, giving 0, 1, 2, 3 for W =
        // 4 and 0, 5, 10, 15 for W = 16, never a whole vector; loadPartial's third argument, 7, is
        // what the model expects in the remaining lanes.
        for (int v = 0; v < 4; ++v) r[v] = loadPartial<V>(a + v * W, v * (W - 1) / 3, 7);
        break;
    default:
        if constexpr (kIsFloat<V>) return runFloatOnly<V>(op, a, b, out);
        return false;
    }
    for (int v = 0; v < 4; ++v) storeu(out + v * W, r[v]);
    return true;
}
} // namespace

bool simdProbeFloat(SimdOp op, int width, const float* a, const float* b, const float* c,
                    float* out)
{
    // width is the lane count; widths the level lacks return false.
    if (width == 4) return run<F4>(op, a, b, c, out);
#if DSP_LEVEL >= 1
    if (width == 8) return run<F8>(op, a, b, c, out);
#endif
#if DSP_LEVEL >= 2
    if (width == 16) return run<F16>(op, a, b, c, out);
#endif
    return false;
}

bool simdProbeDouble(SimdOp op, int width, const double* a, const double* b, const double* c,
                     double* out)
{
    if (width == 2) return run<D2>(op, a, b, c, out);
#if DSP_LEVEL >= 1
    if (width == 4) return run<D4>(op, a, b, c, out);
#endif
#if DSP_LEVEL >= 2
    if (width == 8) return run<D8>(op, a, b, c, out);
#endif
    return false;
}

void simdPartialCopy(const float* src, float* dst, int n)
{
    storePartial(dst, loadPartial(src, n), n);
}

// Two floats through loadLow2 and storeLow2; lanes 2 and 3 of the load go to upper.
void simdLow2Copy(const float* src, float* dst, float* upper)
{
    const F4 v = loadLow2(src);
    storeLow2(dst, v);
    // _mm_movehl_ps(v, v) moves lanes 2 and 3 into lanes 0 and 1, so this store writes the load's
    // upper lanes to upper, where the test expects zeros.
    storeLow2(upper, _mm_movehl_ps(v, v));
}

// Value rows of the level's widest float vector (W lanes) from src to dst, at 64-byte boundaries
// (aligned) or at any address: kind 0 one row (loadRow, storeRow); 1 split rows (W real parts,
// then W imaginary parts) through loadSplitRows and storeSplitRows; 2 W interleaved values read
// with loadInterleaved and written as split rows; 3 split rows written with storeInterleaved.
template <bool kAligned> void rowCopy(int kind, const float* src, float* dst)
{
    using V = VecF;
    // Any kind other than 0, 1 or 2 takes the storeInterleaved path.
    switch (kind)
    {
    case 0:
        storeRow<kAligned>(dst, loadRow<kAligned, V>(src));
        break;
    case 1:
        storeSplitRows<kAligned>(dst, loadSplitRows<kAligned, V>(src));
        break;
    case 2:
        storeSplitRows<kAligned>(dst, loadInterleaved<kAligned, V>(src));
        break;
    default:
        storeInterleaved<kAligned>(dst, loadSplitRows<kAligned, V>(src));
    }
}
void simdRowCopy(int kind, bool aligned, const float* src, float* dst)
{
    // Turns the runtime flag into the template argument.
    if (aligned)
        rowCopy<true>(kind, src, dst);
    else
        rowCopy<false>(kind, src, dst);
}

// The widest float vector gathered from src through index (the level's lane count of entries):
// whole for n = lanes, else its first n lanes; stored whole at dst.
void simdGather(const float* src, const int32_t* index, int n, float* dst)
{
    // The index vector is loaded whole, so index must hold the full lane count of int32 entries
    // even when n is smaller.
    const VecI at = loadBytes<VecI>(index);
    // Only n equal to kFloats takes the full gather; any other n, 0 included, takes the partial
    // one.
    storeu(dst, n == kFloats ? gather(src, at) : gatherPartial(src, at, n));
}

// Eight float pairs gathered through the eight pair indices at index: whole for n = 8, else the
// first n pairs; stored whole at dst. False where the level has no pair gather.
bool simdGatherPairs(const float* src, const int32_t* index, int n, float* dst)
{
#if DSP_LEVEL >= 2
    // Eight int32 indices are read whole, as in simdGather.
    const I8 at = loadBytes<I8>(index);
    storeu(dst, n == 8 ? gatherPairs(src, at) : gatherPairsPartial(src, at, n));
    return true;
#else
    (void)src, (void)index, (void)n, (void)dst;
    return false;
#endif
}
} // namespace dsp::DSP_LEVEL_NS

// Each entry point is published per level for the test's DSP_LEVEL_COPY.
DSP_LEVEL_EXPORT_LOCAL(simdProbeFloat);
DSP_LEVEL_EXPORT_LOCAL(simdProbeDouble);
DSP_LEVEL_EXPORT_LOCAL(simdPartialCopy);
DSP_LEVEL_EXPORT_LOCAL(simdLow2Copy);
DSP_LEVEL_EXPORT_LOCAL(simdRowCopy);
DSP_LEVEL_EXPORT_LOCAL(simdGather);
DSP_LEVEL_EXPORT_LOCAL(simdGatherPairs);
DSP_LEVEL_WARNINGS_END
