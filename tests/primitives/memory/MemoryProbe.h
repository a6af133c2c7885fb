// The memory-block engine's routines of one code level, reached by the tests without the
// dispatch table (the engine has no entry points of its own). Routines a level lacks are null.
#pragma once

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::test
{
struct MemoryRoutines
{
    DspStatus (*copyBytes)(const void* src, void* dst, int32_t count);
    DspStatus (*copyDouble)(const double* src, double* dst, int32_t count);
    DspStatus (*zeroDouble)(double* dst, int32_t count);
    void* (*copyKernel)(const void* src, void* dst, int64_t count);
    void* (*copyLarge)(const void* src, void* dst, int64_t count);
    void (*copyRep)(const void* src, void* dst, int64_t count);
    void (*streamCopy64)(const void* src, void* dst, int64_t count);
    void (*backwardCopy64)(const void* src, void* dst, int64_t count);
    void* (*zeroKernel)(void* dst, int32_t count);
    void* (*zeroBulk)(void* dst, int32_t count);
    void (*zeroRep)(void* dst, int32_t count);
    void (*set32Large)(uint32_t value, void* dst, int32_t count);
    // Level 0's kernel takes the value by address; the probe passes it on.
    void* (*set32Kernel)(uint32_t value, void* dst, int32_t count);
    void* (*setBytesKernel)(int32_t value, void* dst, int32_t count);
};

const MemoryRoutines& memoryRoutines(int level);
} // namespace dsp::test
