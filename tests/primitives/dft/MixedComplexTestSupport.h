// The complex mixed-radix transform record of each level as tests drive it: its entries, a record
// built in blocks of exactly the reported sizes, and the comparison against a double-precision
// oracle (the DFT by its definition up to 4096 points, FFTW above).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "../fft/FftTestTables.h"
#include "core/DspLevelExport.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedPlanner.h"
#include "dsp/DspStatus.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftGetSizeMixed,
                 DspStatus(int32_t length, int32_t flag, int32_t hint, int32_t* specBytes,
                           int32_t* initBytes, int32_t* workBytes));
DSP_LEVEL_IMPORT(DspDftInitMixed, DspStatus(int32_t length, int32_t flag, int32_t hint,
                                            dsp::DspDftSpecMixed* spec, uint8_t* initBuffer));
DSP_LEVEL_IMPORT(DspDftForwardMixed, DspStatus(const float* src, float* dst,
                                               const dsp::DspDftSpecMixed* spec, uint8_t* work));
DSP_LEVEL_IMPORT(DspDftInverseMixed, DspStatus(const float* src, float* dst,
                                               const dsp::DspDftSpecMixed* spec, uint8_t* work));
DSP_LEVEL_IMPORT(DspDftFactorise,
                 int32_t(dsp::DspDftSpecMixed* spec, int32_t n, dsp::DspDftPlanKind kind));
// The chirp-z path's size query and initialisation, which real records share.
DSP_LEVEL_IMPORT(DspDftGetBluesteinSizes,
                 DspStatus(dsp::DspDftSpecMixed* spec, int32_t n, int32_t g, int64_t* specBytes,
                           int64_t* initBytes, int64_t* workBytes));
DSP_LEVEL_IMPORT(DspDftInitBluestein,
                 DspStatus(dsp::DspDftSpecMixed* spec, int32_t n, const float* table, int32_t g,
                           uint8_t* specCursor, uint8_t* initCursor));

namespace vtest
{
// Bytes placed offset bytes past a 64-byte boundary, with guard bytes after them.
class OffsetBytes
{
public:
    static constexpr unsigned char kGuard = 0x5A;

    OffsetBytes(std::size_t bytes, std::size_t offset)
        : storage_(bytes + offset + 64 + kGuardBytes, kGuard), bytes_(bytes)
    {
        const auto base = reinterpret_cast<uintptr_t>(storage_.data());
        start_ = (64 - base % 64) % 64 + offset;
    }
    uint8_t* data() { return bytes_ ? storage_.data() + start_ : nullptr; }
    std::size_t size() const { return bytes_; }
    bool guardIntact() const
    {
        for (std::size_t i = start_ + bytes_; i < start_ + bytes_ + kGuardBytes; ++i)
            if (storage_[i] != kGuard) return false;
        return true;
    }

private:
    static constexpr std::size_t kGuardBytes = 64;
    std::vector<uint8_t> storage_;
    std::size_t bytes_;
    std::size_t start_ = 0;
};

// A level's record of length n, built in blocks of exactly the sizes its size query reports; the
// init and work buffers offset bytes past a 64-byte boundary. The complex and the real records
// differ only in their size query, initialisation and entries.
struct RecordBlocks
{
    using GetSizeFn = DspStatus (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
    using InitFn = DspStatus (*)(int32_t, int32_t, int32_t, dsp::DspDftSpecMixed*, uint8_t*);

    int level;
    int32_t n;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    DspStatus sizeStatus;
    DspStatus initStatus = DspErrSize;
    OffsetBytes spec, init, work;

    RecordBlocks(GetSizeFn getSize, InitFn initialise, int level_, int32_t n_, int32_t flag,
                 std::size_t offset)
        : level(level_), n(n_), sizeStatus(getSize(n, flag, 0, &specBytes, &initBytes, &workBytes)),
          spec(sizeStatus == DspOk ? specBytes : 0, 0),
          init(sizeStatus == DspOk ? initBytes : 0, offset),
          work(sizeStatus == DspOk ? workBytes : 0, offset)
    {
        if (sizeStatus != DspOk) return;
        initStatus = initialise(n, flag, 0, record(), init.data());
    }
    bool ready() const { return sizeStatus == DspOk && initStatus == DspOk; }
    dsp::DspDftSpecMixed* record() { return reinterpret_cast<dsp::DspDftSpecMixed*>(spec.data()); }
    bool guardsIntact() const
    {
        return spec.guardIntact() && init.guardIntact() && work.guardIntact();
    }
};

// An entry of a mixed-radix record: source, destination, record, work buffer.
using RecordEntryFn = DspStatus (*)(const float*, float*, const dsp::DspDftSpecMixed*, uint8_t*);

// The refusals every entry of a ready record gives: no record, a record whose header carries
// another id (badId), no source, no destination; and where the path needs a work buffer, none
// given and a record without a work size (also with every pointer null).
inline void expectEntryRefusals(RecordEntryFn entry, RecordBlocks& r, const float* x, float* y,
                                int32_t badId, bool needsWork)
{
    EXPECT_EQ(entry(x, y, nullptr, r.work.data()), DspErrNullPointer);
    dsp::DspDftSpecMixed other = *r.record();
    other.header.id = badId;
    EXPECT_EQ(entry(x, y, &other, r.work.data()), DspErrBadContext);
    EXPECT_EQ(entry(nullptr, y, r.record(), r.work.data()), DspErrNullPointer);
    EXPECT_EQ(entry(x, nullptr, r.record(), r.work.data()), DspErrNullPointer);
    if (!needsWork) return;
    EXPECT_EQ(entry(x, y, r.record(), nullptr), DspErrNullPointer);
    // A record without a work size on a path that needs a buffer.
    dsp::DspDftSpecMixed noWork = *r.record();
    noWork.header.workSize = 0;
    EXPECT_EQ(entry(x, y, &noWork, r.work.data()), DspErrNoWorkBuffer);
    EXPECT_EQ(entry(nullptr, nullptr, &noWork, nullptr), DspErrNoWorkBuffer);
}

// The refusals of a record's size query: a null output pointer, a length below 1 (nothing
// written), a flag the record does not know and each length of tooLong (the head alone reported);
// length is one the query serves.
inline void expectSizeQueryRefusals(RecordBlocks::GetSizeFn query, int32_t length,
                                    std::initializer_list<int32_t> tooLong)
{
    int32_t s = -1, i = -1, w = -1;
    EXPECT_EQ(query(length, 8, 0, nullptr, &i, &w), DspErrNullPointer);
    EXPECT_EQ(query(length, 8, 0, &s, nullptr, &w), DspErrNullPointer);
    EXPECT_EQ(query(length, 8, 0, &s, &i, nullptr), DspErrNullPointer);
    for (const int32_t n : {0, -1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(query(n, 8, 0, &s, &i, &w), DspErrSize);
    EXPECT_EQ(std::tie(s, i, w), std::make_tuple(-1, -1, -1)); // nothing written so far
    for (const int32_t flag : {0, 3, 5, 16, -1})
    {
        EXPECT_EQ(query(length, flag, 0, &s, &i, &w), DspErrFftFlag);
        EXPECT_EQ(std::tie(s, i, w), std::make_tuple(896, 0, 0));
    }
    for (const int32_t n : tooLong)
    {
        s = i = w = -1;
        EXPECT_EQ(query(n, 8, 0, &s, &i, &w), DspErrSize) << n;
        EXPECT_EQ(std::tie(s, i, w), std::make_tuple(896, 0, 0)) << n;
    }
}

// A level's complex record of length n (see RecordBlocks).
struct MixedRecord : RecordBlocks
{
    MixedRecord(int level_, int32_t n_, int32_t flag, std::size_t offset = 0)
        : RecordBlocks(DSP_LEVEL_COPY(DspDftGetSizeMixed, level_),
                       DSP_LEVEL_COPY(DspDftInitMixed, level_), level_, n_, flag, offset)
    {
    }

    DspStatus run(bool forward, const float* src, float* dst)
    {
        return forward ? DSP_LEVEL_COPY(DspDftForwardMixed, level)(src, dst, record(), work.data())
                       : DSP_LEVEL_COPY(DspDftInverseMixed, level)(src, dst, record(), work.data());
    }
    std::vector<float> run(bool forward, const std::vector<float>& x)
    {
        std::vector<float> y(x.size(), -7.0f);
        EXPECT_EQ(run(forward, x.data(), y.data()), DspOk);
        return y;
    }
};

// The chirp-z convolution length of n points, as the tests state it: up to 4096 the first of
// 128 2^k {1, 9/8, 5/4, 3/2, 25/16} (k = 0 .. 5) or 8192 not below 2n - 1, above it the next power
// of two.
inline int32_t convolutionLength(int32_t n)
{
    const int64_t least = 2 * int64_t{n} - 1;
    if (n <= 4096)
    {
        for (int64_t base = 128; base <= 4096; base *= 2)
            for (const int64_t m : {base, base * 9 / 8, base * 5 / 4, base * 3 / 2, base * 25 / 16})
                if (m >= least) return static_cast<int32_t>(m);
        return 8192;
    }
    int64_t m = 1;
    while (m < least) m *= 2;
    return static_cast<int32_t>(m);
}

inline bool hasPlan(int level, int32_t n)
{
    dsp::DspDftSpecMixed scratch{};
    return DSP_LEVEL_COPY(DspDftFactorise, level)(&scratch, n, dsp::DspDftPlanKind::Complex) != 0;
}

// The scale a flag gives a direction.
inline double scaleOf(int32_t flag, bool forward, int32_t n)
{
    if (flag == 4) return 1.0 / std::sqrt(static_cast<double>(n));
    if ((flag == 1 && forward) || (flag == 2 && !forward)) return 1.0 / n;
    return 1.0;
}

// The unscaled DFT of x in double precision: by its definition up to 4096 points, else FFTW.
inline std::vector<std::complex<double>> referenceDft(const std::vector<float>& x, bool forward)
{
    const int n = static_cast<int>(x.size() / 2);
    const int sigma = forward ? -1 : 1;
    return n <= 4096 ? naiveDft(x.data(), n, sigma) : ffttest::fftwDouble(x, sigma);
}

// Relative RMS error at most 2e-6 and largest error at most 1e-5 of the largest magnitude.
inline ::testing::AssertionResult closeToReference(const std::vector<float>& y,
                                                   const std::vector<std::complex<double>>& ref,
                                                   double scale)
{
    double errorSquares = 0.0, refSquares = 0.0, largestError = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
    {
        const std::complex<double> want = scale * ref[k];
        const double error = std::abs(std::complex<double>(y[2 * k], y[2 * k + 1]) - want);
        errorSquares += error * error;
        refSquares += std::norm(want);
        largestError = std::max(largestError, error);
        largest = std::max(largest, std::abs(want));
    }
    const double rms = std::sqrt(errorSquares / std::max(refSquares, 1e-300));
    if (rms <= 2e-6 && largestError <= 1e-5 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << largestError << " of " << largest;
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

inline std::string describeCase(int32_t n, int32_t flag, bool forward)
{
    return "N = " + std::to_string(n) + ", flag " + std::to_string(flag) +
           (forward ? ", forward" : ", inverse");
}
} // namespace vtest
