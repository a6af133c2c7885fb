// Two float IIR filters, each over its own signal of the same length, in place in one call. Each
// signal and each filter state ends exactly as DspIirFilterInPlace(a, len, stateA) and
// DspIirFilterInPlace(b, len, stateB) leave them, bit for bit. Where both are direct forms of one
// order from 1 to 4, the signals do not overlap and the states differ, the call runs the two
// recursions side by side, so that each one's latency hides behind the other's work; otherwise it
// filters one signal after the other. Results as DspIirFilterInPlace's, the first failure first.
#pragma once

#include <stdint.h>

#include "dsp/DspStatus.h"

// clang-format off
#ifdef __cplusplus
extern "C" {
#endif

struct DspIirState;

DspStatus DspIirFilterInPlacePair(float* a, float* b, int32_t len, struct DspIirState* stateA,
                                  struct DspIirState* stateB);

#ifdef __cplusplus
}
#endif
// clang-format on
