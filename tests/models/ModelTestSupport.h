// Lent buffers and signals for driving amplifier models as the processor does.
#pragma once

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace vtest
{
// The processor's five work buffers for blocks of up to maxBlock samples: work[0] one block,
// work[1] to work[4] twelve blocks each.
class ModelWork
{
public:
    explicit ModelWork(int maxBlock)
    {
        for (int i = 0; i < 5; ++i)
        {
            storage[i].assign(static_cast<size_t>(i == 0 ? maxBlock : 12 * maxBlock), 0.0f);
            pointers[i] = storage[i].data();
        }
    }
    float** get() { return pointers.data(); }

private:
    std::array<std::vector<float>, 5> storage;
    std::array<float*, 5> pointers{};
};

inline std::vector<float> whiteNoise(int n, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& s : v) s = dist(rng);
    return v;
}

inline float peakOf(const float* x, int n)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) peak = std::fmax(peak, std::fabs(x[i]));
    return peak;
}

inline bool allFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v)) return false;
    return true;
}
} // namespace vtest
