// The loop shared by the element-wise operations of one code level: every output element is one
// function of the input elements at the same index, applied a whole vector at a time. Included by
// per-level sources after core/DspLevel.h and core/simd/Simd.h.
//
// Arrays need no alignment, not even to 4 bytes: single elements and the lanes of a short tail
// are moved with byte copies or masked accesses, and no access leaves the arrays. An output array
// may be one of the inputs, since each vector is read before its result is stored.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ElementwiseLoop.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
// One float at any address.
inline float loadElement(const float* p)
{
    float x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

inline void storeElement(float* p, float x)
{
    std::memcpy(p, &x, sizeof x);
}

// The first n lanes (0 < n < kFloats) of a vector; the other lanes are zero on loading and left
// untouched in memory on storing.
inline simd::VecF loadTail(const float* p, int32_t n)
{
#if DSP_LEVEL == 0
    alignas(16) float lanes[4] = {0.f, 0.f, 0.f, 0.f};
    std::memcpy(lanes, p, static_cast<size_t>(n) * sizeof(float));
    return simd::load(lanes);
#else
    return simd::loadPartial(p, n);
#endif
}

inline void storeTail(float* p, simd::VecF v, int32_t n)
{
#if DSP_LEVEL == 0
    alignas(16) float lanes[4];
    simd::store(lanes, v);
    std::memcpy(p, lanes, static_cast<size_t>(n) * sizeof(float));
#else
    simd::storePartial(p, v, n);
#endif
}

// dst[i] = op(src[i]...) for i in 0 to len - 1 (len > 0), a vector of lanes per call of op.
template <typename Op, typename... Src>
inline void mapLanes(float* dst, int32_t len, Op op, const Src*... src)
{
    using simd::loadu;
    using simd::storeu;
    constexpr int32_t kStep = simd::kFloats;
    int32_t i = 0;

    // Bring the destination to a vector boundary first when the loop will run long enough to
    // gain from it: a store that splits a cache line costs twice.
    const auto address = reinterpret_cast<std::uintptr_t>(dst);
    if (len >= 8 * kStep && address % 4 == 0 && address % simd::kVectorBytes != 0)
    {
        const int32_t head =
            static_cast<int32_t>((simd::kVectorBytes - address % simd::kVectorBytes) / 4);
        storeTail(dst, op(loadTail(src, head)...), head);
        i = head;
    }
    for (; len - i >= 4 * kStep; i += 4 * kStep)
    {
        const simd::VecF r0 = op(loadu(src + i)...);
        const simd::VecF r1 = op(loadu(src + i + kStep)...);
        const simd::VecF r2 = op(loadu(src + i + 2 * kStep)...);
        const simd::VecF r3 = op(loadu(src + i + 3 * kStep)...);
        storeu(dst + i, r0);
        storeu(dst + i + kStep, r1);
        storeu(dst + i + 2 * kStep, r2);
        storeu(dst + i + 3 * kStep, r3);
    }
    for (; len - i >= kStep; i += kStep) storeu(dst + i, op(loadu(src + i)...));
    if (i < len) storeTail(dst + i, op(loadTail(src + i, len - i)...), len - i);
}
} // namespace dsp::DSP_LEVEL_NS
