// The real mixed-radix transform record at code levels 1 to 3. One body serves the three levels:
// every callee is the level's own copy, and what a level may still lack is its constant record of
// callees below (null entries), or the complex record's plan drivers.
//
// Block layout: the 776-byte head, then on even paths the split table (A) and the merge table (B),
// then the tables of the chosen path, each on a 64-byte boundary: the inner real power-of-two
// record, the plan's tables, the direct DFT's generic table, or the chirp, the chirp spectrum and
// the inner complex record of the convolution length. The init buffer holds the full-circle table
// of N values and what inner initialisations need; no transform reads it.
//
// The six entries are two cores, forward (transform, then split) and inverse (merge, then
// transform), both in the paired layout, under one layout template that moves the spectrum
// between the paired layout and the layout of the entry.
#include "core/DspLevel.h"

#include <cstring>

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "dft/DftBluestein.h"
#include "dft/DftDescriptor.h"
#include "dft/DftDirect.h"
#include "dft/DftInnerPow2.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftMixedReal.h"
#include "dft/DftRealEven.h"
#include "dft/DftRealForwardSplit.h"
#include "dft/DftRealViaComplex.h"
#include "dft/DftTwiddleTables.h"
#include "dft/MixedPlanner.h"
#include "dft/MixedRecordHead.h"
#include "dft/RealMixedDrivers.h"
#include "fft/FftRealKernelTables.h"
#include "fft/FftRealLayoutMoves.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace mixedrecord;

constexpr int32_t kRealMixedId = 15;
constexpr int32_t kShortTop = 16;      // lengths up to here run one straight-line real kernel
constexpr int32_t kHalfKernelTop = 16; // even lengths whose half runs one complex kernel
constexpr int32_t kDirectTop = 50;     // lengths without a plan up to here run the direct DFT
constexpr int64_t kHeadBytes = 832;    // the 776-byte head raised to 64
static_assert(kHeadBytes + 64 == kDspDftMixedHeadBytes, "the head both records reserve");

// The routines of the real record beyond the shared ones.
using RealPlanFn = void (*)(const DspDftSpecMixed* spec, const float* src, float* dst,
                            uint8_t* buffer);
using ViaComplexFn = DspStatus (*)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                   uint8_t* work);
using ForwardSplitFn = void (*)(float* data, int32_t half, const float* splitTable);
struct RealMixedCallees
{
    RealPlanFn planForward; // odd lengths with a plan: the real butterflies
    RealPlanFn planInverse;
    ViaComplexFn viaComplexForward; // odd lengths without a plan above 50: the chirp-z transform
    ViaComplexFn viaComplexInverse;
    ForwardSplitFn forwardSplit; // even lengths: the pass after the half-length transform
};
constexpr RealMixedCallees kCallees{
    DSP_LEVEL_FN(DspDftRealMixedForward), DSP_LEVEL_FN(DspDftRealMixedInverse),
    DSP_LEVEL_FN(DspDftRealViaComplexForward), DSP_LEVEL_FN(DspDftRealViaComplexInverse),
    DSP_LEVEL_FN(DspDftRealForwardSplit)};

enum class Path
{
    Short,
    PowerOfTwo,
    EvenHalfKernel,
    EvenPlan,
    EvenDirect,
    EvenBluestein,
    OddPlan,
    OddDirect,
    OddViaComplex
};

bool isEven(int32_t n)
{
    return n % 2 == 0;
}

// The length the factoriser and the complex paths see: N/2 for even N, N for odd N.
int32_t planLength(int32_t n)
{
    return isEven(n) ? n / 2 : n;
}

int32_t factorise(DspDftSpecMixed* spec, int32_t n)
{
    return DSP_LEVEL_FN(DspDftFactorise)(
        spec, planLength(n), isEven(n) ? DspDftPlanKind::Complex : DspDftPlanKind::OddReal);
}

// The path of a length from 1 up below 2^27; the factoriser writes its radices into scratch.
Path pathOf(int32_t n, DspDftSpecMixed* scratch)
{
    if (n <= kShortTop) return Path::Short;
    if (isPowerOfTwo(n)) return Path::PowerOfTwo;
    const int32_t m = planLength(n);
    if (isEven(n))
    {
        if (m <= kHalfKernelTop) return Path::EvenHalfKernel;
        if (factorise(scratch, n)) return Path::EvenPlan;
        return m <= kDirectTop ? Path::EvenDirect : Path::EvenBluestein;
    }
    if (factorise(scratch, n)) return Path::OddPlan;
    return n <= kDirectTop ? Path::OddDirect : Path::OddViaComplex;
}

// ---- sizes -------------------------------------------------------------------------------------

// The raw block, init and work bytes of the path (the block with its head), or a failing status
// with what it reports.
DspStatus rawSizes(int32_t n, int32_t flag, int32_t hint, Sizes& raw)
{
    raw = {kHeadBytes, 0, 0};
    if (n <= kShortTop) return DspOk;
    if (isPowerOfTwo(n))
    {
        int32_t s = 0, i = 0, w = 0;
        const DspStatus status =
            DSP_LEVEL_FN(DspFftGetSizeRealInner)(orderOf(n), flag, hint, &s, &i, &w);
        if (status == DspOk) raw = {kHeadBytes + alignUp(int64_t{s}), i, w};
        return status;
    }
    if (n >= kDspDftMixedLengthLimit) return DspErrSize;

    // Every other path builds the full-circle table of N values in the init buffer first; even
    // paths add the split and merge tables to the head.
    const int32_t m = planLength(n);
    const int64_t circle = DspDftTwiddleTableSize(n);
    const int64_t head = kHeadBytes + (isEven(n) ? 2 * int64_t{DspDftRealTwiddleTableSize(n)} : 0);
    DspDftSpecMixed local{};
    local.header.id = kRealMixedId;
    local.header.orderOrLength = n;
    local.header.hint = hint;
    const Path path = pathOf(n, &local);
    raw = {head, circle, 0};
    switch (path)
    {
    case Path::EvenHalfKernel:
        return DspOk;
    case Path::EvenPlan:
    case Path::OddPlan:
    {
        local.oddRealPlan = path == Path::OddPlan;
        int32_t s = 0, i = 0;
        const DspStatus status = DSP_LEVEL_FN(DspDftGetPlanSizes)(&local, m, n, &s, &i);
        if (status == DspOk)
            raw = {head + alignUp(int64_t{s}), circle + alignUp(int64_t{i}),
                   alignUp(int64_t{local.header.workSize})};
        return status;
    }
    case Path::EvenDirect:
    case Path::OddDirect:
        raw = {head + alignUp(int64_t{DSP_LEVEL_FN(DspDftGenericTableSize)(m)}), circle,
               alignUp(4 * int64_t{n})};
        return DspOk;
    default:
    {
        if (m > kDspDftBluesteinLimit) return DspErrSize;
        int64_t s = 0, i = 0, w = 0;
        const DspStatus status = DSP_LEVEL_FN(DspDftGetBluesteinSizes)(&local, m, n, &s, &i, &w);
        if (status == DspOk) raw = {head + alignUp(s), circle + alignUp(i), alignUp(w)};
        return status;
    }
    }
}

// ---- initialisation ----------------------------------------------------------------------------

DspStatus initPowerOfTwo(DspDftSpecMixed* spec, int32_t n, int32_t flag, int32_t hint,
                         uint8_t* initBuffer)
{
    spec->isPowerOfTwo = 1;
    DspFftSpecRealInner* inner = nullptr;
    const DspStatus status = DSP_LEVEL_FN(DspFftInitRealInner)(
        &inner, orderOf(n), flag, hint, reinterpret_cast<uint8_t*>(spec + 1), initBuffer);
    if (status != DspOk) return status;
    spec->inner = inner;
    int32_t work = 0;
    DspDftRealGetBufferSize(inner, &work);
    spec->header.workSize = work;
    return DspOk;
}

// The split table A and the merge table B behind the head; returns the end of B.
uint8_t* initSplitTables(DspDftSpecMixed* spec, int32_t n, const float* circle)
{
    void* a = alignUp(reinterpret_cast<uint8_t*>(spec + 1));
    void* b =
        alignUp(static_cast<uint8_t*>(DSP_LEVEL_FN(DspDftMakeRealHalfTwiddles)(n, circle, a)));
    spec->forwardSplitTable = a;
    spec->inverseSplitTable = b;
    return static_cast<uint8_t*>(DSP_LEVEL_FN(DspDftMakeRealTwiddles)(n, circle, b));
}

// The paths over the full-circle table of N values built in the init buffer.
DspStatus initFromCircle(DspDftSpecMixed* spec, int32_t n, uint8_t* initBuffer)
{
    if (!initBuffer) return DspErrNullPointer;
    const int32_t m = planLength(n);
    // A chirp-z length beyond the limit is refused before its table is built.
    const Path path = pathOf(n, spec);
    if ((path == Path::EvenBluestein || path == Path::OddViaComplex) && m > kDspDftBluesteinLimit)
        return DspErrSize;
    auto* circleBytes = alignUp(initBuffer);
    uint8_t* initCursor = DSP_LEVEL_FN(DspDftMakeTwiddles)(n, circleBytes);
    const auto* circle = reinterpret_cast<const float*>(circleBytes);
    uint8_t* blockCursor = reinterpret_cast<uint8_t*>(spec + 1);
    if (isEven(n)) blockCursor = initSplitTables(spec, n, circle);
    switch (path)
    {
    case Path::EvenHalfKernel:
        return DspOk;
    case Path::EvenPlan:
    case Path::OddPlan:
        spec->hasPlan = 1;
        spec->oddRealPlan = path == Path::OddPlan;
        // The stage twiddles of an even length's half take every second entry of the table.
        return DSP_LEVEL_FN(DspDftInitPlan)(spec, m, circle, n, &blockCursor, &initCursor);
    case Path::EvenDirect:
    case Path::OddDirect:
        spec->directTable = alignUp(blockCursor);
        DSP_LEVEL_FN(DspDftMakeGenericTable)(m, circle, n, alignUp(blockCursor));
        spec->header.workSize = 4 * n + 64;
        return DspOk;
    default:
        return DSP_LEVEL_FN(DspDftInitBluestein)(spec, m, circle, n, alignUp(blockCursor),
                                                 alignUp(initCursor));
    }
}

// ---- transforms --------------------------------------------------------------------------------

int32_t lengthOf(const DspDftSpecMixed* spec)
{
    return spec->header.orderOrLength;
}

// Every path but the kernels and the inner power-of-two record computes in the work buffer.
bool needsWork(int32_t n)
{
    return n > kShortTop && !isPowerOfTwo(n) && !(isEven(n) && n / 2 <= kHalfKernelTop);
}

// The checks of a transform call, in order; 0 when it may run.
DspStatus checkCall(const float* src, const float* dst, const DspDftSpecMixed* spec,
                    const uint8_t* work)
{
    return mixedrecord::checkCall(src, dst, spec, work, kRealMixedId,
                                  [](const DspDftSpecMixed& s)
                                  { return needsWork(s.header.orderOrLength); });
}

uint8_t* workOf(const DspDftSpecMixed* spec, uint8_t* work)
{
    return spec->header.workSize > 0 ? alignUp(work) : nullptr;
}

const DspFftSpecRealInner* innerOf(const DspDftSpecMixed* spec)
{
    return static_cast<const DspFftSpecRealInner*>(spec->inner);
}

// The level's length kernels: one record of each direction holds the same kernels as the others.
constexpr int kForwardKernels = 1;
constexpr int kInverseKernels = 0;
const DspDftRealLengthKernels& kernelsOf(bool forward)
{
    return DSP_LEVEL_FN(DspDftRealSmallKernelTable)[forward ? kForwardKernels : kInverseKernels];
}

void runShort(const float* src, float* dst, const DspDftSpecMixed* spec, bool forward)
{
    const DspFftSpecHeader& h = spec->header;
    const bool scaled = (forward ? h.forwardScaled : h.inverseScaled) != 0;
    const DspDftRealLengthKernels& k = kernelsOf(forward);
    (scaled ? k.realScaled : k.real)[h.orderOrLength - 1](src, dst, h.scale);
}

// The unscaled complex transform of the half length of an even N, src to dst (the same allowed).
DspStatus halfTransform(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work,
                        bool forward)
{
    const int32_t m = lengthOf(spec) / 2;
    const int32_t direction = forward ? 1 : -1;
    if (m <= kHalfKernelTop)
    {
        kernelsOf(forward).complex[m - 1](src, dst, 0.0f);
        return DspOk;
    }
    if (spec->hasPlan)
    {
        const DspDftMixedDriverFn driver = DSP_LEVEL_FN(DspDftMixedPlanDriver)(direction);
        if (!driver) return DspErrSize; // no record of this level holds such a plan
        driver(spec, src, dst, work);
        return DspOk;
    }
    if (m <= kDirectTop)
    {
        DSP_LEVEL_FN(DspDftDirect)
        (src, dst, m, direction, spec->directTable, reinterpret_cast<float*>(work));
        return DspOk;
    }
    return DSP_LEVEL_FN(DspDftBluestein)(spec, src, dst, m, direction, work);
}

// The unscaled odd-length transform, src to dst (the same allowed).
DspStatus oddTransform(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work,
                       bool forward)
{
    const int32_t n = lengthOf(spec);
    if (spec->hasPlan)
    {
        (forward ? kCallees.planForward : kCallees.planInverse)(spec, src, dst, work);
        return DspOk;
    }
    if (n <= kDirectTop)
    {
        auto* scratch = reinterpret_cast<float*>(work);
        if (forward)
            DSP_LEVEL_FN(DspDftRealForwardDirect)(src, dst, n, spec->directTable, scratch);
        else
            DSP_LEVEL_FN(DspDftRealInverseDirect)(src, dst, n, spec->directTable, scratch);
        return DspOk;
    }
    return (forward ? kCallees.viaComplexForward : kCallees.viaComplexInverse)(spec, src, dst,
                                                                               work);
}

void scaleIf(const DspDftSpecMixed* spec, bool forward, float* dst)
{
    const DspFftSpecHeader& h = spec->header;
    if ((forward ? h.forwardScaled : h.inverseScaled) != 0)
        DSP_LEVEL_FN(DspMulScalarInPlace)(h.scale, dst, h.orderOrLength);
}

// Forward core: N reals at src to the paired layout at dst; the call is checked.
DspStatus forwardPaired(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work)
{
    const int32_t n = lengthOf(spec);
    if (n <= kShortTop) return runShort(src, dst, spec, true), DspOk;
    uint8_t* const aligned = workOf(spec, work);
    if (spec->isPowerOfTwo)
        return DSP_LEVEL_FN(DspFftRealForwardPaired)(src, dst, innerOf(spec), aligned);
    if (isEven(n))
    {
        if (const DspStatus s = halfTransform(src, dst, spec, aligned, true)) return s;
        kCallees.forwardSplit(dst, n / 2, static_cast<const float*>(spec->forwardSplitTable));
    }
    else if (const DspStatus s = oddTransform(src, dst, spec, aligned, true))
    {
        return s;
    }
    scaleIf(spec, true, dst);
    return DspOk;
}

// Inverse core: the paired spectrum at src to N reals at dst, except that for even N above 16
// frequencies 0 and N/2 are r0 and rHalf whatever src holds in floats 0 and 1; the call is
// checked.
DspStatus inversePaired(const float* src, float r0, float rHalf, float* dst,
                        const DspDftSpecMixed* spec, uint8_t* work)
{
    const int32_t n = lengthOf(spec);
    if (n <= kShortTop) return runShort(src, dst, spec, false), DspOk;
    uint8_t* const aligned = workOf(spec, work);
    if (spec->isPowerOfTwo)
        return DSP_LEVEL_FN(DspFftRealInversePaired)(src, dst, innerOf(spec), aligned);
    if (isEven(n))
    {
        DSP_LEVEL_FN(DspDftRealInverseMerge)
        (src, dst, n / 2, static_cast<const float*>(spec->inverseSplitTable));
        dst[0] = r0 + rHalf;
        dst[1] = r0 - rHalf;
        if (const DspStatus s = halfTransform(dst, dst, spec, aligned, false)) return s;
    }
    else if (const DspStatus s = oddTransform(src, dst, spec, aligned, false))
    {
        return s;
    }
    scaleIf(spec, false, dst);
    return DspOk;
}

// ---- the three layouts -------------------------------------------------------------------------

enum class Layout
{
    ConjSym,
    Packed,
    Paired
};

// Paired to the entry's layout, in place.
template <Layout kLayout> void fromPaired(float* dst, int32_t n)
{
    if constexpr (kLayout == Layout::Packed)
    {
        if (isEven(n)) fft::pairedToPacked(dst, n);
    }
    else if constexpr (kLayout == Layout::ConjSym)
    {
        if (isEven(n))
        {
            dst[n] = dst[1];
            dst[n + 1] = 0.0f;
        }
        else
        {
            std::memmove(dst + 2, dst + 1, sizeof(float) * static_cast<size_t>(n - 1));
        }
        dst[1] = 0.0f;
    }
}

// The entry's layout at src to the paired layout at dst (src may be dst).
template <Layout kLayout> void toPaired(const float* src, float* dst, int32_t n)
{
    if constexpr (kLayout == Layout::Packed)
    {
        if (isEven(n)) return fft::packedToPaired(src, dst, n);
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
    }
    else if constexpr (kLayout == Layout::ConjSym)
    {
        const float r0 = src[0];
        if (isEven(n))
        {
            const float rHalf = src[n];
            std::memmove(dst + 2, src + 2, sizeof(float) * static_cast<size_t>(n - 2));
            dst[1] = rHalf;
        }
        else
        {
            std::memmove(dst + 1, src + 2, sizeof(float) * static_cast<size_t>(n - 1));
        }
        dst[0] = r0;
    }
}

template <Layout kLayout>
DspStatus forwardEntry(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work)
{
    if (const DspStatus s = checkCall(src, dst, spec, work)) return s;
    if (const DspStatus s = forwardPaired(src, dst, spec, work)) return s;
    fromPaired<kLayout>(dst, lengthOf(spec));
    return DspOk;
}

template <Layout kLayout>
DspStatus inverseEntry(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work)
{
    if (const DspStatus s = checkCall(src, dst, spec, work)) return s;
    const int32_t n = lengthOf(spec);
    if constexpr (kLayout == Layout::Paired)
        return inversePaired(src, src[0], n >= 2 ? src[1] : 0.0f, dst, spec, work);
    // The merge reads the bins where both layouts hold them: only frequency N/2 moves.
    if (kLayout == Layout::ConjSym && isEven(n) && n > kShortTop)
    {
        if (spec->isPowerOfTwo)
            return DSP_LEVEL_FN(DspFftRealInverseConjSym)(src, dst, innerOf(spec),
                                                          workOf(spec, work));
        return inversePaired(src, src[0], src[n], dst, spec, work);
    }
    toPaired<kLayout>(src, dst, n);
    return inversePaired(dst, dst[0], n >= 2 ? dst[1] : 0.0f, dst, spec, work);
}
} // namespace

DspStatus DSP_LEVEL_FN(DspDftGetSizeRealMixed)(int32_t length, int32_t flag, int32_t hint,
                                               int32_t* specBytes, int32_t* initBytes,
                                               int32_t* workBytes)
{
    // The raw sizes hold the head; the block adds its alignment slack.
    return querySizes(length, flag, hint, specBytes, initBytes, workBytes, rawSizes,
                      [](int64_t spec) { return spec + 64; });
}

DspStatus DSP_LEVEL_FN(DspDftInitRealMixed)(int32_t length, int32_t flag, int32_t hint,
                                            DspDftSpecMixed* spec, uint8_t* initBuffer)
{
    return initRecord(spec, kRealMixedId, length, flag, hint, initBuffer, kShortTop, initPowerOfTwo,
                      initFromCircle);
}

int32_t DSP_LEVEL_FN(DspDftPlanRealMixed)(DspDftSpecMixed* spec, int32_t length)
{
    if (!spec || length < 1) return 0;
    return factorise(spec, length);
}

DspStatus DSP_LEVEL_FN(DspDftRealForwardConjSym)(const float* src, float* dst,
                                                 const DspDftSpecMixed* spec, uint8_t* work)
{
    return forwardEntry<Layout::ConjSym>(src, dst, spec, work);
}
DspStatus DSP_LEVEL_FN(DspDftRealInverseConjSym)(const float* src, float* dst,
                                                 const DspDftSpecMixed* spec, uint8_t* work)
{
    return inverseEntry<Layout::ConjSym>(src, dst, spec, work);
}
DspStatus DSP_LEVEL_FN(DspDftRealForwardPacked)(const float* src, float* dst,
                                                const DspDftSpecMixed* spec, uint8_t* work)
{
    return forwardEntry<Layout::Packed>(src, dst, spec, work);
}
DspStatus DSP_LEVEL_FN(DspDftRealInversePacked)(const float* src, float* dst,
                                                const DspDftSpecMixed* spec, uint8_t* work)
{
    return inverseEntry<Layout::Packed>(src, dst, spec, work);
}
DspStatus DSP_LEVEL_FN(DspDftRealForwardPaired)(const float* src, float* dst,
                                                const DspDftSpecMixed* spec, uint8_t* work)
{
    return forwardEntry<Layout::Paired>(src, dst, spec, work);
}
DspStatus DSP_LEVEL_FN(DspDftRealInversePaired)(const float* src, float* dst,
                                                const DspDftSpecMixed* spec, uint8_t* work)
{
    return inverseEntry<Layout::Paired>(src, dst, spec, work);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftGetSizeRealMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftInitRealMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftPlanRealMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardConjSym, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInverseConjSym, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardPacked, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInversePacked, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardPaired, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInversePaired, N, 1, 2, 3);
