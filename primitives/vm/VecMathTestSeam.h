// Test-only seam: an observer that the vector-math hook forwards its arguments to. Production code
// never sets one, and the hook then does nothing.
#pragma once

#include <cstdint>

namespace dsp::test
{
using VecMathHookObserver = void (*)(int32_t status, int32_t index, const float* src1,
                                     const float* src2, float* dst1, float* dst2, int32_t* word);

// Installs the observer (null removes it) for every thread.
void setVecMathHookObserver(VecMathHookObserver observer);
} // namespace dsp::test
