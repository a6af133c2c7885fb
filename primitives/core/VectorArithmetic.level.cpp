// Element-wise vector arithmetic: every result element is one single-precision operation on the
// elements at its index, so the levels agree bit for bit, except where noted:
//   - DspAddProduct rounds the product and the sum separately at level 0 and fuses them into one
//     multiply-add at levels 1 to 3;
//   - the clip's lower bound is 0 - level at level 0 and level with its sign flipped at levels 1
//     to 3 (they differ for a level of +0.0 and for a NaN level).
// The multiplications by 1 and 0 and the addition of 0 are shortcuts with their own bit effects:
// multiplying by 0 writes +0.0 even over negatives, infinities and NaNs, and multiplying by 1 or
// adding 0 in place changes no bit at all. When the constant of a multiplication or addition by a
// constant is a NaN and so is an element, the element's NaN is the result (quieted), at every
// level. Elsewhere two or three NaN operands give the first of them in the formula's order,
// quieted (the SIMD layer's rule): DspMulInPlace and DspSubInPlace the destination's NaN,
// DspSubFromScalar the constant's, DspAddProduct a's, then b's, then the accumulator's.
#include "core/DspLevel.h"
#include "core/ElementwiseLoop.h"

// gcc 12 reports the deliberately undefined pass-through operand inside the AVX-512 min and max
// intrinsics as maybe uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;

VecF clipLowerBound(float level)
{
    if constexpr (kLevel == 0)
        return simd::set1(0.0f - level);
    else
        return simd::bitXor(simd::set1(level), simd::set1(-0.0f));
}

// x * value or x + value where value is a NaN. With two NaN operands the instruction returns one
// of them, and which one depends on the operand order the compiler picked for the vector code or
// the scalar steps; this path fixes it: an element that is a NaN comes back quieted (its sign and
// payload kept), every other element becomes value quieted. The same bits at every level.
void mapNanValue(const float* src, float value, float* dst, int32_t len)
{
    const VecF quietBit = simd::floatsFromBits(simd::set1I(0x00400000));
    const VecF quietValue = simd::bitOr(simd::set1(value), quietBit);
    mapLanes(
        dst, len,
        [quietBit, quietValue](VecF x)
        { return simd::select(simd::cmpUnord(x, x), simd::bitOr(x, quietBit), quietValue); },
        src);
}

#if DSP_LEVEL == 0
// A long multiplication at level 0 writes its products past the cache (non-temporal stores), so
// they do not evict the working set, when the destination can be brought to a 16-byte boundary
// and the source is then aligned too. Returns false, having written nothing, otherwise.
constexpr int32_t kStreamedMulAbove = 131079;

bool mulScalarStreamed(const float* src, float value, float* dst, int32_t len)
{
    const auto address = reinterpret_cast<std::uintptr_t>(dst);
    if (address % 4 != 0) return false;
    const int32_t head = static_cast<int32_t>((16 - address % 16) % 16 / 4);
    if (len - head <= kStreamedMulAbove) return false;
    if (reinterpret_cast<std::uintptr_t>(src + head) % 16 != 0) return false;
    for (int32_t i = 0; i < head; ++i) storeElement(dst + i, loadElement(src + i) * value);
    const VecF v = simd::set1(value);
    int32_t i = head;
    for (; len - i >= 8; i += 8)
    {
        simd::stream(dst + i, simd::mul(simd::load(src + i), v));
        simd::stream(dst + i + 4, simd::mul(simd::load(src + i + 4), v));
    }
    simd::storeFence();
    for (; i < len; ++i) storeElement(dst + i, loadElement(src + i) * value);
    return true;
}
#endif
} // namespace

DspStatus DSP_LEVEL_FN(DspSubInPlace)(const float* src, float* srcDst, int32_t len)
{
    if (!src || !srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    mapLanes(
        srcDst, len, [](VecF x, VecF s) { return simd::sub(x, s); }, srcDst, src);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspMulScalar)(const float* src, float value, float* dst, int32_t len)
{
    if (!src || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (value == 1.0f) return DSP_LEVEL_FN(DspCopy)(src, dst, len);
    if (value == 0.0f) return DSP_LEVEL_FN(DspZero)(dst, len);
    if (value != value)
    {
        mapNanValue(src, value, dst, len);
        return DspOk;
    }
#if DSP_LEVEL == 0
    if (mulScalarStreamed(src, value, dst, len)) return DspOk;
#endif
    const VecF v = simd::set1(value);
    mapLanes(
        dst, len, [v](VecF x) { return simd::mul(x, v); }, src);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspSubFromScalar)(const float* src, float value, float* dst, int32_t len)
{
    if (!src || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    const VecF v = simd::set1(value);
    mapLanes(
        dst, len, [v](VecF x) { return simd::sub(v, x); }, src);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspAddProduct)(const float* a, const float* b, float* acc, int32_t len)
{
    if (!a || !b || !acc) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    mapLanes(
        acc, len,
        [](VecF s, VecF x, VecF y)
        {
#if DSP_LEVEL == 0
            return simd::mulAddFirstNan(x, y, s);
#else
            return simd::fmaddFirstNan(x, y, s);
#endif
        },
        acc, a, b);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspMulInPlace)(const float* src, float* srcDst, int32_t len)
{
    if (!src || !srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    mapLanes(
        srcDst, len, [](VecF x, VecF s) { return simd::mulFirstNan(x, s); }, srcDst, src);
    return DspOk;
}

// Also called directly by the transform code of the same level, so it keeps its checks.
DspStatus DSP_LEVEL_FN(DspMulScalarInPlace)(float value, float* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (value == 1.0f) return DspOk;
    if (value == 0.0f) return DSP_LEVEL_FN(DspZero)(srcDst, len);
    if (value != value)
    {
        mapNanValue(srcDst, value, srcDst, len);
        return DspOk;
    }
    const VecF v = simd::set1(value);
    mapLanes(
        srcDst, len, [v](VecF x) { return simd::mul(x, v); }, srcDst);
    return DspOk;
}

// y = max(min(x, level), lower) with the instructions' operand order: min(a, b) is a when a < b
// and b otherwise, max(a, b) is a when a > b and b otherwise. A NaN element therefore becomes
// level, and a NaN level makes every element the lower bound.
DspStatus DSP_LEVEL_FN(DspClipSymmetricInPlace)(float* srcDst, int32_t len, float level)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (level < 0.0f) return DspErrNegativeLevel;
    const VecF upper = simd::set1(level);
    const VecF lower = clipLowerBound(level);
    mapLanes(
        srcDst, len, [upper, lower](VecF x) { return simd::max(simd::min(x, upper), lower); },
        srcDst);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspAddScalarInPlace)(float value, float* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (value == 0.0f) return DspOk;
    if (value != value)
    {
        mapNanValue(srcDst, value, srcDst, len);
        return DspOk;
    }
    const VecF v = simd::set1(value);
    mapLanes(
        srcDst, len, [v](VecF x) { return simd::add(x, v); }, srcDst);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
