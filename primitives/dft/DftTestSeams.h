// Test-only seams into the DFT descriptor: each level's creation, maps, candidate lists, and the
// replacement of the inner routines the committers call. Production code never includes this.
#pragma once

#include "core/DspLevelExport.h"
#include "dft/DftCodelets.h"
#include "dft/DftDescriptor.h"

// Returns the new descriptor through out, with the rank lengths read from lengths and memory taken
// through alloc.
DSP_LEVEL_IMPORT(DspDftCreateDescriptor,
                 int32_t(dsp::DspDftDescriptor** out, int32_t precision, int32_t domain,
                         int32_t rank, const int64_t* lengths, dsp::DspDftAllocContext* alloc));
DSP_LEVEL_IMPORT(DspDftArenaList, int32_t(dsp::DspDftDimensionList* list, int32_t count,
                                          dsp::DspDftAllocContext* alloc));
DSP_LEVEL_IMPORT(DspDftScaleFlag, int32_t(const dsp::DspDftDescriptor* d, int32_t* flag));
DSP_LEVEL_IMPORT(DspDftMapStatus, int32_t(DspStatus s));
// The candidate list of a domain. Commit loops try candidates in order, and at level 1 the complex
// list starts with DspDftSmallPow2Candidate, so it gets the first chance.
DSP_LEVEL_IMPORT(DspDftCandidateList, const dsp::DspDftCandidate* const*(int32_t domain));
// Replaces the inner routines of a level's committers; null restores the level's own.
DSP_LEVEL_IMPORT(DspDftSetInnerEntries, void(const dsp::DspDftInnerEntries* entries));
DSP_LEVEL_IMPORT(DspDftDefaultHook, int32_t(int32_t kind));
// The byte count is an int32_t, and DspDftMeasureSmallPow2 passes the 128-byte record size here.
DSP_LEVEL_IMPORT(DspZeroBytes, DspStatus(void* p, int32_t n));

// The level-1 small power-of-two path: its codelet tables, its candidate's halves and computes.
DSP_LEVEL_IMPORT(DspDftCodeletTableSet, dsp::DspDftCodeletTables());
// In a size query, a commit that is not declined only advances the record arena cursor past the
// record and the twiddle table. Otherwise it builds them and installs the computes.
DSP_LEVEL_IMPORT(DspDftCommitSmallPow2,
                 int32_t(const dsp::DspDftCandidate* self, dsp::DspDftDescriptor* d));
// Leaves committedBy set, so a test that releases directly must clear it itself.
DSP_LEVEL_IMPORT(DspDftReleaseSmallPow2,
                 int32_t(const dsp::DspDftCandidate* self, dsp::DspDftDescriptor* d));
// The layout, reserved and work arguments are ignored. Scratch is 16 KB on the stack, and dst that
// is null or equal to src runs in place.
DSP_LEVEL_IMPORT(DspDftForwardSmallPow2,
                 int32_t(const dsp::DspDftDescriptor* d, const float* src, float* dst,
                         const int64_t* layout, const void* reserved, uint8_t* work));
DSP_LEVEL_IMPORT(DspDftInverseSmallPow2,
                 int32_t(const dsp::DspDftDescriptor* d, const float* src, float* dst,
                         const int64_t* layout, const void* reserved, uint8_t* work));

// The inner power-of-two transform records of levels 1 to 3: size queries, initialisations and
// compute entries.
DSP_LEVEL_IMPORT(DspFftGetSizeInner,
                 DspStatus(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes,
                           int32_t* initBytes, int32_t* workBytes));
DSP_LEVEL_IMPORT(DspFftGetSizeRealInner,
                 DspStatus(int32_t order, int32_t flag, int32_t hint, int32_t* specBytes,
                           int32_t* initBytes, int32_t* workBytes));
// Unlike the other size queries, this one has no status to return.
DSP_LEVEL_IMPORT(DspFftGetSizeRealHalf, void(int32_t halfOrder, int32_t* specBytes,
                                             int32_t* initBytes, int32_t* workBytes));
// The record is carved from memory and returned through spec, and initBuffer holds only what the
// initialisation needs while it runs.
DSP_LEVEL_IMPORT(DspFftInitInner,
                 DspStatus(dsp::DspFftSpecInner** spec, int32_t order, int32_t flag, int32_t hint,
                           uint8_t* memory, uint8_t* initBuffer));
DSP_LEVEL_IMPORT(DspFftInitRealInner,
                 DspStatus(dsp::DspFftSpecRealInner** spec, int32_t order, int32_t flag,
                           int32_t hint, uint8_t* memory, uint8_t* initBuffer));
// Every inner entry shares one signature, with the transform record passed after the buffers.
#define DSP_DFT_IMPORT_INNER_ENTRY(name, Spec)                                                     \
    DSP_LEVEL_IMPORT(name, DspStatus(const float* src, float* dst, const Spec* spec, uint8_t* work))
DSP_DFT_IMPORT_INNER_ENTRY(DspFftForwardInner, dsp::DspFftSpecInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftInverseInner, dsp::DspFftSpecInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealForwardConjSym, dsp::DspFftSpecRealInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealInverseConjSym, dsp::DspFftSpecRealInner);
// Packed and paired are the half-spectrum layouts used by the real transforms: packed puts Re X1
// right after X0, while paired puts X(N/2) there.
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealForwardPacked, dsp::DspFftSpecRealInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealInversePacked, dsp::DspFftSpecRealInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealForwardPaired, dsp::DspFftSpecRealInner);
DSP_DFT_IMPORT_INNER_ENTRY(DspFftRealInversePaired, dsp::DspFftSpecRealInner);
#undef DSP_DFT_IMPORT_INNER_ENTRY
