// The header records of every FFT and DFT transform record the transform engine builds. Only the
// layout lives here; each transform record's own initialisation fills it.
//
// Every transform record begins with the same seven fields (DspFftSpecHeader), so an entry can test
// the identifier and the work size of whatever it is handed:
//    4 DspFftSpecInner      complex power of two
//    5 public complex FFT transform record
//    6 DspFftSpecRealInner  real power of two
//    7 public real FFT transform record
//   13 DspDftSpecMixed      complex mixed radix
//   15 DspDftSpecMixed      real mixed radix (the same record, another identifier)
#pragma once

#include <cstddef>
#include <cstdint>

namespace dsp
{
// The seven leading fields of every transform record.
struct DspFftSpecHeader
{
    int32_t id;
    int32_t orderOrLength; // log2 N for power-of-two transform records, N for mixed-radix ones
    int32_t forwardScaled; // 1: the forward result is multiplied by scale
    int32_t inverseScaled; // 1: the inverse result is multiplied by scale
    float scale;           // 1/N or 1/sqrt(N); 0 when neither direction scales
    int32_t hint;          // stored, not consulted
    int32_t workSize;      // bytes of work buffer a transform needs; 0 means none
};
static_assert(sizeof(DspFftSpecHeader) == 28);

// Head of the complex power-of-two transform record (id 4): 144 bytes, its tables follow in the
// same block, each on a 64-byte boundary.
struct DspFftSpecInner
{
    DspFftSpecHeader header;
    int32_t reserved0;
    uint8_t reserved1[16];
    const void* bitReverse;   // bit-reversal table, orders above the kernel limit
    const void* twiddles;     // radix twiddle tables, orders above the kernel limit up to 18
    const void* rootTwiddles; // root table of the large-order plan below order 19
    const void* reserved2;
    const void* realSplit[2]; // unused here; the real transform record's split tables
    const void* reserved3[3];
    const void* levelTwiddles[3]; // column twiddles of the large-order plan, per recursion depth
};
static_assert(sizeof(DspFftSpecInner) == 144);
static_assert(offsetof(DspFftSpecInner, bitReverse) == 48);
static_assert(offsetof(DspFftSpecInner, realSplit) == 80);
static_assert(offsetof(DspFftSpecInner, levelTwiddles) == 120);

// Head of the real power-of-two transform record (id 6): the complex header, with the split and
// merge tables of the real pass in the two places the complex one leaves free.
struct DspFftSpecRealInner
{
    DspFftSpecHeader header;
    int32_t reserved0;
    uint8_t reserved1[16];
    const void* bitReverse;
    const void* twiddles;
    const void* rootTwiddles;
    const void* reserved2;
    const void* forwardSplit; // split pass after the half-length forward transform
    const void* inverseSplit; // merge pass before the half-length inverse transform
    const void* reserved3[3];
    const void* levelTwiddles[3];
};
static_assert(sizeof(DspFftSpecRealInner) == 144);
static_assert(offsetof(DspFftSpecRealInner, forwardSplit) == offsetof(DspFftSpecInner, realSplit));

// A stage's twiddle block; its arrangement belongs to the planner of each level.
struct DspDftStageTwiddles;

// The input permutation of a plan: for each first-stage block, in the order the first-stage
// butterflies write, the offset in complex elements of the block's first input value.
using DspDftMixedPermutation = int32_t;

// One twiddle stage of a mixed-radix plan. The record after the last twiddle stage carries only
// the first-stage radix (and its generic table).
struct DspDftMixedStage
{
    int32_t radix;
    int32_t subLength;        // N / (radix(0) x ... x radix(i))
    int32_t stride;           // radix(0) x ... x radix(i-1); 1 for stage 0
    int32_t blockCount;       // first-stage blocks this stage's butterflies run over
    const void* genericTable; // odd radices of 15 and above
    const DspDftStageTwiddles* twiddles;
};
static_assert(sizeof(DspDftMixedStage) == 32);

constexpr int kDspDftMixedStages = 20;

// Head of every mixed-radix transform record (id 13 complex, id 15 real): 776 bytes, cleared before
// a path writes it, tables following in the same block on 64-byte boundaries.
struct DspDftSpecMixed
{
    DspFftSpecHeader header; // orderOrLength holds N
    int32_t isPowerOfTwo;
    int32_t oddRealPlan; // real transform record, odd length with a plan
    int32_t bluesteinLength;
    const void* directTable;
    const void* forwardSplitTable; // real transform record only
    const void* inverseSplitTable; // real transform record only
    const void* chirp;
    const void* chirpSpectrum;
    const void* inner; // power of two: the inner complex (id 13) or real (id 15) transform record
    const DspDftSpecMixed* bluesteinSpec;
    int32_t hasPlan;
    int32_t lastStage;
    const DspDftMixedPermutation* permutation;
    DspDftMixedStage stages[kDspDftMixedStages];
    uint8_t reserved[24];
};
static_assert(offsetof(DspDftSpecMixed, directTable) == 40);
static_assert(offsetof(DspDftSpecMixed, stages) == 112);
static_assert(sizeof(DspDftSpecMixed) == 776);
} // namespace dsp
