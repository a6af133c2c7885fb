// The inner power-of-two transform records at code levels 1 to 3: the complex record (id 4) and the
// real one (id 6, a half-length complex transform with a split pass after it and a merge pass
// before its inverse). One body serves the three levels; what differs (kernel limits, drivers,
// table builders) is the level's constant record of building blocks below.
//
// Record layout: the 144-byte head, then the bit-reversal table, the radix twiddles and, for the
// real record, the split and merge tables, each table after the first on a 64-byte boundary.
// Orders up to 10 take their twiddles from the stored 1024-point quarter-wave table; from order 11
// the initialisation builds the sine table of the order in the caller's initialisation buffer,
// which no transform reads afterwards.
//
// The callers' float arrays may start at any byte address: the single floats that the real entries
// move around the vector passes (the spectrum's two real ends) move as bytes.
#include "core/DspLevel.h"

#include <cstring>

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/ZeroBytes.h"
#include "core/simd/Simd.h"
#include "dft/DftInnerPow2.h"
#include "dft/ScaleFlag.h"
#include "fft/FftInCacheTransform.h"
#include "fft/FftKernelTables.h"
#include "fft/FftLargeOrderWide.h"
#include "fft/FftMediumNarrow.h"
#include "fft/FftMediumSplit16.h"
#include "fft/FftPassNames.h"
#include "fft/FftRealKernelTables.h"
#include "fft/FftRealLayoutMoves.h"
#include "fft/FftRealSplit.h"
#include "fft/FftTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::loadElement;
using simd::storeElement;

constexpr int32_t kComplexId = 4;
constexpr int32_t kRealId = 6;
constexpr int32_t kHeadBytes = 144;
constexpr int32_t kStoredSineOrder = 10;
// Complex transforms from this order run the large-order path; so do the half-length transforms
// of real ones from the next order.
constexpr int32_t kComplexLargeFrom = 19;
// The real record has the complex record's fields at the same places; the large-order path reads
// it as the complex one.
static_assert(offsetof(DspFftSpecRealInner, levelTwiddles) ==
              offsetof(DspFftSpecInner, levelTwiddles));
static_assert(offsetof(DspFftSpecRealInner, twiddles) == offsetof(DspFftSpecInner, twiddles));

using TableBuilder = void* (*)(int32_t order, void* table);
using TwiddleBuilder = void* (*)(int32_t order, const float* sine, int32_t sineOrder, void* table);
using Driver = void (*)(const float* src, float* dst, int64_t n, const float* twiddles,
                        const int32_t* bitReverse, float* work);
using SplitPass = void (*)(float* buffer, int64_t m, const float* table);
using MergePass = void (*)(const float* src, float* dst, int64_t m, const float* table);
using PackedToPaired = void (*)(const float* src, float* dst, int32_t n);
using PairedToPacked = void (*)(float* buffer, int32_t n);

// A driver taking its length as int32_t, behind the common signature.
template <void (*kDriver)(const float*, float*, int32_t, const float*, const int32_t*, float*)>
void narrowLength(const float* src, float* dst, int64_t n, const float* twiddles,
                  const int32_t* bitReverse, float* work)
{
    kDriver(src, dst, static_cast<int32_t>(n), twiddles, bitReverse, work);
}

// The moves between the packed and the paired real layouts; the APX level has them by name.
#if DSP_LEVEL == 3
constexpr PackedToPaired kToPaired = DspFftRealPackedToPaired_Apx;
constexpr PairedToPacked kToPacked = DspFftRealPairedToPacked_Apx;
#else
constexpr PackedToPaired kToPaired = fft::packedToPaired;
constexpr PairedToPacked kToPacked = fft::pairedToPacked;
#endif

// The building blocks of one level.
struct Pow2Blocks
{
    int32_t maxOrder;        // complex orders the size query and initialisation accept
    int32_t maxRealOrder;    // real orders the initialisation accepts
    int32_t kernelLimit;     // complex orders up to this run one straight-line kernel
    int32_t realKernelLimit; // real orders up to this run without the split pass
    int32_t wideUpTo;        // drivers and twiddles of the first kind up to this order
    TableBuilder makeSine;
    TableBuilder makeBitReverse;
    TwiddleBuilder twiddles, twiddlesAbove; // up to wideUpTo, above it
    Driver forward, inverse, forwardAbove, inverseAbove;
    TwiddleBuilder makeSplitTable, makeMergeTable;
    SplitPass split;
    MergePass merge;
    PackedToPaired toPaired; // the packed entries' layout moves
    PairedToPacked toPacked;
};

#if DSP_LEVEL == 1
constexpr Pow2Blocks kBlocks{28,
                             29,
                             6,
                             4,
                             18,
                             DspFftMakeSineTable_Avx2,
                             DspFftMakeBitReverseTable_Avx2,
                             DspFftMakeRadixTwiddles_Avx2,
                             DspFftMakeRadixTwiddles_Avx2,
                             DspFftForwardMedium_Avx2,
                             DspFftInverseMedium_Avx2,
                             DspFftForwardMedium_Avx2,
                             DspFftInverseMedium_Avx2,
                             DspFftMakeRealHalfTwiddles_Avx2,
                             DspFftMakeRealTwiddles_Avx2,
                             DspFftRealForwardSplit_Avx2,
                             DspFftRealInverseMerge_Avx2,
                             kToPaired,
                             kToPacked};
#else
constexpr Pow2Blocks kBlocks{27,
                             27,
                             7,
                             5,
                             16,
                             DSP_LEVEL_FN(DspFftMakeSineTable),
                             DSP_LEVEL_FN(DspFftMakeBitReverseTable),
                             DSP_LEVEL_FN(DspFftMakeRadixTwiddles),
                             DSP_FFT_LEVEL_NAME(RadixTwiddlesNarrow),
                             narrowLength<DSP_LEVEL_FN(DspFftForwardInCache)>,
                             narrowLength<DSP_LEVEL_FN(DspFftInverseInCache)>,
                             narrowLength<DSP_LEVEL_FN(DspFftForwardMedium)>,
                             narrowLength<DSP_LEVEL_FN(DspFftInverseMedium)>,
                             DSP_LEVEL_FN(DspFftMakeRealHalfTwiddles),
                             DSP_LEVEL_FN(DspFftMakeRealTwiddles),
                             DSP_LEVEL_FN(DspFftRealForwardSplit),
                             DSP_LEVEL_FN(DspFftRealInverseMerge),
                             kToPaired,
                             kToPacked};
#endif

// The real orders whose half-length transform runs one straight-line complex kernel.
constexpr int32_t kRealComplexKernelTop = kBlocks.kernelLimit + 1;

constexpr int32_t up64(int64_t bytes)
{
    return static_cast<int32_t>(alignUp(bytes));
}

bool validFlag(int32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8;
}

struct Sizes
{
    int32_t spec, init, work;
};

void store(const Sizes& s, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    *specBytes = s.spec, *initBytes = s.init, *workBytes = s.work;
}

// Bytes of the sine table of an order above 10 in the initialisation buffer, with its alignment.
constexpr int32_t sineBufferBytes(int32_t order)
{
    return order > kStoredSineOrder ? up64((int64_t{1} << order) + 4) + 64 : 0;
}

// Bit-reversal and radix twiddle tables of a complex transform of 2^order points.
constexpr int32_t complexTableBytes(int32_t order)
{
    const int64_t n = int64_t{1} << order;
    return up64(8 * n + 8) + up64(n + 4);
}

// The large-order plan's share: its table area and its work buffer.
Sizes largeOrderSizes(int32_t order)
{
    Sizes s{};
    DSP_LEVEL_FN(DspFftGetLargeOrderSizes)(order, &s.spec, &s.init, &s.work);
    return s;
}

Sizes complexSizes(int32_t order)
{
    if (order <= kBlocks.kernelLimit) return {208, 0, 0};
    if (order >= kComplexLargeFrom)
    {
        const Sizes plan = largeOrderSizes(order);
        return {plan.spec + 256, sineBufferBytes(order), plan.work + 64};
    }
    return {complexTableBytes(order) + 256, sineBufferBytes(order),
            up64(8 * (int64_t{1} << order)) + 64};
}

// Both split tables of a real transform of 2^order points.
constexpr int32_t splitTableBytes(int32_t order)
{
    const int64_t n = int64_t{1} << order;
    if constexpr (DSP_LEVEL == 1)
        return 2 * (order <= 18 ? up64(2 * n) : up64(n / 512 + 8192));
    else
        return static_cast<int32_t>(((4 * n & ~int64_t{15}) + 126) & ~int64_t{127});
}

// The stored quarter-wave table for orders up to 10, else the one built for the order at buffer.
struct SineTable
{
    const float* values;
    int32_t order;
};
SineTable sineTableFor(int32_t order, uint8_t* initBuffer)
{
    if (order <= kStoredSineOrder) return {DspFftSineTable1024, kStoredSineOrder};
    auto* table = alignUp(initBuffer);
    kBlocks.makeSine(order, table);
    return {reinterpret_cast<const float*>(table), order};
}

// The head both records share: cleared, identifier, order, hint and the scale of the flag.
// Returns false (identifier 0) for a flag the records do not know.
template <class Spec>
bool initHead(Spec* spec, int32_t id, int32_t order, int32_t flag, int32_t hint)
{
    DSP_LEVEL_FN(DspZeroBytes)(spec, kHeadBytes);
    DspFftSpecHeader& h = spec->header;
    h.id = id, h.orderOrLength = order, h.hint = hint;
    if (applyScaleFlag(h, int64_t{1} << order, flag)) return true;
    h.id = 0;
    return false;
}

// Bit-reversal and radix twiddle tables of a complex transform of 2^order points at area; returns
// the 64-byte boundary after them.
template <class Spec> void* buildComplexTables(Spec* spec, int32_t order, SineTable sine)
{
    auto* area = reinterpret_cast<uint8_t*>(spec) + kHeadBytes;
    spec->bitReverse = area;
    if (order >= kComplexLargeFrom)
        return DSP_LEVEL_FN(DspFftInitLargeOrder)(reinterpret_cast<DspFftSpecInner*>(spec), order,
                                                  sine.values, sine.order, area);
    void* twiddles = kBlocks.makeBitReverse(order, area);
    spec->twiddles = twiddles;
    const TwiddleBuilder build =
        order <= kBlocks.wideUpTo ? kBlocks.twiddles : kBlocks.twiddlesAbove;
    spec->header.workSize = up64(8 * (int64_t{1} << order));
    return build(order, sine.values, sine.order, twiddles);
}

// ---- complex transforms of 2^order points -------------------------------------------------------

enum class Direction
{
    Forward,
    Inverse
};

// The unnormalised transform, times scale when scaled, of src into dst (dst may be src). From
// order 19 the large-order path scales its leaves with the record's flags and scale itself.
template <Direction kDir, class Spec>
void runComplex(const float* src, float* dst, int32_t order, bool scaled, const Spec* spec,
                uint8_t* work)
{
    constexpr bool kForward = kDir == Direction::Forward;
    const float scale = spec->header.scale;
    if (order >= kComplexLargeFrom)
    {
        const auto* large = reinterpret_cast<const DspFftSpecInner*>(spec);
        auto* aligned = reinterpret_cast<float*>(alignUp(work));
        if constexpr (kForward)
            DSP_LEVEL_FN(DspFftForwardLargeOrder)(large, src, dst, order, aligned);
        else
            DSP_LEVEL_FN(DspFftInverseLargeOrder)(large, src, dst, order, aligned);
        return;
    }
    const void* const bitReverse = spec->bitReverse;
    const void* const twiddles = spec->twiddles;
    if (order <= kBlocks.kernelLimit)
    {
        const int row = kForward ? (scaled ? kDspRowFwdScaled : kDspRowFwd)
                                 : (scaled ? kDspRowInvScaled : kDspRowInv);
        DSP_LEVEL_FN(DspFftPow2Kernels)[row][order](src, dst, scale);
        return;
    }
    const int64_t n = int64_t{1} << order;
    const bool above = order > kBlocks.wideUpTo;
    const Driver driver = kForward ? (above ? kBlocks.forwardAbove : kBlocks.forward)
                                   : (above ? kBlocks.inverseAbove : kBlocks.inverse);
    driver(src, dst, n, static_cast<const float*>(twiddles),
           static_cast<const int32_t*>(bitReverse), reinterpret_cast<float*>(alignUp(work)));
    if (scaled) DSP_LEVEL_FN(DspMulScalarInPlace)(scale, dst, static_cast<int32_t>(2 * n));
}

// The checks every compute entry makes, in order; 0 when the call may run.
template <class Spec>
DspStatus checkCall(const float* src, const float* dst, const Spec* spec, const uint8_t* work,
                    int32_t id, int32_t tablesAbove)
{
    if (!spec) return DspErrNullPointer;
    const DspFftSpecHeader& h = spec->header;
    if (h.id != id) return DspErrBadContext;
    if (h.workSize <= 0 && h.orderOrLength > tablesAbove) return DspErrNoWorkBuffer;
    if (!src || !dst) return DspErrNullPointer;
    if (!work && h.workSize > 0) return DspErrNullPointer;
    return DspOk;
}

template <Direction kDir>
DspStatus complexEntry(const float* src, float* dst, const DspFftSpecInner* spec, uint8_t* work)
{
    const DspStatus s = checkCall(src, dst, spec, work, kComplexId, kBlocks.kernelLimit);
    if (s != DspOk) return s;
    const DspFftSpecHeader& h = spec->header;
    const bool scaled = (kDir == Direction::Forward ? h.forwardScaled : h.inverseScaled) != 0;
    runComplex<kDir>(src, dst, h.orderOrLength, scaled, spec, work);
    return DspOk;
}

// ---- real transforms of 2^order points, paired layout -------------------------------------------

// Real orders without the split pass run one straight-line real kernel, which reads or writes the
// paired layout. The records of one direction all hold the same kernels; these are the paired ones.
constexpr int kForwardKernels = 1;
constexpr int kInverseKernels = 0;
// From this order the real inverse kernel reads X[0] and X[N/2] from destination floats 0 and 1.
constexpr int32_t kInverseReadsEndsFromDst = DSP_LEVEL >= 2 ? 5 : 6;

DspFftKernel realKernel(int record, int32_t order, bool scaled)
{
    const DspFftRealKernels& k = DSP_LEVEL_FN(DspFftRealOrderKernelTable)[record];
    return scaled ? k.realScaled[order] : k.real[order];
}

void smallRealForward(const float* src, float* dst, int32_t order, bool scaled, float scale)
{
    realKernel(kForwardKernels, order, scaled)(src, dst, scale);
}

// The inverse of the spectrum with X[0] = r0, X[N/2] = rHalf and the other pairs at src as in the
// paired layout (src may be dst).
void smallRealInverse(const float* src, float r0, float rHalf, float* dst, int32_t order,
                      bool scaled, float scale)
{
    const DspFftKernel kernel = realKernel(kInverseKernels, order, scaled);
    const int32_t n = 1 << order;
    if (order >= kInverseReadsEndsFromDst)
    {
        storeElement(dst, r0);
        storeElement(dst + 1, rHalf);
        return kernel(src, dst, scale);
    }
    // Smaller kernels read the whole paired layout from their source: gather it in dst.
    if (src != dst && n > 2)
        std::memmove(dst + 2, src + 2, sizeof(float) * static_cast<size_t>(n - 2));
    if (n >= 2) storeElement(dst + 1, rHalf);
    storeElement(dst, r0);
    kernel(dst, dst, scale);
}

DspStatus checkReal(const float* src, const float* dst, const DspFftSpecRealInner* spec,
                    const uint8_t* work)
{
    return checkCall(src, dst, spec, work, kRealId, kRealComplexKernelTop);
}

bool forwardScaled(const DspFftSpecRealInner* spec)
{
    return spec->header.forwardScaled != 0;
}
bool inverseScaled(const DspFftSpecRealInner* spec)
{
    return spec->header.inverseScaled != 0;
}

// Forward into the paired layout; the caller has checked the call.
void forwardPaired(const float* src, float* dst, const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspFftSpecHeader& h = spec->header;
    const int32_t order = h.orderOrLength;
    if (order <= kBlocks.realKernelLimit)
        return smallRealForward(src, dst, order, forwardScaled(spec), h.scale);
    runComplex<Direction::Forward>(src, dst, order - 1, forwardScaled(spec), spec, work);
    const float a = loadElement(dst), b = loadElement(dst + 1);
    storeElement(dst, a + b);
    storeElement(dst + 1, a - b);
    kBlocks.split(dst, int64_t{1} << (order - 1), static_cast<const float*>(spec->forwardSplit));
}

// Inverse of a spectrum whose frequencies 0 and N/2 are r0 and rHalf and whose other pairs stand
// at src as in the paired layout; writes the N values at dst (src may be dst).
void inverseFromPairs(const float* src, float r0, float rHalf, float* dst,
                      const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspFftSpecHeader& h = spec->header;
    const int32_t order = h.orderOrLength;
    if (order <= kBlocks.realKernelLimit)
        return smallRealInverse(src, r0, rHalf, dst, order, inverseScaled(spec), h.scale);
    const int64_t m = int64_t{1} << (order - 1);
    storeElement(dst, r0 + rHalf);
    storeElement(dst + 1, r0 - rHalf);
    kBlocks.merge(src, dst, m, static_cast<const float*>(spec->inverseSplit));
    runComplex<Direction::Inverse>(dst, dst, order - 1, inverseScaled(spec), spec, work);
}

int32_t realLength(const DspFftSpecRealInner* spec)
{
    return 1 << spec->header.orderOrLength;
}

} // namespace

// ---- complex record -----------------------------------------------------------------------------

DspStatus DSP_LEVEL_FN(DspFftGetSizeInner)(int32_t order, int32_t flag, int32_t, int32_t* specBytes,
                                           int32_t* initBytes, int32_t* workBytes)
{
    if (order > 30) return DspErrFftOrder;
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (!validFlag(flag)) return DspErrFftFlag;
    if (order < 0 || order > kBlocks.maxOrder) return DspErrFftOrder;
    store(complexSizes(order), specBytes, initBytes, workBytes);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftInitInner)(DspFftSpecInner** result, int32_t order, int32_t flag,
                                        int32_t hint, uint8_t* memory, uint8_t* initBuffer)
{
    if (!result) return DspErrNullPointer;
    if (order < 0 || order > kBlocks.maxOrder) return DspErrFftOrder;
    if (!memory) return DspErrNullPointer;
    auto* spec = reinterpret_cast<DspFftSpecInner*>(alignUp(memory));
    if (!initHead(spec, kComplexId, order, flag, hint)) return DspErrFftFlag;
    if (order > kBlocks.kernelLimit)
    {
        if (order > kStoredSineOrder && !initBuffer) return DspErrNullPointer;
        buildComplexTables(spec, order, sineTableFor(order, initBuffer));
    }
    *result = spec;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftForwardInner)(const float* src, float* dst,
                                           const DspFftSpecInner* spec, uint8_t* work)
{
    return complexEntry<Direction::Forward>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspFftInverseInner)(const float* src, float* dst,
                                           const DspFftSpecInner* spec, uint8_t* work)
{
    return complexEntry<Direction::Inverse>(src, dst, spec, work);
}

// ---- real record --------------------------------------------------------------------------------

void DSP_LEVEL_FN(DspFftGetSizeRealHalf)(int32_t halfOrder, int32_t* specBytes, int32_t* initBytes,
                                         int32_t* workBytes)
{
    if (halfOrder >= kComplexLargeFrom)
        return store(largeOrderSizes(halfOrder), specBytes, initBytes, workBytes);
    store({complexTableBytes(halfOrder), 0, up64(8 * (int64_t{1} << halfOrder))}, specBytes,
          initBytes, workBytes);
}

DspStatus DSP_LEVEL_FN(DspFftGetSizeRealInner)(int32_t order, int32_t flag, int32_t,
                                               int32_t* specBytes, int32_t* initBytes,
                                               int32_t* workBytes)
{
    if (order > 30) return DspErrFftOrder;
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (!validFlag(flag)) return DspErrFftFlag;
    if (order < 0 || order > kBlocks.maxRealOrder) return DspErrFftOrder;
    Sizes s{208, 0, 0};
    if (order > kRealComplexKernelTop)
    {
        Sizes half{};
        DSP_LEVEL_FN(DspFftGetSizeRealHalf)(order - 1, &half.spec, &half.init, &half.work);
        s = {half.spec + splitTableBytes(order) + 256, half.init + sineBufferBytes(order),
             half.work > 0 ? half.work + 64 : half.work};
    }
    else if (order > kBlocks.realKernelLimit)
        s = {splitTableBytes(order) + 256, 0, 0};
    store(s, specBytes, initBytes, workBytes);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftInitRealInner)(DspFftSpecRealInner** result, int32_t order,
                                            int32_t flag, int32_t hint, uint8_t* memory,
                                            uint8_t* initBuffer)
{
    if (!result) return DspErrNullPointer;
    if (order < 0 || order > kBlocks.maxRealOrder) return DspErrFftOrder;
    if (!memory) return DspErrNullPointer;
    auto* spec = reinterpret_cast<DspFftSpecRealInner*>(alignUp(memory));
    if (!initHead(spec, kRealId, order, flag, hint)) return DspErrFftFlag;
    if (order > kBlocks.realKernelLimit)
    {
        if (order > kStoredSineOrder && !initBuffer) return DspErrNullPointer;
        const SineTable sine = sineTableFor(order, initBuffer);
        void* tables = alignUp(reinterpret_cast<uint8_t*>(spec) + kHeadBytes);
        if (order > kRealComplexKernelTop) tables = buildComplexTables(spec, order - 1, sine);
        spec->forwardSplit = tables;
        void* merge = kBlocks.makeSplitTable(order, sine.values, sine.order, tables);
        spec->inverseSplit = merge;
        kBlocks.makeMergeTable(order, sine.values, sine.order, merge);
    }
    *result = spec;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealForwardPaired)(const float* src, float* dst,
                                                const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    forwardPaired(src, dst, spec, work);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealForwardPacked)(const float* src, float* dst,
                                                const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    forwardPaired(src, dst, spec, work);
    kBlocks.toPacked(dst, realLength(spec));
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealForwardConjSym)(const float* src, float* dst,
                                                 const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    forwardPaired(src, dst, spec, work);
    const int32_t n = realLength(spec);
    if (n >= 2)
    {
        storeElement(dst + n, loadElement(dst + 1));
        storeElement(dst + n + 1, 0.0f);
    }
    storeElement(dst + 1, 0.0f);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealInversePaired)(const float* src, float* dst,
                                                const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    const float rHalf = realLength(spec) >= 2 ? loadElement(src + 1) : 0.0f;
    inverseFromPairs(src, loadElement(src), rHalf, dst, spec, work);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealInversePacked)(const float* src, float* dst,
                                                const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    const int32_t n = realLength(spec);
    kBlocks.toPaired(src, dst, n);
    inverseFromPairs(dst, loadElement(dst), n >= 2 ? loadElement(dst + 1) : 0.0f, dst, spec, work);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspFftRealInverseConjSym)(const float* src, float* dst,
                                                 const DspFftSpecRealInner* spec, uint8_t* work)
{
    const DspStatus s = checkReal(src, dst, spec, work);
    if (s != DspOk) return s;
    const int32_t n = realLength(spec);
    inverseFromPairs(src, loadElement(src), n >= 2 ? loadElement(src + n) : 0.0f, dst, spec, work);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

// Every entry at the levels that have one, for the tests.
DSP_LEVEL_EXPORT_MAP(DspFftGetSizeInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftInitInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftForwardInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftInverseInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftGetSizeRealHalf, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftGetSizeRealInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftInitRealInner, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealForwardConjSym, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealInverseConjSym, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealForwardPacked, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealInversePacked, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealForwardPaired, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFftRealInversePaired, N, 1, 2, 3);
