// The mixed-radix driver template of each level over a policy that records its calls instead of
// computing (declared in MixedDriverProbe.h): which kernel serves a stage comes from the level's
// planner rules, as the level's own policy has it; level 1 keeps groups of four between stages.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "MixedDriverProbe.h"
#include "dft/MixedDriver.h"
#include "dft/MixedPlanRules.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using mixedtest::CallKind;
using mixedtest::DriverCall;
using mixedtest::Place;
using mixedtest::Region;

// Levels below 1 take level 1's rules, so every instance has a set of first and twiddle radices to
// choose from.
constexpr const mixedplan::MixedPlanRules& kRules =
    mixedplan::rulesOfLevel(DSP_LEVEL < 1 ? 1 : DSP_LEVEL);

// The log of the transform being probed (one at a time).
struct Log
{
    const float* src;
    const float* dst;
    const uint8_t* buffer;
    // dstFloats is 2 n floats (n complex values); place() uses it for both the source and the
    // destination range.
    int64_t dstFloats, bufferBytes;
    DriverCall* calls;
    int32_t capacity, used;
    // Set by first() or twiddle() and read back by recordFirst or recordTwiddle, so each recording
    // carries the radix of the most recent choice.
    int32_t radix; // the radix of the kernel last chosen
    bool forward;

    // Maps a pointer to its region and an offset in complex values (8 bytes each), so byte 96 of
    // the destination becomes offset 12. Null or any pointer outside the three ranges gives
    // Region::Other with offset 0.
    Place place(const void* p) const
    {
        const auto* b = static_cast<const uint8_t*>(p);
        const auto within = [&](const void* start, int64_t bytes)
        {
            return b >= static_cast<const uint8_t*>(start) &&
                   b < static_cast<const uint8_t*>(start) + bytes;
        };
        // The source is tested first, so in place, where src and dst are the same, every data
        // pointer reports as Source.
        if (p && within(src, dstFloats * 4))
            return {Region::Source, (b - reinterpret_cast<const uint8_t*>(src)) / 8};
        if (p && within(dst, dstFloats * 4))
            return {Region::Destination, (b - reinterpret_cast<const uint8_t*>(dst)) / 8};
        if (p && within(buffer, bufferBytes)) return {Region::Buffer, (b - buffer) / 8};
        return {};
    }
    // Counts every call but stores only the first capacity of them, so a returned count above
    // capacity shows how many were lost.
    void add(const DriverCall& call)
    {
        if (used < capacity) calls[used] = call;
        ++used;
    }
};
// Points at the log of the probe in progress; it is set only while mixedDriverProbe runs, and
// every record function dereferences it.
Log* gLog = nullptr;

void recordFirst(const float* src, int32_t stride, float* dst, int32_t count, int32_t blocks,
                 const int32_t* perm)
{
    gLog->add({CallKind::First,
               gLog->radix,
               gLog->place(src),
               gLog->place(dst),
               stride,
               count,
               blocks,
               gLog->forward,
               perm,
               nullptr,
               nullptr,
               {}});
}
void recordTwiddle(const float* src, float* dst, int32_t subLength, int32_t blocks,
                   const float* twiddles)
{
    gLog->add({CallKind::Twiddle,
               gLog->radix,
               gLog->place(src),
               gLog->place(dst),
               0,
               subLength,
               blocks,
               gLog->forward,
               nullptr,
               nullptr,
               twiddles,
               {}});
}

struct RecordingPolicy
{
    // Only the level-1 instance keeps groups of four between stages.
    static constexpr bool kQuadSplit = DSP_LEVEL == 1;

    template <bool kForward> static DspDftFirstStage first(int32_t length)
    {
        // Lengths outside 2 to 16, or whose bit is clear in the level's mask, get a null kernel;
        // for 5, bit 5 of firstRadices decides. A returned kernel notes its length and direction
        // in the log for the recording.
        if (length < 2 || length > 16 || !(kRules.firstRadices >> length & 1)) return nullptr;
        gLog->radix = length, gLog->forward = kForward;
        return recordFirst;
    }
    template <bool kForward> static DspDftTwiddleStage twiddle(int32_t radix)
    {
        if (radix < 2 || radix > 16 || !(kRules.twiddleRadices >> radix & 1)) return nullptr;
        gLog->radix = radix, gLog->forward = kForward;
        return recordTwiddle;
    }
    template <bool kForward>
    static void firstGeneric(const float* src, int32_t stride, float* dst, int32_t length,
                             int32_t count, const void* table, float* scratch)
    {
        // Generic calls have no block count (0), and their direction comes from the template
        // argument instead of the log.
        gLog->add({CallKind::FirstGeneric, length, gLog->place(src), gLog->place(dst), stride,
                   count, 0, kForward, nullptr, table, nullptr, gLog->place(scratch)});
    }
    template <bool kForward>
    static void twiddleGeneric(const float* src, float* dst, int32_t radix, int32_t subLength,
                               const void* table, const float* twiddles, float* scratch)
    {
        gLog->add({CallKind::TwiddleGeneric, radix, gLog->place(src), gLog->place(dst), 0,
                   subLength, 0, kForward, nullptr, table, twiddles, gLog->place(scratch)});
    }
    static void reinterleave(float* data, int32_t n)
    {
        // The data pointer is logged as out and n as radix; in stays Other.
        gLog->add({CallKind::Reinterleave,
                   n,
                   {},
                   gLog->place(data),
                   0,
                   0,
                   0,
                   false,
                   nullptr,
                   nullptr,
                   nullptr,
                   {}});
    }
};
} // namespace

int32_t mixedDriverProbe(const DspDftSpecMixed* spec, const float* src, float* dst, uint8_t* buffer,
                         bool forward, DriverCall* calls, int32_t capacity)
{
    // n is stage 0's radix times its sub-length, for example 5 x 12 = 60.
    const int64_t n = int64_t{spec->stages[0].radix} * spec->stages[0].subLength;
    Log log{src, dst, buffer, 2 * n, spec->header.workSize, calls, capacity, 0, 0, false};
    gLog = &log;
    // The direction picks one of two driver instances, since the policy's kernels take it as a
    // template argument.
    if (forward)
        mixeddriver::MixedDriver<RecordingPolicy, true>::run(*spec, src, dst, buffer);
    else
        mixeddriver::MixedDriver<RecordingPolicy, false>::run(*spec, src, dst, buffer);
    gLog = nullptr;
    // The number of calls made, which may exceed capacity.
    return log.used;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(mixedDriverProbe);
