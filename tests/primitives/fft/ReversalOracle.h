// The bit-reversal permutation written out index by index, on random bytes: the oracle of the
// reversal tests of every element size.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vtest::reversal
{
using Bytes = std::vector<uint8_t>;

// i with its `bits` low bits in reverse order.
inline int64_t reversed(int64_t i, int bits)
{
    int64_t r = 0;
    for (int k = 0; k < bits; ++k) r |= ((i >> k) & 1) << (bits - 1 - k);
    return r;
}

inline int orderOf(int64_t n)
{
    int order = 0;
    while ((int64_t{1} << order) < n) ++order;
    return order;
}

inline Bytes randomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// out[rev(i)] = in[i] for n elements of `size` bytes.
inline Bytes naiveReversal(const Bytes& in, int64_t n, int size)
{
    Bytes out(in.size());
    const int bits = orderOf(n);
    for (int64_t i = 0; i < n; ++i)
        std::memcpy(&out[reversed(i, bits) * size], &in[i * size], size);
    return out;
}

inline Bytes bytesOf(const uint8_t* p, size_t count)
{
    return Bytes(p, p + count);
}
} // namespace vtest::reversal
