// What the tests of the mixed-radix planner, its root tables and the direct DFT share: every
// level's copies of the routines, the levels 1 to 3 this processor runs, full-circle tables and
// plans built into guarded memory filled with the unread-slot NaN.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DspLevelExport.h"
#include "dft/DftTransformRecords.h"
#include "dft/MixedPlanner.h"
#include "dsp/DspStatus.h"
#include "support/GuardedBuffer.h"
#include "support/MixedPlanReference.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftFactorise, int32_t(dsp::DspDftSpecMixed*, int32_t, dsp::DspDftPlanKind));
DSP_LEVEL_IMPORT(DspDftGetPlanSizes,
                 DspStatus(dsp::DspDftSpecMixed*, int32_t, int32_t, int32_t*, int32_t*));
DSP_LEVEL_IMPORT(DspDftInitPlan, DspStatus(dsp::DspDftSpecMixed*, int32_t, const float*, int32_t,
                                           uint8_t**, uint8_t**));
DSP_LEVEL_IMPORT(DspDftMakeTwiddles, uint8_t*(int32_t, uint8_t*));
DSP_LEVEL_IMPORT(DspDftMakeGenericTable, uint8_t*(int32_t, const float*, int32_t, uint8_t*));
DSP_LEVEL_IMPORT(DspDftGenericTableSize, int32_t(int32_t));
DSP_LEVEL_IMPORT(DspFftGetBufferSizeInner, DspStatus(const dsp::DspFftSpecInner*, int32_t*));
DSP_LEVEL_IMPORT(DspDftDirect, void(const float*, float*, int64_t, int64_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftRealForwardDirect, void(const float*, float*, int64_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftRealInverseDirect, void(const float*, float*, int64_t, const void*, float*));

namespace mixedtest
{
constexpr int kFirstLevel = 1;

// Levels 1 to 3 this processor runs.
inline std::vector<int> planLevels()
{
    std::vector<int> levels;
    for (int level = kFirstLevel; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level)) levels.push_back(level);
    return levels;
}

inline uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline int64_t up64(int64_t bytes)
{
    return (bytes + 63) / 64 * 64;
}

// The full-circle table of g values built by one level, 64-byte aligned inside its buffer.
class FullCircle
{
public:
    FullCircle(int level, int32_t g) : buffer_(8 * static_cast<size_t>(g) + 64), length_(g)
    {
        start_ = buffer_.data();
        start_ += (64 - reinterpret_cast<uintptr_t>(start_) % 64) % 64;
        end_ = DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(g, start_);
    }
    const float* data() const { return reinterpret_cast<const float*>(start_); }
    int32_t length() const { return length_; }
    const uint8_t* end() const { return end_; }

private:
    std::vector<uint8_t> buffer_;
    int32_t length_;
    uint8_t* start_;
    uint8_t* end_;
};

// A plan of one level: the record, its tables in guarded memory (filled with the unread-slot NaN
// before the initialisation), the status of each step and the cursor's end.
struct BuiltPlan
{
    dsp::DspDftSpecMixed spec{};
    DspStatus sizeStatus = 1;
    DspStatus initStatus = 1;
    int32_t specBytes = -1;
    int32_t initBytes = -1;
    dsp::DspDftSpecMixed sizedSpec{}; // the record as the size query left it
    vtest::GuardedBuffer<uint8_t> tables{1};
    const uint8_t* cursorEnd = nullptr;
    const uint8_t* tablesStart() { return tables.data(); }
};

// Runs the size query and the initialisation on spec (radices already set) for length n.
inline void buildPlan(int level, BuiltPlan& plan, int32_t n, const FullCircle& table)
{
    plan.sizedSpec = plan.spec;
    plan.sizeStatus = DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&plan.sizedSpec, n, table.length(),
                                                                &plan.specBytes, &plan.initBytes);
    if (plan.sizeStatus != DspOk) return;
    plan.tables = vtest::GuardedBuffer<uint8_t>(static_cast<size_t>(plan.specBytes));
    const float nan = vtest::unreadSlot();
    for (int32_t i = 0; i + 4 <= plan.specBytes; i += 4)
        std::memcpy(plan.tables.data() + i, &nan, sizeof nan);
    uint8_t* cursor = plan.tables.data();
    uint8_t* initCursor = nullptr;
    plan.initStatus = DSP_LEVEL_COPY(DspDftInitPlan, level)(&plan.spec, n, table.data(),
                                                            table.length(), &cursor, &initCursor);
    plan.cursorEnd = cursor;
}

// Factorises n at a level into a fresh record; false when n has no plan.
inline bool factorise(int level, dsp::DspDftSpecMixed& spec, int32_t n,
                      dsp::DspDftPlanKind kind = dsp::DspDftPlanKind::Complex)
{
    spec = dsp::DspDftSpecMixed{};
    spec.oddRealPlan = kind == dsp::DspDftPlanKind::OddReal ? 1 : 0;
    return DSP_LEVEL_COPY(DspDftFactorise, level)(&spec, n, kind) == 1;
}

// Radices of records 0 .. L+1.
inline std::vector<int32_t> radicesOf(const dsp::DspDftSpecMixed& spec)
{
    std::vector<int32_t> r;
    for (int32_t i = 0; i <= spec.lastStage + 1 && i < dsp::kDspDftMixedStages; ++i)
        r.push_back(spec.stages[i].radix);
    return r;
}

// A record with hand-set radices (records 0 .. L+1).
inline dsp::DspDftSpecMixed handSet(const std::vector<int32_t>& radices, bool oddReal = false)
{
    dsp::DspDftSpecMixed spec{};
    for (size_t i = 0; i < radices.size(); ++i) spec.stages[i].radix = radices[i];
    spec.lastStage = static_cast<int32_t>(radices.size()) - 2;
    spec.hasPlan = 1;
    spec.oddRealPlan = oddReal ? 1 : 0;
    return spec;
}
} // namespace mixedtest
