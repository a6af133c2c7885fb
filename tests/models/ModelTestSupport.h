// Lent buffers and signals for driving amplifier models as the processor does.
#pragma once

#include "models/AmpProcessor.h"

#include "core/DspTestSeams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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

using ModelKnobs = std::array<float, 7>;

// Runs signal through the model in blocks of `block` samples, knobs fixed.
inline void runBlocks(AmpProcessor& amp, std::vector<float>& signal, int block, double rate,
                      const ModelKnobs& knobs, ModelWork& work)
{
    for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min<size_t>(block, signal.size() - start));
        amp.process(signal.data() + start, rate, n, true, knobs.data(), work.get());
    }
}

// The library allocator's calls on any thread while a scope is alive.
struct LibraryAllocationCounter
{
    static inline int calls = 0;
    static void* countedMalloc(std::size_t size)
    {
        ++calls;
        return std::malloc(size);
    }
    LibraryAllocationCounter()
    {
        calls = 0;
        dsp::test::setAllocator(countedMalloc, std::free);
    }
    ~LibraryAllocationCounter() { dsp::test::setAllocator(nullptr, nullptr); }
    LibraryAllocationCounter(const LibraryAllocationCounter&) = delete;
    LibraryAllocationCounter& operator=(const LibraryAllocationCounter&) = delete;
};
} // namespace vtest
