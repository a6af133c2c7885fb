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
