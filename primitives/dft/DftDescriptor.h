// The DFT descriptor of the transform engine at code levels 1 to 3, the arenas it is carved from,
// its method table and the records a commit publishes.
//
// Nothing here allocates: creation and commit run twice, once over counting arenas (size query)
// and once over the caller's buffers (build), and the same code carves what it counted.
//
// Descriptor statuses: 0 success, 1 memory missing, 3 invalid value or no candidate accepted,
// 7 any other failure, 100 a candidate declines (inside the commit loop only).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
enum DspDftCode : int32_t
{
    kDftOk = 0,
    kDftNoMemory = 1,
    kDftInvalid = 3,
    kDftFailed = 7,
    kDftDeclined = 100,

    kDftCommitted = 30,
    kDftUncommitted = 31,

    kDftComplex = 32,
    kDftReal = 33,
    kDftSingle = 35,
    kDftInPlace = 43,

    kDftForwardScale = 4, // parameter codes of the scale slots
    kDftBackwardScale = 5,

    kDftLayoutConjSym = 54, // real spectrum layouts of the real compute entries
    kDftLayoutPacked = 55,
    kDftLayoutPaired = 56,

    kDftSizeQuery = 1, // allocation context modes
    kDftBuild = 2,
};

// Carving n bytes returns cursor as the block when base is set (else null) and advances cursor.
struct DspDftArena
{
    uintptr_t cursor;
    void* base; // null: the arena only counts
};

struct DspDftAllocContext
{
    DspDftArena* specArena; // descriptor, lists, fast record, inner transform records
    DspDftArena* initArena; // tables built at commit outside the transform record
    DspDftArena* workArena; // counts work-buffer bytes; never carved
    int32_t mode;           // kDftSizeQuery or kDftBuild
};

// A dimension {length, input stride, output stride} or the batch {count, input distance, output
// distance}, all counted in elements.
struct DspDftDimension
{
    int64_t length;
    int64_t inputStride;
    int64_t outputStride;
};
struct DspDftBatch
{
    int64_t transformCount;
    int64_t inputDistance;
    int64_t outputDistance;
};
static_assert(sizeof(DspDftDimension) == 24 && sizeof(DspDftBatch) == 24);

struct DspDftDimensionList
{
    int32_t count;
    void* items; // DspDftDimension or DspDftBatch items
};

struct DspDftDescriptor;
struct DspDftCandidate;
struct DspDftMethodTable;

// Compute entries published by a commit. layout points to a layout code for the real entries and
// is not read by the complex ones; reserved is never read.
using DspDftComputeFn = int32_t (*)(const DspDftDescriptor* d, const float* src, float* dst,
                                    const int64_t* layout, const void* reserved, uint8_t* work);

// A committer: tryCommit answers 0 (accepted and published or sized), 100 (declined) or a failure.
struct DspDftCandidate
{
    int32_t (*tryCommit)(const DspDftCandidate* self, DspDftDescriptor* d);
    int32_t (*release)(const DspDftCandidate* self, DspDftDescriptor* d);
};

// The process-wide threading hooks of a level. Entry 2 caps the reported thread count, entry 12
// forces the thread limit to 1 when it answers non-zero, entry 5 is the default hook; this system
// installs no threading hook, so 2, 7 and 12 stay empty.
using DspDftHookFn = int32_t (*)(int32_t);
constexpr int kDftHookCount = 2;
constexpr int kDftHookDefault = 5;
constexpr int kDftHookSingleThread = 12;
struct DspDftThreadHooks
{
    DspDftHookFn entry[13];
};

struct DspDftDescriptor
{
    DspDftComputeFn computeForward;
    DspDftComputeFn computeBackward;
    const DspDftCandidate* committedBy;
    void* record; // DspDftFastRecord or a candidate's own record
    DspDftAllocContext* alloc;
    const DspDftCandidate* const* candidates; // null-terminated
    char tag[4];                              // "DFT"
    int32_t status;                           // kDftCommitted or kDftUncommitted
    DspDftDimensionList dims;
    DspDftDimensionList batch;
    void (*uncommit)(DspDftDescriptor* d);
    void (*destroy)(DspDftDescriptor* d);
    const DspDftMethodTable* methods;
    const DspDftThreadHooks* hooks;
    uint8_t name[10];
    int32_t domain;
    int32_t precision;
    int32_t storage;
    int32_t reserved0[2];
    int32_t placement;
    int32_t reserved1[4];
    double forwardScale;
    double backwardScale;
    int64_t inputOffset;
    int64_t outputOffset;
    int32_t hint;
    int32_t threadsInUse;
    int32_t threadLimit;
    uint8_t reserved2[612];
};
static_assert(sizeof(DspDftDescriptor) == 832);

// The 21 operations of a descriptor, the descriptor first; slots 0 and 1 are both commit.
struct DspDftMethodTable
{
    int32_t (*commit)(DspDftDescriptor* d);
    int32_t (*commitAgain)(DspDftDescriptor* d);
    int32_t (*getInputStrides)(const DspDftDescriptor* d, int64_t* strides);
    int32_t (*getOutputStrides)(const DspDftDescriptor* d, int64_t* strides);
    int32_t (*setInputStrides)(DspDftDescriptor* d, const int64_t* strides);
    int32_t (*setOutputStrides)(DspDftDescriptor* d, const int64_t* strides);
    int32_t (*getLengths)(const DspDftDescriptor* d, int64_t* lengths);
    int32_t (*getName)(const DspDftDescriptor* d, uint8_t* bytes, uint64_t n);
    int32_t (*setName)(DspDftDescriptor* d, const uint8_t* bytes, uint64_t n, uint8_t fill);
    int32_t (*getScale)(const DspDftDescriptor* d, double* value, int32_t code);
    int32_t (*setScale)(DspDftDescriptor* d, double value, int32_t code);
    int32_t (*reserved)(DspDftDescriptor* d);
    int32_t (*getInputDistance)(const DspDftDescriptor* d, int64_t* value);
    int32_t (*getOutputDistance)(const DspDftDescriptor* d, int64_t* value);
    int32_t (*getTransformCount)(const DspDftDescriptor* d, int64_t* value);
    int32_t (*setInputDistance)(DspDftDescriptor* d, int64_t value);
    int32_t (*setOutputDistance)(DspDftDescriptor* d, int64_t value);
    int32_t (*setTransformCount)(DspDftDescriptor* d, int64_t value);
    int32_t (*getThreadLimit)(const DspDftDescriptor* d, int64_t* value);
    int32_t (*setThreadLimit)(DspDftDescriptor* d, int64_t value);
    int32_t (*getRank)(const DspDftDescriptor* d, int64_t* value);
};
static_assert(sizeof(DspDftMethodTable) == 21 * sizeof(void*));

// ---- the inner routines a committer builds on --------------------------------------------------

// Compute entry of an inner transform record: (source, destination, transform record, work buffer).
using DspFftInnerFn = DspStatus (*)(const float* src, float* dst, const DspFftSpecInner* spec,
                                    uint8_t* work);
using DspFftRealInnerFn = DspStatus (*)(const float* src, float* dst,
                                        const DspFftSpecRealInner* spec, uint8_t* work);
using DspDftMixedFn = DspStatus (*)(const float* src, float* dst, const DspDftSpecMixed* spec,
                                    uint8_t* work);
// Size query: (order or length, flag, hint, transform record, initialisation and work byte counts).
using DspDftGetSizeFn = DspStatus (*)(int32_t orderOrLength, int32_t flag, int32_t hint,
                                      int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
// Power-of-two initialisations align the memory themselves and write the transform record pointer.
using DspFftInitInnerFn = DspStatus (*)(DspFftSpecInner** spec, int32_t order, int32_t flag,
                                        int32_t hint, uint8_t* memory, uint8_t* initBuffer);
using DspFftInitRealInnerFn = DspStatus (*)(DspFftSpecRealInner** spec, int32_t order, int32_t flag,
                                            int32_t hint, uint8_t* memory, uint8_t* initBuffer);
// Mixed-radix initialisations get memory already aligned to 64.
using DspDftInitMixedFn = DspStatus (*)(int32_t length, int32_t flag, int32_t hint,
                                        DspDftSpecMixed* spec, uint8_t* initBuffer);

// Six real entries in the order of the real fast record: forward and inverse of the
// conjugate-symmetric, packed and paired layouts.
template <typename Fn> struct DspDftRealEntries
{
    Fn forwardConjSym, inverseConjSym, forwardPacked, inversePacked, forwardPaired, inversePaired;
};

// Every inner routine a level's committers call, in one constant record per level.
struct DspDftInnerEntries
{
    DspDftGetSizeFn getSizePow2;
    DspFftInitInnerFn initPow2;
    DspFftInnerFn forwardPow2, inversePow2;

    DspDftGetSizeFn getSizeRealPow2;
    DspFftInitRealInnerFn initRealPow2;
    DspDftRealEntries<DspFftRealInnerFn> realPow2;

    DspDftGetSizeFn getSizeMixed;
    DspDftInitMixedFn initMixed;
    DspDftMixedFn forwardMixed, inverseMixed;

    DspDftGetSizeFn getSizeRealMixed;
    DspDftInitMixedFn initRealMixed;
    DspDftRealEntries<DspDftMixedFn> realMixed;
};

// ---- fast records ------------------------------------------------------------------------------

constexpr int32_t kDftFastComplex = 1;
constexpr int32_t kDftFastReal = 3;

// Published by the general complex committer: 64 bytes, one entry pair set.
struct DspDftFastRecord
{
    int32_t kind; // kDftFastComplex
    const DspFftSpecInner* pow2Spec;
    const DspDftSpecMixed* mixedSpec;
    DspFftInnerFn forwardPow2, inversePow2;
    DspDftMixedFn forwardMixed, inverseMixed;
    uint8_t unused[8];
};
static_assert(sizeof(DspDftFastRecord) == 64);

// Published by the real committer: sixteen 64-bit slots, its first five fields where the complex
// record has them, so slots 3 and 4 are the conjugate-symmetric power-of-two entries.
struct DspDftRealFastRecord
{
    int32_t kind; // kDftFastReal
    const DspFftSpecRealInner* pow2Spec;
    const DspDftSpecMixed* mixedSpec;
    DspDftRealEntries<DspFftRealInnerFn> pow2; // slots 3 to 8
    DspDftRealEntries<DspDftMixedFn> mixed;    // slots 9 to 14
    uint64_t unused;                           // slot 15
};
static_assert(sizeof(DspDftRealFastRecord) == 128);
static_assert(offsetof(DspDftRealFastRecord, pow2) == offsetof(DspDftFastRecord, forwardPow2));
static_assert(offsetof(DspDftRealFastRecord, pow2.inverseConjSym) ==
              offsetof(DspDftFastRecord, inversePow2));

// ---- operations shared by every level ----------------------------------------------------------

int32_t DspDftReservedSlot(DspDftDescriptor* d);
int32_t DspDftGetInputDistance(const DspDftDescriptor* d, int64_t* value);
int32_t DspDftGetOutputDistance(const DspDftDescriptor* d, int64_t* value);
int32_t DspDftGetTransformCount(const DspDftDescriptor* d, int64_t* value);
int32_t DspDftSetInputDistance(DspDftDescriptor* d, int64_t value);
int32_t DspDftSetOutputDistance(DspDftDescriptor* d, int64_t value);
int32_t DspDftGetRank(const DspDftDescriptor* d, int64_t* value);
// Clears a list's items; its count stays.
void DspDftDetachList(DspDftDimensionList* list);
} // namespace dsp
