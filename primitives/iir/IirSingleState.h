// The layout of an IIR filter state with single-precision contents, and the three one-sample tap
// tables its steps read. The header has the fields of DspIirState in the same places; its taps,
// delay line and tables hold floats (complex values as two floats, real part first).
//
// The library builds no such state: whoever does provides taps divided by a0, a delay line whose
// last entry d[N] is 0, the table that the step reads (16-byte aligned), and for the complex forms
// that take a table, a 16-byte aligned delay line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iir/IirState.h"

struct DspIirSingleState
{
    int32_t magic;        // free for whoever builds the state; the steps do not read it
    float* taps;          // normalised taps: b0..bN then a1..aN, or b0 b1 b2 a1 a2 per section
    float* delayLine;     // d[0..N] of a direct form (d[N] = 0), or (d0, d1) per section
    int32_t delayLength;  // the order N, or for a complex cascade twice its section count
    float* ffPairs;       // not read by the one-sample steps
    float* fbMatrix;      // not read by the one-sample steps
    int32_t numSections;  // sections of a cascade
    float* sectionTaps;   // the one-sample tap table of the form (one of the records below)
    float* work;          // not read by the one-sample steps
    float* outputWork;    // not read by the one-sample steps
    int32_t groupPhase;   // not read by the one-sample steps
    int32_t historyCount; // not read by the one-sample steps
    alignas(32) unsigned char reserved[dsp::kIirHeaderBytes - 96];
};

static_assert(sizeof(DspIirSingleState) == sizeof(DspIirState));
static_assert(alignof(DspIirSingleState) == alignof(DspIirState));
#define DSP_IIR_SAME_OFFSET(field)                                                                 \
    static_assert(offsetof(DspIirSingleState, field) == offsetof(DspIirState, field),              \
                  #field " lies where DspIirState has it")
DSP_IIR_SAME_OFFSET(magic);
DSP_IIR_SAME_OFFSET(taps);
DSP_IIR_SAME_OFFSET(delayLine);
DSP_IIR_SAME_OFFSET(delayLength);
DSP_IIR_SAME_OFFSET(ffPairs);
DSP_IIR_SAME_OFFSET(fbMatrix);
DSP_IIR_SAME_OFFSET(numSections);
DSP_IIR_SAME_OFFSET(sectionTaps);
DSP_IIR_SAME_OFFSET(work);
DSP_IIR_SAME_OFFSET(outputWork);
DSP_IIR_SAME_OFFSET(groupPhase);
DSP_IIR_SAME_OFFSET(historyCount);
#undef DSP_IIR_SAME_OFFSET

// One section of a real cascade, its taps divided by its a0, the feedback taps negated (the sign
// with which they are added): y = b0 u + d0, d0 = (b1 u + d1) + f1 y, d1 = b2 u + f2 y.
struct alignas(16) DspIirSingleBiquadSection
{
    float feedForward[4]; // b0, b1, b2, and a lane that enters no result
    float feedback[2];    // f1 = -a1, f2 = -a2
    float unused[2];
};
static_assert(sizeof(DspIirSingleBiquadSection) == 32);

// The table of a complex direct form of order N >= 4: a head, then one block per pair of delay
// entries (k, k+1), k = 0, 2, 4, ...; for odd N the last block serves entry N-1 alone and only the
// first two lanes of its rows are read. Every complex product is two lane-wise products and a sum:
//   y        = (d[0] + head[0..1] * (xr, xi)) + head[2..3] * (xi, xr)
//   d[k..k+1] = ((byX * (xr, xi, xr, xi) + bySwappedX * (xi, xr, xi, xr))
//               + (byRealY * yr + byImagY * yi)) + old d[k+1..k+2]
struct alignas(16) DspIirSingleComplexDirectBlock
{
    float byX[4];        // Re b(k+1), Re b(k+1), Re b(k+2), Re b(k+2)
    float bySwappedX[4]; // -Im b(k+1), Im b(k+1), -Im b(k+2), Im b(k+2)
    float byRealY[4];    // -Re a(k+1), -Im a(k+1), -Re a(k+2), -Im a(k+2)
    float byImagY[4];    // Im a(k+1), -Re a(k+1), Im a(k+2), -Re a(k+2)
};
static_assert(sizeof(DspIirSingleComplexDirectBlock) == 64);

// The table's first 16 bytes; its ceil(N / 2) blocks follow.
struct alignas(16) DspIirSingleComplexDirectTable
{
    float head[4]; // Re b0, Re b0, -Im b0, Im b0
};
static_assert(sizeof(DspIirSingleComplexDirectTable) == 16);

namespace dsp
{
// Floats of the table of a complex direct form of order N: 4 + 16 * ceil(N / 2).
constexpr int32_t iirSingleComplexDirectTableFloats(int32_t order)
{
    return 4 + 16 * ((order + 1) / 2);
}
} // namespace dsp

// One section of a complex cascade of 5 or more sections, its taps divided by its a0:
//   y        = (head[0..1] * ur + head[2..3] * ui) + d0
//   (d0, d1) = ((d1, 0) + (byRealU * ur + byImagU * ui)) + (byRealY * yr + byImagY * yi)
struct alignas(16) DspIirSingleComplexBiquadSection
{
    float head[4];    // Re b0, Im b0, -Im b0, Re b0
    float byRealU[4]; // Re b1, Im b1, Re b2, Im b2
    float byImagU[4]; // -Im b1, Re b1, -Im b2, Re b2
    float byRealY[4]; // -Re a1, -Im a1, -Re a2, -Im a2
    float byImagY[4]; // Im a1, -Re a1, Im a2, -Re a2
};
static_assert(sizeof(DspIirSingleComplexBiquadSection) == 80);
