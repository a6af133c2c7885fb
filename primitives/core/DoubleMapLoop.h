// The element-wise loop over double arrays that the scaling routines share: dst[i] = op(src[i])
// a vector at a time, at any address, source and destination the same array or disjoint.
// Included by per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "DoubleMapLoop.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Level 0 streams arrays longer than this past the cache with a non-temporal prefetch.
constexpr int32_t kMapPrefetchAbove = 131072;

template <class Op> void mapDoubles(const double* src, double* dst, int32_t len, Op op)
{
    using namespace simd;
    constexpr int32_t kStep = kDoubles;
    int32_t i = 0;
    // One prefetch per 64-byte step at level 0, eight steps ahead.
    const bool prefetch = kLevel == 0 && len > kMapPrefetchAbove;
    for (; len - i >= 4 * kStep; i += 4 * kStep)
    {
        if (prefetch) simd::prefetchOnce(reinterpret_cast<const char*>(src + i) + 512);
        const VecD r0 = op(loadu<VecD>(src + i));
        const VecD r1 = op(loadu<VecD>(src + i + kStep));
        const VecD r2 = op(loadu<VecD>(src + i + 2 * kStep));
        const VecD r3 = op(loadu<VecD>(src + i + 3 * kStep));
        storeu(dst + i, r0);
        storeu(dst + i + kStep, r1);
        storeu(dst + i + 2 * kStep, r2);
        storeu(dst + i + 3 * kStep, r3);
    }
    for (; len - i >= kStep; i += kStep) storeu(dst + i, op(loadu<VecD>(src + i)));
    if (i < len) storePartial(dst + i, op(loadPartial<VecD>(src + i, len - i)), len - i);
}
} // namespace
} // namespace dsp::DSP_LEVEL_NS
