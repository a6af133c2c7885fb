// The mixed-radix planner at levels 1 to 3: the factoriser and the fold and swap against worked
// lengths, refused plans, the stage records of worked plans, every table against the plan rebuilt
// from its formulas, the size query against what the initialisation writes, and levels 2 and 3
// (one rules record) writing the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "dft/MixedPlanRules.h"

namespace
{
using dsp::DspDftPlanKind;
using dsp::DspDftSpecMixed;
using mixedtest::BuiltPlan;
using mixedtest::FullCircle;

// Joins the radices into one string for failure messages, each followed by a space: {5, 3, 4}
// gives "5 3 4 ".
std::string show(const std::vector<int32_t>& radices)
{
    std::string s;
    for (int32_t r : radices) s += std::to_string(r) + " ";
    return s;
}

// Factorises n at the level and runs the size query; the planned radices, or none.
struct Planned
{
    // False when the factoriser refused n; the other fields are then left at their defaults.
    bool hasPlan = false;
    // Radices of records 0 .. L+1 as the factoriser left them, before the size query runs.
    std::vector<int32_t> factorised;
    // Radices after the size query, which is where the fold and swap happen; the product stays n,
    // as 4 x 4 x 3 and 3 x 16 both make 48.
    std::vector<int32_t> planned;
    // The record's lastStage after the size query; -2 stays only when there was no plan.
    int32_t last = -2;
};

// Passes n as the table length as well, so the size query sees a full circle of exactly n values.
// The record is read twice, once after factorising and once after the size query, so both stages
// of planning can be checked.
Planned planAt(int level, int32_t n, DspDftPlanKind kind = DspDftPlanKind::Complex)
{
    Planned out;
    DspDftSpecMixed spec;
    out.hasPlan = mixedtest::factorise(level, spec, n, kind);
    if (!out.hasPlan) return out;
    out.factorised = mixedtest::radicesOf(spec);
    int32_t specBytes = 0, initBytes = 0;
    // A non-fatal check, so a failed size query still returns what the record then holds and the
    // caller's own comparisons report the difference.
    EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, n, n, &specBytes, &initBytes), DspOk)
        << "n " << n;
    out.planned = mixedtest::radicesOf(spec);
    out.last = spec.lastStage;
    return out;
}

// Levels 2 and 3 plan with the wide layout and level 1 with its own; the worked tables and several
// tests split on this.
bool wideLevel(int level)
{
    return level >= 2;
}

// One worked length at one layout, with the radices it must have before and after the size query.
struct WorkedLength
{
    bool wide; // levels 2 and 3, else level 1
    int32_t n;
    std::vector<int32_t> factorised; // records 0 .. L+1 from the factoriser
    std::vector<int32_t> planned;    // after fold and swap
};

// clang-format off
const WorkedLength kWorked[] = {
    {false, 60,   {4, 3, 5},       {5, 3, 4}},
    {false, 48,   {4, 4, 3},       {3, 16}},
    {false, 30,   {6, 5},          {5, 6}},
    {false, 81,   {3, 3, 3, 3},    {3, 3, 3, 3}},
    {false, 596,  {4, 149},        {149, 4}},
    {false, 2401, {7, 7, 7, 7},    {7, 7, 7, 7}},
    {false, 24,   {2, 4, 3},       {3, 8}},
    {false, 18,   {6, 3},          {3, 6}},
    {true,  60,   {10, 6},         {10, 6}},
    {true,  24,   {3, 8},          {3, 8}},
    {true,  66,   {6, 11},         {11, 6}},
    {true,  81,   {9, 9},          {9, 9}},
    {true,  162,  {6, 3, 9},       {9, 3, 6}},
    {true,  596,  {4, 149},        {4, 149}},
    {true,  2916, {6, 6, 9, 9},    {9, 6, 9, 6}},
    {true,  27,   {9, 3},          {9, 3}},
    {true,  2000, {4, 4, 5, 5, 5}, {5, 5, 5, 16}},
};
// clang-format on

TEST(MixedPlanner, FactorisesWorkedLengthsThenFoldsAndSwaps)
{
    // Each worked row is tried at every runnable level that has its layout.
    for (int level : mixedtest::planLevels())
        for (const WorkedLength& w : kWorked)
        {
            // A row only holds at its own layout: 60 is {4, 3, 5} at level 1 but {10, 6} at levels
            // 2 and 3.
            if (w.wide != wideLevel(level)) continue;
            const Planned p = planAt(level, w.n);
            ASSERT_TRUE(p.hasPlan) << "level " << level << " n " << w.n;
            EXPECT_EQ(p.factorised, w.factorised)
                << "level " << level << " n " << w.n << ": " << show(p.factorised);
            EXPECT_EQ(p.planned, w.planned)
                << "level " << level << " n " << w.n << ": " << show(p.planned);
            // Records run 0 .. L+1, so L is the count minus 2: the three radices {5, 3, 4} give L
            // = 1.
            EXPECT_EQ(p.last, static_cast<int32_t>(w.planned.size()) - 2);
        }
}

// The factoriser must return 0 for each of these lengths at every level, and must leave its record
// exactly as it found it.
TEST(MixedPlanner, LengthsWithoutAPlan)
{
    // 106 = 2 x 53 leaves a last factor above 50; 2809 = 53 x 53 outlasts the trial division.
    for (int level : mixedtest::planLevels())
        for (int32_t n : {106, 2809, 53, 2 * 151 * 4})
        {
            // Both records start zeroed, so the byte comparison below catches any field the
            // refused factorisation writes.
            DspDftSpecMixed spec{};
            DspDftSpecMixed untouched{};
            EXPECT_EQ(DSP_LEVEL_COPY(DspDftFactorise, level)(&spec, n, DspDftPlanKind::Complex), 0)
                << "level " << level << " n " << n;
            EXPECT_EQ(std::memcmp(&spec, &untouched, sizeof spec), 0);
        }
}

// Odd-real plans take another route than complex ones at the wide levels: there a complex 81
// becomes {9, 9}.
TEST(MixedPlanner, OddRealLengthsFollowTheFirstLevelProcedureEverywhere)
{
    // No split table and no merged 3s: 81 stays 3 x 3 x 3 x 3, 75 is not the table's 15 x 5.
    for (int level : mixedtest::planLevels())
    {
        // Four separate 3s, not the wide levels' merged 9s.
        EXPECT_EQ(planAt(level, 81, DspDftPlanKind::OddReal).planned,
                  (std::vector<int32_t>{3, 3, 3, 3}));
        // 3 x 5 x 5 = 75, with the odd-real radices in this order at every level.
        EXPECT_EQ(planAt(level, 75, DspDftPlanKind::OddReal).planned,
                  (std::vector<int32_t>{3, 5, 5}));
        // Only odd lengths are real plans of their own.
        EXPECT_FALSE(planAt(level, 3 * 53, DspDftPlanKind::OddReal).hasPlan);
        // 60 is even, so it has no odd-real plan at any level.
        EXPECT_FALSE(planAt(level, 60, DspDftPlanKind::OddReal).hasPlan);
    }
}

// A record with hand-set radices for length n, and what the size query must turn it into.
struct HandSetCase
{
    int32_t n;
    std::vector<int32_t> radices;
    bool wideOnly;
    // For the refused rows this stays empty and the test checks DspErrSize.
    std::vector<int32_t> planned; // empty: refused with -6
};

// clang-format off
const HandSetCase kHandSet[] = {
    {120, {6, 4, 5}, false, {5, 4, 6}},   // stage 0 is a 6: no fold
    {140, {5, 4, 7}, false, {}},          // folds to a radix of 20
    {12,  {3, 4},    false, {}},          // folds to one first-stage butterfly, L = -1
    {30,  {2, 3, 5}, true,  {2, 3, 5}},   // a first-stage 5 after a 2 is not swapped
    {40,  {8, 5},    true,  {5, 8}},      // a first-stage 5 after an 8 is
    {104, {8, 13},   true,  {8, 13}},     // 13 is never swapped
    {420, {4, 3, 5, 7}, true, {4, 3, 5, 7}},
    {35,  {5, 5},    false, {}},          // the radices do not make the length
    {34,  {17, 2},   true,  {}},          // no first-stage butterfly of radix 2 at levels 2, 3
};
// clang-format on

TEST(MixedPlanner, HandSetPlansAreFoldedSwappedOrRefused)
{
    // Hand-set rows go through buildPlan directly, so they test the size query's fold, swap and
    // checks without the factoriser.
    for (int level : mixedtest::planLevels())
        for (const HandSetCase& c : kHandSet)
        {
            // Rows that only make sense for the wide layout are skipped at level 1.
            if (c.wideOnly && !wideLevel(level)) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " radices " + show(c.radices));
            // A full circle of exactly c.n values, the same length the plan is built for.
            const FullCircle table(level, c.n);
            BuiltPlan plan;
            plan.spec = mixedtest::handSet(c.radices);
            // A copy of the record before planning, so a refusal can be shown to have written
            // nothing to it.
            const DspDftSpecMixed before = plan.spec;
            mixedtest::buildPlan(level, plan, c.n, table);
            if (c.planned.empty())
            {
                // On a refusal buildPlan stops after the size query, so plan.spec is still the
                // hand-set record, tables stay unallocated and specBytes keeps the -1 BuiltPlan
                // starts with.
                EXPECT_EQ(plan.sizeStatus, DspErrSize);
                EXPECT_EQ(std::memcmp(&plan.sizedSpec, &before, sizeof before), 0);
                EXPECT_EQ(plan.specBytes, -1);
                // The initialisation refuses it the same way and writes nothing either.
                uint8_t memory[64];
                uint8_t* cursor = memory;
                EXPECT_EQ(DSP_LEVEL_COPY(DspDftInitPlan, level)(&plan.spec, c.n, table.data(), c.n,
                                                                &cursor, nullptr),
                          DspErrSize);
                // The cursor still points at the start of memory, so nothing was reserved or
                // written.
                EXPECT_EQ(cursor, memory);
                EXPECT_EQ(std::memcmp(&plan.spec, &before, sizeof before), 0);
                continue;
            }
            // From here on the plan was accepted, so both steps must succeed.
            ASSERT_EQ(plan.sizeStatus, DspOk);
            ASSERT_EQ(plan.initStatus, DspOk);
            // The initialisation leaves the same folded and swapped radices in its record as the
            // size query left in the copy it was given.
            EXPECT_EQ(mixedtest::radicesOf(plan.spec), c.planned);
            EXPECT_EQ(mixedtest::radicesOf(plan.sizedSpec), c.planned);
        }
}

// Each of the size query's three pointers and the initialisation's table pointer is tried as null
// on its own; the factoriser has no status to return, so a null record gives 0, the same as no
// plan.
TEST(MixedPlanner, NullPointersAreRefused)
{
    for (int level : mixedtest::planLevels())
    {
        DspDftSpecMixed spec = mixedtest::handSet({5, 3, 4});
        int32_t bytes = 0;
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, 60, 60, nullptr, &bytes),
                  DspErrNullPointer);
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, 60, 60, &bytes, nullptr),
                  DspErrNullPointer);
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(nullptr, 60, 60, &bytes, &bytes),
                  DspErrNullPointer);
        uint8_t* cursor = nullptr;
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftInitPlan, level)(&spec, 60, nullptr, 60, &cursor, nullptr),
                  DspErrNullPointer);
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftFactorise, level)(nullptr, 60, DspDftPlanKind::Complex), 0);
    }
}

// Unlike a refused hand-set plan, which leaves specBytes at -1, a table too large for the size
// range sets both outputs to zero.
TEST(MixedPlanner, TablesBeyondTheSizeRangeAreRefusedWithZeroSizes)
{
    // 13^8 points in eight stages of 13: about 8 bytes per point in every stage's twiddles.
    const int32_t n = 815730721;
    // 13^8 = 815730721, and 8 x 815730721 bytes is already above 2^31, so even one stage's
    // twiddles exceed the int32 byte count.
    for (int level : mixedtest::planLevels())
    {
        DspDftSpecMixed spec = mixedtest::handSet(std::vector<int32_t>(8, 13));
        int32_t specBytes = -1, initBytes = -1;
        EXPECT_EQ(DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, n, n, &specBytes, &initBytes),
                  DspErrSize);
        // Both outputs started at -1, so zero here shows the size query wrote them before
        // refusing.
        EXPECT_EQ(specBytes, 0);
        EXPECT_EQ(initBytes, 0);
    }
}

// ---- worked records ----------------------------------------------------------------------------

// A plan of n built at the level from its factorisation.
void buildFactorised(int level, BuiltPlan& plan, int32_t n, const FullCircle& table,
                     DspDftPlanKind kind = DspDftPlanKind::Complex)
{
    // These assertions only leave this helper; the calling test goes on with whatever the plan
    // holds.
    ASSERT_TRUE(mixedtest::factorise(level, plan.spec, n, kind)) << "n " << n;
    mixedtest::buildPlan(level, plan, n, table);
    ASSERT_EQ(plan.sizeStatus, DspOk);
    ASSERT_EQ(plan.initStatus, DspOk);
}

// Level 1 plans 60 as {5, 3 | 4}: record 0 is a radix-5 stage over 12 values, record 1 a radix-3
// stage over 4 values with stride 5, and record 2 the radix-4 first stage.
TEST(MixedPlanner, SixtyAtTheFirstLevelHasTwoTwiddleStages)
{
    // The message names AVX2, which this suite ties to level 1.
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "no AVX2";
    const FullCircle table(1, 60);
    BuiltPlan plan;
    buildFactorised(1, plan, 60, table);
    const DspDftSpecMixed& s = plan.spec;
    // L = 1: records 0 and 1 are twiddle stages, record 2 the first-stage radix.
    ASSERT_EQ(s.lastStage, 1);
    // Each twiddle radix times the last sub-length gives n: 5 x 3 x 4 = 60.
    EXPECT_EQ(s.stages[0].radix * s.stages[1].radix * s.stages[1].subLength, 60);
    // The first-stage radix equals the sub-length of the last twiddle stage.
    EXPECT_EQ(s.stages[2].radix, s.stages[1].subLength);
    EXPECT_EQ(s.stages[0].subLength, 12);
    EXPECT_EQ(s.stages[1].subLength, 4);
    // Strides multiply up through the stages: 1 for stage 0, then 5, the radix of stage 0.
    EXPECT_EQ(s.stages[0].stride, 1);
    EXPECT_EQ(s.stages[1].stride, 5);
    EXPECT_EQ(s.stages[0].blockCount, 1);
    // Stage 1 runs one block per leg of stage 0, hence 5 blocks.
    EXPECT_EQ(s.stages[1].blockCount, 5);
    ASSERT_NE(s.permutation, nullptr);
    // With one digit of radix 5 the digit reversal over 5 blocks is the identity.
    for (int32_t e = 0; e < 5; ++e) EXPECT_EQ(s.permutation[e], e);
    EXPECT_EQ(plan.specBytes, 704); // 512 + 128 + 64
    // This plan needs no bytes beyond the tables.
    EXPECT_EQ(plan.initBytes, 0);
    // The size query already sets workSize in the record it is given, so the copy it left and the
    // initialised record agree.
    EXPECT_EQ(s.header.workSize, 608);
    EXPECT_EQ(plan.sizedSpec.header.workSize, 608);
}

// At the wide levels 60 is a single radix-10 twiddle stage over 6 values with a radix-6 first
// stage, so L = 0.
TEST(MixedPlanner, SixtyAtTheWideLevelsIsOnePaddedStage)
{
    for (int level : mixedtest::planLevels())
    {
        if (!wideLevel(level)) continue;
        const FullCircle table(level, 60);
        BuiltPlan plan;
        buildFactorised(level, plan, 60, table);
        const DspDftSpecMixed& s = plan.spec;
        ASSERT_EQ(s.lastStage, 0);
        EXPECT_EQ(s.stages[0].radix, 10);
        EXPECT_EQ(s.stages[0].subLength, 6);
        EXPECT_EQ(s.stages[1].radix, 6);
        EXPECT_EQ(s.permutation[0], 0);
        // The same 704 bytes as at level 1, here split as one padded 10 x 8 block and the
        // permutation.
        EXPECT_EQ(plan.specBytes, 10 * 8 * 8 + 64); // a 10 x 8 block, the permutation
        EXPECT_EQ(s.header.workSize, 608);
    }
}

// Checks for both lengths that stage 0 spans all n values and that stage 1's block count is 5 for
// 2000 and 1 for 2001.
TEST(MixedPlanner, BlockCountsRestartAboveTwoThousandValues)
{
    // 2000 = (5, 5, 5 | 16): stage 0 spans 2000 values, so stage 1 runs 5 blocks.
    // 2001 = (3, 23 | 29): stage 0 spans 2001 values, so stage 1 runs 1 block.
    for (int level : mixedtest::planLevels())
    {
        // 2001 = 3 x 23 x 29.
        for (auto [n, second] : {std::pair<int32_t, int32_t>{2000, 5}, {2001, 1}})
        {
            const FullCircle table(level, n);
            BuiltPlan plan;
            buildFactorised(level, plan, n, table);
            // Stage 0 always spans the whole length: radix times sub-length equals n.
            EXPECT_EQ(plan.spec.stages[0].radix * plan.spec.stages[0].subLength, n);
            EXPECT_EQ(plan.spec.stages[1].blockCount, second) << "level " << level << " n " << n;
        }
    }
}

// The hand-set {4, 3, 5 | 7} at the wide levels runs stage 2 over 4 x 3 = 12 blocks, whose index
// digits (radices 4 then 3) come out reversed.
TEST(MixedPlanner, PermutationReversesTheDigitsOfTheBlockIndex)
{
    for (int level : mixedtest::planLevels())
    {
        if (!wideLevel(level)) continue;
        const FullCircle table(level, 420);
        BuiltPlan plan;
        plan.spec = mixedtest::handSet({4, 3, 5, 7});
        mixedtest::buildPlan(level, plan, 420, table);
        ASSERT_EQ(plan.initStatus, DspOk);
        // 12 is the product of the first two radices, 4 x 3.
        ASSERT_EQ(plan.spec.stages[2].blockCount, 12);
        // Block b x 3 + e holds b + 4e: entry 5 (b = 1, e = 2) holds 9.
        for (int32_t b = 0; b < 4; ++b)
            for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(plan.spec.permutation[b * 3 + e], b + 4 * e);
    }
}

// 17 is a radix served by a generic table; all three records must point at the same table instead
// of building three.
TEST(MixedPlanner, ConsecutiveGenericRadicesShareOneTable)
{
    // 17 x 17 | 17 at every level: one generic table for both stages and the first stage.
    for (int level : mixedtest::planLevels())
    {
        const int32_t n = 17 * 17 * 17;
        const FullCircle table(level, n);
        BuiltPlan plan;
        plan.spec = mixedtest::handSet({17, 17, 17});
        mixedtest::buildPlan(level, plan, n, table);
        ASSERT_EQ(plan.initStatus, DspOk);
        const DspDftSpecMixed& s = plan.spec;
        ASSERT_NE(s.stages[0].genericTable, nullptr);
        EXPECT_EQ(s.stages[1].genericTable, s.stages[0].genericTable);
        EXPECT_EQ(s.stages[2].genericTable, s.stages[0].genericTable);
        // For n = 4913 this is 8 x 4930 + 128 = 39568 bytes.
        EXPECT_EQ(s.header.workSize, 8 * (17 + n) + 128);
        // Level 1 rounds 16 x 17 = 272 up to 320; the wide levels round 8 x 17 x 19 = 2584 up to
        // 2624.
        const int32_t tableBytes = DSP_LEVEL_COPY(DspDftGenericTableSize, level)(17);
        EXPECT_EQ(tableBytes, level == 1 ? 320 : 2624); // up64(16 x 17), up64(8 x 17 x 19)
        int64_t twiddles = 0;
        // Stage 0 spans 289 values and stage 1 spans 17: up64(39304) = 39360 plus up64(2312) =
        // 2368. With the single shared table counted once and 64 for the permutation, level 1
        // gives 320 + 41728 + 64 = 42112.
        for (int32_t i = 0; i <= 1; ++i)
            twiddles += mixedtest::up64(8 * 17 * static_cast<int64_t>(s.stages[i].subLength));
        EXPECT_EQ(plan.specBytes, tableBytes + twiddles + 64);
    }
}

// ---- every table against the plan rebuilt from its formulas ------------------------------------

void expectMatchesReference(int level, BuiltPlan& plan, int32_t n, const FullCircle& table)
{
    // The reference is built from the planned radices, the odd-real flag and the layout, so it
    // checks tables and counts, not how the radices were chosen.
    const DspDftSpecMixed& s = plan.spec;
    vtest::ReferencePlan ref{n, mixedtest::radicesOf(s), s.oddRealPlan != 0, wideLevel(level)};
    const std::vector<vtest::ReferenceStage> stages = ref.stages();
    // Only records 0 .. L carry twiddles; record L+1 is the first stage and has none.
    for (int32_t i = 0; i <= s.lastStage; ++i)
    {
        SCOPED_TRACE("stage " + std::to_string(i));
        EXPECT_EQ(s.stages[i].subLength, stages[i].subLength);
        EXPECT_EQ(s.stages[i].stride, stages[i].stride);
        EXPECT_EQ(s.stages[i].blockCount, stages[i].blockCount);
        ASSERT_NE(s.stages[i].twiddles, nullptr);
        // Each stage's twiddle block begins on a 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.stages[i].twiddles) % 64, 0u);
        // The reference reads the same full-circle table, so a correct plan matches to the bit.
        const std::vector<float> expected = ref.twiddles(i, table.data(), table.length());
        const auto* got = reinterpret_cast<const float*>(s.stages[i].twiddles);
        // At most five mismatching floats are reported per stage, to keep a broken table's output
        // short.
        int mismatches = 0;
        for (size_t f = 0; f < expected.size() && mismatches < 5; ++f)
            if (mixedtest::bitsOf(got[f]) != mixedtest::bitsOf(expected[f]))
            {
                ADD_FAILURE() << "float " << f << " is " << got[f] << ", expected " << expected[f];
                ++mismatches;
            }
    }
    // Generic tables may hang off any record, the first stage included, so all L + 2 records are
    // checked.
    for (int32_t i = 0; i <= s.lastStage + 1; ++i)
    {
        const int32_t c = s.stages[i].radix;
        if (!vtest::ReferencePlan::generic(c))
        {
            // Radices the butterflies handle directly must not get a generic table.
            EXPECT_EQ(s.stages[i].genericTable, nullptr) << "record " << i;
            continue;
        }
        ASSERT_NE(s.stages[i].genericTable, nullptr) << "record " << i;
        const std::vector<float> expected =
            vtest::referenceGenericTable(c, table.data(), table.length(), wideLevel(level));
        const auto* got = static_cast<const float*>(s.stages[i].genericTable);
        // A fatal check: a wrong generic table ends this plan's check at the first differing
        // float.
        for (size_t f = 0; f < expected.size(); ++f)
            ASSERT_EQ(mixedtest::bitsOf(got[f]), mixedtest::bitsOf(expected[f]))
                << "record " << i << " generic float " << f;
    }
    // Permutation, workSize and each stage's counts come from the same reference, so a plan passes
    // only if all of them agree.
    const std::vector<int32_t> permutation = ref.permutation();
    for (size_t e = 0; e < permutation.size(); ++e)
        EXPECT_EQ(s.permutation[e], permutation[e]) << "entry " << e;
    EXPECT_EQ(s.header.workSize, ref.workSize());
}

// A length, its plan kind, and optionally radices to set by hand instead of factorising.
struct TableCase
{
    int32_t n;
    DspDftPlanKind kind;
    std::vector<int32_t> handSet; // empty: the factoriser's plan
};

// Between them: every arrangement of both layouts, shared and separate generic tables, restarted
// block counts, the odd-real flag on and off.
// clang-format off
const TableCase kTableCases[] = {
    {60,    DspDftPlanKind::Complex, {}},
    {30,    DspDftPlanKind::Complex, {}},   // level 1: d = 2 mod 4
    {105,   DspDftPlanKind::Complex, {}},   // odd sub-lengths
    {105,   DspDftPlanKind::OddReal, {}},
    {1001,  DspDftPlanKind::OddReal, {}},   // short natural 7, 11
    {1156,  DspDftPlanKind::Complex, {}},   // 17 x 17 | 4: generic with 4 | d
    {969,   DspDftPlanKind::Complex, {}},   // generic with odd d
    {969,   DspDftPlanKind::OddReal, {}},
    {596,   DspDftPlanKind::Complex, {}},
    {2001,  DspDftPlanKind::Complex, {}},
    {2916,  DspDftPlanKind::Complex, {}},
    {4116,  DspDftPlanKind::Complex, {}},
    {12000, DspDftPlanKind::Complex, {}},
    {19321, DspDftPlanKind::Complex, {}},   // 139 x 139
    {225,   DspDftPlanKind::OddReal, {15, 3, 5}},  // natural 15 with the odd-real flag
    {420,   DspDftPlanKind::Complex, {4, 3, 5, 7}},
    {4913,  DspDftPlanKind::Complex, {17, 17, 17}},
    {510,   DspDftPlanKind::Complex, {15, 2, 17}},
    {15,    DspDftPlanKind::Complex, {3, 5}},
    {15,    DspDftPlanKind::Complex, {5, 3}},
};
// clang-format on

TEST(MixedPlanner, TablesEqualThePlanRebuiltFromItsFormulas)
{
    // Every case at every runnable level; each case follows whatever plan that level makes.
    for (int level : mixedtest::planLevels())
        for (const TableCase& c : kTableCases)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " n " + std::to_string(c.n) +
                         (c.kind == DspDftPlanKind::OddReal ? " odd real" : ""));
            const FullCircle table(level, c.n);
            BuiltPlan plan;
            if (c.handSet.empty())
            {
                // A length the factoriser refuses at this level is skipped, not failed.
                if (!mixedtest::factorise(level, plan.spec, c.n, c.kind)) continue;
            }
            else
            {
                // Hand-set records carry the odd-real flag themselves, since no factoriser call
                // sets it.
                plan.spec = mixedtest::handSet(c.handSet, c.kind == DspDftPlanKind::OddReal);
            }
            mixedtest::buildPlan(level, plan, c.n, table);
            // Only hand-set records reach this with a refusal; factorised ones are accepted by the
            // size query.
            if (plan.sizeStatus == DspErrSize) continue; // a hand-set plan this level lacks
            ASSERT_EQ(plan.initStatus, DspOk);
            expectMatchesReference(level, plan, c.n, table);
            // The guards around the tables catch any write past the bytes the size query reported.
            EXPECT_TRUE(plan.tables.guardsIntact());
        }
}

// The value w(m, k) = T[t m k] as it sits in a block: float pair at float offset `at`.
void expectTwiddleAt(const float* block, int64_t at, const FullCircle& t, int64_t index)
{
    // The table holds interleaved pairs, so entry index sits at floats 2 x index and 2 x index +
    // 1.
    EXPECT_EQ(mixedtest::bitsOf(block[at]), mixedtest::bitsOf(t.data()[2 * index]))
        << "float " << at;
    EXPECT_EQ(mixedtest::bitsOf(block[at + 1]), mixedtest::bitsOf(t.data()[2 * index + 1]))
        << "float " << at + 1;
}

// The hand-set {3 | 5} at the wide levels: one stage of radix 3 over 5 butterflies with stride 1,
// padded to a group of 8.
TEST(MixedPlanner, PaddedBlockOfThreeOverFive)
{
    // One group of 8 butterflies: leg 1 at values 0..4, leg 2 at 8..12; values 5..7, 13..15 and
    // the last 8 (leg 0's share of the block) stay 0.
    for (int level : mixedtest::planLevels())
    {
        if (!wideLevel(level)) continue;
        const FullCircle table(level, 15);
        BuiltPlan plan;
        plan.spec = mixedtest::handSet({3, 5});
        mixedtest::buildPlan(level, plan, 15, table);
        ASSERT_EQ(plan.initStatus, DspOk);
        // The block is read as 24 complex values, 3 rows of 8.
        const auto* block = reinterpret_cast<const float*>(plan.spec.stages[0].twiddles);
        for (int32_t value = 0; value < 24; ++value)
        {
            // Value v is leg v / 8 + 1 at butterfly v % 8: value 10 is leg 2, butterfly 2, so it
            // holds T[4] at floats 20 and 21.
            const int32_t m = value / 8 + 1;
            const int32_t k = value % 8;
            // Butterflies 5 to 7 of each leg and the whole third row are padding and must hold 0.
            if (value < 16 && k < 5)
                expectTwiddleAt(block, 2 * value, table, m * k);
            else
                EXPECT_TRUE(block[2 * value] == 0.0f && block[2 * value + 1] == 0.0f) << value;
        }
    }
}

// Level 1 keeps complex parts apart: each leg's row is 4 real parts followed by 4 imaginary parts.
TEST(MixedPlanner, FirstLevelGroupsFourButterfliesInSplitRows)
{
    // 60 at level 1, stage 1: radix 3 over sub-length 4, stride 5. Leg 1: 4 real parts, then 4
    // imaginary parts; leg 2 the same; butterfly 0's leg 0 is not stored.
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "no AVX2";
    // The factoriser's 60 at level 1 is {5, 3 | 4}, so record 1 has radix 3, sub-length 4 and
    // stride 5.
    const FullCircle table(1, 60);
    BuiltPlan plan;
    buildFactorised(1, plan, 60, table);
    const auto* block = reinterpret_cast<const float*>(plan.spec.stages[1].twiddles);
    for (int32_t m = 1; m <= 2; ++m)
        for (int32_t k = 0; k < 4; ++k)
        {
            // With stride 5 the entry is T[5 m k]: m = 2, k = 3 reads T[30].
            const int32_t index = 5 * m * k;
            // Leg m starts at float 8 (m - 1): for m = 2, k = 3 the real part is float 11 and the
            // imaginary part float 15.
            const float* row = block + 8 * (m - 1);
            EXPECT_EQ(mixedtest::bitsOf(row[k]), mixedtest::bitsOf(table.data()[2 * index]));
            EXPECT_EQ(mixedtest::bitsOf(row[4 + k]),
                      mixedtest::bitsOf(table.data()[2 * index + 1]));
        }
}

// Compares radices, the block counts of both twiddle stages, the first permutation entry and
// workSize between the complex and odd-real builds of 105; the twiddle bytes are not compared.
TEST(MixedPlanner, TheOddRealFlagChangesOnlyTheTwiddleArrangement)
{
    for (int level : mixedtest::planLevels())
    {
        const FullCircle table(level, 105);
        BuiltPlan complex, real;
        complex.spec = mixedtest::handSet({3, 5, 7});
        real.spec = mixedtest::handSet({3, 5, 7}, true);
        mixedtest::buildPlan(level, complex, 105, table);
        mixedtest::buildPlan(level, real, 105, table);
        ASSERT_EQ(complex.initStatus, DspOk);
        ASSERT_EQ(real.initStatus, DspOk);
        EXPECT_EQ(mixedtest::radicesOf(complex.spec), mixedtest::radicesOf(real.spec));
        // With {3, 5 | 7}, L = 1, so stages 0 and 1 are the twiddle stages.
        for (int32_t i = 0; i <= 1; ++i)
            EXPECT_EQ(complex.spec.stages[i].blockCount, real.spec.stages[i].blockCount);
        EXPECT_EQ(complex.spec.permutation[0], real.spec.permutation[0]);
        EXPECT_EQ(complex.spec.header.workSize, real.spec.header.workSize);
    }
}

// ---- sizes and levels
// ----------------------------------------------------------------------------

// Every length below the limit with a plan: the size query's bytes are what the initialisation's
// cursor advances over, rounded to 64, and nothing past them is written.
void checkSizesBelow(int32_t limit, int32_t step)
{
    // Lengths start at 17, so shorter ones are not covered here; the step thins the range for the
    // larger runs.
    for (int level : mixedtest::planLevels())
        for (int32_t n = 17; n < limit; n += step)
        {
            DspDftSpecMixed spec;
            // Lengths the factoriser refuses are skipped.
            if (!mixedtest::factorise(level, spec, n)) continue;
            const FullCircle table(level, n);
            BuiltPlan plan;
            plan.spec = spec;
            mixedtest::buildPlan(level, plan, n, table);
            ASSERT_EQ(plan.sizeStatus, DspOk) << "level " << level << " n " << n;
            ASSERT_EQ(plan.initStatus, DspOk) << "level " << level << " n " << n;
            // The bytes the initialisation's cursor moved over from the start of the tables.
            const int64_t advance = plan.cursorEnd - plan.tables.data();
            // The size query must report exactly that advance rounded up to 64: an advance of 600
            // must be reported as 640.
            ASSERT_EQ(mixedtest::up64(advance), plan.specBytes) << "level " << level << " n " << n;
            ASSERT_TRUE(plan.tables.guardsIntact()) << "level " << level << " n " << n;
            // The header the size query fills must equal the one the initialisation leaves.
            ASSERT_EQ(std::memcmp(&plan.sizedSpec.header, &plan.spec.header, sizeof spec.header),
                      0);
        }
}

TEST(MixedPlanner, SizeQueryCoversWhatTheInitialisationWrites)
{
    // Every length from 17 to 19999.
    checkSizesBelow(20000, 1);
}

// Compares levels 2 and 3 byte for byte, since both plan from the same rules record.
TEST(MixedPlanner, WideLevelsWriteTheSameBytes)
{
    if (!vtest::codeLevelRunnable(2) || !vtest::codeLevelRunnable(3))
        GTEST_SKIP() << "levels 2 and 3 do not both run here";
    for (int32_t n : {60, 162, 596, 969, 1156, 2001, 2916, 4116, 12000, 19321})
        for (DspDftPlanKind kind : {DspDftPlanKind::Complex, DspDftPlanKind::OddReal})
        {
            // plans[0] is built at level 2, plans[1] at level 3.
            BuiltPlan plans[2];
            bool planned = true;
            for (int k = 0; k < 2; ++k)
            {
                const FullCircle table(2 + k, n);
                // Once one level refuses, the other is not tried and the pair is skipped.
                planned = planned && mixedtest::factorise(2 + k, plans[k].spec, n, kind);
                if (planned) mixedtest::buildPlan(2 + k, plans[k], n, table);
            }
            if (!planned) continue;
            SCOPED_TRACE("n " + std::to_string(n));
            // Equal sizes first, so the byte comparison below covers the same span in both
            // buffers.
            ASSERT_EQ(plans[0].specBytes, plans[1].specBytes);
            ASSERT_EQ(plans[0].initStatus, DspOk);
            // The whole table area is compared, so any unread-slot NaN left by one level must also
            // be left by the other.
            EXPECT_EQ(std::memcmp(plans[0].tables.data(), plans[1].tables.data(),
                                  static_cast<size_t>(plans[0].specBytes)),
                      0);
            const DspDftSpecMixed& a = plans[0].spec;
            const DspDftSpecMixed& b = plans[1].spec;
            EXPECT_EQ(std::memcmp(&a.header, &b.header, sizeof a.header), 0);
            EXPECT_EQ(a.lastStage, b.lastStage);
            // The two plans live in different buffers, so pointers are compared as offsets from
            // each buffer's start, and null as -1.
            const auto offset = [](const void* p, BuiltPlan& plan)
            { return p ? static_cast<const uint8_t*>(p) - plan.tables.data() : -1; };
            EXPECT_EQ(offset(a.permutation, plans[0]), offset(b.permutation, plans[1]));
            for (int32_t i = 0; i <= a.lastStage + 1; ++i)
            {
                EXPECT_EQ(a.stages[i].radix, b.stages[i].radix);
                EXPECT_EQ(a.stages[i].subLength, b.stages[i].subLength);
                EXPECT_EQ(a.stages[i].stride, b.stages[i].stride);
                EXPECT_EQ(a.stages[i].blockCount, b.stages[i].blockCount);
                EXPECT_EQ(offset(a.stages[i].twiddles, plans[0]),
                          offset(b.stages[i].twiddles, plans[1]));
                EXPECT_EQ(offset(a.stages[i].genericTable, plans[0]),
                          offset(b.stages[i].genericTable, plans[1]));
            }
        }
}

// Whether the level's butterflies serve every radix of a planned record.
bool servedByRules(int level, const DspDftSpecMixed& spec, bool oddReal)
{
    // A radix set is a bit mask with bit r set when radix r is served, so radix 5 is bit value 32.
    const dsp::mixedplan::MixedPlanRules& rules = dsp::mixedplan::rulesOfLevel(level);
    // Radices above 16 never count as in a set.
    const auto inSet = [](dsp::mixedplan::RadixSet set, int32_t r)
    { return r <= 16 && ((set >> r) & 1u) != 0; };
    for (int32_t i = 0; i <= spec.lastStage + 1; ++i)
    {
        const int32_t r = spec.stages[i].radix;
        // Radices served by a generic table need no butterfly of their own.
        if (vtest::ReferencePlan::generic(r)) continue;
        const bool twiddle = i <= spec.lastStage;
        const dsp::mixedplan::RadixSet set =
            oddReal ? dsp::mixedplan::kRealRadices
                    : (twiddle ? rules.twiddleRadices : rules.firstRadices);
        if (!inSet(set, r)) return false;
    }
    // A plan with no twiddle stage (L = -1) does not count as served, just as a hand-set {3, 4} is
    // refused.
    return spec.lastStage >= 0;
}

// Every length below 2^27, each level and kind: whatever the factoriser plans, the plan routines
// accept (a size, or -6 with zero outputs for tables beyond 2^31 - 2 bytes) and the level's
// butterflies serve.
TEST(MixedPlanner, DISABLED_EveryPlannedLengthIsServed)
{
    // Prefixed DISABLED_, so gtest only runs it when disabled tests are asked for, as it walks
    // every length below 2^27.
    for (int level : mixedtest::planLevels())
        for (DspDftPlanKind kind : {DspDftPlanKind::Complex, DspDftPlanKind::OddReal})
            for (int32_t n = 17; n < (1 << 27); ++n)
            {
                const bool oddReal = kind == DspDftPlanKind::OddReal;
                // Even lengths have no odd-real plan and are not tried.
                if (oddReal && n % 2 == 0) continue;
                DspDftSpecMixed spec;
                if (!mixedtest::factorise(level, spec, n, kind)) continue;
                int32_t specBytes = -1, initBytes = -1;
                const DspStatus s =
                    DSP_LEVEL_COPY(DspDftGetPlanSizes, level)(&spec, n, n, &specBytes, &initBytes);
                // The size query may refuse a planned length only when its tables overflow, and
                // then must report zero bytes.
                ASSERT_TRUE(s == DspOk || (s == DspErrSize && specBytes == 0))
                    << "level " << level << " n " << n;
                ASSERT_TRUE(servedByRules(level, spec, oddReal)) << "level " << level << " n " << n;
            }
}

// Also disabled; steps by 7 from 17 (17, 24, 31, ...) up to 200000.
TEST(MixedPlanner, DISABLED_SizeQueryCoversWhatTheInitialisationWritesUpTo200000)
{
    checkSizesBelow(200000, 7);
}
} // namespace
