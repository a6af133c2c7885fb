// Float bit patterns and the denormals-are-zero mode, shared by the primitives' tests.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace vtest
{
inline uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline float floatOf(uint32_t b)
{
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

inline uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double doubleOf(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Denormals-are-zero on for a scope, as on the audio thread; the caller's MXCSR comes back after.
class ScopedDenormalsAreZero
{
public:
    ScopedDenormalsAreZero() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kDenormalsAreZero); }
    ~ScopedDenormalsAreZero() { _mm_setcsr(saved_); }
    ScopedDenormalsAreZero(const ScopedDenormalsAreZero&) = delete;
    ScopedDenormalsAreZero& operator=(const ScopedDenormalsAreZero&) = delete;

private:
    static constexpr unsigned kDenormalsAreZero = 0x0040u;
    unsigned saved_;
};
} // namespace vtest
