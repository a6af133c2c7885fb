// What the tests of the AVX-512 levels' whole complex transforms (in-cache and medium) share: a
// direction with its AVX-512 and APX copies, the placements of source and destination, one guarded
// run with its work buffer watched and its allocations counted, the error against a double
// reference with the medium transforms' bound, and the fixture over (level, order).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "primitives/fft/FftAvx512Levels.h"
#include "primitives/fft/FftTestTables.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"

namespace ffttest
{
using Avx512Transform = void (*)(const float* src, float* dst, int32_t n, const float* twiddles,
                                 const int32_t* bitReverse, float* work);

// A direction's transform, its AVX-512 and APX copies.
struct Avx512Direction
{
    const char* name;
    int sigma; // +1 inverse, -1 forward
    Avx512Transform copies[2];
};

// Where the data lives: in place or not, and the source's and destination's bytes past a 64-byte
// boundary (in place both are the source's).
struct Placement
{
    const char* name;
    bool inPlace;
    std::size_t src, dst;
};
inline bool destinationAligned(const Placement& p)
{
    return (p.inPlace ? p.src : p.dst) % 64 == 0;
}

struct TransformRun
{
    std::vector<float> out;
    bool workTouched = false, sourceKept = true, guardsIntact = false;
    std::size_t allocations = 0;
};

// The work buffer's pattern, which a transform that leaves it alone keeps.
inline float workPattern(std::size_t i)
{
    return static_cast<float>(i % 251) - 0.375f;
}

// One transform of in (n interleaved values) placed as asked, with a patterned work buffer of
// exactly 8 n bytes, or with none (null) where nullWork asks.
inline TransformRun runTransform(Avx512Transform transform, const MediumTables& tables,
                                 const std::vector<float>& in, const Placement& at,
                                 bool nullWork = false)
{
    const std::size_t floats = in.size();
    vtest::GuardedBuffer<float> src(floats, at.src), dst(floats, at.dst), work(floats);
    std::memcpy(src.data(), in.data(), floats * sizeof(float));
    for (std::size_t i = 0; i < floats; ++i) work[i] = workPattern(i);
    float* out = at.inPlace ? src.data() : dst.data();
    TransformRun run;
    {
        vtest::ScopedAllocationCounter counter;
        transform(src.data(), out, static_cast<int32_t>(floats / 2), tables.twiddles(),
                  tables.bitReverse(), nullWork ? nullptr : work.data());
        run.allocations = counter.allocations();
    }
    run.out.assign(out, out + floats);
    for (std::size_t i = 0; i < floats; ++i) run.workTouched |= work[i] != workPattern(i);
    if (!at.inPlace)
        run.sourceKept = std::memcmp(src.data(), in.data(), floats * sizeof(float)) == 0;
    run.guardsIntact = src.guardsIntact() && dst.guardsIntact() && work.guardsIntact();
    return run;
}

// max |ours - reference| over every bin, relative to sqrt(n), and its bound: 2^-23 per doubling of
// the length, as for the medium transforms.
inline double worstError(const std::vector<float>& ours,
                         const std::vector<std::complex<double>>& ref)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        worst =
            std::max(worst, std::abs(std::complex<double>(ours[2 * k], ours[2 * k + 1]) - ref[k]));
    return worst / std::sqrt(static_cast<double>(ref.size()));
}
inline double tolerance(int order)
{
    return 1.2e-7 * order;
}

// Every check at each AVX-512 level and order, on that level's copy of the transform and of the
// table builders.
class Avx512TransformTest : public Avx512LevelTest<std::tuple<int, int>>
{
protected:
    int order() const { return std::get<1>(GetParam()); }
    std::string at(const Avx512Direction& d) const
    {
        return std::string(d.name) + " " + levelName() + ", order " + std::to_string(order());
    }
};
} // namespace ffttest
