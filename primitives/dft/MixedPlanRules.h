// The rules of the mixed-radix planner as data, one record per code level (levels 2 and 3 share
// one), and the radices each level's butterflies serve. The planner (dft/MixedPlanner.level.cpp)
// reads them; the butterfly and driver tables check their kernels against the served sets with
// static_assert; the tests read them to know what a level's plan may hold.
//
// Data only: no functions here, so no code of one level can be shared with another.
#pragma once

#include <cstdint>

namespace dsp::mixedplan
{
// A set of radices up to 16: bit r stands for radix r.
using RadixSet = uint32_t;

// Bits of the radices 2 to 16.
constexpr RadixSet kTwoToSixteen = 0x1FFFCu;

// Odd radices from this one up run through the generic butterflies over a generic table.
constexpr int32_t kFirstGenericRadix = 15;

// How a level swaps its first twiddle stage with the first-stage radix.
enum class SwapRule : int32_t
{
    // Stage 0 of radix 2, 4, 6, 8 or 16 always trades places with the first-stage radix.
    EvenStageZero,
    // Stage 0 of radix 6, 8 or 16 trades places with a first-stage radix of at most 15 other than
    // 3, 8 and 13.
    WideStageZero,
};

// How a level stores the twiddles of a stage of radix up to 13 (16 at levels 2 and 3).
enum class TwiddleLayout : int32_t
{
    // Groups of 4 butterflies in split rows (4 real parts, 4 imaginary parts), pairs of
    // butterflies where the sub-length is not a multiple of 4.
    SplitGroupsOfFour,
    // Groups of 8 butterflies as float pairs, zero-padded to whole groups.
    PaddedGroupsOfEight,
};

struct MixedPlanRules
{
    bool splitTable;         // the complex factoriser looks the length up in kSplitTable first
    bool mergeThrees;        // the complex factoriser merges consecutive 3s into 9
    SwapRule swap;           // after the fold
    TwiddleLayout twiddles;  // stages up to radix 13 / 16
    bool genericMatrix;      // generic tables carry the radix's DFT matrix
    bool wideGenericWork;    // work size counts 4c for generic stages with 4 | d
    RadixSet twiddleRadices; // stage radices up to 16 the twiddle butterflies serve
    RadixSet firstRadices;   // first-stage radices up to 16 the first-stage butterflies serve
};

constexpr RadixSet kBit = 1u;

// Level 1: twiddle 2, 3, 4, 5, 7, 11, 13; first stage 2-8, 11, 13, 16.
constexpr MixedPlanRules kRulesAvx2{
    false,
    false,
    SwapRule::EvenStageZero,
    TwiddleLayout::SplitGroupsOfFour,
    false,
    true,
    (kBit << 2) | (kBit << 3) | (kBit << 4) | (kBit << 5) | (kBit << 7) | (kBit << 11) |
        (kBit << 13),
    (kBit << 2) | (kBit << 3) | (kBit << 4) | (kBit << 5) | (kBit << 6) | (kBit << 7) |
        (kBit << 8) | (kBit << 11) | (kBit << 13) | (kBit << 16),
};

// Levels 2 and 3: twiddle 2 to 16; first stage 3, 5-9, 11-14, 16.
constexpr MixedPlanRules kRulesAvx512{
    true,
    true,
    SwapRule::WideStageZero,
    TwiddleLayout::PaddedGroupsOfEight,
    true,
    false,
    kTwoToSixteen,
    (kBit << 3) | (kBit << 5) | (kBit << 6) | (kBit << 7) | (kBit << 8) | (kBit << 9) |
        (kBit << 11) | (kBit << 12) | (kBit << 13) | (kBit << 14) | (kBit << 16),
};

// The rules of code level 1, 2 or 3.
constexpr const MixedPlanRules& rulesOfLevel(int level)
{
    return level == 1 ? kRulesAvx2 : kRulesAvx512;
}

// The real butterflies of odd-length plans (every level): 3, 5, 7, 11, 13 below the generic ones.
constexpr RadixSet kRealRadices =
    (kBit << 3) | (kBit << 5) | (kBit << 7) | (kBit << 11) | (kBit << 13);

// Breadth-first limit of the drivers: a stage whose parent block c d holds more values restarts
// the block count at 1.
constexpr int32_t kBreadthFirstValues = 2000;

// The factoriser's limits: trial division stops after this odd divisor, and the last factor may
// not exceed the first limit (lengths divisible by 4) or the second (the others).
constexpr int32_t kLastTrialDivisor = 47;
constexpr int32_t kLastFactorLimitBy4 = 150;
constexpr int32_t kLastFactorLimit = 50;

// ---- the split table of levels 2 and 3 ---------------------------------------------------------
// Fixed factorisations of 72 lengths, radix of stage 0 first and the first-stage radix last; the
// fold and swap of the plan routines still apply to them.
struct SplitRow
{
    int32_t length;
    int32_t count; // factors
    int32_t radices[4];
};

// clang-format off
constexpr SplitRow kSplitTable[] = {
    {18, 2, {6, 3}},        {24, 2, {3, 8}},         {28, 2, {4, 7}},        {30, 2, {5, 6}},
    {36, 2, {6, 6}},        {40, 2, {5, 8}},         {42, 2, {7, 6}},        {48, 2, {6, 8}},
    {50, 2, {10, 5}},       {56, 2, {7, 8}},         {60, 2, {10, 6}},       {63, 2, {7, 9}},
    {66, 2, {6, 11}},       {70, 2, {10, 7}},        {75, 2, {15, 5}},       {80, 2, {5, 16}},
    {84, 2, {14, 6}},       {88, 2, {11, 8}},        {90, 2, {10, 9}},       {96, 2, {6, 16}},
    {98, 2, {7, 14}},       {100, 3, {4, 5, 5}},     {105, 2, {15, 7}},      {108, 2, {9, 12}},
    {110, 2, {10, 11}},     {112, 2, {7, 16}},       {120, 2, {15, 8}},      {126, 2, {14, 9}},
    {140, 2, {10, 14}},     {144, 2, {12, 12}},      {160, 2, {10, 16}},     {162, 3, {6, 3, 9}},
    {168, 2, {14, 12}},     {174, 2, {6, 29}},       {176, 2, {11, 16}},     {180, 2, {15, 12}},
    {192, 2, {12, 16}},     {208, 2, {13, 16}},      {210, 2, {15, 14}},     {216, 3, {3, 9, 8}},
    {224, 2, {14, 16}},     {240, 2, {15, 16}},      {250, 3, {5, 10, 5}},   {252, 3, {4, 9, 7}},
    {255, 2, {15, 17}},     {288, 3, {6, 3, 16}},    {320, 3, {4, 5, 16}},   {336, 3, {7, 3, 16}},
    {360, 3, {5, 9, 8}},    {384, 3, {6, 8, 8}},     {400, 3, {5, 5, 16}},   {432, 3, {6, 9, 8}},
    {440, 3, {11, 5, 8}},   {448, 3, {7, 8, 8}},     {456, 3, {3, 8, 19}},   {480, 3, {6, 10, 8}},
    {500, 4, {5, 5, 4, 5}}, {504, 3, {7, 9, 8}},     {640, 3, {8, 5, 16}},   {656, 2, {16, 41}},
    {720, 3, {15, 3, 16}},  {864, 3, {6, 9, 16}},    {960, 3, {15, 8, 8}},   {1000, 4, {5, 5, 5, 8}},
    {1248, 3, {12, 13, 8}}, {1280, 3, {16, 5, 16}},  {1458, 4, {2, 9, 9, 9}}, {1728, 3, {12, 9, 16}},
    {1920, 3, {8, 15, 16}}, {1960, 4, {5, 7, 7, 8}}, {2916, 4, {6, 6, 9, 9}}, {4116, 4, {7, 7, 12, 7}},
};
// clang-format on
constexpr int32_t kSplitRows = sizeof(kSplitTable) / sizeof(kSplitTable[0]);
static_assert(kSplitRows == 72, "the split table has 72 rows");

// Evaluated only by the static_assert below.
constexpr bool splitRowsMultiplyOut()
{
    for (const SplitRow& row : kSplitTable)
    {
        int32_t product = 1;
        for (int32_t i = 0; i < row.count; ++i) product *= row.radices[i];
        if (product != row.length) return false;
    }
    return true;
}
static_assert(splitRowsMultiplyOut(), "every split row multiplies out to its length");
} // namespace dsp::mixedplan
