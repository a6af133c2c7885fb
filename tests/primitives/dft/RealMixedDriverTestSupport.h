// What the tests of the real mixed-radix drivers share: every level's copies of the drivers, the
// case table, the bounds, and one driver call on a transform record with a work buffer of exactly
// its size under guards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "PackedSpectrumOracle.h"
#include "core/DspLevelExport.h"
#include "dft/DftTransformRecords.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/MixedPlanReference.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftRealMixedForward,
                 void(const dsp::DspDftSpecMixed*, const float*, float*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftRealMixedInverse,
                 void(const dsp::DspDftSpecMixed*, const float*, float*, uint8_t*));
DSP_LEVEL_IMPORT(DspDftRealMixedForwardRecurse,
                 void(const dsp::DspDftSpecMixed*, const float*, float*, int32_t, float*));
DSP_LEVEL_IMPORT(DspDftRealMixedInverseRecurse,
                 void(const dsp::DspDftSpecMixed*, float*, float*, int32_t, float*));

namespace realdrivertest
{
using vtest::GuardedBuffer;

constexpr double kRmsTolerance = 1e-6;
constexpr double kLargestTolerance = 2e-6;

// Plans with L = 0 (21, 25, 49, 51, 119, 289, 323), an odd L (153 = 3 3 17, 1001 = 7 11 13; 867 =
// 3 17 17 with a generic twiddle stage, whose scratch in place comes closest to the end of the
// work buffer), just below and above the breadth-first bound (1995 breadth-first; 2001 and 2025
// recursing once, 2025 then breadth-first inside each step), and deeper recursion (15015, 46189).
constexpr int32_t kLengths[] = {21,  25,   49,   51,   119,  153,   289,  323,
                                867, 1001, 1995, 2001, 2025, 15015, 46189};

enum class Direction
{
    Forward,
    Inverse
};

enum class Placement
{
    OutOfPlace,
    InPlace
};

// One driver call and what it left: the output, whether every guard held, whether an out-of-place
// source kept its bits, and the allocations during the call.
struct DriverRun
{
    std::vector<float> out;
    bool guardsIntact = false;
    bool sourceKept = false;
    size_t allocations = 0;
};

// Runs a driver on x with a work buffer of exactly the record's size (64-byte aligned, guarded,
// filled with NaNs), the source and destination off the 64-byte grid.
inline DriverRun runDriver(int level, const dsp::DspDftSpecMixed* spec, Direction direction,
                           Placement placement, const std::vector<float>& x)
{
    GuardedBuffer<float> src(x.size(), 4), dst(x.size(), 12);
    GuardedBuffer<uint8_t> work(static_cast<size_t>(spec->header.workSize));
    std::memcpy(src.data(), x.data(), x.size() * sizeof(float));
    std::memset(work.data(), 0xFF, work.size());
    float* out = placement == Placement::InPlace ? src.data() : dst.data();
    if (placement == Placement::OutOfPlace)
        for (size_t i = 0; i < x.size(); ++i) out[i] = vtest::unreadSlot();
    uint8_t* buffer = work.data();

    DriverRun run;
    {
        vtest::ScopedAllocationCounter counter;
        if (direction == Direction::Forward)
            DSP_LEVEL_COPY(DspDftRealMixedForward, level)(spec, src.data(), out, buffer);
        else
            DSP_LEVEL_COPY(DspDftRealMixedInverse, level)(spec, src.data(), out, buffer);
        run.allocations = counter.allocations();
    }
    run.out.assign(out, out + x.size());
    run.guardsIntact = src.guardsIntact() && dst.guardsIntact() && work.guardsIntact();
    run.sourceKept = placement == Placement::InPlace ||
                     std::memcmp(src.data(), x.data(), x.size() * sizeof(float)) == 0;
    return run;
}

// Samples (forward) or a packed half-spectrum (inverse) of length n.
inline std::vector<float> inputOf(Direction direction, int32_t n)
{
    return vtest::uniformNoise<float>(static_cast<size_t>(n),
                                      (direction == Direction::Forward ? 11u : 23u) + n);
}

// What FFTW in double makes of the input.
inline std::vector<double> oracleOf(Direction direction, const std::vector<float>& x)
{
    return direction == Direction::Forward ? vtest::fftwForwardPacked(x)
                                           : vtest::fftwInversePacked(x);
}

inline const char* nameOf(Direction direction)
{
    return direction == Direction::Forward ? "forward" : "inverse";
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace realdrivertest
