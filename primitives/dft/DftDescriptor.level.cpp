// The DFT descriptor at code levels 1 to 3: creation over arenas, the method table, the commit
// loop, the candidate lists and the general complex and real committers with their compute entries.
//
// A committer carves only its fast record and hands the inner initialisation the memory right
// behind it; it publishes the record, the compute entries and the committed status only after the
// inner initialisation succeeded, so a failed commit leaves nothing a later call could jump
// through.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/ZeroBytes.h"
#include "dft/DftDescriptor.h"
#include "dft/DftInnerPow2.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftMixedReal.h"
#include "dft/DftSmallPow2.h"

#if DSP_LEVEL == 2
// Level 2 shares level 1's uncommit and default hook.
namespace dsp::avx2
{
void DspDftUncommit_Avx2(DspDftDescriptor* d);
int32_t DspDftDefaultHook_Avx2(int32_t kind);
} // namespace dsp::avx2
#endif

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr DspDftRealEntries<DspFftRealInnerFn> kRealPow2{
    DSP_LEVEL_FN(DspFftRealForwardConjSym), DSP_LEVEL_FN(DspFftRealInverseConjSym),
    DSP_LEVEL_FN(DspFftRealForwardPacked),  DSP_LEVEL_FN(DspFftRealInversePacked),
    DSP_LEVEL_FN(DspFftRealForwardPaired),  DSP_LEVEL_FN(DspFftRealInversePaired)};
constexpr DspDftRealEntries<DspDftMixedFn> kRealMixed{
    DSP_LEVEL_FN(DspDftRealForwardConjSym), DSP_LEVEL_FN(DspDftRealInverseConjSym),
    DSP_LEVEL_FN(DspDftRealForwardPacked),  DSP_LEVEL_FN(DspDftRealInversePacked),
    DSP_LEVEL_FN(DspDftRealForwardPaired),  DSP_LEVEL_FN(DspDftRealInversePaired)};

// The level's inner routines.
constexpr DspDftInnerEntries kInnerEntries{DSP_LEVEL_FN(DspFftGetSizeInner),
                                           DSP_LEVEL_FN(DspFftInitInner),
                                           DSP_LEVEL_FN(DspFftForwardInner),
                                           DSP_LEVEL_FN(DspFftInverseInner),
                                           DSP_LEVEL_FN(DspFftGetSizeRealInner),
                                           DSP_LEVEL_FN(DspFftInitRealInner),
                                           kRealPow2,
                                           DSP_LEVEL_FN(DspDftGetSizeMixed),
                                           DSP_LEVEL_FN(DspDftInitMixed),
                                           DSP_LEVEL_FN(DspDftForwardMixed),
                                           DSP_LEVEL_FN(DspDftInverseMixed),
                                           DSP_LEVEL_FN(DspDftGetSizeRealMixed),
                                           DSP_LEVEL_FN(DspDftInitRealMixed),
                                           kRealMixed};

// What the committers call: the level's record, or a test's stand-ins.
const DspDftInnerEntries* innerEntries = &kInnerEntries;

// ---- arenas ------------------------------------------------------------------------------------

uintptr_t up64(int64_t bytes)
{
    return static_cast<uintptr_t>(alignUp(bytes));
}

// Carves n bytes: the block when the arena is backed, null when it only counts.
void* carve(DspDftArena* arena, uintptr_t n)
{
    void* block = arena->base ? reinterpret_cast<void*>(arena->cursor) : nullptr;
    arena->cursor += n;
    return block;
}

uint8_t* initBufferOf(const DspDftAllocContext& alloc)
{
    return alloc.initArena->base ? reinterpret_cast<uint8_t*>(alloc.initArena->cursor) : nullptr;
}

DspDftDimension* dimsOf(DspDftDescriptor* d)
{
    return static_cast<DspDftDimension*>(d->dims.items);
}
const DspDftDimension* dimsOf(const DspDftDescriptor* d)
{
    return static_cast<const DspDftDimension*>(d->dims.items);
}

// The transform a committer reads: dimension 0 (from 1 to 2^31 - 1, see servedLength), the order
// that covers it and whether it is a power of two.
struct Length
{
    int32_t n;
    int32_t order;
    bool pow2;
};

// A committer refuses, before it counts or writes anything, a length its inner records cannot
// hold: 0, negative, or beyond 32 bits (which would otherwise run another transform's length).
bool servedLength(const DspDftDescriptor* d)
{
    const int64_t n = dimsOf(d)[0].length;
    return n >= 1 && n <= 2147483647;
}

Length lengthOf(const DspDftDescriptor* d)
{
    const auto bits = static_cast<uint32_t>(dimsOf(d)[0].length);
    const auto n = static_cast<int32_t>(bits);
    int32_t order = 0;
    while (order < 31 && static_cast<int32_t>(1u << order) < n) ++order;
    return {n, order, (bits & (bits - 1u)) == 0};
}
} // namespace

// ---- status and scale maps ---------------------------------------------------------------------

int32_t DSP_LEVEL_FN(DspDftMapStatus)(DspStatus s)
{
    switch (s)
    {
    case DspOk:
        return kDftOk;
    case DspErrNoWorkBuffer:
        return kDftNoMemory;
    case DspErrNullPointer:
        return kDftInvalid;
    default:
        return kDftFailed;
    }
}

// Only the pattern of the two scales is carried; NaN equals nothing.
int32_t DSP_LEVEL_FN(DspDftScaleFlag)(const DspDftDescriptor* d, int32_t* flag)
{
    int32_t value;
    if (d->forwardScale == 1.0)
        value = d->backwardScale == 1.0 ? 8 : 2;
    else if (d->backwardScale == 1.0)
        value = 1;
    else if (d->backwardScale == d->forwardScale)
        value = 4;
    else
        return 0;
    if (flag) *flag = value;
    return 1;
}

// ---- creation, lists, uncommit, destroy --------------------------------------------------------

int32_t DSP_LEVEL_FN(DspDftArenaList)(DspDftDimensionList* list, int32_t count,
                                      DspDftAllocContext* alloc)
{
    list->count = count;
    const auto bytes = up64(24 * int64_t{count});
    if (alloc->mode == kDftSizeQuery)
        alloc->specArena->cursor += bytes; // the caller preset the items
    else
        list->items = carve(alloc->specArena, bytes);
    return list->items ? kDftOk : kDftNoMemory;
}

#if DSP_LEVEL != 2
int32_t DSP_LEVEL_FN(DspDftDefaultHook)(int32_t kind)
{
    return kind == 1 ? 32768 : 1;
}

void DSP_LEVEL_FN(DspDftUncommit)(DspDftDescriptor* d)
{
    if (const DspDftCandidate* c = d->committedBy)
    {
        if (c->release) c->release(c, d);
        d->committedBy = nullptr;
    }
    d->status = kDftUncommitted;
    d->computeForward = nullptr;
    d->computeBackward = nullptr;
}
#endif

#if DSP_LEVEL == 2
#define DSP_DFT_SHARED(name) ::dsp::avx2::name##_Avx2
#else
#define DSP_DFT_SHARED(name) DSP_LEVEL_FN(name)
#endif

void DSP_LEVEL_FN(DspDftDestroy)(DspDftDescriptor* d)
{
    if (!d) return;
    if (d->uncommit) d->uncommit(d);
    DspDftDetachList(&d->dims);
    DspDftDetachList(&d->batch);
}

// ---- method slots ------------------------------------------------------------------------------

int32_t DSP_LEVEL_FN(DspDftCommit)(DspDftDescriptor* d);

namespace
{
enum class Side
{
    input,
    output
};

template <Side S> int32_t getStrides(const DspDftDescriptor* d, int64_t* strides)
{
    strides[0] = S == Side::input ? d->inputOffset : d->outputOffset;
    const DspDftDimension* dims = dimsOf(d);
    for (int32_t i = 0; i < d->dims.count; ++i)
        strides[1 + i] = S == Side::input ? dims[i].inputStride : dims[i].outputStride;
    return kDftOk;
}

// Uncommits even when nothing changes.
template <Side S> int32_t setStrides(DspDftDescriptor* d, const int64_t* strides)
{
    d->uncommit(d);
    (S == Side::input ? d->inputOffset : d->outputOffset) = strides[0];
    DspDftDimension* dims = dimsOf(d);
    for (int32_t i = 0; i < d->dims.count; ++i)
        (S == Side::input ? dims[i].inputStride : dims[i].outputStride) = strides[1 + i];
    return kDftOk;
}

int32_t getLengths(const DspDftDescriptor* d, int64_t* lengths)
{
    for (int32_t i = 0; i < d->dims.count; ++i) lengths[i] = dimsOf(d)[i].length;
    return kDftOk;
}

constexpr uint64_t kNameBytes = sizeof(DspDftDescriptor::name);

int32_t getName(const DspDftDescriptor* d, uint8_t* bytes, uint64_t n)
{
    for (uint64_t i = 0; i < n && i < kNameBytes; ++i) bytes[i] = d->name[i];
    return kDftOk;
}

int32_t setName(DspDftDescriptor* d, const uint8_t* bytes, uint64_t n, uint8_t fill)
{
    for (uint64_t i = 0; i < kNameBytes; ++i) d->name[i] = i < n ? bytes[i] : fill;
    return kDftOk;
}

// The scale a parameter code names, or null for an unknown code.
template <typename Descriptor>
auto scaleField(Descriptor* d, int32_t code) -> decltype(&d->forwardScale)
{
    if (code == kDftForwardScale) return &d->forwardScale;
    if (code == kDftBackwardScale) return &d->backwardScale;
    return nullptr;
}

int32_t getScale(const DspDftDescriptor* d, double* value, int32_t code)
{
    const double* field = scaleField(d, code);
    if (!field) return kDftInvalid;
    *value = *field;
    return kDftOk;
}

// A changed value (NaN always counts as changed) uncommits before it is stored.
int32_t setScale(DspDftDescriptor* d, double value, int32_t code)
{
    double* field = scaleField(d, code);
    if (!field) return kDftInvalid;
    if (!(value == *field)) d->uncommit(d);
    *field = value;
    return kDftOk;
}

int32_t setTransformCount(DspDftDescriptor* d, int64_t count)
{
    if (count == 0) return kDftInvalid;
    static_cast<DspDftBatch*>(d->batch.items)->transformCount = count;
    return kDftOk;
}

// Hook 12 answering non-zero forces one thread; an empty hook forces nothing.
bool singleThreadForced(const DspDftDescriptor* d)
{
    const DspDftHookFn hook = d->hooks->entry[kDftHookSingleThread];
    return hook && hook(0) != 0;
}

int32_t getThreadLimit(const DspDftDescriptor* d, int64_t* value)
{
    int32_t limit;
    if (d->status == kDftCommitted)
    {
        limit = d->threadsInUse;
        if (const DspDftHookFn cap = d->hooks->entry[kDftHookCount])
            limit = limit < cap(0) ? limit : cap(0);
    }
    else
        limit = singleThreadForced(d) ? 1 : d->threadLimit;
    *value = limit;
    return kDftOk;
}

int32_t setThreadLimit(DspDftDescriptor* d, int64_t value)
{
    if (value < 0) return kDftInvalid;
    d->threadLimit = singleThreadForced(d) ? 1 : static_cast<int32_t>(value);
    return kDftOk;
}

constexpr DspDftMethodTable kMethods{DSP_LEVEL_FN(DspDftCommit),
                                     DSP_LEVEL_FN(DspDftCommit),
                                     getStrides<Side::input>,
                                     getStrides<Side::output>,
                                     setStrides<Side::input>,
                                     setStrides<Side::output>,
                                     getLengths,
                                     getName,
                                     setName,
                                     getScale,
                                     setScale,
                                     DspDftReservedSlot,
                                     DspDftGetInputDistance,
                                     DspDftGetOutputDistance,
                                     DspDftGetTransformCount,
                                     DspDftSetInputDistance,
                                     DspDftSetOutputDistance,
                                     setTransformCount,
                                     getThreadLimit,
                                     setThreadLimit,
                                     DspDftGetRank};

// Constant from load: creation writes nothing process-wide.
constexpr DspDftThreadHooks kHooks{{nullptr, nullptr, nullptr, nullptr, nullptr,
                                    DSP_DFT_SHARED(DspDftDefaultHook), nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr}};
} // namespace

int32_t DSP_LEVEL_FN(DspDftCreateDescriptor)(DspDftDescriptor** out, int32_t precision,
                                             int32_t domain, int32_t rank, const int64_t* lengths,
                                             DspDftAllocContext* alloc)
{
    DspDftArena* spec = alloc->specArena;
    DspDftDescriptor* d;
    if (alloc->mode == kDftSizeQuery)
    {
        // The caller's block, zeroed by the caller with both lists' items preset.
        d = *out;
        if (!d) return kDftNoMemory;
        spec->cursor += sizeof(DspDftDescriptor);
    }
    else
    {
        // A build needs backed memory before anything is written.
        if (!spec->base) return kDftNoMemory;
        d = static_cast<DspDftDescriptor*>(carve(spec, sizeof(DspDftDescriptor)));
        DSP_LEVEL_FN(DspZeroBytes)(d, sizeof(DspDftDescriptor));
    }
    if (DSP_LEVEL_FN(DspDftArenaList)(&d->dims, rank, alloc) != kDftOk ||
        DSP_LEVEL_FN(DspDftArenaList)(&d->batch, 1, alloc) != kDftOk)
        return kDftNoMemory;

    DspDftDimension* dims = dimsOf(d);
    int64_t stride = 1;
    for (int32_t i = 0; i < rank; ++i)
    {
        dims[i] = {lengths[i], stride, stride};
        stride *= lengths[i];
    }
    *static_cast<DspDftBatch*>(d->batch.items) = {1, 0, 0};

    d->alloc = alloc;
    d->precision = precision;
    d->domain = domain;
    d->uncommit = DSP_DFT_SHARED(DspDftUncommit);
    d->destroy = DSP_LEVEL_FN(DspDftDestroy);
    d->methods = &kMethods;
    d->hooks = &kHooks;
    d->storage = 39;
    d->reserved0[0] = 42;
    d->reserved0[1] = 40;
    d->placement = kDftInPlace;
    d->reserved1[0] = 54;
    d->reserved1[1] = 51;
    d->reserved1[2] = 48;
    d->reserved1[3] = 53;
    d->tag[0] = 'D', d->tag[1] = 'F', d->tag[2] = 'T', d->tag[3] = '\0';
    d->status = kDftUncommitted;
    d->forwardScale = 1.0;
    d->backwardScale = 1.0;
    *out = d;
    return kDftOk;
}

// ---- commit loop -------------------------------------------------------------------------------

// The first candidate that answers 0 wins; an earlier failure is forgotten. Without candidates
// nothing could publish a compute entry, so that is an invalid value, not a success.
int32_t DSP_LEVEL_FN(DspDftCommit)(DspDftDescriptor* d)
{
    d->threadsInUse = 1;
    if (!d->candidates || !d->candidates[0]) return kDftInvalid;
    int32_t result = kDftDeclined;
    for (const DspDftCandidate* const* c = d->candidates; *c; ++c)
    {
        result = (*c)->tryCommit(*c, d);
        if (result == kDftOk) return kDftOk;
    }
    return result == kDftDeclined ? kDftInvalid : result;
}

// ---- general complex committer -----------------------------------------------------------------

namespace
{
// Undoes a commit this candidate recorded; another candidate's commit is not its business.
template <bool Real> int32_t releaseCommit(const DspDftCandidate* self, DspDftDescriptor* d)
{
    if (d->committedBy != self) return kDftFailed;
    d->computeForward = nullptr;
    d->computeBackward = nullptr;
    if constexpr (Real) d->record = nullptr;
    d->status = kDftUncommitted;
    return kDftOk;
}

// What a committer reads of the descriptor. Unrepresentable scales give flag 0, which the inner
// routines refuse.
struct Request
{
    Length len;
    int32_t flag;
};

Request requestOf(const DspDftDescriptor* d)
{
    Request q{lengthOf(d), 0};
    DSP_LEVEL_FN(DspDftScaleFlag)(d, &q.flag);
    return q;
}

// The size query of a committer: its record, then the inner transform record's three byte counts,
// rounded up to 64. Hint 0 whatever the descriptor holds.
int32_t countCommit(const DspDftAllocContext& alloc, const Request& q, uintptr_t recordBytes,
                    DspDftGetSizeFn pow2Size, DspDftGetSizeFn mixedSize)
{
    alloc.specArena->cursor += recordBytes;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    const DspStatus s = q.len.pow2
                            ? pow2Size(q.len.order, q.flag, 0, &specBytes, &initBytes, &workBytes)
                            : mixedSize(q.len.n, q.flag, 0, &specBytes, &initBytes, &workBytes);
    if (s != DspOk) return DSP_LEVEL_FN(DspDftMapStatus)(s);
    alloc.specArena->cursor += up64(specBytes);
    alloc.initArena->cursor += up64(initBytes);
    alloc.workArena->cursor += up64(workBytes);
    return kDftOk;
}

// After the inner initialisation: a success publishes the record, both compute entries and the
// committed status; a failure publishes nothing.
int32_t finishCommit(DspDftDescriptor* d, DspStatus init, void* record, DspDftComputeFn forward,
                     DspDftComputeFn backward)
{
    if (init != DspOk) return DSP_LEVEL_FN(DspDftMapStatus)(init);
    d->record = record;
    d->computeForward = forward;
    d->computeBackward = backward;
    d->status = kDftCommitted;
    return kDftOk;
}

template <bool Forward>
int32_t computeComplex(const DspDftDescriptor* d, const float* src, float* dst, const int64_t*,
                       const void*, uint8_t* work)
{
    const auto* r = static_cast<const DspDftFastRecord*>(d->record);
    const DspFftInnerFn pow2 = Forward ? r->forwardPow2 : r->inversePow2;
    const DspStatus s =
        pow2 ? pow2(src, dst, r->pow2Spec, work)
             : (Forward ? r->forwardMixed : r->inverseMixed)(src, dst, r->mixedSpec, work);
    return DSP_LEVEL_FN(DspDftMapStatus)(s);
}

// The entry of one layout code and direction, or null where the group has none.
template <typename Fn> Fn realEntry(const DspDftRealEntries<Fn>& e, int64_t layout, bool forward)
{
    switch (layout)
    {
    case kDftLayoutConjSym:
        return forward ? e.forwardConjSym : e.inverseConjSym;
    case kDftLayoutPacked:
        return forward ? e.forwardPacked : e.inversePacked;
    default:
        return forward ? e.forwardPaired : e.inversePaired;
    }
}

template <bool Forward>
int32_t computeReal(const DspDftDescriptor* d, const float* src, float* dst, const int64_t* layout,
                    const void*, uint8_t* work)
{
    if (!layout) return kDftInvalid;
    if (*layout < kDftLayoutConjSym || *layout > kDftLayoutPaired)
        return DSP_LEVEL_FN(DspDftMapStatus)(DspErrSize);
    const auto* r = static_cast<const DspDftRealFastRecord*>(d->record);
    DspStatus s;
    if (const DspFftRealInnerFn pow2 = realEntry(r->pow2, *layout, Forward))
        s = pow2(src, dst, r->pow2Spec, work);
    else
        s = realEntry(r->mixed, *layout, Forward)(src, dst, r->mixedSpec, work);
    return DSP_LEVEL_FN(DspDftMapStatus)(s);
}
} // namespace

int32_t DSP_LEVEL_FN(DspDftComputeForwardComplex)(const DspDftDescriptor* d, const float* src,
                                                  float* dst, const int64_t* layout,
                                                  const void* reserved, uint8_t* work)
{
    return computeComplex<true>(d, src, dst, layout, reserved, work);
}

int32_t DSP_LEVEL_FN(DspDftComputeBackwardComplex)(const DspDftDescriptor* d, const float* src,
                                                   float* dst, const int64_t* layout,
                                                   const void* reserved, uint8_t* work)
{
    return computeComplex<false>(d, src, dst, layout, reserved, work);
}

int32_t DSP_LEVEL_FN(DspDftComputeForwardReal)(const DspDftDescriptor* d, const float* src,
                                               float* dst, const int64_t* layout,
                                               const void* reserved, uint8_t* work)
{
    return computeReal<true>(d, src, dst, layout, reserved, work);
}

int32_t DSP_LEVEL_FN(DspDftComputeBackwardReal)(const DspDftDescriptor* d, const float* src,
                                                float* dst, const int64_t* layout,
                                                const void* reserved, uint8_t* work)
{
    return computeReal<false>(d, src, dst, layout, reserved, work);
}

int32_t DSP_LEVEL_FN(DspDftReleaseComplex)(const DspDftCandidate* self, DspDftDescriptor* d)
{
    return releaseCommit<false>(self, d);
}

int32_t DSP_LEVEL_FN(DspDftReleaseReal)(const DspDftCandidate* self, DspDftDescriptor* d)
{
    return releaseCommit<true>(self, d);
}

// Every complex length: powers of two through the inner power-of-two transform record, the others
// through the mixed-radix one. Never declines; hint 0 whatever the descriptor holds.
int32_t DSP_LEVEL_FN(DspDftCommitComplex)(const DspDftCandidate*, DspDftDescriptor* d)
{
    if (!servedLength(d)) return kDftFailed;
    const Request q = requestOf(d);
    const Length& len = q.len;
    const DspDftInnerEntries& inner = *innerEntries;
    const DspDftAllocContext& alloc = *d->alloc;
    if (alloc.mode == kDftSizeQuery)
        return countCommit(alloc, q, sizeof(DspDftFastRecord), inner.getSizePow2,
                           inner.getSizeMixed);

    if (!alloc.specArena->base) return kDftNoMemory;
    auto* r = static_cast<DspDftFastRecord*>(carve(alloc.specArena, sizeof(DspDftFastRecord)));
    auto* memory = reinterpret_cast<uint8_t*>(r + 1);
    r->kind = kDftFastComplex;
    DspStatus s;
    if (len.pow2)
    {
        r->mixedSpec = nullptr;
        r->forwardPow2 = inner.forwardPow2, r->inversePow2 = inner.inversePow2;
        r->forwardMixed = r->inverseMixed = nullptr;
        DspFftSpecInner* spec = nullptr;
        s = inner.initPow2(&spec, len.order, q.flag, 0, memory, initBufferOf(alloc));
        r->pow2Spec = spec;
    }
    else
    {
        auto* spec = reinterpret_cast<DspDftSpecMixed*>(alignUp(memory));
        r->pow2Spec = nullptr;
        r->mixedSpec = spec;
        r->forwardPow2 = r->inversePow2 = nullptr;
        r->forwardMixed = inner.forwardMixed, r->inverseMixed = inner.inverseMixed;
        s = inner.initMixed(len.n, q.flag, 0, spec, initBufferOf(alloc));
    }
    return finishCommit(d, s, r, DSP_LEVEL_FN(DspDftComputeForwardComplex),
                        DSP_LEVEL_FN(DspDftComputeBackwardComplex));
}

// ---- real committer ----------------------------------------------------------------------------

// Every real length: powers of two through the inner real transform record, the others through the
// real mixed-radix one. Never declines.
int32_t DSP_LEVEL_FN(DspDftCommitReal)(const DspDftCandidate*, DspDftDescriptor* d)
{
    if (!servedLength(d)) return kDftFailed;
    const Request q = requestOf(d);
    const Length& len = q.len;
    const DspDftInnerEntries& inner = *innerEntries;
    const DspDftAllocContext& alloc = *d->alloc;
    if (alloc.mode == kDftSizeQuery)
        return countCommit(alloc, q, sizeof(DspDftRealFastRecord), inner.getSizeRealPow2,
                           inner.getSizeRealMixed);

    if (!alloc.specArena->base) return kDftNoMemory;
    auto* r =
        static_cast<DspDftRealFastRecord*>(carve(alloc.specArena, sizeof(DspDftRealFastRecord)));
    auto* memory = reinterpret_cast<uint8_t*>(r + 1);
    r->kind = kDftFastReal;
    r->unused = 0;
    DspStatus s;
    if (len.pow2)
    {
        r->mixedSpec = nullptr;
        r->pow2 = inner.realPow2;
        r->mixed = {};
        DspFftSpecRealInner* spec = nullptr;
        s = inner.initRealPow2(&spec, len.order, q.flag, 0, memory, initBufferOf(alloc));
        r->pow2Spec = spec;
    }
    else
    {
        auto* spec = reinterpret_cast<DspDftSpecMixed*>(alignUp(memory));
        r->pow2Spec = nullptr;
        r->mixedSpec = spec;
        r->pow2 = {};
        r->mixed = inner.realMixed;
        s = inner.initRealMixed(len.n, q.flag, 0, spec, initBufferOf(alloc));
    }
    return finishCommit(d, s, r, DSP_LEVEL_FN(DspDftComputeForwardReal),
                        DSP_LEVEL_FN(DspDftComputeBackwardReal));
}

// ---- candidate lists ---------------------------------------------------------------------------

namespace
{
constexpr DspDftCandidate kComplexCandidate{DSP_LEVEL_FN(DspDftCommitComplex),
                                            DSP_LEVEL_FN(DspDftReleaseComplex)};
constexpr DspDftCandidate kRealCandidate{DSP_LEVEL_FN(DspDftCommitReal),
                                         DSP_LEVEL_FN(DspDftReleaseReal)};
#if DSP_LEVEL == 1
// The small power-of-two codelet path first: it declines whatever it does not serve.
constexpr const DspDftCandidate* kComplexList[] = {&DspDftSmallPow2Candidate_Avx2,
                                                   &kComplexCandidate, nullptr};
#else
constexpr const DspDftCandidate* kComplexList[] = {&kComplexCandidate, nullptr};
#endif
constexpr const DspDftCandidate* kRealList[] = {&kRealCandidate, nullptr};
} // namespace

// The candidate list of a domain (kDftComplex or kDftReal); null for any other code.
const DspDftCandidate* const* DSP_LEVEL_FN(DspDftCandidateList)(int32_t domain)
{
    if (domain == kDftComplex) return kComplexList;
    if (domain == kDftReal) return kRealList;
    return nullptr;
}

// Test-only: replaces the inner routines the committers call; null restores the level's own.
void DSP_LEVEL_FN(DspDftSetInnerEntries)(const DspDftInnerEntries* entries)
{
    innerEntries = entries ? entries : &kInnerEntries;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftCreateDescriptor, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftArenaList, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftScaleFlag, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftMapStatus, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftCandidateList, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftSetInnerEntries, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftDefaultHook, N, 1, 1, 3);
