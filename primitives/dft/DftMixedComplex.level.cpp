// The complex mixed-radix transform record at code levels 1 to 3. One body serves the three levels:
// every callee is the level's own copy, the mixed-radix drivers included.
//
// Block layout: the 776-byte head, then the tables of the chosen path, each on a 64-byte boundary:
// the inner power-of-two record, the plan's tables, the direct DFT's generic table, or the chirp,
// the chirp spectrum and the inner record of the convolution length. The init buffer holds the
// full-circle table of N values and what inner initialisations need; no transform reads it.
#include "core/DspLevel.h"

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"
#include "dft/DftBluestein.h"
#include "dft/DftDescriptor.h"
#include "dft/DftDirect.h"
#include "dft/DftInnerPow2.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftTwiddleTables.h"
#include "dft/MixedDrivers.h"
#include "dft/MixedPlanner.h"
#include "dft/MixedRecordHead.h"
#include "fft/FftKernelTables.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace mixedrecord;

constexpr int32_t kMixedComplexId = 13;
constexpr int32_t kShortTop = 16;  // lengths up to here run one straight-line kernel
constexpr int32_t kDirectTop = 50; // lengths without a plan up to here run the direct DFT

enum class Direction
{
    Forward,
    Inverse
};

enum class Path
{
    Short,
    PowerOfTwo,
    Plan,
    Direct,
    Bluestein
};

// The path of a length from 1 up that is no power of two below 2^27; the factoriser writes its
// radices into scratch.
Path pathOf(int32_t n, DspDftSpecMixed* scratch)
{
    if (n <= kShortTop) return Path::Short;
    if (isPowerOfTwo(n)) return Path::PowerOfTwo;
    if (DSP_LEVEL_FN(DspDftFactorise)(scratch, n, DspDftPlanKind::Complex)) return Path::Plan;
    return n <= kDirectTop ? Path::Direct : Path::Bluestein;
}

// ---- sizes -------------------------------------------------------------------------------------

// The raw table, init and work bytes of the path, or a failing status with what it reports.
DspStatus rawSizes(int32_t n, int32_t flag, int32_t hint, Sizes& raw)
{
    if (n <= kShortTop)
    {
        raw = {0, 0, 0};
        return DspOk;
    }
    if (isPowerOfTwo(n))
    {
        int32_t s = 0, i = 0, w = 0;
        const DspStatus status =
            DSP_LEVEL_FN(DspFftGetSizeInner)(orderOf(n), flag, hint, &s, &i, &w);
        raw = status == DspOk ? Sizes{s, i, w} : Sizes{0, 0, 0};
        return status;
    }
    raw = {0, 0, 0};
    if (n >= kDspDftMixedLengthLimit) return DspErrSize;

    // Every other path builds the full-circle table of n values in the init buffer first.
    const int64_t circle = DspDftTwiddleTableSize(n);
    DspDftSpecMixed local{};
    local.header.id = kMixedComplexId;
    local.header.orderOrLength = n;
    switch (pathOf(n, &local))
    {
    case Path::Plan:
    {
        int32_t s = 0, i = 0;
        const DspStatus status = DSP_LEVEL_FN(DspDftGetPlanSizes)(&local, n, n, &s, &i);
        raw = {s, circle, local.header.workSize};
        if (status != DspOk) raw = {0, circle, 0};
        return status;
    }
    case Path::Direct:
        raw = {DSP_LEVEL_FN(DspDftGenericTableSize)(n), alignUp(8 * int64_t{n}),
               alignUp(8 * int64_t{n})};
        return DspOk;
    default:
    {
        raw = {0, circle, 0};
        if (n > kDspDftBluesteinLimit) return DspErrSize;
        int64_t s = 0, i = 0, w = 0;
        const DspStatus status = DSP_LEVEL_FN(DspDftGetBluesteinSizes)(&local, n, n, &s, &i, &w);
        if (status == DspOk) raw = {s, i + circle, w};
        return status;
    }
    }
}

// ---- initialisation ----------------------------------------------------------------------------

DspStatus initPowerOfTwo(DspDftSpecMixed* spec, int32_t n, int32_t flag, int32_t hint,
                         uint8_t* initBuffer)
{
    spec->isPowerOfTwo = 1;
    DspFftSpecInner* inner = nullptr;
    const DspStatus status = DSP_LEVEL_FN(DspFftInitInner)(
        &inner, orderOf(n), flag, hint, reinterpret_cast<uint8_t*>(spec + 1), initBuffer);
    if (status != DspOk) return status;
    spec->inner = inner;
    int32_t work = 0;
    DSP_LEVEL_FN(DspFftGetBufferSizeInner)(inner, &work);
    spec->header.workSize = work;
    return DspOk;
}

// The paths over the full-circle table of n values built in the init buffer.
DspStatus initFromCircle(DspDftSpecMixed* spec, int32_t n, uint8_t* initBuffer)
{
    uint8_t* const block = alignUp(reinterpret_cast<uint8_t*>(spec + 1));
    if (!initBuffer) return DspErrNullPointer;
    // A chirp-z length beyond the limit is refused before its table is built.
    const Path path = pathOf(n, spec);
    if (path == Path::Bluestein && n > kDspDftBluesteinLimit) return DspErrSize;
    auto* circle = alignUp(initBuffer);
    uint8_t* initCursor = DSP_LEVEL_FN(DspDftMakeTwiddles)(n, circle);
    const auto* table = reinterpret_cast<const float*>(circle);
    switch (path)
    {
    case Path::Plan:
    {
        spec->hasPlan = 1;
        uint8_t* specCursor = block;
        return DSP_LEVEL_FN(DspDftInitPlan)(spec, n, table, n, &specCursor, &initCursor);
    }
    case Path::Direct:
        spec->directTable = block;
        DSP_LEVEL_FN(DspDftMakeGenericTable)(n, table, n, block);
        spec->header.workSize = 8 * n + 64;
        return DspOk;
    default:
        return DSP_LEVEL_FN(DspDftInitBluestein)(spec, n, table, n, block, alignUp(initCursor));
    }
}

// ---- transforms --------------------------------------------------------------------------------

// The checks of a transform call, in order; 0 when it may run. Every path but the kernels and the
// inner power-of-two record computes in the work buffer.
DspStatus checkCall(const float* src, const float* dst, const DspDftSpecMixed* spec,
                    const uint8_t* work)
{
    return mixedrecord::checkCall(src, dst, spec, work, kMixedComplexId,
                                  [](const DspDftSpecMixed& s) {
                                      return s.header.orderOrLength > kShortTop && !s.isPowerOfTwo;
                                  });
}

template <Direction kDir>
DspStatus transform(const float* src, float* dst, const DspDftSpecMixed* spec, uint8_t* work)
{
    constexpr bool kForward = kDir == Direction::Forward;
    if (const DspStatus s = checkCall(src, dst, spec, work)) return s;
    const DspFftSpecHeader& h = spec->header;
    const int32_t n = h.orderOrLength;
    const bool scaled = (kForward ? h.forwardScaled : h.inverseScaled) != 0;
    if (n <= kShortTop)
    {
        const int row = kForward ? (scaled ? kDspRowFwdScaled : kDspRowFwd)
                                 : (scaled ? kDspRowInvScaled : kDspRowInv);
        DSP_LEVEL_FN(DspDftLengthKernels)[row][n - 1](src, dst, h.scale);
        return DspOk;
    }
    uint8_t* const aligned = h.workSize > 0 ? alignUp(work) : nullptr;
    if (spec->isPowerOfTwo)
    {
        const auto* inner = static_cast<const DspFftSpecInner*>(spec->inner);
        return kForward ? DSP_LEVEL_FN(DspFftForwardInner)(src, dst, inner, aligned)
                        : DSP_LEVEL_FN(DspFftInverseInner)(src, dst, inner, aligned);
    }
    constexpr int32_t kDirection = kForward ? 1 : -1;
    if (spec->hasPlan)
    {
        (kForward ? DSP_LEVEL_FN(DspDftMixedForwardDriver)
                  : DSP_LEVEL_FN(DspDftMixedInverseDriver))(spec, src, dst, aligned);
    }
    else if (n <= kDirectTop)
    {
        DSP_LEVEL_FN(DspDftDirect)
        (src, dst, n, kDirection, spec->directTable, reinterpret_cast<float*>(aligned));
    }
    else if (const DspStatus s =
                 DSP_LEVEL_FN(DspDftBluestein)(spec, src, dst, n, kDirection, aligned))
    {
        return s;
    }
    if (scaled) DSP_LEVEL_FN(DspMulScalarInPlace)(h.scale, dst, 2 * n);
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspDftGetSizeMixed)(int32_t length, int32_t flag, int32_t hint,
                                           int32_t* specBytes, int32_t* initBytes,
                                           int32_t* workBytes)
{
    // The raw sizes leave the head out.
    return querySizes(length, flag, hint, specBytes, initBytes, workBytes, rawSizes,
                      [](int64_t spec) { return kDspDftMixedHeadBytes + alignUp(spec); });
}

DspStatus DSP_LEVEL_FN(DspDftInitMixed)(int32_t length, int32_t flag, int32_t hint,
                                        DspDftSpecMixed* spec, uint8_t* initBuffer)
{
    return initRecord(spec, kMixedComplexId, length, flag, hint, initBuffer, kShortTop,
                      initPowerOfTwo, initFromCircle);
}

DspStatus DSP_LEVEL_FN(DspDftForwardMixed)(const float* src, float* dst,
                                           const DspDftSpecMixed* spec, uint8_t* work)
{
    return transform<Direction::Forward>(src, dst, spec, work);
}

DspStatus DSP_LEVEL_FN(DspDftInverseMixed)(const float* src, float* dst,
                                           const DspDftSpecMixed* spec, uint8_t* work)
{
    return transform<Direction::Inverse>(src, dst, spec, work);
}

DspDftMixedDriverFn DSP_LEVEL_FN(DspDftMixedPlanDriver)(int32_t direction)
{
    return direction > 0 ? DSP_LEVEL_FN(DspDftMixedForwardDriver)
                         : DSP_LEVEL_FN(DspDftMixedInverseDriver);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftGetSizeMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftInitMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftForwardMixed, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftInverseMixed, N, 1, 2, 3);
