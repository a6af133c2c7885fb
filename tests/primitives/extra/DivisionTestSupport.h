// Helpers shared by the division kernels' tests.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

#include "support/GuardedBuffer.h"

namespace vtest
{
// Element i of a buffer that may sit at any byte offset, read without a misaligned reference.
template <class T> T elementAt(const GuardedBuffer<T>& buffer, std::size_t i)
{
    T x;
    std::memcpy(&x, buffer.data() + i, sizeof x);
    return x;
}

// This processor's reciprocal estimate of one float (rcpss), as the kernels' blocks see it.
inline float rcpEstimate(float d)
{
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
}
} // namespace vtest
