// Arenas over test buffers, descriptors made through a level's creation, and stand-in inner
// routines that record what a committer handed them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "dft/DftTestSeams.h"
#include "support/CodeLevels.h"

namespace vtest
{
// The three arenas and the context of one creation, over a 64-byte aligned transform record buffer
// of Bytes bytes and an initialisation buffer of 4096 (build), or counting only (size query).
template <std::size_t Bytes = 8192> struct DftArenas
{
    alignas(64) std::array<unsigned char, Bytes> specMemory{};
    alignas(64) std::array<unsigned char, 4096> initMemory{};
    dsp::DspDftArena spec{}, init{}, work{};
    dsp::DspDftAllocContext context{&spec, &init, &work, dsp::kDftBuild};

    explicit DftArenas(int32_t mode)
    {
        context.mode = mode;
        if (mode == dsp::kDftBuild)
        {
            spec = {reinterpret_cast<uintptr_t>(specMemory.data()), specMemory.data()};
            init = {reinterpret_cast<uintptr_t>(initMemory.data()), initMemory.data()};
        }
    }
    DftArenas(const DftArenas&) = delete;
    DftArenas& operator=(const DftArenas&) = delete;

    unsigned char* specBase() { return specMemory.data(); }
    uintptr_t specUsed() const
    {
        return spec.base ? spec.cursor - reinterpret_cast<uintptr_t>(spec.base) : spec.cursor;
    }
};

// A level's descriptor built over its own arenas, with the level's candidate list attached.
template <std::size_t Bytes = 8192> struct BuiltDescriptor
{
    DftArenas<Bytes> arenas{dsp::kDftBuild};
    dsp::DspDftDescriptor* d = nullptr;

    BuiltDescriptor(int level, int32_t domain, int64_t length)
    {
        const int64_t lengths[] = {length};
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftCreateDescriptor, level)(&d, dsp::kDftSingle, domain, 1,
                                                                lengths, &arenas.context),
                  0);
        d->candidates = DSP_LEVEL_COPY(DspDftCandidateList, level)(domain);
    }
};

// What the last stand-in call on this thread received, and what the stand-ins answer.
struct InnerCall
{
    int32_t orderOrLength = -1, flag = -1, hint = -1;
    const uint8_t* memory = nullptr;
    const uint8_t* initBuffer = nullptr;
    const void* spec = nullptr;
    int entry = -1; // which compute entry ran: see standInEntries
    int calls = 0;
};

struct InnerAnswer
{
    DspStatus size = 0, init = 0, compute = 0;
    int32_t specBytes = 100, initBytes = 65, workBytes = 1;
};

// Per thread, so that concurrent commits each see their own.
InnerCall& lastInnerCall();
InnerAnswer& innerAnswer();

// Stand-ins for every inner routine. The compute entries record an index: complex power of two
// 0 forward, 1 inverse; complex mixed 2, 3; real power of two 10 to 15 and real mixed 20 to 25,
// in the slot order of the real fast record.
const dsp::DspDftInnerEntries& standInEntries();

// Installs the stand-ins at one level for the life of the object.
class ScopedStandIns
{
public:
    explicit ScopedStandIns(int level) : level_(level)
    {
        DSP_LEVEL_COPY(DspDftSetInnerEntries, level)(&standInEntries());
        lastInnerCall() = {};
        innerAnswer() = {};
    }
    ~ScopedStandIns() { DSP_LEVEL_COPY(DspDftSetInnerEntries, level_)(nullptr); }
    ScopedStandIns(const ScopedStandIns&) = delete;
    ScopedStandIns& operator=(const ScopedStandIns&) = delete;

private:
    int level_;
};
} // namespace vtest

// A suite over the levels that have a DFT descriptor (1 to 3); `copy` is that level's creation.
#define VTEST_DFT_SUITE(Suite) VTEST_LEVEL_COPY_SUITE(Suite, DspDftCreateDescriptor)
