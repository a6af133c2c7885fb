// The level-1 small power-of-two path: a candidate at the head of that level's complex list that
// claims unscaled one-dimensional complex transforms of 128 to 2048 points with unit strides and
// computes each as two passes of codelets (dft/DftCodelets.h) over N = N1 N2, with no bit reversal:
//
//   1. column pass: the N1-point DFTs down the N2 columns x[r + N2 s], stored transposed into a
//      16 KB stack scratch (column r at r N1);
//   2. twiddled pass: scratch row r times exp(-+2 pi i r k1 / N), then the N2-point DFTs down the
//      N1 columns, stored in natural order: X[k1 + N1 k2].
//
// Commit carves a 128-byte record and the twiddle table (single precision, computed in double) from
// the descriptor's record arena (`spec`) and installs the path's own computes; no fast record.
#pragma once

#include <cstdint>

#include "dft/DftCodelets.h"
#include "dft/DftDescriptor.h"

namespace dsp
{
// The record of one committed descriptor: 128 bytes in its record arena (`spec`). Its first field
// (the input distance, 0 in every descriptor the FFT front end makes) is where a fast record keeps
// its kind, so no caller mistakes it for one.
struct DspDftSmallPow2Record
{
    int64_t inputDistance; // complex elements between successive transforms' inputs
    int64_t outputDistance;
    int64_t length;
    int64_t transformCount;
    int64_t passCount; // 2 for every length served
    int64_t n1;        // column-codelet length
    int64_t n2;        // twiddled-codelet length
    const float* twiddles;
    DspDftColumnFn columnForward, columnInverse;
    DspDftTwiddledFn twiddledForward, twiddledInverse;
    uint8_t unused[32];
};
static_assert(sizeof(DspDftSmallPow2Record) == 128);

// How each length splits: {length, pass count, N1, N2}.
constexpr int32_t kDftSmallPow2Splits[5][4] = {
    {128, 2, 8, 16}, {256, 2, 16, 16}, {512, 2, 32, 16}, {1024, 2, 32, 32}, {2048, 2, 64, 32},
};

// Bytes of the twiddle table: one 64-byte block per column group of four and row r >= 1.
constexpr int64_t dftSmallPow2TwiddleBytes(int64_t n1, int64_t n2)
{
    return 16 * (n2 - 1) * n1;
}

// Complex elements of the compute's stack scratch: the largest length served.
constexpr int64_t kDftSmallPow2ScratchElements = 2048;
} // namespace dsp

#if DSP_LEVEL == 1
namespace dsp::DSP_LEVEL_NS
{
// The candidate {commit, release} at the head of the level's complex list.
extern const DspDftCandidate DSP_LEVEL_FN(DspDftSmallPow2Candidate);

// 0 accepted (or sized in a size query), 100 not for this path (the descriptor untouched), 1 the
// record arena (`spec`) has no memory.
int32_t DSP_LEVEL_FN(DspDftCommitSmallPow2)(const DspDftCandidate* self, DspDftDescriptor* d);
// 0, or 7 when this path did not commit d.
int32_t DSP_LEVEL_FN(DspDftReleaseSmallPow2)(const DspDftCandidate* self, DspDftDescriptor* d);
// The size query: counts the record and the twiddle table in the record arena (`spec`).
void DSP_LEVEL_FN(DspDftMeasureSmallPow2)(DspDftDescriptor* d);
// Carves and fills the record and the twiddle table: 0, or 1 without arena memory.
int32_t DSP_LEVEL_FN(DspDftBuildSmallPow2)(DspDftDescriptor* d);
// The computes installed by a commit; they always return 0.
int32_t DSP_LEVEL_FN(DspDftForwardSmallPow2)(const DspDftDescriptor* d, const float* src,
                                             float* dst, const int64_t* layout,
                                             const void* reserved, uint8_t* work);
int32_t DSP_LEVEL_FN(DspDftInverseSmallPow2)(const DspDftDescriptor* d, const float* src,
                                             float* dst, const int64_t* layout,
                                             const void* reserved, uint8_t* work);
} // namespace dsp::DSP_LEVEL_NS
#endif
