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

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
using simd::loadElement;
using simd::storeElement;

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
        simd::storePartial(dst, op(simd::loadPartial(src, head)...), head);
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
    if (i < len) simd::storePartial(dst + i, op(simd::loadPartial(src + i, len - i)...), len - i);
}
} // namespace dsp::DSP_LEVEL_NS
