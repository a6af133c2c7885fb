// The layout of an IIR filter state. A state lives in one block of caller memory: an 896-byte
// header on a 32-byte boundary, then its regions back to back (taps, delay line, feed-forward
// pairs, look-ahead matrix, per-section taps for a cascade, and the block path's work areas).
// The header holds absolute pointers into the block, so a state is used where it was initialised
// and is never copied as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/Dsp.h"

namespace dsp
{
// The identifiers of the four forms, in the first word of the header.
constexpr int32_t kIirMagicFloatDirect = 0x49493137;
constexpr int32_t kIirMagicFloatBiquad = 0x49493138;
constexpr int32_t kIirMagicDoubleDirect = 0x49493133;
constexpr int32_t kIirMagicDoubleBiquad = 0x49493134;

constexpr int32_t kIirHeaderBytes = 896;
constexpr int32_t kIirStateAlignment = 32;
// Samples per block of the block path, and the doubles of each work area.
constexpr int32_t kIirBlockLength = 1024;
// The history of the double-precision direct form's small-order path: four areas of 24 doubles.
constexpr int32_t kIirHistoryAreas = 4;
constexpr int32_t kIirHistoryDoubles = 24;
} // namespace dsp

struct DspIirState
{
    int32_t magic;        // one of the four identifiers
    double* taps;         // normalised taps: the first region, right after the header
    double* delayLine;    // the filter memory in transposed direct form
    int32_t delayLength;  // doubles of the delay line exchanged with callers: N, or 2 per section
    double* ffPairs;      // feed-forward taps, each stored twice
    double* fbMatrix;     // look-ahead feedback matrix
    int32_t numSections;  // sections of a cascade, 0 for a direct form
    double* sectionTaps;  // cascade: (b0, b0), (b1, b2), (c1, c2) per section for one sample
    double* work;         // 1024 doubles: a block's feed-forward values
    double* outputWork;   // float forms: 1024 doubles after work, a block's outputs in double
    int32_t groupPhase;   // double direct form, levels 1 to 3: position in the group of four
    int32_t historyCount; // same path: samples since the last reset, up to the order
    int32_t codeLevel;    // the code level whose initialisation built the state
    alignas(32) double history[dsp::kIirHistoryAreas][dsp::kIirHistoryDoubles];
    unsigned char
        reserved[dsp::kIirHeaderBytes - 96 - dsp::kIirHistoryAreas * dsp::kIirHistoryDoubles * 8];
};

static_assert(sizeof(DspIirState) == dsp::kIirHeaderBytes, "the header takes 896 bytes");
static_assert(offsetof(DspIirState, history) == 96, "the history follows the counters");
static_assert(offsetof(DspIirState, codeLevel) == 88, "the code level fills the counters' gap");
