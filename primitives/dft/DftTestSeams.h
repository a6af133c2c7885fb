// Test-only seams into the DFT descriptor: each level's creation, maps, candidate lists, and the
// replacement of the inner routines the committers call. Production code never includes this.
#pragma once

#include "core/DspLevelExport.h"
#include "dft/DftCodelets.h"
#include "dft/DftDescriptor.h"

DSP_LEVEL_IMPORT(DspDftCreateDescriptor,
                 int32_t(dsp::DspDftDescriptor** out, int32_t precision, int32_t domain,
                         int32_t rank, const int64_t* lengths, dsp::DspDftAllocContext* alloc));
DSP_LEVEL_IMPORT(DspDftArenaList, int32_t(dsp::DspDftDimensionList* list, int32_t count,
                                          dsp::DspDftAllocContext* alloc));
DSP_LEVEL_IMPORT(DspDftScaleFlag, int32_t(const dsp::DspDftDescriptor* d, int32_t* flag));
DSP_LEVEL_IMPORT(DspDftMapStatus, int32_t(DspStatus s));
DSP_LEVEL_IMPORT(DspDftCandidateList, const dsp::DspDftCandidate* const*(int32_t domain));
// Replaces the inner routines of a level's committers; null restores the level's own.
DSP_LEVEL_IMPORT(DspDftSetInnerEntries, void(const dsp::DspDftInnerEntries* entries));
DSP_LEVEL_IMPORT(DspDftDefaultHook, int32_t(int32_t kind));
DSP_LEVEL_IMPORT(DspZeroBytes, DspStatus(void* p, int32_t n));

// The level-1 small power-of-two path: its codelet tables, its candidate's halves and computes.
DSP_LEVEL_IMPORT(DspDftCodeletTableSet, dsp::DspDftCodeletTables());
DSP_LEVEL_IMPORT(DspDftCommitSmallPow2,
                 int32_t(const dsp::DspDftCandidate* self, dsp::DspDftDescriptor* d));
DSP_LEVEL_IMPORT(DspDftReleaseSmallPow2,
                 int32_t(const dsp::DspDftCandidate* self, dsp::DspDftDescriptor* d));
DSP_LEVEL_IMPORT(DspDftForwardSmallPow2,
                 int32_t(const dsp::DspDftDescriptor* d, const float* src, float* dst,
                         const int64_t* layout, const void* reserved, uint8_t* work));
DSP_LEVEL_IMPORT(DspDftInverseSmallPow2,
                 int32_t(const dsp::DspDftDescriptor* d, const float* src, float* dst,
                         const int64_t* layout, const void* reserved, uint8_t* work));
