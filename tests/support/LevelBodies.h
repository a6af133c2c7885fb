// The four level bodies of one dispatch-table row, indexed by code level, for tests and
// benchmarks that call each level directly:
//
//   const MaxFn kMax[4] = VTEST_LEVEL_BODIES(DspMax);
#pragma once

#include "core/DspLevelBodies.h"

#define VTEST_LEVEL_BODIES(name)                                                                   \
    {                                                                                              \
        &dsp::sse42::name##_Sse42, &dsp::avx2::name##_Avx2, &dsp::avx512::name##_Avx512,           \
            &dsp::apx::name##_Apx                                                                  \
    }
