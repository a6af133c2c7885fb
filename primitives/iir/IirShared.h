// The bodies that the float and double IIR families share at one code level: state sizes, the
// layout and tables of the two forms, and the small-order helpers of the double direct form.
// Included by per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirShared.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iir/IirState.h"

namespace dsp
{
// fbMatrix doubles of a direct form at levels 1 and 2: raises *count to 16 * order + 72 when
// 1 <= order <= 8 and *count is below 16 * order + 64, else leaves it. Compiled once.
void DspIirSmallOrderWorkSize(int32_t order, int32_t* count);
} // namespace dsp

namespace dsp::apx
{
// The level-3 twin of DspIirSmallOrderWorkSize.
void DspIirSmallOrderWorkSize_Apx(int32_t order, int32_t* count);
} // namespace dsp::apx

namespace dsp::avx2
{
// Levels 1 and 2 share one cascade size body.
DspStatus DspIirStateSizeBiquadImpl_Avx2(int32_t numSections, int32_t* size, int32_t magic);
} // namespace dsp::avx2

namespace dsp::DSP_LEVEL_NS
{
// Bytes of a direct-form state of the given order (at least 1) at this level, for the form of
// `magic`. Computed in 64 bits: -25 when the size exceeds 0x7FFFFFFF, else 0.
DspStatus DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(int32_t order, int32_t* size, int32_t magic);

#if DSP_LEVEL != 2
// Bytes of a cascade state of numSections (at least 1) sections; -25 past 0x7FFFFFFF, else 0.
DspStatus DSP_LEVEL_FN(DspIirStateSizeBiquadImpl)(int32_t numSections, int32_t* size,
                                                  int32_t magic);
#endif

// The cascade size body this level uses.
inline DspStatus iirStateSizeBiquad(int32_t numSections, int32_t* size, int32_t magic)
{
#if DSP_LEVEL == 2
    return avx2::DspIirStateSizeBiquadImpl_Avx2(numSections, size, magic);
#else
    return DSP_LEVEL_FN(DspIirStateSizeBiquadImpl)(numSections, size, magic);
#endif
}

// Doubles of a direct form's look-ahead matrix region at this level (order >= 1): 4N + 12, which
// levels 1 to 3 raise for orders 1 to 8 to leave room for the double direct form's small-order
// matrix.
inline int64_t iirDirectMatrixDoubles(int32_t order)
{
    int64_t doubles = 4 * static_cast<int64_t>(order) + 12;
#if DSP_LEVEL >= 1
    if (doubles <= 0x7FFFFFFF)
    {
        auto count = static_cast<int32_t>(doubles);
#if DSP_LEVEL == 3
        DspIirSmallOrderWorkSize_Apx(order, &count);
#else
        DspIirSmallOrderWorkSize(order, &count);
#endif
        doubles = count;
    }
#endif
    return doubles;
}

// Lays out and fills a direct-form state of order >= 1 for the form of `magic` (pointers already
// tested). -25 when the state would exceed 0x7FFFFFFF bytes, -10 for a0 == 0, else 0.
DspStatus DSP_LEVEL_FN(DspIirInitDirectImpl)(DspIirState** ppState, const double* taps,
                                             int32_t order, const double* delayLine,
                                             uint8_t* buffer, int32_t magic);

// Lays out and fills a cascade of numSections >= 1 sections for the form of `magic`. -25 when the
// state would exceed 0x7FFFFFFF bytes, -10 for a0 == 0 or b0 == 0 in a section, else 0.
DspStatus DSP_LEVEL_FN(DspIirInitBiquadImpl)(DspIirState** ppState, const double* taps,
                                             int32_t numSections, const double* delayLine,
                                             uint8_t* buffer, int32_t magic);

// Fills the feed-forward pairs, per-section taps and look-ahead matrices of a laid-out cascade
// from the caller's taps. Returns 0.
DspStatus DSP_LEVEL_FN(DspIirBiquadTables)(const double* taps, DspIirState* state);

#if DSP_LEVEL >= 1
// Builds the double direct form's small-order matrix in `region` and returns 1 for orders 1 to 8;
// returns 0 and writes nothing otherwise.
int32_t DSP_LEVEL_FN(DspIirDirectSmallOrderTables)(int32_t order, const double* normalisedTaps,
                                                   double* region);
#endif

// True for the identifiers of the float forms, the only states the float entry points accept.
inline bool isFloatIirMagic(int32_t magic)
{
    return static_cast<uint32_t>(magic) - static_cast<uint32_t>(kIirMagicFloatDirect) <= 1u;
}

// True when state (not null) is a float state the float entry points accept. A pointer off the
// header's alignment is none, and its identifier is read as bytes, so that such a pointer is
// refused without a misaligned access.
inline bool isFloatIirState(const DspIirState* state)
{
    if (reinterpret_cast<uintptr_t>(state) % alignof(DspIirState) != 0) return false;
    int32_t magic;
    std::memcpy(&magic,
                reinterpret_cast<const unsigned char*>(state) + offsetof(DspIirState, magic),
                sizeof magic);
    return isFloatIirMagic(magic);
}

// Resets the double direct form's group position and history count.
inline void DspIirClearStateWord(DspIirState* state)
{
    state->groupPhase = 0;
    state->historyCount = 0;
}
} // namespace dsp::DSP_LEVEL_NS
