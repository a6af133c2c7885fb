// The walk of the conjugation kernels (dft/ComplexConjugate.h), written once over the element:
// the element's operation is applied to 16-byte vectors, four a step, between a prologue and an
// epilogue of single elements.
//
// An array whose start is half an element past an element boundary (4 bytes for complex floats,
// 2 for 16-bit complex values) still runs through the vector loop: seen from half an element
// later, it is a run of n - 1 units that each hold one element's imaginary part (low half) and the
// next element's real part (high half), and the operation with its constants shifted down by half
// an element changes exactly the imaginary part each unit holds. Only the last element, whose
// imaginary part no unit covers, is conjugated apart.
//
// Included by per-level sources after core/DspLevel.h: everything here lives in the level's
// namespace.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ComplexConjugateWalk.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::conjugate
{
using simd::I4;

// Complex floats: an XOR of each 8-byte element with the sign bit of its high half.
struct FloatElement
{
    using Unit = uint64_t;
    static constexpr uint64_t kMask = 0x8000000000000000u;
    I4 mask;
    I4 apply(I4 v) const { return simd::xorI(v, mask); }
    static FloatElement aligned() { return {simd::set1I64<I4>(static_cast<int64_t>(kMask))}; }
    static FloatElement shifted() { return {simd::set1I64<I4>(static_cast<int64_t>(kMask >> 32))}; }
};

// 16-bit complex values: the imaginary half v becomes (v XOR 0xFFFF) + 1, added with signed
// saturation, which is -v except that -32768 gives 32767; the real half XORs 0 and adds 0.
struct Int16Element
{
    using Unit = uint32_t;
    static constexpr uint32_t kMask = 0xFFFF0000u;
    static constexpr uint32_t kAddend = 0x00010000u;
    I4 mask, addend;
    I4 apply(I4 v) const { return simd::addSaturate16s(simd::xorI(v, mask), addend); }
    static Int16Element aligned()
    {
        return {simd::set1I<I4>(static_cast<int32_t>(kMask)),
                simd::set1I<I4>(static_cast<int32_t>(kAddend))};
    }
    static Int16Element shifted()
    {
        return {simd::set1I<I4>(static_cast<int32_t>(kMask >> 16)),
                simd::set1I<I4>(static_cast<int32_t>(kAddend >> 16))};
    }
};

template <class E> constexpr int kUnitBytes = sizeof(typename E::Unit);

inline bool alignedTo(const void* p, uintptr_t bytes)
{
    return (reinterpret_cast<uintptr_t>(p) & (bytes - 1)) == 0;
}

// One unit at any alignment, through lane 0 of a vector.
template <class E> inline void applyOne(const E& op, const uint8_t* src, uint8_t* dst)
{
    if constexpr (kUnitBytes<E> == 8)
        simd::storeBytes8(dst, op.apply(simd::loadBytes8(src)));
    else
    {
        const auto unit = simd::loadElement(reinterpret_cast<const int32_t*>(src));
        simd::storeElement(reinterpret_cast<int32_t*>(dst),
                           simd::firstInt32(op.apply(simd::firstLaneI(unit))));
    }
}

constexpr int kStepBytes = 64; // four vectors

template <class E, bool kSrcAligned>
inline void applySteps(const E& op, const uint8_t* src, uint8_t* dst, uint64_t steps)
{
    for (; steps > 0; --steps, src += kStepBytes, dst += kStepBytes)
    {
        I4 v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = kSrcAligned ? simd::loadBytesAligned<I4>(src + 16 * k)
                               : simd::loadBytes<I4>(src + 16 * k);
        for (int k = 0; k < 4; ++k) simd::storeBytesAligned(dst + 16 * k, op.apply(v[k]));
    }
}

// count units from src to dst (src may be dst), dst aligned to the unit: single units up to dst's
// 16-byte boundary, then 64 bytes a step with aligned stores, then the rest one at a time.
template <class E> void applyRun(const E& op, const uint8_t* src, uint8_t* dst, uint64_t count)
{
    constexpr int kBytes = kUnitBytes<E>;
    for (; count > 0 && !alignedTo(dst, 16); --count, src += kBytes, dst += kBytes)
        applyOne(op, src, dst);
    const uint64_t steps = count / (kStepBytes / kBytes);
    if (alignedTo(src, 16))
        applySteps<E, true>(op, src, dst, steps);
    else
        applySteps<E, false>(op, src, dst, steps);
    src += steps * kStepBytes;
    dst += steps * kStepBytes;
    for (count -= steps * (kStepBytes / kBytes); count > 0; --count, src += kBytes, dst += kBytes)
        applyOne(op, src, dst);
}

// dst[i] = conj(src[i]) for n elements; src may be dst. The walk is cut by dst's alignment.
template <class E> void conjugate(const void* source, void* destination, uint32_t n)
{
    constexpr int kBytes = kUnitBytes<E>, kHalf = kBytes / 2;
    if (n == 0) return;
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(destination);
    const E op = E::aligned();
    const uintptr_t offset = reinterpret_cast<uintptr_t>(dst) & (kBytes - 1);
    if (offset == 0) return applyRun(op, src, dst, n);
    if (offset != kHalf)
    {
        for (uint32_t i = 0; i < n; ++i) applyOne(op, src + i * kBytes, dst + i * kBytes);
        return;
    }
    const uint64_t last = uint64_t{n - 1} * kBytes;
    if (src != dst) // element 0's real part, which no unit of the shifted view covers
        for (int b = 0; b < kHalf; ++b) dst[b] = src[b];
    applyOne(op, src + last, dst + last);
    applyRun(E::shifted(), src + kHalf, dst + kHalf, n - 1);
}
} // namespace dsp::DSP_LEVEL_NS::conjugate

DSP_LEVEL_WARNINGS_END
