/*
 * Recording versions of every inner transform routine. Each writes its arguments into a per-thread
 * InnerCall and returns statuses and byte counts from a per-thread InnerAnswer. A test can
 * therefore set answers before a commit and then inspect what the committer passed. kStandIns
 * holds the size, init and compute entries for complex and real, power-of-two and mixed routines.
 * standInEntries hands that table to ScopedStandIns, which installs it at one level. Both records
 * are thread_local, so calls must be read on the thread that made them.
 */
#include "DftTestSupport.h"

namespace vtest
{
InnerCall& lastInnerCall()
{
    // Each thread gets its own zero-initialised record, which ScopedStandIns resets on
    // construction.
    thread_local InnerCall call;
    return call;
}

InnerAnswer& innerAnswer()
{
    thread_local InnerAnswer answer;
    return answer;
}

namespace
{
DspStatus getSize(int32_t orderOrLength, int32_t flag, int32_t hint, int32_t* specBytes,
                  int32_t* initBytes, int32_t* workBytes)
{
    InnerCall& call = lastInnerCall();
    call.orderOrLength = orderOrLength, call.flag = flag, call.hint = hint, ++call.calls;
    const InnerAnswer& a = innerAnswer();
    // A nonzero size status returns before the byte-count outputs are written.
    if (a.size != 0) return a.size;
    *specBytes = a.specBytes, *initBytes = a.initBytes, *workBytes = a.workBytes;
    return 0;
}

void recordInit(int32_t orderOrLength, int32_t flag, int32_t hint, const uint8_t* memory,
                const uint8_t* initBuffer)
{
    InnerCall& call = lastInnerCall();
    call.orderOrLength = orderOrLength, call.flag = flag, call.hint = hint, ++call.calls;
    call.memory = memory, call.initBuffer = initBuffer;
}

uint8_t* align64(uint8_t* p)
{
    // Rounds up to the next multiple of 64, so 0x1001 becomes 0x1040.
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t{63});
}

template <typename Spec>
DspStatus initPow2(Spec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* memory,
                   uint8_t* initBuffer)
{
    recordInit(order, flag, hint, memory, initBuffer);
    *spec = reinterpret_cast<Spec*>(align64(memory));
    return innerAnswer().init;
}

DspStatus initMixed(int32_t length, int32_t flag, int32_t hint, dsp::DspDftSpecMixed* spec,
                    uint8_t* initBuffer)
{
    // Mixed init receives the spec pointer rather than returning one, so it is recorded in the
    // memory field.
    recordInit(length, flag, hint, reinterpret_cast<uint8_t*>(spec), initBuffer);
    return innerAnswer().init;
}

template <int Entry, typename Spec>
DspStatus compute(const float*, float*, const Spec* spec, uint8_t*)
{
    InnerCall& call = lastInnerCall();
    // Entry is a compile-time index that identifies which slot of the table ran.
    call.entry = Entry, call.spec = spec, ++call.calls;
    return innerAnswer().compute;
}

template <int First, typename Fn, typename Spec> constexpr dsp::DspDftRealEntries<Fn> realEntries()
{
    // Fills the six real slots with consecutive indices, First through First + 5.
    return {compute<First, Spec>,     compute<First + 1, Spec>, compute<First + 2, Spec>,
            compute<First + 3, Spec>, compute<First + 4, Spec>, compute<First + 5, Spec>};
}

// Positional initialisation, so the order must match DspDftInnerEntries. The complex power-of-two
// computes record 0 and 1, the real power-of-two computes 10 to 15, the complex mixed computes 2
// and 3, and the real mixed computes 20 to 25.
constexpr dsp::DspDftInnerEntries kStandIns{
    getSize,
    initPow2<dsp::DspFftSpecInner>,
    compute<0, dsp::DspFftSpecInner>,
    compute<1, dsp::DspFftSpecInner>,
    getSize,
    initPow2<dsp::DspFftSpecRealInner>,
    realEntries<10, dsp::DspFftRealInnerFn, dsp::DspFftSpecRealInner>(),
    getSize,
    initMixed,
    compute<2, dsp::DspDftSpecMixed>,
    compute<3, dsp::DspDftSpecMixed>,
    getSize,
    initMixed,
    realEntries<20, dsp::DspDftMixedFn, dsp::DspDftSpecMixed>()};
} // namespace

const dsp::DspDftInnerEntries& standInEntries()
{
    return kStandIns;
}
} // namespace vtest
