// The dispatch table and the public entry points, generated from the operation list.
#include "core/DispatchRow.h"
#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"

// Level slots 1 to 4 of a row, by how the row shares its bodies.
#define DSP_SLOTS_PerLevel(name)                                                                   \
    &sse42::name##_Sse42, &avx2::name##_Avx2, &avx512::name##_Avx512, &apx::name##_Apx
// Shared01 gives level 1 the level-0 body as well; the slots after it still hold their own level's
// body.
#define DSP_SLOTS_Shared01(name)                                                                   \
    &sse42::name##_Sse42, &sse42::name##_Sse42, &avx512::name##_Avx512, &apx::name##_Apx
// Level0 and Single put one function in every level slot: the level-0 body, or a function built
// for all levels.
#define DSP_SLOTS_Level0(name)                                                                     \
    &sse42::name##_Sse42, &sse42::name##_Sse42, &sse42::name##_Sse42, &sse42::name##_Sse42
#define DSP_SLOTS_Single(name)                                                                     \
    &name##_AllLevels, &name##_AllLevels, &name##_AllLevels, &name##_AllLevels

namespace dsp
{
namespace
{
// Every row number of the list, in list order.
constexpr int kRowNumbers[] = {
#define DSP_ROW(row, name, entry, ret, params, bodies) row,
#include "dsp/DspOps.def"
#undef DSP_ROW
};

// Compile-time count of a row number in the list; the assertion below wants exactly 1, so a
// duplicated number fails the build.
constexpr int rowUses(int row)
{
    int uses = 0;
    for (int listed : kRowNumbers) uses += listed == row;
    return uses;
}

// Per row: a DispatchRow type and its constant table. Slot 0 is the init stub bound to this same
// table, so it can continue into the chosen body; the level slots of the row's sharing kind follow
// it.
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    static_assert(row >= 0 && row < kDispatchRows, #name ": row number outside the table");        \
    static_assert(rowUses(row) == 1, #name ": row number used by another row");                    \
    using name##_Row = DispatchRow<ret DSP_OP_PARAMS(params)>;                                     \
    constexpr name##_Row::Fn kRow_##name[name##_Row::kSlots] = {                                   \
        &name##_Row::initStub<kRow_##name>, DSP_SLOTS_##bodies(name)};
#include "dsp/DspOps.def"
#undef DSP_ROW
} // namespace

namespace test
{
// Test access to a raw slot; null for a slot outside 0 to 4 or for a row number the list leaves
// unused.
const void* dispatchTableSlot(int row, int slot)
{
    if (slot < 0 || slot > 4) return nullptr;
    switch (row)
    {
#define DSP_ROW(row, name, entry, ret, params, bodies)                                             \
    case row:                                                                                      \
        return reinterpret_cast<const void*>(kRow_##name[slot]);
#include "dsp/DspOps.def"
#undef DSP_ROW
    }
    return nullptr;
}
} // namespace test
} // namespace dsp

// Each entry point forwards its parameters, generated from the same list as its declaration.
#define DSP_DEFINE_ENTRY_Public(name, ret, params)                                                 \
    ret name DSP_OP_PARAMS(params)                                                                 \
    {                                                                                              \
        return dsp::name##_Row::dispatch<dsp::kRow_##name> DSP_OP_ARGS(params);                    \
    }
// Hidden rows keep their table but export no function.
#define DSP_DEFINE_ENTRY_Hidden(name, ret, params)
// The row's entry column picks the Public or Hidden macro above.
#define DSP_ROW(row, name, entry, ret, params, bodies) DSP_DEFINE_ENTRY_##entry(name, ret, params)
extern "C" {
#include "dsp/DspOps.def"
}
#undef DSP_ROW
