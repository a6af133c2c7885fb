// The twelve codelets of the level-1 small power-of-two path and their two tables. Exists at level
// 1 only (AVX2 with FMA): the path it serves is that level's.
//
// A member is one loop over groups of four columns around one straight-line network
// (dft/DftCodeletNetwork.h). Where the path calls a member always with the same strides and count
// (the lengths 256 and 1024), the member runs a second copy of its loop with those built in; both
// copies run the same operations in the same order.
#include "core/DspLevel.h"

#include <type_traits>

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "dft/DftCodeletNetwork.h"
#include "dft/DftCodelets.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using codelet::unrolled;
using simd::F8;

// ---- call shapes: strides and counts given at run time, or built in ----------------------------

struct ColumnShape
{
    int64_t in, count, out;
};
template <int64_t In, int64_t Count, int64_t Out> struct FixedColumnShape
{
    static constexpr int64_t in = In, count = Count, out = Out;
};

struct TwiddledShape
{
    int64_t in, out, start, count;
};
template <int64_t In, int64_t Out, int64_t Start, int64_t Count> struct FixedTwiddledShape
{
    static constexpr int64_t in = In, out = Out, start = Start, count = Count;
};

// No shape at all: the member has no fixed-stride copy.
struct NoFixedShape
{
};

// Whether a call has exactly the strides and counts of a fixed shape.
template <class Fixed> bool matches(const ColumnShape& s)
{
    return s.in == Fixed::in && s.count == Fixed::count && s.out == Fixed::out;
}
template <class Fixed> bool matches(const TwiddledShape& s)
{
    return s.in == Fixed::in && s.out == Fixed::out && s.start == Fixed::start &&
           s.count == Fixed::count;
}

// ---- column members ----------------------------------------------------------------------------

// The results y[k .. k + 3] of four columns, a 4 x 4 block of complex values, transposed so that
// each column's four results lie together, stored at dst + column * out.
DSP_CODELET_INLINE void storeTransposed(const F8* y, float* dst, int64_t out)
{
    simd::D4 r0 = simd::asDouble(y[0]), r1 = simd::asDouble(y[1]);
    simd::D4 r2 = simd::asDouble(y[2]), r3 = simd::asDouble(y[3]);
    simd::transpose4(r0, r1, r2, r3);
    simd::storeu(dst, simd::asFloat(r0));
    simd::storeu(dst + out, simd::asFloat(r1));
    simd::storeu(dst + 2 * out, simd::asFloat(r2));
    simd::storeu(dst + 3 * out, simd::asFloat(r3));
}

// Four columns of the rows at src, each column's L results stored together at dst + column * out.
template <int L, int Sign, class Shape>
DSP_CODELET_INLINE void columnGroup(const float* __restrict src, float* __restrict dst,
                                    const Shape& shape)
{
    const auto load = [&](auto s) DSP_CODELET_LAMBDA
    { return simd::loadu<F8>(src + s * shape.in); };
    const auto store = [&](auto k, const F8* y) DSP_CODELET_LAMBDA
    { storeTransposed(y, dst + 2 * k, shape.out); };
    codelet::dft<L, Sign>(load, store);
}

template <int L, int Sign, class Shape>
DSP_CODELET_INLINE void columnLoop(const float* src, float* dst, const Shape& shape)
{
    for (int64_t c = 0; c < shape.count; c += 4)
        columnGroup<L, Sign>(src + 2 * c, dst + c * shape.out, shape);
}

template <int L, int Sign, class Fixed = NoFixedShape>
void columnMember(const float* src, float* dst, int64_t inRowStride, int64_t count,
                  int64_t outColumnStride)
{
    const ColumnShape shape{inRowStride, count, outColumnStride};
    if constexpr (!std::is_same_v<Fixed, NoFixedShape>)
        if (matches<Fixed>(shape)) return columnLoop<L, Sign>(src, dst, Fixed{});
    columnLoop<L, Sign>(src, dst, shape);
}

// ---- twiddled members --------------------------------------------------------------------------

// z = x w (forward) or x conj(w) (inverse) from a twiddle block's two halves: x (c, c) -+ swap(x)
// (s, -s), one fused multiply-subtract or multiply-add.
template <int Sign> DSP_CODELET_INLINE F8 twiddle(F8 x, const float* block)
{
    const F8 cc = simd::loadu<F8>(block), ss = simd::loadu<F8>(block + 8);
    const F8 swapped = simd::mul(simd::swapPairs(x), ss);
    return Sign < 0 ? simd::fmsub(x, cc, swapped) : simd::fmadd(x, cc, swapped);
}

// Four columns of the rows at src, row r >= 1 twiddled by block r - 1 of the group, each result
// row k stored at dst + k * out.
template <int L, int Sign, class Shape>
DSP_CODELET_INLINE void twiddledGroup(const float* __restrict src, float* __restrict dst,
                                      const float* __restrict group, const Shape& shape)
{
    constexpr int64_t kBlockFloats = 16;
    const auto load = [&](auto r) DSP_CODELET_LAMBDA
    {
        const F8 x = simd::loadu<F8>(src + r * shape.in);
        if constexpr (r == 0)
            return x;
        else
            return twiddle<Sign>(x, group + (r - 1) * kBlockFloats);
    };
    const auto store = [&](auto k, const F8* y) DSP_CODELET_LAMBDA {
        unrolled<4>([&](auto i) DSP_CODELET_LAMBDA
                    { simd::storeu(dst + (k + i) * shape.out, y[i]); });
    };
    codelet::dft<L, Sign>(load, store);
}

template <int L, int Sign, class Shape>
DSP_CODELET_INLINE void twiddledLoop(const float* src, float* dst, const float* twiddles,
                                     const Shape& shape)
{
    constexpr int64_t kGroupFloats = (L - 1) * 16;
    for (int64_t e = 0; shape.start + e < shape.count; e += 4)
        twiddledGroup<L, Sign>(src + 2 * e, dst + 2 * e,
                               twiddles + (shape.start + e) / 4 * kGroupFloats, shape);
}

template <int L, int Sign, class Fixed = NoFixedShape>
void twiddledMember(const float* src, float* dst, const float* twiddles, int64_t inRowStride,
                    int64_t outRowStride, int64_t start, int64_t count)
{
    const TwiddledShape shape{inRowStride, outRowStride, start, count};
    if constexpr (!std::is_same_v<Fixed, NoFixedShape>)
        if (matches<Fixed>(shape)) return twiddledLoop<L, Sign>(src, dst, twiddles, Fixed{});
    twiddledLoop<L, Sign>(src, dst, twiddles, shape);
}

constexpr int kForward = -1;
constexpr int kInverse = 1;

// The calls of the lengths 256 and 1024 (N1 = N2 = 16 and N1 = N2 = 32).
using Column1024 = FixedColumnShape<64, 32, 64>;
using Twiddled256 = FixedTwiddledShape<32, 32, 0, 16>;
using Twiddled1024 = FixedTwiddledShape<64, 64, 0, 32>;
} // namespace

// ---- the members -------------------------------------------------------------------------------

#define DSP_COLUMN_MEMBER(name, ...)                                                               \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int64_t in, int64_t count, int64_t out)  \
    {                                                                                              \
        columnMember<__VA_ARGS__>(src, dst, in, count, out);                                       \
    }
#define DSP_TWIDDLED_MEMBER(name, ...)                                                             \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, const float* w, int64_t in, int64_t out, \
                            int64_t start, int64_t count)                                          \
    {                                                                                              \
        twiddledMember<__VA_ARGS__>(src, dst, w, in, out, start, count);                           \
    }

DSP_COLUMN_MEMBER(DspDftColumnFwd8, 8, kForward)
DSP_COLUMN_MEMBER(DspDftColumnInv8, 8, kInverse)
DSP_COLUMN_MEMBER(DspDftColumnFwd16, 16, kForward)
DSP_COLUMN_MEMBER(DspDftColumnInv16, 16, kInverse)
DSP_COLUMN_MEMBER(DspDftColumnFwd32, 32, kForward, Column1024)
DSP_COLUMN_MEMBER(DspDftColumnInv32, 32, kInverse)
DSP_COLUMN_MEMBER(DspDftColumnFwd64, 64, kForward)
DSP_COLUMN_MEMBER(DspDftColumnInv64, 64, kInverse)
DSP_TWIDDLED_MEMBER(DspDftTwiddledFwd16, 16, kForward, Twiddled256)
DSP_TWIDDLED_MEMBER(DspDftTwiddledInv16, 16, kInverse, Twiddled256)
DSP_TWIDDLED_MEMBER(DspDftTwiddledFwd32, 32, kForward, Twiddled1024)
DSP_TWIDDLED_MEMBER(DspDftTwiddledInv32, 32, kInverse)

#undef DSP_COLUMN_MEMBER
#undef DSP_TWIDDLED_MEMBER

// ---- the tables --------------------------------------------------------------------------------

const DspDftColumnPair DSP_LEVEL_FN(DspDftColumnCodelets)[kDftColumnCodeletCount] = {
    {8, DSP_LEVEL_FN(DspDftColumnFwd8), DSP_LEVEL_FN(DspDftColumnInv8)},
    {16, DSP_LEVEL_FN(DspDftColumnFwd16), DSP_LEVEL_FN(DspDftColumnInv16)},
    {32, DSP_LEVEL_FN(DspDftColumnFwd32), DSP_LEVEL_FN(DspDftColumnInv32)},
    {64, DSP_LEVEL_FN(DspDftColumnFwd64), DSP_LEVEL_FN(DspDftColumnInv64)},
};

const DspDftTwiddledPair DSP_LEVEL_FN(DspDftTwiddledCodelets)[kDftTwiddledCodeletCount] = {
    {16, DSP_LEVEL_FN(DspDftTwiddledFwd16), DSP_LEVEL_FN(DspDftTwiddledInv16)},
    {32, DSP_LEVEL_FN(DspDftTwiddledFwd32), DSP_LEVEL_FN(DspDftTwiddledInv32)},
};

DspDftCodeletTables DSP_LEVEL_FN(DspDftCodeletTableSet)()
{
    return {DSP_LEVEL_FN(DspDftColumnCodelets), DSP_LEVEL_FN(DspDftTwiddledCodelets)};
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftCodeletTableSet, N, 1, N, N);
