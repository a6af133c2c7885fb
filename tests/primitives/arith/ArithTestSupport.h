// Helpers of the arithmetic tests: bit patterns, element access at any address (arrays in these
// tests are placed off 4-byte boundaries too), and reproducible test data with the special
// values the operations must get right.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

namespace arithtest
{
using vtest::bitsOf;
using vtest::floatOf;

inline float readAt(const float* p, std::size_t i)
{
    float x;
    std::memcpy(&x, reinterpret_cast<const unsigned char*>(p) + 4 * i, sizeof x);
    return x;
}

inline void writeAt(float* p, std::size_t i, float x)
{
    std::memcpy(reinterpret_cast<unsigned char*>(p) + 4 * i, &x, sizeof x);
}

inline std::string hexBits(float x)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(bitsOf(x)));
    return text;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// A float array at a chosen byte offset from a 64-byte boundary, inside guard bytes.
class FloatArray
{
public:
    FloatArray(std::size_t count, std::size_t misalignBytes)
        : bytes_(count * 4 + 4, misalignBytes), count_(count)
    {
    }
    float* data() { return reinterpret_cast<float*>(bytes_.data()); }
    std::size_t size() const { return count_; }
    float get(std::size_t i) const
    {
        return readAt(reinterpret_cast<const float*>(bytes_.data()), i);
    }
    void set(std::size_t i, float x) { writeAt(data(), i, x); }
    void fill(const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < count_; ++i) set(i, values[i]);
    }
    std::vector<float> values() const
    {
        std::vector<float> out(count_);
        for (std::size_t i = 0; i < count_; ++i) out[i] = get(i);
        return out;
    }
    // No byte outside the count_ elements changed (the buffer holds one spare element, which
    // must keep its zero bytes).
    bool guardsIntact() const
    {
        if (!bytes_.guardsIntact()) return false;
        return bitsOf(get(count_)) == 0;
    }

private:
    vtest::GuardedBuffer<unsigned char> bytes_;
    std::size_t count_;
};

// Test data: mostly ordinary numbers over a wide range, with zeros of both signs, infinities,
// quiet and signalling NaNs with payloads, subnormals and values near the largest float.
class ValueSource
{
public:
    explicit ValueSource(uint32_t seed) : rng_(seed) {}

    float ordinary()
    {
        std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
        std::uniform_int_distribution<int> exponent(-40, 40);
        const float x = std::ldexp(mantissa(rng_), exponent(rng_));
        return coin() ? x : -x;
    }

    float any()
    {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng_);
        if (kind < 70) return ordinary();
        if (kind < 78) return static_cast<float>(std::uniform_int_distribution<int>(-8, 8)(rng_));
        if (kind < 82) return coin() ? 0.0f : -0.0f;
        if (kind < 85) return coin() ? kInf : -kInf;
        if (kind < 88)
            return floatOf((coin() ? 0x7FC00000u : 0xFFC00000u) | (kind * 977u & 0x3FFFFFu));
        if (kind < 90) return floatOf(0x7F800001u + (kind * 131u & 0x1FFFFFu)); // signalling
        if (kind < 95)
            return floatOf((coin() ? 0u : 0x80000000u) |
                            std::uniform_int_distribution<uint32_t>(1, 0x7FFFFFu)(rng_));
        const float big = std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(rng_), 127);
        return coin() ? big : -big;
    }

    std::vector<float> anyValues(std::size_t n)
    {
        std::vector<float> v(n);
        for (auto& x : v) x = any();
        return v;
    }

    bool coin() { return std::uniform_int_distribution<int>(0, 1)(rng_) == 1; }
    std::mt19937& engine() { return rng_; }

private:
    std::mt19937 rng_;
};

// Keeps at most one NaN per index across the given arrays: when two NaNs meet in one
// operation, which payload survives is the order of the operands, which no contract fixes.
inline void oneNanPerIndex(std::vector<std::vector<float>*> arrays)
{
    const std::size_t n = arrays.front()->size();
    for (std::size_t i = 0; i < n; ++i)
    {
        bool seen = false;
        for (auto* a : arrays)
        {
            if (!std::isnan((*a)[i])) continue;
            if (seen) (*a)[i] = 1.5f;
            seen = true;
        }
    }
}

// The lengths every operation is checked on: 1 to 70, past every vector width and unrolled
// step, and one long enough for any bulk path.
inline std::vector<int> checkedLengths()
{
    std::vector<int> lengths;
    for (int n = 1; n <= 70; ++n) lengths.push_back(n);
    lengths.push_back(262147);
    return lengths;
}

// Byte offsets of arrays from a 64-byte boundary: aligned, each 4-byte step of a 16-byte vector,
// one off a 32-byte boundary, and one not even on a 4-byte boundary.
inline const std::vector<std::size_t>& checkedOffsets()
{
    static const std::vector<std::size_t> offsets = {0, 4, 8, 12, 36, 1};
    return offsets;
}
} // namespace arithtest
