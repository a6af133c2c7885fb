// The memory-block engine's routines at every code level, reached without the dispatch table (the
// engine has no entry points of its own). Routines a level lacks have no copy there.
#pragma once

#include <cstdint>

#include "core/DspLevelExport.h"
#include "dsp/DspStatus.h"

DSP_LEVEL_IMPORT(DspCopyBytes, DspStatus(const void* src, void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspCopyDouble, DspStatus(const double* src, double* dst, int32_t count));
DSP_LEVEL_IMPORT(DspZeroDouble, DspStatus(double* dst, int32_t count));
DSP_LEVEL_IMPORT(DspCopyBytesKernel, void*(const void* src, void* dst, int64_t count));
DSP_LEVEL_IMPORT(DspCopyBytesLarge, void*(const void* src, void* dst, int64_t count));
DSP_LEVEL_IMPORT(DspCopyBytesRep, void(const void* src, void* dst, int64_t count));
DSP_LEVEL_IMPORT(DspStreamCopy64, void(const void* src, void* dst, int64_t count));
DSP_LEVEL_IMPORT(DspBackwardCopy64, void(const void* src, void* dst, int64_t count));
DSP_LEVEL_IMPORT(DspZeroBytesKernel, void*(void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspZeroBytesBulk, void*(void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspZeroBytesRep, void(void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspSet32Large, void(uint32_t value, void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspSet32Kernel, void*(uint32_t value, void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspSetBytesKernel, void*(int32_t value, void* dst, int32_t count));
DSP_LEVEL_IMPORT(DspSetBytes, DspStatus(int32_t value, void* dst, int32_t n));
DSP_LEVEL_IMPORT(DspSetBytesLarge, void(int32_t value, void* dst, int32_t n));
