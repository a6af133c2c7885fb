// The calls the mixed-radix driver template makes, as the driver-probe (MixedDriverProbe.level.cpp)
// records them: each level's instance over a policy that logs every kernel call instead of
// computing, with the kernel sets of the level's planner.
#pragma once

#include <cstdint>
#include <vector>

#include "dft/DftTransformRecords.h"

namespace mixedtest
{
enum class CallKind : int32_t
{
    First,          // a first-stage kernel
    FirstGeneric,   // the generic first-stage kernel, one block
    Twiddle,        // a twiddle-stage kernel
    TwiddleGeneric, // the generic twiddle-stage kernel, one block
    Reinterleave,   // groups of four back to interleaved pairs
};

// Where a pointer points: the source, the destination or the work buffer, and the offset in
// complex values (floats / 2) from its start; Other for anything else (null included).
enum class Region : int32_t
{
    Source,
    Destination,
    Buffer,
    Other,
};
struct Place
{
    Region region = Region::Other;
    int64_t offset = 0;
    bool operator==(const Place& o) const { return region == o.region && offset == o.offset; }
};

struct DriverCall
{
    CallKind kind;
    int32_t radix;     // first stages: the DFT length; twiddle stages: the radix
    Place in, out;     // reinterleave: out is the data
    int32_t stride;    // first stages
    int32_t count;     // first stages: DFTs per block; twiddle stages: the sub-length
    int32_t blocks;    // kernels only
    bool forward;      // the kernel's direction
    const void* perm;  // first-stage kernels: the plan's permutation
    const void* table; // generic kernels
    const void* twiddles;
    Place scratch; // generic kernels
};

// The calls of one transform, source, destination and work buffer as given.
using ProbeFn = int32_t(const dsp::DspDftSpecMixed* spec, const float* src, float* dst,
                        uint8_t* buffer, bool forward, DriverCall* calls, int32_t capacity);
} // namespace mixedtest
