// The memory-block engine: the routines that move, clear and fill raw bytes for the whole library.
// Each exists once per code level and is called directly by code of the same level. Included by
// per-level sources after DspLevel.h.
//
// The checked routines (DspCopyBytes, DspCopyDouble, DspZeroDouble) test their pointers (-8) and
// then their counts (-6) and write nothing on failure. The unchecked routines below them trust
// their callers: every count is at least 1.
//
// Source and destination of a copy must not overlap partially; identical ranges are allowed. Two
// orders are guaranteed for callers that move overlapping blocks:
//   - levels 1 to 3, DspCopyBytesKernel below 0x4000 bytes: front to back in pieces of at most
//     256 bytes, so it is correct whenever the source lies more than 256 bytes above the
//     destination;
//   - DspCopyBytesRep: ascending, so it is correct whenever the source lies above the destination.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MemoryBlock.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
// ---- checked routines --------------------------------------------------------------------------

// Copies count bytes; -8 for a null pointer, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspCopyBytes)(const void* src, void* dst, int32_t count);
// Copies count 8-byte elements; -8 for a null pointer, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspCopyDouble)(const double* src, double* dst, int32_t count);
// Clears count 8-byte elements to +0.0; -8 for a null destination, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspZeroDouble)(double* dst, int32_t count);

// ---- copies ------------------------------------------------------------------------------------

// The level's copy kernel. Level 0 serves every size with it; levels 1 to 3 up to 0x7fff bytes.
// Returns dst.
void* DSP_LEVEL_FN(DspCopyBytesKernel)(const void* src, void* dst, int64_t count);

#if DSP_LEVEL >= 1
// Copies of more than 0x7fff bytes: streaming, backward 64-byte blocks or the string move, chosen
// by size, the largest cache and the page offsets of the two blocks. Returns dst.
void* DSP_LEVEL_FN(DspCopyBytesLarge)(const void* src, void* dst, int64_t count);
// Ascending string move with the widest element both addresses can share.
void DSP_LEVEL_FN(DspCopyBytesRep)(const void* src, void* dst, int64_t count);
// count a multiple of 64 (at least 64), dst 32-byte aligned: ascending, non-temporal stores, no
// fence (the caller fences).
void DSP_LEVEL_FN(DspStreamCopy64)(const void* src, void* dst, int64_t count);
// count a multiple of 64 (at least 64), dst 32-byte aligned: descending 64-byte steps.
void DSP_LEVEL_FN(DspBackwardCopy64)(const void* src, void* dst, int64_t count);
#endif

// ---- zero and fill -----------------------------------------------------------------------------

// The level's zero kernel (level 0: every size). Returns dst.
void* DSP_LEVEL_FN(DspZeroBytesKernel)(void* dst, int32_t count);

#if DSP_LEVEL >= 1
// Up to 0x8000 bytes through the kernel, larger blocks through the string store. Returns dst.
void* DSP_LEVEL_FN(DspZeroBytesBulk)(void* dst, int32_t count);
// Ascending string store of count zero bytes.
void DSP_LEVEL_FN(DspZeroBytesRep)(void* dst, int32_t count);
// Fills count 32-bit words with value; streams large fills that exceed the largest cache.
void DSP_LEVEL_FN(DspSet32Large)(uint32_t value, void* dst, int32_t count);
// The word fill kernel. Returns dst.
void* DSP_LEVEL_FN(DspSet32Kernel)(uint32_t value, void* dst, int32_t count);
// Fills count bytes with the low byte of value. Returns dst.
void* DSP_LEVEL_FN(DspSetBytesKernel)(int32_t value, void* dst, int32_t count);
#else
// Level 0: the word fill, passed straight to its kernel.
void DSP_LEVEL_FN(DspSet32Large)(uint32_t value, void* dst, int32_t count);
// Level 0's word fill kernel takes the value by address. Returns dst.
void* DSP_LEVEL_FN(DspSet32Kernel)(const uint32_t* value, void* dst, int32_t count);
#endif
} // namespace dsp::DSP_LEVEL_NS
