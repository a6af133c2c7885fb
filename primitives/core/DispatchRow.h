// One row of the dispatch table: five function slots of one signature, the init stub in slot 0
// and the level-0 to level-3 bodies after it.
#pragma once

#include "core/DspCoreState.h"

namespace dsp
{
// Rows of the dispatch table, numbered 0 to kDispatchRows - 1; the list may leave numbers unused.
constexpr int kDispatchRows = 53;

template <typename Signature> struct DispatchRow;

template <typename Ret, typename... Args> struct DispatchRow<Ret(Args...)>
{
    using Fn = Ret (*)(Args...);
    static constexpr int kSlots = 5;

    // Slot 0 while no level is chosen: choose one, then continue in the chosen level's body with
    // the caller's arguments at their declared types. A thread that arrives while another is still
    // choosing simply chooses again; every DspInit stores the same level.
    template <const Fn* slots> static Ret initStub(Args... args)
    {
        DspInit();
        return slots[dispatchSlot()](args...);
    }

    // The entry point: one load of the level and a tail call into the row.
    template <const Fn* slots> static Ret dispatch(Args... args)
    {
        return slots[dispatchSlot()](args...);
    }
};
} // namespace dsp
