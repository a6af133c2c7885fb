// The last step of the real forward transform of an even length N = 2n at code levels 1 to 3
// (dft/DftRealForwardSplit.level.cpp): the forward complex transform Z of the n values
// x[2m] + i x[2m + 1], in place in data, becomes the real spectrum X in the paired layout
// (X0, X(N/2), Re X1, Im X1, ..., Im X(n-1)):
//
//   X[k] = (Z[k] + conj Z[n - k]) / 2 - (i/2) W^k (Z[k] - conj Z[n - k]),  W = exp(-2 pi i / N)
//
// X0 = Re Z0 + Im Z0, X(N/2) = Re Z0 - Im Z0, and for an even n the middle value is conj Z[n/2].
// table is the real record's half split table (dft/DftRealEven.h): (cos/2, 1/2 - sin/2) of
// 2 pi k / N, entry 0 serving k = 1 at level 1 and k = 0 at levels 2 and 3. Any n >= 1 (n <= 0
// touches nothing); unscaled; nothing else is checked. Every value is computed by the same
// operations at every level and in every group, so the levels agree bit for bit over tables of the
// same values.
#pragma once

#include <cstdint>

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspDftRealForwardSplit)(float* data, int32_t n, const float* table);
} // namespace dsp::DSP_LEVEL_NS
#endif
