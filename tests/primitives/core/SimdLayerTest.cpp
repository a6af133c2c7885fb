// The SIMD layer's self-test: every operation at every level and width against a scalar model of
// its lane order and rounding, bit for bit. The fused forms are modelled with std::fma, the
// separately rounded ones with one rounding per product and sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/core/SimdProbe.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"

// Each level's copy of the probe, SimdLayerProbe.level.cpp.
DSP_LEVEL_IMPORT(simdProbeFloat, bool(dsp::test::SimdOp op, int width, const float* a,
                                      const float* b, const float* c, float* out));
DSP_LEVEL_IMPORT(simdProbeDouble, bool(dsp::test::SimdOp op, int width, const double* a,
                                       const double* b, const double* c, double* out));
// Copies n floats (n < one vector) through a partial load and a partial store.
DSP_LEVEL_IMPORT(simdPartialCopy, void(const float* src, float* dst, int n));
// Two floats from src to dst; the load's lanes 2 and 3 go to upper.
DSP_LEVEL_IMPORT(simdLow2Copy, void(const float* src, float* dst, float* upper));
// Value rows through the aligned and any-address row loads and stores (see the probe).
DSP_LEVEL_IMPORT(simdRowCopy, void(int kind, bool aligned, const float* src, float* dst));
// The widest float vector gathered through 32-bit indices, whole or its first n lanes.
DSP_LEVEL_IMPORT(simdGather, void(const float* src, const int32_t* index, int n, float* dst));
// Eight float pairs gathered through pair indices, whole or the first n; false below level 2.
DSP_LEVEL_IMPORT(simdGatherPairs, bool(const float* src, const int32_t* index, int n, float* dst));

namespace
{
using dsp::test::SimdOp;

// The pointer type picks the float or the double probe of the given level's copy, so
// checkEveryOperation<T> needs no branch on T.
bool probe(int level, SimdOp op, int width, const float* a, const float* b, const float* c,
           float* out)
{
    return DSP_LEVEL_COPY(simdProbeFloat, level)(op, width, a, b, c, out);
}
bool probe(int level, SimdOp op, int width, const double* a, const double* b, const double* c,
           double* out)
{
    return DSP_LEVEL_COPY(simdProbeDouble, level)(op, width, a, b, c, out);
}

// Floats in the level's widest vector.
int floatsAt(int level)
{
    // Level 0 gives 4 floats, level 1 gives 8, any higher level 16; times 4 this is the widest
    // vector in bytes, which the tests use to skip widths the level lacks.
    return level == 0 ? 4 : level == 1 ? 8 : 16;
}

template <class T> using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

// bitsOf and fromBits go through memcpy, so every comparison is on exact bits: -0 differs from 0
// and NaN payloads count.
template <class T> Bits<T> bitsOf(T x)
{
    Bits<T> b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
template <class T> T fromBits(Bits<T> b)
{
    T x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// These ops round once per fused product and sum, and available() gates them, together with the
// fused ...FirstNan range, to level 1 and up.
bool isFused(SimdOp op)
{
    switch (op)
    {
    case SimdOp::Fmadd:
    case SimdOp::Fmsub:
    case SimdOp::Fnmadd:
    case SimdOp::Fmaddsub:
    case SimdOp::Fmsubadd:
    case SimdOp::CmulFused:
    case SimdOp::CmulConjFused:
    case SimdOp::CmulSplitFused:
    case SimdOp::CmulConjSplitFused:
        return true;
    default:
        return false;
    }
}

// Operations whose results depend on which of two NaN operands an instruction returns are run
// on finite inputs only; the others also on NaNs, infinities, signed zeros and equal operands.
bool takesSpecialValues(SimdOp op)
{
    // The ranges follow the order of SimdOp's enumerators, so reordering them changes which ops
    // get special inputs; ReduceAdd is excluded from the last range by name.
    return (op >= SimdOp::Min && op <= SimdOp::Max) ||
           (op >= SimdOp::Abs && op <= SimdOp::AndNot) ||
           (op >= SimdOp::DupEven && op <= SimdOp::UnpackHi) ||
           (op >= SimdOp::CmpEq && op <= SimdOp::CmpGtI && op != SimdOp::ReduceAdd);
}

// Whether the level has op at this width (a probe that says no must mean it).
template <class T> bool available(SimdOp op, int level, int width)
{
    constexpr bool kFloat = sizeof(T) == 4;
    // bits is the vector width in bits; four doubles, for example, give 256. The answers here must
    // match the if constexpr and #if guards in the probe, since the test asserts the probe's yes
    // or no against them.
    const int bits = width * static_cast<int>(sizeof(T)) * 8;
    if (isFused(op) || (op >= SimdOp::FmaddFirstNan && op <= SimdOp::FmsubaddFirstNan))
        return level >= 1;
    switch (op)
    {
    case SimdOp::Transpose4:
        return kFloat || width >= 4;
    case SimdOp::TransposeBlocks:
        return bits > 128;
    case SimdOp::Reverse:
        return bits == 512 || (bits == 256 && kFloat);
    case SimdOp::PermuteQuads:
    case SimdOp::SpliceHalves:
        return !kFloat && bits >= 256;
    case SimdOp::ReverseInLanes:
    case SimdOp::AddI:
    case SimdOp::SubI:
    case SimdOp::MaxU:
    case SimdOp::AndNotI:
    case SimdOp::ShiftLeft:
    case SimdOp::ShiftRight:
    case SimdOp::CmpGtI:
    case SimdOp::ToIntAndBack:
        return kFloat;
    case SimdOp::LoadTwo:
    case SimdOp::StoreTwo:
        return kFloat && width == 4;
    default:
        return true;
    }
}

// The scalar model: out (4 x W elements) from a, b, c.
template <class T>
std::vector<T> model(SimdOp op, int W, const std::vector<T>& a, const std::vector<T>& b,
                     const std::vector<T>& c)
{
    using B = Bits<T>;
    const int n = 4 * W;
    // Lanes per 128-bit block: 4 for float, 2 for double; the unpacks and block transposes work
    // within blocks of this size.
    const int block = 16 / static_cast<int>(sizeof(T)); // lanes per 128 bits
    std::vector<T> out(n, T(0));
    const auto lanewise = [&](auto f)
    {
        // f also receives i % W, the lane within its vector, which the alternating ops and Blend
        // need.
        for (int i = 0; i < n; ++i) out[i] = f(a[i], b[i], c[i], i % W);
    };
    const auto bitwise = [&](auto f)
    {
        // Applies f to the raw bits of a and b, for the sign and logic ops and for the integer ops
        // on float bits.
        for (int i = 0; i < n; ++i) out[i] = fromBits<T>(f(bitsOf(a[i]), bitsOf(b[i])));
    };
    const auto lane0 = [&](auto f)
    {
        // Only lane 0 of each vector is written; the other lanes keep out's initial zeros.
        for (int v = 0; v < 4; ++v) out[v * W] = static_cast<T>(f(&a[v * W], &b[v * W]));
    };
    // Complex product of (ar, ai) and (br, bi) by kind; returns (re, im).
    const auto complexProduct = [](SimdOp kind, T ar, T ai, T br, T bi)
    {
        // ii, ri, rr and ir are each rounded products. The plain forms combine two rounded
        // products; the fused forms fold one exact product into std::fma with the other already
        // rounded, as in re = fma(ar, br, -ii).
        const T ii = ai * bi, ri = ar * bi, rr = ar * br, ir = ai * br;
        switch (kind)
        {
        case SimdOp::Cmul:
            return std::pair<T, T>(rr - ii, ir + ri);
        case SimdOp::CmulConj:
            // CmulConj multiplies by the conjugate of the second value, (ar + i·ai)(br − i·bi),
            // giving (rr + ii, ir − ri); the default branch is the fused form of that.
            return std::pair<T, T>(rr + ii, ir - ri);
        case SimdOp::CmulFused:
            return std::pair<T, T>(std::fma(ar, br, -ii), std::fma(ai, br, ri));
        default:
            return std::pair<T, T>(std::fma(ar, br, ii), std::fma(ai, br, -ri));
        }
    };
    const auto blockTranspose = [&](int rows, int lanes)
    {
        // rows vectors of rows blocks of `lanes` elements each: block q of out row r is block r of
        // input row q, for each group of `rows` vectors.
        for (int g = 0; g < 4; g += rows)
            for (int r = 0; r < rows; ++r)
                for (int q = 0; q < rows; ++q)
                    for (int k = 0; k < lanes; ++k)
                        out[(g + r) * W + q * lanes + k] = a[(g + q) * W + r * lanes + k];
    };
    switch (op)
    {
    case SimdOp::Add:
    case SimdOp::AddFirstNan:
        lanewise([](T x, T y, T, int) { return x + y; });
        break;
    case SimdOp::Sub:
        lanewise([](T x, T y, T, int) { return x - y; });
        break;
    case SimdOp::Mul:
    case SimdOp::MulFirstNan:
        lanewise([](T x, T y, T, int) { return x * y; });
        break;
    case SimdOp::Div:
        lanewise([](T x, T y, T, int) { return x / y; });
        break;
    case SimdOp::Min:
        // Both return y whenever the comparison is false, so a NaN in either operand, or equal
        // values such as 0 and -0, give the second operand.
        lanewise([](T x, T y, T, int) { return x < y ? x : y; });
        break;
    case SimdOp::Max:
        lanewise([](T x, T y, T, int) { return x > y ? x : y; });
        break;
    case SimdOp::Sqrt:
        lanewise([](T x, T, T, int) { return std::sqrt(x); });
        break;
    case SimdOp::Abs:
        // Abs clears the sign bit and Neg flips it; nothing else changes, so NaN payloads pass
        // through.
        bitwise([](B x, B) { return x & ~(B(1) << (8 * sizeof(T) - 1)); });
        break;
    case SimdOp::Neg:
        bitwise([](B x, B) { return x ^ (B(1) << (8 * sizeof(T) - 1)); });
        break;
    case SimdOp::BitAnd:
        bitwise([](B x, B y) { return x & y; });
        break;
    case SimdOp::BitOr:
        bitwise([](B x, B y) { return x | y; });
        break;
    case SimdOp::BitXor:
        bitwise([](B x, B y) { return x ^ y; });
        break;
    case SimdOp::AndNot:
        // The first operand is the one complemented.
        bitwise([](B x, B y) { return ~x & y; });
        break;
    case SimdOp::MulAdd:
    case SimdOp::MulAddFirstNan:
        lanewise(
            [](T x, T y, T z, int)
            {
                const T p = x * y;
                return p + z;
            });
        break;
    case SimdOp::MulSub:
        lanewise(
            [](T x, T y, T z, int)
            {
                const T p = x * y;
                return p - z;
            });
        break;
    case SimdOp::AddSub:
        // Odd lanes add and even lanes subtract: lane 0 gives x − y and lane 1 gives x + y; SubAdd
        // below is the reverse.
        lanewise([](T x, T y, T, int j) { return j % 2 ? x + y : x - y; });
        break;
    case SimdOp::SubAdd:
        lanewise([](T x, T y, T, int j) { return j % 2 ? x - y : x + y; });
        break;
    case SimdOp::MulAddSub:
        lanewise(
            [](T x, T y, T z, int j)
            {
                const T p = x * y;
                return j % 2 ? p + z : p - z;
            });
        break;
    case SimdOp::MulSubAdd:
        lanewise(
            [](T x, T y, T z, int j)
            {
                const T p = x * y;
                return j % 2 ? p - z : p + z;
            });
        break;
    case SimdOp::Fmadd:
    case SimdOp::FmaddFirstNan:
        lanewise([](T x, T y, T z, int) { return std::fma(x, y, z); });
        break;
    case SimdOp::Fmsub:
    case SimdOp::FmsubFirstNan:
        lanewise([](T x, T y, T z, int) { return std::fma(x, y, -z); });
        break;
    case SimdOp::Fnmadd:
    case SimdOp::FnmaddFirstNan:
        lanewise([](T x, T y, T z, int) { return std::fma(-x, y, z); });
        break;
    case SimdOp::Fmaddsub:
    case SimdOp::FmaddsubFirstNan:
        // Even lanes use -z and odd lanes z, the fused counterpart of MulAddSub.
        lanewise([](T x, T y, T z, int j) { return std::fma(x, y, j % 2 ? z : -z); });
        break;
    case SimdOp::Fmsubadd:
    case SimdOp::FmsubaddFirstNan:
        lanewise([](T x, T y, T z, int j) { return std::fma(x, y, j % 2 ? -z : z); });
        break;
    case SimdOp::DupEven:
        // DupEven copies each even element into its pair, e.g. out[3] = a[2]; DupOdd uses the odd
        // one, out[2] = a[3]; SwapPairs exchanges the two.
        for (int i = 0; i < n; ++i) out[i] = a[i & ~1];
        break;
    case SimdOp::DupOdd:
        for (int i = 0; i < n; ++i) out[i] = a[i | 1];
        break;
    case SimdOp::SwapPairs:
        for (int i = 0; i < n; ++i) out[i] = a[i ^ 1];
        break;
    case SimdOp::UnpackLo:
    case SimdOp::UnpackHi:
        for (int i = 0; i < n; ++i)
        {
            // Works per 128-bit block: lane k of a block takes element k / 2 of a for even k or of
            // b for odd k, from the block's upper half for UnpackHi; for floats UnpackLo gives a0
            // b0 a1 b1 and UnpackHi a2 b2 a3 b3.
            const int base = i - i % block, k = i % block;
            const int from = base + k / 2 + (op == SimdOp::UnpackHi ? block / 2 : 0);
            out[i] = k % 2 ? b[from] : a[from];
        }
        break;
    case SimdOp::Cmul:
    case SimdOp::CmulConj:
    case SimdOp::CmulFused:
    case SimdOp::CmulConjFused:
        // Adjacent elements of a and b form complex values (re, im).
        for (int i = 0; i < n; i += 2)
        {
            const auto p = complexProduct(op, a[i], a[i + 1], b[i], b[i + 1]);
            out[i] = p.first;
            out[i + 1] = p.second;
        }
        break;
    case SimdOp::CmulSplit:
    case SimdOp::CmulConjSplit:
    case SimdOp::CmulSplitFused:
    case SimdOp::CmulConjSplitFused:
    {
        const SimdOp kind = op == SimdOp::CmulSplit        ? SimdOp::Cmul
                            : op == SimdOp::CmulConjSplit  ? SimdOp::CmulConj
                            : op == SimdOp::CmulSplitFused ? SimdOp::CmulFused
                                                           : SimdOp::CmulConjFused;
        for (int v = 0; v < 2; ++v)
            for (int j = 0; j < W; ++j)
            {
                // Value one is at row v and value two at row v + 2, same lane, with real parts in
                // a and imaginary parts in b; the real result goes to row v and the imaginary
                // result to row v + 2.
                const int x = v * W + j, y = (v + 2) * W + j;
                const auto p = complexProduct(kind, a[x], b[x], a[y], b[y]);
                out[x] = p.first;
                out[y] = p.second;
            }
        break;
    }
    case SimdOp::CmpEq:
        lanewise([](T x, T y, T, int) { return x == y ? x : y; });
        break;
    case SimdOp::CmpNeq:
        // !(x == y) counts NaN as unequal, so this mask is set exactly where CmpEq's is clear.
        lanewise([](T x, T y, T, int) { return !(x == y) ? x : y; });
        break;
    case SimdOp::CmpLt:
        lanewise([](T x, T y, T, int) { return x < y ? x : y; });
        break;
    case SimdOp::CmpLe:
        lanewise([](T x, T y, T, int) { return x <= y ? x : y; });
        break;
    case SimdOp::CmpGt:
        lanewise([](T x, T y, T, int) { return x > y ? x : y; });
        break;
    case SimdOp::CmpGe:
        lanewise([](T x, T y, T, int) { return x >= y ? x : y; });
        break;
    case SimdOp::CmpUnord:
        lanewise([](T x, T y, T, int) { return std::isnan(x) || std::isnan(y) ? x : y; });
        break;
    case SimdOp::MaskBits:
        lane0(
            [W](const T* x, const T* y)
            {
                uint32_t m = 0;
                // Bit j of the mask is lane j's x < y; the result goes into lane 0 as a number.
                for (int j = 0; j < W; ++j) m |= uint32_t(x[j] < y[j]) << j;
                return m;
            });
        break;
    case SimdOp::Blend:
        // Lane j takes y where bit j of 0x6666 is set: lanes 1, 2, 5, 6, 9, 10, 13 and 14.
        lanewise([](T x, T y, T, int j) { return (0x6666 >> j) & 1 ? y : x; });
        break;
    case SimdOp::NegLanes:
        lanewise([](T x, T, T, int j) { return (0x6666 >> j) & 1 ? -x : x; });
        break;
    case SimdOp::ReduceAdd:
    case SimdOp::ReduceMax:
        lane0(
            [W, op](const T* x, const T*)
            {
                std::vector<T> v(x, x + W);
                // Halving pairwise, v[j] with v[j + half], fixes the order of operations; for W =
                // 4 the sum is (v0 + v2) + (v1 + v3). Max keeps the second value on ties and on
                // NaN.
                for (int half = W / 2; half >= 1; half /= 2)
                    for (int j = 0; j < half; ++j)
                        v[j] = op == SimdOp::ReduceAdd ? v[j] + v[j + half]
                                                       : (v[j] > v[j + half] ? v[j] : v[j + half]);
                return v[0];
            });
        break;
    case SimdOp::Interleave:
        for (int g = 0; g < 4; g += 2)
            for (int k = 0; k < W; ++k)
            {
                // A pair's output spans its two vectors: positions 2k and 2k + 1 from row g hold
                // lane k of rows g and g + 1, running into row g + 1 once 2k reaches W.
                out[g * W + 2 * k] = a[g * W + k];
                out[g * W + 2 * k + 1] = a[(g + 1) * W + k];
            }
        break;
    case SimdOp::Deinterleave:
        for (int g = 0; g < 4; g += 2)
            for (int k = 0; k < W; ++k)
            {
                out[g * W + k] = a[g * W + 2 * k];
                out[(g + 1) * W + k] = a[g * W + 2 * k + 1];
            }
        break;
    case SimdOp::Interleave4:
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < W; ++k) out[4 * k + s] = a[s * W + k];
        break;
    case SimdOp::Deinterleave4:
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < W; ++k) out[s * W + k] = a[4 * k + s];
        break;
    case SimdOp::Transpose4:
        // Every group of four lanes its own 4x4 block.
        for (int q = 0; q < W / 4; ++q)
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k) out[r * W + 4 * q + k] = a[k * W + 4 * q + r];
        break;
    case SimdOp::TransposeBlocks:
        // Two rows at 256 bits, where W is two blocks; four rows at 512 bits.
        blockTranspose(W == block * 2 ? 2 : 4, block);
        break;
    case SimdOp::ReverseInLanes:
        // Each group of four lanes is reversed; i = 5 reads a[6].
        for (int i = 0; i < n; ++i) out[i] = a[i - i % 4 + 3 - i % 4];
        break;
    case SimdOp::Reverse:
        for (int i = 0; i < n; ++i) out[i] = a[i - i % W + W - 1 - i % W];
        break;
    case SimdOp::PermuteQuads:
        for (int i = 0; i < n; ++i)
        {
            // kFrom matches the probe's _MM_SHUFFLE(0, 1, 3, 2) selector.
            constexpr int kFrom[4] = {2, 3, 1, 0};
            out[i] = a[i - i % 4 + kFrom[i % 4]];
        }
        break;
    case SimdOp::SpliceHalves:
        for (int i = 0; i < n; ++i)
            out[i] = i % 4 < 2 ? a[i - i % 4 + 2 + i % 4] : b[i - i % 4 + i % 4 - 2];
        break;
    case SimdOp::LoadPartial:
        for (int v = 0; v < 4; ++v)
            for (int j = 0; j < W; ++j) out[v * W + j] = j < v * (W - 1) / 3 ? a[v * W + j] : T(7);
        break;
    case SimdOp::AddI:
        bitwise([](B x, B y) { return B(x + y); });
        break;
    case SimdOp::SubI:
        bitwise([](B x, B y) { return B(x - y); });
        break;
    case SimdOp::MaxU:
        bitwise([](B x, B y) { return x > y ? x : y; });
        break;
    case SimdOp::AndNotI:
        bitwise([](B x, B y) { return ~x & y; });
        break;
    case SimdOp::ShiftLeft:
        bitwise([](B x, B) { return B(x << 3); });
        break;
    case SimdOp::ShiftRight:
        bitwise([](B x, B) { return B(x >> 5); });
        break;
    case SimdOp::CmpGtI:
        lane0(
            [W](const T* x, const T* y)
            {
                uint32_t m = 0;
                for (int j = 0; j < W; ++j)
                    m |= uint32_t(int32_t(bitsOf(x[j])) > int32_t(bitsOf(y[j]))) << j;
                return m;
            });
        break;
    case SimdOp::ToIntAndBack:
        // nearbyint rounds in the current rounding mode, to nearest even by default: 2.5 gives 2.
        lanewise([](T x, T, T, int) { return T(static_cast<int32_t>(std::nearbyint(x))); });
        break;
    case SimdOp::LoadTwo:
        for (int v = 0; v < 4; ++v)
            for (int j = 0; j < 4; ++j) out[v * W + j] = j < 2 ? a[v * W + j] : b[v * W + j - 2];
        break;
    case SimdOp::StoreTwo:
        for (int v = 0; v < 4; ++v)
            for (int j = 0; j < 4; ++j)
                out[v * W + j] = j < 2 ? b[v * W + j + 2] : a[v * W + j - 2];
        break;
    }
    return out;
}

// Finite values with full mantissas (products and sums round, fused forms differ), or a mix of
// NaNs with payloads, infinities, signed zeros, subnormals and lanes equal to their partner.
template <class T> void fill(std::mt19937& rng, bool special, std::vector<T>& a, std::vector<T>& b)
{
    // Values in [-4, 4) with random full mantissas, so products and sums round and fused results
    // differ from separate ones.
    std::uniform_real_distribution<T> finite(T(-4), T(4));
    const T pool[] = {std::numeric_limits<T>::quiet_NaN(),
                      fromBits<T>(~Bits<T>(0) - 12345),
                      fromBits<T>(bitsOf(std::numeric_limits<T>::quiet_NaN()) + 3),
                      T(0),
                      -T(0),
                      std::numeric_limits<T>::infinity(),
                      -std::numeric_limits<T>::infinity(),
                      std::numeric_limits<T>::denorm_min(),
                      T(1.5),
                      T(-2.25)};
    // pick spans twice the pool, so about half the draws leave a's finite value in place.
    std::uniform_int_distribution<int> pick(0, 2 * int(std::size(pool)) - 1);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = finite(rng);
        b[i] = finite(rng);
        if (!special) continue;
        const int p = pick(rng), q = pick(rng);
        if (p < int(std::size(pool))) a[i] = pool[p];
        // b gets a pool entry, a copy of a[i] (leftover q divisible by 3, three of the ten), or
        // keeps its finite value, so equal-operand lanes turn up next to special ones.
        b[i] = q < int(std::size(pool)) ? pool[q] : q % 3 == 0 ? a[i] : b[i];
    }
}

class SimdLayer : public vtest::CodeLevelTest
{
protected:
    // Runs every op at each width, with probe results compared bit for bit against model; widths
    // the level lacks are skipped.
    template <class T> void checkEveryOperation(std::initializer_list<int> widths)
    {
        // A fixed seed makes a failure repeat with the same inputs.
        std::mt19937 rng(1234);
        for (int width : widths)
        {
            // Skips widths wider than the level's widest vector, such as four doubles (32 bytes)
            // at level 0 (16 bytes).
            if (width * sizeof(T) > static_cast<size_t>(floatsAt(level())) * 4) continue;
            const size_t n = 4 * width;
            std::vector<T> a(n), b(n), c(n), unused(n), out(n);
            for (int o = 0; o <= static_cast<int>(SimdOp::FmsubaddFirstNan); ++o)
            {
                const auto op = static_cast<SimdOp>(o);
                // Ops that take special values get eight rounds, special inputs on the odd ones;
                // the rest get four finite rounds.
                for (int round = 0; round < (takesSpecialValues(op) ? 8 : 4); ++round)
                {
                    fill(rng, round % 2 == 1 && takesSpecialValues(op), a, b);
                    // c is always finite; unused only absorbs fill's second output.
                    fill(rng, false, c, unused);
                    // -99 marks any lane the probe leaves unwritten.
                    std::fill(out.begin(), out.end(), T(-99));
                    const bool ran =
                        probe(level(), op, width, a.data(), b.data(), c.data(), out.data());
                    ASSERT_EQ(ran, available<T>(op, level(), width))
                        << "op " << o << " width " << width;
                    // Once an op is confirmed unavailable, its remaining rounds are skipped.
                    if (!ran) break;
                    const std::vector<T> expected = model(op, width, a, b, c);
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ(bitsOf(out[i]), bitsOf(expected[i]))
                            << "op " << o << " width " << width << " element " << i << ": a "
                            << a[i] << " b " << b[i] << " c " << c[i];
                }
            }
        }
    }
};

TEST_P(SimdLayer, EveryFloatOperationMatchesItsScalarModelAtEveryWidth)
{
    checkEveryOperation<float>({4, 8, 16});
}

TEST_P(SimdLayer, EveryDoubleOperationMatchesItsScalarModelAtEveryWidth)
{
    checkEveryOperation<double>({2, 4, 8});
}

// The arithmetic's NaN rule: where operands are NaNs, the first in argument order comes back
// quiet, sign and payload kept, whatever operand order the compiler gave the instruction (the
// ...FirstNan forms, and sub and div by themselves). Every
// combination of quiet and signalling NaNs of both signs and a number over a, b and c, in every
// lane, at every width.
template <class T> struct NanPatterns;
template <> struct NanPatterns<float>
{
    // ORed into the first NaN operand to get the expected result.
    static constexpr uint32_t kQuiet = 0x00400000u;
    static constexpr uint32_t kValues[] = {0x7FC12345u, 0xFF8EF906u, 0xFFC00077u, 0x7FA1F498u,
                                           0x3FC00000u /* 1.5 */};
};
template <> struct NanPatterns<double>
{
    static constexpr uint64_t kQuiet = 0x0008000000000000u;
    static constexpr uint64_t kValues[] = {0x7FF8000000012345u, 0xFFF00000000EF906u,
                                           0xFFF8000000000077u, 0x7FF4000000001498u,
                                           0x3FF8000000000000u /* 1.5 */};
};

// The element-wise arithmetic and how many of a, b, c it reads.
struct ArithmeticOp
{
    SimdOp op;
    // 2 or 3; with 2, c is fixed at 1.5.
    int operands;
};
// The plain add, mul and fused forms leave the NaN open; sub and div keep the rule by themselves.
constexpr ArithmeticOp kArithmeticOps[] = {{SimdOp::Sub, 2},
                                           {SimdOp::Div, 2},
                                           {SimdOp::AddFirstNan, 2},
                                           {SimdOp::MulFirstNan, 2},
                                           {SimdOp::MulAddFirstNan, 3},
                                           {SimdOp::FmaddFirstNan, 3},
                                           {SimdOp::FmsubFirstNan, 3},
                                           {SimdOp::FnmaddFirstNan, 3},
                                           {SimdOp::FmaddsubFirstNan, 3},
                                           {SimdOp::FmsubaddFirstNan, 3}};

template <class T> void checkNanRule(int level, std::initializer_list<int> widths)
{
    using P = NanPatterns<T>;
    const auto isNan = [](Bits<T> bits) { return std::isnan(fromBits<T>(bits)); };
    constexpr int kCount = static_cast<int>(std::size(P::kValues));
    for (int width : widths)
    {
        if (width * sizeof(T) > static_cast<size_t>(floatsAt(level)) * 4) continue;
        const int n = 4 * width;
        for (const ArithmeticOp& arithmetic : kArithmeticOps)
        {
            if (!available<T>(arithmetic.op, level, width)) continue;
            // Every assignment of the five values to the operands: 25 for two operands, 125 for
            // three.
            const int combinations =
                arithmetic.operands == 3 ? kCount * kCount * kCount : kCount * kCount;
            // Combinations run n lanes at a time, and the last batch wraps with % combinations;
            // 125 combinations at n = 16 take eight batches, the last covering 112 to 124 and then
            // 0 to 2.
            for (int first = 0; first < combinations; first += n)
            {
                std::vector<T> a(n), b(n), c(n), out(n);
                for (int i = 0; i < n; ++i)
                {
                    const int k = (first + i) % combinations;
                    // The base-kCount digits of k pick a, b and c: k = 37 gives a = kValues[2], b
                    // = kValues[2], c = kValues[1].
                    a[i] = fromBits<T>(P::kValues[k % kCount]);
                    b[i] = fromBits<T>(P::kValues[k / kCount % kCount]);
                    c[i] = fromBits<T>(P::kValues[k / kCount / kCount % kCount]);
                    // c = 1.5 is not a NaN, so for two-operand ops c never supplies the expected
                    // NaN.
                    if (arithmetic.operands == 2) c[i] = T(1.5);
                }
                ASSERT_TRUE(
                    probe(level, arithmetic.op, width, a.data(), b.data(), c.data(), out.data()));
                for (int i = 0; i < n; ++i)
                {
                    const Bits<T> operands[] = {bitsOf(a[i]), bitsOf(b[i]), bitsOf(c[i])};
                    const auto firstNan =
                        std::find_if(std::begin(operands), std::end(operands), isNan);
                    // Lanes with no NaN operand are left unchecked here.
                    if (firstNan == std::end(operands)) continue;
                    EXPECT_EQ(bitsOf(out[i]), *firstNan | P::kQuiet)
                        << "op " << static_cast<int>(arithmetic.op) << " width " << width
                        << " lane " << i << std::hex << ": a " << operands[0] << " b "
                        << operands[1] << " c " << operands[2];
                }
            }
        }
    }
}

TEST_P(SimdLayer, NanOperandsGiveTheFirstNanInArgumentOrder)
{
    checkNanRule<float>(level(), {4, 8, 16});
    checkNanRule<double>(level(), {2, 4, 8});
}

TEST_P(SimdLayer, PartialLoadAndStoreStayInsideTheirLanes)
{
    const int width = floatsAt(level());
    // n runs from 0 up to one less than a whole vector.
    for (int n = 0; n < width; ++n)
    {
        vtest::GuardedBuffer<float> src(n, 4), dst(n, 8);
        for (int i = 0; i < n; ++i) src[i] = 1.0f + static_cast<float>(i);
        DSP_LEVEL_COPY(simdPartialCopy, level())(src.data(), dst.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(dst[i], src[i]) << "n " << n << " lane " << i;
        EXPECT_TRUE(dst.guardsIntact()) << "n " << n;
    }
}

TEST_P(SimdLayer, LowPairLoadAndStoreMoveEightBytesAtAnyAddress)
{
    // Every float offset within 16 bytes: the pair needs no alignment, the store leaves the
    // neighbours alone, the load zeroes the upper lanes. A negative zero and a NaN payload pass
    // bit for bit.
    for (size_t offset = 0; offset < 4; ++offset)
    {
        // The destination sits at (offset + 1) % 4 floats, so it never shares the source's
        // position within 16 bytes.
        vtest::GuardedBuffer<float> src(2, 4 * offset), dst(2, 4 * ((offset + 1) % 4));
        float upper[2] = {-1.0f, -1.0f};
        src[0] = -0.0f;
        src[1] = fromBits<float>(0x7fc01234u);
        DSP_LEVEL_COPY(simdLow2Copy, level())(src.data(), dst.data(), upper);
        EXPECT_EQ(bitsOf(dst[0]), bitsOf(src[0])) << "offset " << offset;
        EXPECT_EQ(bitsOf(dst[1]), bitsOf(src[1])) << "offset " << offset;
        // Both floats must be zero; ORing their bits also catches a -0.
        EXPECT_EQ(bitsOf(upper[0]) | bitsOf(upper[1]), 0u) << "offset " << offset;
        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << "offset " << offset;
    }
}

TEST_P(SimdLayer, ValueRowsMoveTheirBitsAlignedAndAtAnyAddress)
{
    // One row (kind 0) or two (kinds 1 to 3) of the widest vector, copied, split from interleaved
    // or interleaved from split; the aligned forms at 64-byte boundaries, the others at every
    // float offset. A negative zero and a NaN payload pass bit for bit; no neighbour is touched.
    const int w = floatsAt(level());
    for (int kind = 0; kind < 4; ++kind)
        for (size_t offset = 0; offset < 4; ++offset)
            for (const bool aligned : {true, false})
            {
                // The aligned forms run only at offset 0.
                if (aligned && offset != 0) continue;
                const int n = kind == 0 ? w : 2 * w;
                vtest::GuardedBuffer<float> src(n, 4 * offset),
                    dst(n, aligned ? 0 : 4 * ((offset + 3) % 4));
                for (int i = 0; i < n; ++i) src[i] = 1.0f + static_cast<float>(i);
                src[1] = -0.0f;
                src[n - 1] = fromBits<float>(0x7fc01234u);
                DSP_LEVEL_COPY(simdRowCopy, level())(kind, aligned, src.data(), dst.data());
                for (int i = 0; i < n; ++i)
                {
                    // Interleaved value k at 2k, 2k + 1; split at k, w + k.
                    const int from = kind == 2   ? (i < w ? 2 * i : 2 * (i - w) + 1)
                                     : kind == 3 ? (i % 2 == 0 ? i / 2 : w + i / 2)
                                                 : i;
                    EXPECT_EQ(bitsOf(dst[i]), bitsOf(src[from]))
                        << "kind " << kind << " offset " << offset << " float " << i;
                }
                EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact())
                    << "kind " << kind << " offset " << offset;
            }
}

TEST_P(SimdLayer, GatherTakesEachLaneFromItsIndexAndAPartialOneReadsNoOtherLane)
{
    // The source ends at an unreadable page. Indices go backwards and repeat, the last one reads
    // the source's last float; the lanes a partial gather leaves out point past the page end, so
    // reading one of them faults. Bits pass unchanged (a negative zero, a NaN payload).
    const int width = floatsAt(level());
    constexpr int kLength = 40;
    vtest::PageEndArray src(kLength);
    ASSERT_NE(src.data(), nullptr);
    for (int i = 0; i < kLength; ++i) src.data()[i] = 0.5f + static_cast<float>(i);
    src.data()[kLength - 1] = -0.0f;
    src.data()[3] = fromBits<float>(0x7fc01234u);
    for (int n = 0; n <= width; ++n)
    {
        std::vector<int32_t> index(width);
        // For width 4 and n = 3 the indices are 12, 9, 39, 43: the last active lane reads float
        // 39, and lane 3 points past the page end.
        for (int i = 0; i < width; ++i)
            index[i] = i < n ? (i == n - 1 ? kLength - 1 : (3 * (width - i)) % kLength)
                             : kLength + i; // in the unreadable page
        std::vector<float> out(width, -99.0f);
        DSP_LEVEL_COPY(simdGather, level())(src.data(), index.data(), n, out.data());
        for (int i = 0; i < width; ++i)
            EXPECT_EQ(bitsOf(out[i]), i < n ? bitsOf(src.data()[index[i]]) : 0u)
                << "n " << n << " lane " << i;
    }
}

TEST_P(SimdLayer, PairGatherTakesEachPairFromItsIndexAndAPartialOneReadsNoOtherPair)
{
    // As above, one complex value (two floats) a lane pair: the last pair read is the source's
    // last one, the pairs a partial gather leaves out point past the page end.
    constexpr int kPairs = 20;
    vtest::PageEndArray src(2 * kPairs);
    ASSERT_NE(src.data(), nullptr);
    for (int i = 0; i < 2 * kPairs; ++i) src.data()[i] = 0.5f + static_cast<float>(i);
    src.data()[2 * kPairs - 1] = -0.0f;
    src.data()[6] = fromBits<float>(0x7fc01234u);
    for (int n = 0; n <= 8; ++n)
    {
        int32_t index[8];
        for (int i = 0; i < 8; ++i)
            index[i] = i < n ? (i == n - 1 ? kPairs - 1 : (3 * (8 - i)) % kPairs)
                             : kPairs + i;
        float out[16];
        std::fill(out, out + 16, -99.0f);
        // Skips at the first call, n = 0, when the level has no pair gather.
        if (!DSP_LEVEL_COPY(simdGatherPairs, level())(src.data(), index, n, out))
            GTEST_SKIP() << "the level has no pair gather";
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bitsOf(out[i]), i / 2 < n ? bitsOf(src.data()[2 * index[i / 2] + i % 2]) : 0u)
                << "n " << n << " float " << i;
    }
}

// Runs each TEST_P once for each code level, and level() gives the level under test.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(SimdLayer);
} // namespace
