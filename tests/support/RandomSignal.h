#pragma once
// Test signals: uniform noise in [-1, 1], one fixed sequence per seed and element type.
#include <cstddef>
#include <random>
#include <vector>

namespace vtest
{
template <class T> std::vector<T> uniformNoise(std::size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<T> dist(T(-1), T(1));
    std::vector<T> v(count);
    for (T& x : v) x = dist(rng);
    return v;
}
} // namespace vtest
