// Public interface of the primitives library: processor detection and code-level selection,
// aligned memory, and one entry point per dispatched operation.
//
// Every entry point forwards its call, arguments unchanged, to the copy of the operation built for
// the code level that DspInit chose (0 SSE4.2, 1 AVX2, 2 AVX-512, 3 APX). An entry point reached
// before DspInit has run runs it first.
#pragma once

#include <stdint.h>

#include "dsp/DspOpParams.h"
#include "dsp/DspStatus.h"

#ifdef __cplusplus
extern "C" {
#endif

struct DspIirState;
struct DspFftSpec;

// The four result words of one cpuid query.
typedef struct DspCpuidRegs
{
    uint32_t eax, ebx, ecx, edx;
} DspCpuidRegs;

// One cpuid leaf-2 descriptor byte and the size in bytes of the cache it describes.
typedef struct DspCacheDescriptor
{
    int32_t descriptor;
    int32_t size;
} DspCacheDescriptor;

// Known leaf-2 descriptors, largest cache first, closed by a zero pair.
extern const DspCacheDescriptor DspCacheDescriptorTable[56];

// Processor detection and code-level selection.
DspStatus DspInit(void);
DspStatus DspGetCpuFeatures(uint64_t* mask);
DspStatus DspSelectCpuVariant(uint64_t mask, int32_t* level);
int32_t DspBuildCpuFeatureMask(uint64_t* mask);
void DspCpuid(DspCpuidRegs* out, int32_t leaf, int32_t subleaf);
int32_t DspGetMaxCpuidLeaf(void);
int32_t DspOsSupportsAvx(void);
int32_t DspOsSupportsAvx512(void);
int32_t DspCheckCpuVendor(void);
DspStatus DspGetLargestCacheSize(int32_t* size);
int32_t DspCacheDescriptorLookup(const DspCacheDescriptor* table);

// Small processor routines.
void* DspAlignPointer(void* p, int32_t alignment);
int32_t DspGetX87ControlWord(void);
int32_t DspSetX87ControlWord(int32_t value, int32_t mask);

// Processor probes beside the detection: one feature flag each (1 or 0), queried through DspCpuid.
int32_t DspCpuHasTsc(void);
int32_t DspCpuHasMmx(void);
int32_t DspCpuHasSse(void);
int32_t DspCpuHasSse2(void);
int32_t DspCpuHasMultipleLogical(void);
int32_t DspCpuHasSse3(void);
int32_t DspCpuHas64BitMode(void);
int32_t DspCpuHasSsse3(void);
int32_t DspCpuHasSse41(void);
int32_t DspCpuHasSse42(void);
int32_t DspCpuHasMovbe(void);
int32_t DspCpuHasDaz(void);
int32_t DspGetCoresPerPackage(void);

// The decoded leaf-1 signature and feature flags, 23 words in this order; `reserved` is never
// written.
typedef struct DspCpuInfo
{
    uint32_t family, stepping, model, processorType, featuresEdx, leaf2Eax, leaf2Edx, mmx,
        reserved, sse, sse2, multipleLogical, sse3, longMode, ssse3, coresPerPackage, sse41, sse42,
        extendedFamily, extendedModel, movbe, avx, osxsave;
} DspCpuInfo;
void DspGetCpuInfo(DspCpuInfo* info);

// The time-stamp counter: plain, after or before a serialising cpuid. The RDTSCP forms read the
// plain counter on a processor without RDTSCP.
uint64_t DspReadTsc(void);
uint64_t DspReadTscSerialized(void);
uint64_t DspReadTscThenSerialize(void);
uint64_t DspReadTscpSerialized(void);
uint64_t DspReadTscpThenSerialize(void);

// MXCSR: each writer returns the previous value and drops bits the processor does not implement.
uint32_t DspResetMxcsr(void);
uint32_t DspGetMxcsr(void);
uint32_t DspSetMxcsr(uint32_t value, uint32_t mask);
uint32_t DspSetMxcsrRounding(uint32_t mode);
void DspLoadMxcsr(uint32_t value);

// The x87 status and control words.
int32_t DspGetX87StatusWord(void);
int32_t DspClearX87Exceptions(void);
void DspLoadX87ControlWord(int32_t value);
int32_t DspSetX87ControlBits(int32_t value, int32_t mask);

// The x87 environment in a portable encoding: exception bits invalid 0x10, denormal 0x80000,
// division by zero 0x08, overflow 0x04, underflow 0x02, inexact 0x01; rounding 0x300 (nearest,
// down 0x100, up 0x200, toward zero 0x300); precision 0x30000 (64-bit 0, 53-bit 0x10000, 24-bit
// 0x20000); infinity control 0x40000. In a control word an exception bit masks the exception.
uint32_t DspSetFpControl(uint32_t value, uint32_t mask);
uint32_t DspGetFpStatus(void);
uint32_t DspClearFpStatus(void);

// Classifications of a double by its bits.
int32_t DspIsNanDouble(double x);
int32_t DspIsFiniteDouble(double x);

// The 64-byte aligned allocator under DspMallocFloat, DspMallocBytes and DspFree.
void* DspAlignedMalloc(int32_t size);
void DspAlignedFree(void* block);

// Dispatched entry points, one per public row of the dispatch table.
#define DSP_DECLARE_ENTRY_Public(name, ret, params) ret name DSP_OP_PARAMS(params);
#define DSP_DECLARE_ENTRY_Hidden(name, ret, params)
#define DSP_ROW(row, name, entry, ret, params, bodies) DSP_DECLARE_ENTRY_##entry(name, ret, params)
#include "dsp/DspOps.def"
#undef DSP_ROW
#undef DSP_DECLARE_ENTRY_Public
#undef DSP_DECLARE_ENTRY_Hidden

#ifdef __cplusplus
}
#endif
