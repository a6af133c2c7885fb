// The double-precision IIR filters at one code level: what their management routines, their
// filtering loop and the history path of the small direct forms share. Included by per-level
// sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirDouble.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iir/IirState.h"

namespace dsp::DSP_LEVEL_NS
{
// The history header regions of the small direct forms, by their index in DspIirState::history.
constexpr int kIirInputScratch = 0;
constexpr int kIirOutputScratch = 1;
constexpr int kIirInputHistory = 2;
constexpr int kIirOutputHistory = 3;
// Orders that levels 1 to 3 filter by the history path, and its group of outputs.
constexpr int32_t kIirHistoryMaxOrder = 8;
constexpr int32_t kIirGroup = 4;
// Rows of eight doubles in the small-order table and the table's alignment.
constexpr int32_t kIirTableRowDoubles = 8;
constexpr int32_t kIirTableAlignment = 64;

// The identifier of a state (not null) read as bytes, or 0 for a pointer off the header's
// alignment, so that such a pointer is refused without a misaligned access.
inline int32_t iirMagicOf(const DspIirState* state)
{
    if (reinterpret_cast<uintptr_t>(state) % alignof(DspIirState) != 0) return 0;
    int32_t magic;
    std::memcpy(&magic,
                reinterpret_cast<const unsigned char*>(state) + offsetof(DspIirState, magic),
                sizeof magic);
    return magic;
}

// True when state (not null) is a double state that the double routines accept.
inline bool isDoubleIirState(const DspIirState* state)
{
    const int32_t magic = iirMagicOf(state);
    return magic == kIirMagicDoubleDirect || magic == kIirMagicDoubleBiquad;
}

// True when the double direct form of this order runs on the history path at this level.
inline bool usesHistoryPath(int32_t order)
{
    return kLevel >= 1 && order >= 1 && order <= kIirHistoryMaxOrder;
}

// One double sample through a direct form or a cascade; advances the delay line. Level 0 rounds
// every product and sum; levels 1 to 3 fuse the multiply-adds of the recursion. In and out may
// be the same place.
void DSP_LEVEL_FN(DspIirDirectOneSampleDouble)(const double* in, double* out, DspIirState* state);
void DSP_LEVEL_FN(DspIirBiquadOneSampleDouble)(const double* in, double* out, DspIirState* state);

#if DSP_LEVEL >= 1
// One block of len (1 to 1024) samples of a double direct form of order 1 to 8 through the
// history path: outputs four at a time on the grid that starts N samples after the last reset.
// x and dst are the same buffer or disjoint.
void DSP_LEVEL_FN(DspIirHistoryPathBlock)(const double* x, double* dst, int32_t len,
                                          DspIirState* state);

// The outputs dst[0 .. count-1] of a direct form of order 1 to 8 from the small-order table:
// window[0] is the input N samples before dst[0], history the N outputs before dst[0] (oldest
// first). Reads window[0 .. count + N - 1] only. Other orders, or a count of 0, write nothing.
void DSP_LEVEL_FN(DspIirDirectBlockDouble)(const double* window, const double* history, double* dst,
                                           int32_t count, const DspIirState* state);

// Stores the first k (1 to 4) doubles of v; any other k stores nothing.
void DSP_LEVEL_FN(DspStorePartialDouble)(double* dst, int32_t k, const double* v);
#endif
} // namespace dsp::DSP_LEVEL_NS
