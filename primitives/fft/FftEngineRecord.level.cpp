// The public FFT at code levels 1 to 3: size queries, initialisations and transforms over a
// descriptor of the transform engine placed in the caller's record memory.
//
// Record layout from the first 64-byte boundary p of the record memory: a 16-byte head (the
// identifier, 5 complex or 7 real, and the descriptor's address), then, carved from p + 16, the
// descriptor, its two dimension lists, a 192-byte copy of the allocation context, and whatever the
// committed path places. Orders up to 10 report fixed counts; larger ones measure a descriptor on
// the query's own stack.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/ZeroBytes.h"
#include "dft/DftDescriptor.h"
#include "fft/FftRecordLevel0.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
// The descriptor operations of the level (dft/DftDescriptor.level.cpp).
int32_t DSP_LEVEL_FN(DspDftCreateDescriptor)(DspDftDescriptor** out, int32_t precision,
                                             int32_t domain, int32_t rank, const int64_t* lengths,
                                             DspDftAllocContext* alloc);
const DspDftCandidate* const* DSP_LEVEL_FN(DspDftCandidateList)(int32_t domain);

namespace
{
// The head of a record of levels 1 to 3.
struct EngineHead
{
    int32_t id;
    int32_t reserved; // not written
    DspDftDescriptor* descriptor;
};
static_assert(sizeof(EngineHead) == 16);

constexpr int32_t kContextCopyBytes = 192;
constexpr int32_t kFixedCountsUpTo = 10;
// A measured record: the 64-byte alignment of the record memory and the 16-byte head.
constexpr int32_t kMeasuredSlack = 64 + sizeof(EngineHead);

enum class Kind
{
    Complex,
    Real
};

constexpr int32_t domainOf(Kind kind)
{
    return kind == Kind::Complex ? kDftComplex : kDftReal;
}
constexpr int32_t idOf(Kind kind)
{
    return kind == Kind::Complex ? kFftSpecComplexId : kFftSpecRealId;
}
// The largest order each kind's initialisation takes; the size query takes one more real order.
constexpr uint32_t kMaxInitOrder = 28;
constexpr uint32_t maxQueryOrder(Kind kind)
{
    return kind == Kind::Complex ? 28 : 29;
}

bool validFlag(int32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8;
}

// An engine status as a public one.
DspStatus publicStatus(int32_t engine)
{
    switch (engine)
    {
    case kDftOk:
    case 100:
    case 101:
    case 102:
        return DspOk;
    case 1:
    case 3:
    case 5:
        return DspErrNullPointer;
    case 2:
        return DspErrBadContext;
    default:
        return DspErrEngine;
    }
}

// A descriptor of the kind and length with the kind's candidate list.
int32_t createDescriptor(Kind kind, DspDftDescriptor** out, int64_t n, DspDftAllocContext* alloc)
{
    const int64_t lengths[] = {n};
    const int32_t s =
        DSP_LEVEL_FN(DspDftCreateDescriptor)(out, kDftSingle, domainOf(kind), 1, lengths, alloc);
    if (s == kDftOk) (*out)->candidates = DSP_LEVEL_FN(DspDftCandidateList)(domainOf(kind));
    return s;
}

struct Counts
{
    int64_t spec = 0, init = 0, work = 0;
};

// The counts of a commit, measured on a descriptor on this stack with scales of the flag's pattern
// (the committers read only whether each scale is 1 and whether the two agree).
int32_t measure(Kind kind, int64_t n, int32_t hint, int32_t flag, Counts& counts)
{
    DspDftArena spec{0, nullptr}, init{0, nullptr}, work{0, nullptr};
    DspDftAllocContext alloc{&spec, &init, &work, kDftSizeQuery};
    DspDftDescriptor block;
    DspDftDimension dims{};
    DspDftBatch batch{};
    DSP_LEVEL_FN(DspZeroBytes)(&block, sizeof block);
    block.dims.items = &dims;
    block.batch.items = &batch;
    DspDftDescriptor* d = &block;
    int32_t s = createDescriptor(kind, &d, n, &alloc);
    if (s != kDftOk) return s;
    d->forwardScale = flag == 1 || flag == 4 ? 0.5 : 1.0;
    d->backwardScale = flag == 2 || flag == 4 ? 0.5 : 1.0;
    spec.cursor += kContextCopyBytes;
    d->hint = hint;
    s = d->methods->commit(d);
    if (s != kDftOk) return s;
    counts = {static_cast<int64_t>(spec.cursor), static_cast<int64_t>(init.cursor),
              static_cast<int64_t>(work.cursor)};
    return kDftOk;
}

DspStatus getSize(Kind kind, int32_t order, int32_t flag, int32_t hint, int32_t* specBytes,
                  int32_t* initBytes, int32_t* workBytes)
{
    if (static_cast<uint32_t>(order) > 30) return DspErrFftOrder;
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (static_cast<uint32_t>(order) > maxQueryOrder(kind)) return DspErrFftOrder;
    if (!validFlag(flag)) return DspErrFftFlag;
    const int64_t n = int64_t{1} << order;
    if (order <= kFixedCountsUpTo)
    {
        // Fixed counts that cover every path the engine commits for these lengths.
        const bool complex = kind == Kind::Complex;
        *specBytes = static_cast<int32_t>((complex ? 16 : 9) * n + 2048);
        *initBytes = 0;
        *workBytes =
            order < (complex ? 7 : 6) ? 0 : static_cast<int32_t>((complex ? 8 : 4) * n + 128);
        return DspOk;
    }
    Counts c;
    const int32_t s = measure(kind, n, hint, flag, c);
    // A failed measurement reports bare slack beside its status; it must not be used.
    if (s != kDftOk) c = {};
    *specBytes = static_cast<int32_t>(s == kDftOk ? c.spec + kMeasuredSlack : 64);
    *initBytes = static_cast<int32_t>(c.init);
    *workBytes = static_cast<int32_t>(c.work + 64);
    return publicStatus(s);
}

// Creates the descriptor at `place` in the record memory and leaves behind it the copy of the
// allocation context that every later carve of the commit goes through.
int32_t initDescriptor(Kind kind, int64_t n, int32_t hint, uint8_t* place, uint8_t* initBuffer,
                       DspDftDescriptor*& d)
{
    DspDftArena spec{reinterpret_cast<uintptr_t>(place), place};
    DspDftArena init{reinterpret_cast<uintptr_t>(initBuffer), initBuffer};
    DspDftArena work{0, nullptr};
    DspDftAllocContext alloc{&spec, &init, &work, kDftBuild};
    const int32_t s = createDescriptor(kind, &d, n, &alloc);
    if (s != kDftOk) return s;

    auto* copy = reinterpret_cast<uint8_t*>(spec.cursor);
    spec.cursor += kContextCopyBytes;
    auto* context = reinterpret_cast<DspDftAllocContext*>(copy);
    auto* specCopy = reinterpret_cast<DspDftArena*>(copy + 64);
    auto* initCopy = reinterpret_cast<DspDftArena*>(copy + 128);
    *specCopy = spec;
    *initCopy = init;
    *context = {specCopy, initCopy, nullptr, kDftBuild};
    d->alloc = context;
    d->hint = hint;
    return kDftOk;
}

DspStatus initRecord(Kind kind, DspFftSpec** out, int32_t order, int32_t flag, int32_t hint,
                     uint8_t* memory, uint8_t* initBuffer)
{
    if (!out) return DspErrNullPointer;
    if (static_cast<uint32_t>(order) > kMaxInitOrder) return DspErrFftOrder;
    if (!memory) return DspErrNullPointer;
    auto* head = reinterpret_cast<EngineHead*>(alignUp(memory));
    head->id = idOf(kind);
    const int64_t n = int64_t{1} << order;
    DspDftDescriptor* d = nullptr;
    int32_t s = initDescriptor(kind, n, hint, reinterpret_cast<uint8_t*>(head + 1), initBuffer, d);
    if (s != kDftOk) return publicStatus(s);

    const double size = static_cast<double>(n);
    switch (flag)
    {
    case 1:
        d->forwardScale = 1.0 / size;
        break;
    case 2:
        d->backwardScale = 1.0 / size;
        break;
    case 4:
        d->forwardScale = d->backwardScale = 1.0 / DSP_LEVEL_FN(DspSqrt)(size);
        break;
    case 8:
        break;
    default:
        return DspErrFftFlag;
    }
    d->placement = kDftInPlace;
    s = d->methods->commit(d);
    head->descriptor = d;
    *out = reinterpret_cast<DspFftSpec*>(head);
    return publicStatus(s);
}

// The committed descriptor of a record of the kind; null with the status to return otherwise.
const DspDftDescriptor* descriptorOf(const DspFftSpec* spec, Kind kind, DspStatus& status)
{
    const auto* head = reinterpret_cast<const EngineHead*>(spec);
    if (head->id != idOf(kind))
    {
        status = DspErrBadContext;
        return nullptr;
    }
    // A failed commit publishes no entry: nothing may be called.
    if (head->descriptor->status != kDftCommitted)
    {
        status = DspErrEngine;
        return nullptr;
    }
    return head->descriptor;
}

template <bool kForward>
DspStatus complexTransform(const float* src, float* dst, const DspFftSpec* spec, uint8_t* work)
{
    if (!spec) return DspErrNullPointer;
    if (reinterpret_cast<const EngineHead*>(spec)->id != kFftSpecComplexId) return DspErrBadContext;
    if (!src || !dst) return DspErrNullPointer;
    DspStatus status = DspOk;
    const DspDftDescriptor* d = descriptorOf(spec, Kind::Complex, status);
    if (!d) return status;
    const auto* r = static_cast<const DspDftFastRecord*>(d->record);
    const DspFftInnerFn fast =
        r && r->kind == kDftFastComplex ? (kForward ? r->forwardPow2 : r->inversePow2) : nullptr;
    if (fast) return fast(src, dst, r->pow2Spec, work);
    if (!work) return DspErrNullPointer;
    const DspDftComputeFn compute = kForward ? d->computeForward : d->computeBackward;
    return publicStatus(compute(d, src, dst, nullptr, nullptr, work));
}

template <bool kForward>
DspStatus realTransform(float* buffer, const DspFftSpec* spec, uint8_t* work)
{
    if (!spec || !buffer) return DspErrNullPointer;
    DspStatus status = DspOk;
    const DspDftDescriptor* d = descriptorOf(spec, Kind::Real, status);
    if (!d) return status;
    const auto* r = static_cast<const DspDftRealFastRecord*>(d->record);
    const DspFftRealInnerFn fast =
        r && r->kind == kDftFastReal ? (kForward ? r->pow2.forwardConjSym : r->pow2.inverseConjSym)
                                     : nullptr;
    if (fast) return fast(buffer, buffer, r->pow2Spec, work);
    static constexpr int64_t kConjSym = kDftLayoutConjSym;
    const DspDftComputeFn compute = kForward ? d->computeForward : d->computeBackward;
    return publicStatus(compute(d, buffer, buffer, &kConjSym, nullptr, work));
}
} // namespace

DspStatus DSP_LEVEL_FN(DspFftGetSizeComplex)(int32_t order, int32_t flag, int32_t hint,
                                             int32_t* specBytes, int32_t* initBytes,
                                             int32_t* workBytes)
{
    return getSize(Kind::Complex, order, flag, hint, specBytes, initBytes, workBytes);
}

DspStatus DSP_LEVEL_FN(DspFftGetSizeReal)(int32_t order, int32_t flag, int32_t hint,
                                          int32_t* specBytes, int32_t* initBytes,
                                          int32_t* workBytes)
{
    return getSize(Kind::Real, order, flag, hint, specBytes, initBytes, workBytes);
}

DspStatus DSP_LEVEL_FN(DspFftInitComplex)(DspFftSpec** spec, int32_t order, int32_t flag,
                                          int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return initRecord(Kind::Complex, spec, order, flag, hint, specMemory, initBuffer);
}

DspStatus DSP_LEVEL_FN(DspFftInitReal)(DspFftSpec** spec, int32_t order, int32_t flag, int32_t hint,
                                       uint8_t* specMemory, uint8_t* initBuffer)
{
    return initRecord(Kind::Real, spec, order, flag, hint, specMemory, initBuffer);
}

DspStatus DSP_LEVEL_FN(DspFftForwardComplex)(const float* src, float* dst, const DspFftSpec* spec,
                                             uint8_t* work)
{
    return complexTransform<true>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftInverseComplex)(const float* src, float* dst, const DspFftSpec* spec,
                                             uint8_t* work)
{
    return complexTransform<false>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftForwardRealConjSymInPlace)(float* srcDst, const DspFftSpec* spec,
                                                        uint8_t* work)
{
    return realTransform<true>(srcDst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftInverseRealConjSymInPlace)(float* srcDst, const DspFftSpec* spec,
                                                        uint8_t* work)
{
    return realTransform<false>(srcDst, spec, work);
}
} // namespace dsp::DSP_LEVEL_NS
