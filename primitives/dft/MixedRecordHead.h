// What the complex (id 13) and the real (id 15) mixed-radix transform records share before their
// paths differ: the flag check, the head with its scale, the reporting of the three buffer sizes,
// which are summed in 64 bits and refused with -6 (and 0, 0, 0) beyond 2^31 - 1, the steps of the
// size query and the initialisation around a record's own paths, and the checks of a transform
// call.
// Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MixedRecordHead.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/AlignUp.h"
#include "core/ZeroBytes.h"
#include "dft/DftMixedComplex.h"
#include "dft/DftTransformRecords.h"
#include "dft/ScaleFlag.h"
#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS::mixedrecord
{
inline bool validFlag(int32_t flag)
{
    return flag == 1 || flag == 2 || flag == 4 || flag == 8;
}

inline bool isPowerOfTwo(int32_t n)
{
    return (n & (n - 1)) == 0;
}

// The smallest order whose power of two is not below n.
inline int32_t orderOf(int32_t n)
{
    int32_t order = 0;
    while ((int32_t{1} << order) < n) ++order;
    return order;
}

// Bytes of the record block, the init buffer and the work buffer.
struct Sizes
{
    int64_t spec, init, work;
};

// Writes the sizes and returns status, or -6 with 0, 0, 0 when one does not fit 31 bits.
inline DspStatus report(DspStatus status, const Sizes& s, int32_t* specBytes, int32_t* initBytes,
                        int32_t* workBytes)
{
    constexpr int64_t kLargestBytes = 2147483647;
    if (s.spec > kLargestBytes || s.init > kLargestBytes || s.work > kLargestBytes)
    {
        *specBytes = *initBytes = *workBytes = 0;
        return DspErrSize;
    }
    *specBytes = static_cast<int32_t>(s.spec);
    *initBytes = static_cast<int32_t>(s.init);
    *workBytes = static_cast<int32_t>(s.work);
    return status;
}

// A buffer's reported size: raised to 64 with 64 bytes of slack, 0 when nothing is needed.
inline int64_t withSlack(int64_t bytes)
{
    return bytes > 0 ? alignUp(bytes) + 64 : 0;
}

// Clears the head and writes identifier, length, hint and the scale of the flag; false for a flag
// the record does not know (the head then holds identifier, length and hint).
inline bool initHead(DspDftSpecMixed* spec, int32_t id, int32_t n, int32_t flag, int32_t hint)
{
    DSP_LEVEL_FN(DspZeroBytes)(spec, sizeof(DspDftSpecMixed));
    DspFftSpecHeader& h = spec->header;
    h.id = id, h.orderOrLength = n, h.hint = hint;
    return applyScaleFlag(h, n, flag);
}

// A record's raw block, init and work bytes of a length, or a failing status with what it reports.
using RawSizesFn = DspStatus (*)(int32_t n, int32_t flag, int32_t hint, Sizes& raw);

// The size query around a record's raw sizes: the pointer, length and flag checks (a flag the
// record does not know reports the head alone), then the block of specOf(raw block bytes) and the
// init and work bytes with their slack.
template <class SpecOf>
DspStatus querySizes(int32_t length, int32_t flag, int32_t hint, int32_t* specBytes,
                     int32_t* initBytes, int32_t* workBytes, RawSizesFn rawSizes,
                     const SpecOf& specOf)
{
    if (!specBytes || !initBytes || !workBytes) return DspErrNullPointer;
    if (length < 1) return DspErrSize;
    const Sizes head{kDspDftMixedHeadBytes, 0, 0};
    if (!validFlag(flag)) return report(DspErrFftFlag, head, specBytes, initBytes, workBytes);
    Sizes raw{};
    const DspStatus status = rawSizes(length, flag, hint, raw);
    const Sizes reported{specOf(raw.spec), withSlack(raw.init), withSlack(raw.work)};
    return report(status, reported, specBytes, initBytes, workBytes);
}

// A record's initialisation of a power-of-two length, and of every other length from the
// full-circle table.
using InitPowerOfTwoFn = DspStatus (*)(DspDftSpecMixed* spec, int32_t n, int32_t flag, int32_t hint,
                                       uint8_t* initBuffer);
using InitFromCircleFn = DspStatus (*)(DspDftSpecMixed* spec, int32_t n, uint8_t* initBuffer);

// The initialisation around a record's paths: the checks and the head, then nothing more up to
// shortTop, a power of two, or any other length below the limit.
inline DspStatus initRecord(DspDftSpecMixed* spec, int32_t id, int32_t length, int32_t flag,
                            int32_t hint, uint8_t* initBuffer, int32_t shortTop,
                            InitPowerOfTwoFn initPowerOfTwo, InitFromCircleFn initFromCircle)
{
    if (!spec) return DspErrNullPointer;
    if (length < 1) return DspErrSize;
    if (!initHead(spec, id, length, flag, hint)) return DspErrFftFlag;
    if (length <= shortTop) return DspOk;
    if (isPowerOfTwo(length)) return initPowerOfTwo(spec, length, flag, hint, initBuffer);
    if (length >= kDspDftMixedLengthLimit) return DspErrSize;
    return initFromCircle(spec, length, initBuffer);
}

// The checks of a transform call, in order; 0 when it may run. needsWork(record) tells whether the
// record's path computes in the work buffer, so that a record without a work size is refused.
template <class NeedsWork>
DspStatus checkCall(const float* src, const float* dst, const DspDftSpecMixed* spec,
                    const uint8_t* work, int32_t id, const NeedsWork& needsWork)
{
    if (!spec) return DspErrNullPointer;
    const DspFftSpecHeader& h = spec->header;
    if (h.id != id) return DspErrBadContext;
    if (needsWork(*spec) && h.workSize <= 0) return DspErrNoWorkBuffer;
    if (!src || !dst) return DspErrNullPointer;
    if (!work && h.workSize > 0) return DspErrNullPointer;
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS::mixedrecord
