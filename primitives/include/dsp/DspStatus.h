// Result codes of the primitives library: 0 success, positive a condition reported while the
// operation still completed its work, negative an error (nothing was written).
#pragma once

#include <stdint.h>

typedef int32_t DspStatus;

enum DspStatusCode : int32_t
{
    DspOk = 0,
    DspWarnDivideByZero = 2,        // a zero divisor was met; every element was still written
    DspWarnExpOverflow = 12,        // the last flagged exponential element overflowed to +inf
    DspWarnExpUnderflow = 17,       // the last flagged exponential element is denormal or zero
    DspWarnSinCosInfinity = 19,     // an infinite sine or cosine input gave NaN
    DspWarnVendorNotPreferred = 20, // a code level was chosen, but not on the preferred vendor
    DspWarnCpuLimited = 36,         // SSE2 without SSE4.2, or caches cpuid cannot describe
    DspWarnNoCacheFound = 37,       // no data or unified cache could be found
    DspWarnOsNoAvxState = 49,       // AVX/AVX-512 state not enabled by the OS; features dropped
    DspWarnLevelIncomplete = 51,    // a feature the chosen level relies on is missing
    DspErrEngine = -2,              // the transform engine failed with no code of its own
    DspErrSize = -6,                // a length or count out of range
    DspErrNullPointer = -8,         // a required pointer is null
    DspErrNoWorkBuffer = -9,        // an inner transform needs a work buffer and got none
    DspErrZeroLeadingTap = -10,     // a0, or b0 of a biquad section, is zero
    DspErrZeroDivisor = -10,        // a divisor that must not be zero is zero
    DspErrBadContext = -13,         // a filter state or FFT record has the wrong identifier
    DspErrFftOrder = -17,           // FFT order out of range
    DspErrFftFlag = -18,            // FFT flag not one of 1, 2, 4, 8
    DspErrNegativeLevel = -20,      // a clipping level is negative
    DspErrOrder = -25,              // IIR order or section count out of range
    DspErrPhase = -30,              // resampling phase outside 0 .. factor - 1
    DspErrFactor = -31,             // resampling factor zero or negative
};
