// The mixed-radix planner of levels 1 to 3 (one source, dft/MixedPlanner.level.cpp, over the rules
// record of each level in dft/MixedPlanRules.h):
//
//   DspDftFactorise_*     splits a length into stage radices: records 0 .. L+1 and lastStage
//   DspDftGetPlanSizes_*  fold and swap, stage fields and work size; bytes of the plan's tables
//   DspDftInitPlan_*      the same, and writes generic tables, stage twiddles and the permutation
//
// The drivers run a plan as a decimation in time: first the first-stage butterflies (radix in
// record L+1) over the input read through the permutation, then the twiddle stages L down to 0.
// A plan no butterfly of the level can run (L < 0 after the fold, a radix outside the level's
// served sets, radices that do not multiply out to the length) is refused with -6, and nothing is
// written.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
// What the factoriser plans: a complex length (also the half length of an even real transform),
// or the length of an odd real transform (no split table, no merge of 3s at any level).
enum class DspDftPlanKind : int32_t
{
    Complex = 0,
    OddReal = 1,
};
} // namespace dsp

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
// Fills the radices of records 0 .. L+1, lastStage and hasPlan of spec for length n and returns 1,
// or returns 0 and writes nothing when n has no plan (an even n of the odd-real kind has none).
int32_t DSP_LEVEL_FN(DspDftFactorise)(DspDftSpecMixed* spec, int32_t n, DspDftPlanKind kind);

// Applies fold and swap to the radices in spec, writes the stage fields and workSize, and reports
// the bytes of plan tables (each table's start raised to 64) and of init buffer (always 0).
// Null spec or output -8; an unservable plan -6; a sum above 2^31 - 2 -6 with both outputs 0.
DspStatus DSP_LEVEL_FN(DspDftGetPlanSizes)(DspDftSpecMixed* spec, int32_t n, int32_t tableLength,
                                           int32_t* specBytes, int32_t* initBytes);

// As the size query, then builds the plan's tables at *specCursor (advanced past them) from the
// full-circle table of tableLength values (a multiple of n). *initCursor is left as it is.
DspStatus DSP_LEVEL_FN(DspDftInitPlan)(DspDftSpecMixed* spec, int32_t n, const float* table,
                                       int32_t tableLength, uint8_t** specCursor,
                                       uint8_t** initCursor);
} // namespace dsp::DSP_LEVEL_NS
#endif
