// The dispatch table and the public entry points, generated from the operation list.
#include "core/DispatchRow.h"
#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"

// Level slots 1 to 4 of a row, by how the row shares its bodies.
#define DSP_SLOTS_PerLevel(name)                                                                  \
    &sse42::name##_Sse42, &avx2::name##_Avx2, &avx512::name##_Avx512, &apx::name##_Apx
#define DSP_SLOTS_Shared01(name)                                                                  \
    &sse42::name##_Sse42, &sse42::name##_Sse42, &avx512::name##_Avx512, &apx::name##_Apx
#define DSP_SLOTS_Single(name)                                                                    \
    &name##_AllLevels, &name##_AllLevels, &name##_AllLevels, &name##_AllLevels

namespace dsp
{
namespace
{
#define DSP_ROW(row, name, entry, ret, params, args, bodies)                                      \
    using name##_Row = DispatchRow<ret params>;                                                   \
    constexpr name##_Row::Fn kRow_##name[name##_Row::kSlots] = {                                  \
        &name##_Row::initStub<kRow_##name>, DSP_SLOTS_##bodies(name)};
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace

namespace test
{
const void* dispatchTableSlot(int row, int slot)
{
    if (slot < 0 || slot > 4) return nullptr;
    switch (row)
    {
#define DSP_ROW(row, name, entry, ret, params, args, bodies)                                      \
    case row:                                                                                     \
        return reinterpret_cast<const void*>(kRow_##name[slot]);
#include "dsp/DspOps.def"
#undef DSP_ROW
    }
    return nullptr;
}
} // namespace test
} // namespace dsp

#define DSP_DEFINE_ENTRY_Public(name, ret, params, args)                                          \
    ret name params { return dsp::name##_Row::dispatch<dsp::kRow_##name> args; }
#define DSP_DEFINE_ENTRY_Hidden(name, ret, params, args)
#define DSP_ROW(row, name, entry, ret, params, args, bodies)                                      \
    DSP_DEFINE_ENTRY_##entry(name, ret, params, args)
extern "C" {
#include "dsp/DspOps.def"
}
#undef DSP_ROW
