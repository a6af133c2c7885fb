// The mixed-radix planner of levels 1 to 3: one body over the level's rules record. The size query
// and the initialisation run the same walk over the plan, one counting bytes, one carving and
// writing the tables, so the reported sizes always cover what the initialisation writes.
#include "core/DspLevel.h"

#include <cstring>

#include "core/AlignUp.h"
#include "core/DspLevelExport.h"
#include "dft/DftTwiddleTables.h"
#include "dft/MixedPlanRules.h"
#include "dft/MixedPlanner.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace mixedplan;

constexpr const MixedPlanRules& kRules = rulesOfLevel(DSP_LEVEL);
constexpr int32_t kRecords = kDspDftMixedStages;
constexpr int64_t kLargestPlanBytes = 2147483646;

// ---- radices ----------------------------------------------------------------------------------

// Stage radices of records 0 .. last + 1 (the last one the first-stage radix).
struct Radices
{
    int32_t radix[kRecords] = {};
    int32_t last = -1; // L
    int32_t firstStage() const { return radix[last + 1]; }
};

bool isGeneric(int32_t radix)
{
    return radix >= kFirstGenericRadix && radix % 2 != 0;
}

bool inSet(RadixSet set, int32_t radix)
{
    return radix >= 0 && radix <= 16 && ((set >> radix) & 1u) != 0;
}

// The factoriser's trial division and merges; returns false when the length has no plan.
bool factorise(int32_t length, DspDftPlanKind kind, Radices& out)
{
    const bool complex = kind == DspDftPlanKind::Complex;
    const bool mergeThrees = complex && kRules.mergeThrees;
    int32_t* r = out.radix;
    int32_t n = length;
    int32_t l = 0;
    while (n % 4 == 0 && n > 0 && l < kRecords - 1) r[l++] = 4, n /= 4;
    if (n % 2 == 0 && n > 0 && l < kRecords - 1)
    {
        // The 2 takes stage 0; the 4 that was there moves behind the other 4s.
        r[l] = 4;
        r[0] = 2;
        n /= 2;
        ++l;
    }
    if (n < 2) return false;
    for (int32_t m = 3; static_cast<int64_t>(m) * m <= n;)
    {
        if (n % m != 0)
        {
            if (m > kLastTrialDivisor) return false;
            m += 2;
            continue;
        }
        if (m == 3 && mergeThrees && l >= 1 && r[l - 1] == 3)
            r[l - 1] = 9;
        else if (m == 3 && r[0] == 2 && r[1] != 4)
            r[0] = 6;
        else if (l < kRecords - 1)
            r[l++] = m;
        else
            return false;
        n /= m;
    }
    const int32_t limit = length % 4 == 0 ? kLastFactorLimitBy4 : kLastFactorLimit;
    if (l < 1 || n > limit) return false;
    out.last = l - 1;
    r[l] = n;
    if (n == 3 && r[0] == 2 && r[1] != 4)
        r[0] = 6, r[l] = 0, out.last = l - 2;
    else if (n == 3 && mergeThrees && r[l - 1] == 3)
        r[l - 1] = 9, r[l] = 0, out.last = l - 2;
    return true;
}

bool splitTableRow(int32_t length, Radices& out)
{
    for (const SplitRow& row : kSplitTable)
    {
        if (row.length != length) continue;
        for (int32_t i = 0; i < row.count; ++i) out.radix[i] = row.radices[i];
        out.last = row.count - 2;
        return true;
    }
    return false;
}

// Fold: a 4 in record 1 joins stage 0 unless that is a 6 (2 x 4 = 8, 4 x 4 = 16); then swap
// stage 0 with the first-stage radix where the level's butterflies want the other order.
void foldAndSwap(Radices& p)
{
    int32_t* r = p.radix;
    if (p.last >= 0 && r[1] == 4 && r[0] != 6)
    {
        r[0] *= 4;
        for (int32_t k = 1; k <= p.last; ++k) r[k] = r[k + 1];
        r[p.last + 1] = 0;
        --p.last;
    }
    if (p.last < 0) return;
    int32_t& first = r[p.last + 1];
    const int32_t s = r[0];
    const bool swap = kRules.swap == SwapRule::EvenStageZero
                          ? (s == 2 || s == 4 || s == 6 || s == 8 || s == 16)
                          : ((s == 6 || s == 8 || s == 16) && first <= 15 && first != 3 &&
                             first != 8 && first != 13);
    if (swap) r[0] = first, first = s;
}

// Every radix has a butterfly at this level, and together they make the length.
bool served(const Radices& p, int32_t n, bool oddReal)
{
    if (p.last < 0 || p.last + 1 >= kRecords) return false;
    const RadixSet twiddle = oddReal ? kRealRadices : kRules.twiddleRadices;
    const RadixSet first = oddReal ? kRealRadices : kRules.firstRadices;
    int64_t product = 1;
    for (int32_t i = 0; i <= p.last + 1; ++i)
    {
        const int32_t c = p.radix[i];
        if (c < 2) return false;
        const RadixSet set = i <= p.last ? twiddle : first;
        if (!isGeneric(c) && !inSet(set, c)) return false;
        product *= c;
        if (product > n) return false;
    }
    return product == n;
}

// ---- the walk ----------------------------------------------------------------------------------

// Stage twiddles: where w(m, k) of a stage of radix c and sub-length d goes, in complex values
// from the block start, and how many values the block takes.
enum class Arrangement
{
    None,         // level 1, radix up to 13, d = 1: butterfly 0 only, all twiddles 1
    SplitFours,   // level 1, 4 | d: per group of 4 butterflies, per leg, 4 re then 4 im
    AllLegsFours, // level 1, radix from 14, 4 | d: the same with leg 0
    AllLegs,      // per butterfly, legs 0 .. c-1
    Pairs,        // level 1, d = 2 mod 4: per pair of butterflies, per leg 1 .. c-1, both
    PairsFromOne, // level 1, d odd: the same from butterfly 1, butterfly 0's slots left free
    ShortNatural, // per butterfly, legs 1 .. c-1
    PaddedEights, // levels 2, 3: per group of 8 butterflies, per leg 1 .. c-1, 8 pairs
};

Arrangement arrangementOf(int32_t c, int32_t d, bool oddReal)
{
    if (kRules.twiddles == TwiddleLayout::PaddedGroupsOfEight)
    {
        if (c == 3 || c == 5 || (c <= 16 && !oddReal)) return Arrangement::PaddedEights;
        return c >= 14 ? Arrangement::AllLegs : Arrangement::ShortNatural;
    }
    if (c >= 14) return d % 4 == 0 ? Arrangement::AllLegsFours : Arrangement::AllLegs;
    if (d % 4 == 0) return Arrangement::SplitFours;
    if (d % 2 == 0) return Arrangement::Pairs;
    if (oddReal) return Arrangement::ShortNatural;
    return d == 1 ? Arrangement::None : Arrangement::PairsFromOne;
}

int64_t arrangementValues(Arrangement a, int32_t c, int32_t d)
{
    const int64_t up8 = (static_cast<int64_t>(d) + 7) & ~int64_t{7};
    return a == Arrangement::PaddedEights ? c * up8 : static_cast<int64_t>(c) * d;
}

// Writes the twiddles of one stage: w(m, k) = T[t s m k].
void fillTwiddles(float* out, Arrangement a, int32_t c, int32_t d, int64_t step, const float* table)
{
    const auto re = [&](int32_t m, int32_t k) { return table[2 * (step * m * k)]; };
    const auto im = [&](int32_t m, int32_t k) { return table[2 * (step * m * k) + 1]; };
    const auto put = [&](int64_t value, int32_t m, int32_t k)
    {
        out[2 * value] = re(m, k);
        out[2 * value + 1] = im(m, k);
    };
    switch (a)
    {
    case Arrangement::None:
        break;
    case Arrangement::SplitFours:
    case Arrangement::AllLegsFours:
    {
        const int32_t firstLeg = a == Arrangement::SplitFours ? 1 : 0;
        const int32_t legs = c - firstLeg;
        for (int32_t g = 0; g < d / 4; ++g)
            for (int32_t m = firstLeg; m < c; ++m)
            {
                float* row = out + 8 * (static_cast<int64_t>(g) * legs + (m - firstLeg));
                for (int32_t q = 0; q < 4; ++q)
                    row[q] = re(m, 4 * g + q), row[4 + q] = im(m, 4 * g + q);
            }
        break;
    }
    case Arrangement::AllLegs:
        for (int32_t k = 0; k < d; ++k)
            for (int32_t m = 0; m < c; ++m) put(static_cast<int64_t>(k) * c + m, m, k);
        break;
    case Arrangement::Pairs:
    case Arrangement::PairsFromOne:
    {
        const int32_t from = a == Arrangement::Pairs ? 0 : 1;
        const int64_t base = from * static_cast<int64_t>(c - 1);
        for (int32_t k = from; k + 1 < d + from; k += 2)
            for (int32_t m = 1; m < c; ++m)
            {
                const int64_t slot =
                    base + 2 * ((k - from) / 2 * static_cast<int64_t>(c - 1) + m - 1);
                put(slot, m, k);
                put(slot + 1, m, k + 1);
            }
        break;
    }
    case Arrangement::ShortNatural:
        for (int32_t k = 0; k < d; ++k)
            for (int32_t m = 1; m < c; ++m) put(static_cast<int64_t>(k) * (c - 1) + m - 1, m, k);
        break;
    case Arrangement::PaddedEights:
        std::memset(out, 0, static_cast<size_t>(8 * arrangementValues(a, c, d)));
        for (int32_t k = 0; k < d; ++k)
            for (int32_t m = 1; m < c; ++m)
                put(8 * static_cast<int64_t>(c - 1) * (k / 8) + 8 * (m - 1) + k % 8, m, k);
        break;
    }
}

// Hands out the plan's blocks: counting, each block's bytes raised to 64; building, each block at
// the cursor raised to 64, the cursor then just past the block.
struct Carver
{
    uint8_t* cursor = nullptr; // null: counting only
    int64_t bytes = 0;

    uint8_t* take(int64_t raw)
    {
        bytes += alignUp(raw);
        if (!cursor) return nullptr;
        uint8_t* block = alignUp(cursor);
        cursor = block + raw;
        return block;
    }
};

// What the build writes from: the full-circle table and its length.
struct Source
{
    const float* table;
    int32_t tableLength;
};

// Stage fields, generic tables, twiddle blocks and the permutation of plan p of length n, written
// into spec (tables only when source is given). Returns the work size.
int64_t walkPlan(DspDftSpecMixed* spec, const Radices& p, int32_t n, bool oddReal,
                 const Source* source, Carver& carver)
{
    DspDftMixedStage* stages = spec->stages;
    const int64_t tableStride = source ? source->tableLength / n : 0;
    int32_t sub = n;
    int32_t stride = 1;
    int32_t remembered = 1; // radix of the last stage's generic table
    const void* recent = nullptr;
    int32_t widest = 0; // the work size's extra term
    const auto generic = [&](int32_t radix, bool remember)
    {
        if (radix != remembered)
        {
            uint8_t* block = carver.take(genericTableBytes(radix));
            if (block) DSP_LEVEL_FN(DspDftMakeGenericTable)
            (radix, source->table, source->tableLength, block);
            recent = block;
            if (remember) remembered = radix;
        }
        widest = radix > widest ? radix : widest;
        return recent;
    };
    for (int32_t i = 0; i <= p.last; ++i)
    {
        DspDftMixedStage& s = stages[i];
        const int32_t c = p.radix[i];
        s.radix = c;
        s.subLength = sub /= c;
        s.stride = stride;
        const bool bigParent =
            i > 0 && static_cast<int64_t>(stages[i - 1].radix) * stages[i - 1].subLength >
                         kBreadthFirstValues;
        s.blockCount = i == 0 || bigParent ? 1 : stages[i - 1].blockCount * stages[i - 1].radix;
        if (isGeneric(c)) s.genericTable = generic(c, true);
        if (i == p.last)
        {
            const int32_t f = p.firstStage();
            stages[i + 1].radix = f;
            if (isGeneric(f)) stages[i + 1].genericTable = generic(f, false);
        }
        if (kRules.wideGenericWork && c >= 14 && s.subLength % 4 == 0)
            widest = 4 * c > widest ? 4 * c : widest;

        const Arrangement a = arrangementOf(c, s.subLength, oddReal);
        uint8_t* block = carver.take(8 * arrangementValues(a, c, s.subLength));
        s.twiddles = reinterpret_cast<const DspDftStageTwiddles*>(block);
        if (block)
            fillTwiddles(reinterpret_cast<float*>(block), a, c, s.subLength, tableStride * stride,
                         source->table);
        stride *= c;
    }

    // The permutation: for each first-stage block, the offset of its first input, a mixed-radix
    // digit reversal of the block index over the stages above stage L.
    const int32_t count = stages[p.last].blockCount;
    auto* permutation = reinterpret_cast<int32_t*>(carver.take(4 * static_cast<int64_t>(count)));
    spec->permutation = permutation;
    if (permutation)
    {
        permutation[0] = 0;
        int32_t filled = 1;
        for (int32_t i = p.last - 1; i >= 0; --i)
        {
            const int32_t h = stages[i].radix;
            if (filled < count)
            {
                for (int32_t q = h - 1; q >= 0; --q)
                    for (int32_t k = 0; k < filled; ++k)
                        permutation[q * filled + k] = h * permutation[k] + q;
                filled *= h;
            }
            else
            {
                for (int32_t k = 0; k < filled; ++k) permutation[k] *= h;
            }
        }
    }
    return 8 * (static_cast<int64_t>(widest) + n) + 128;
}

// The plan in spec after fold and swap, or false when no butterfly of this level can run it.
bool servedPlan(const DspDftSpecMixed* spec, int32_t n, Radices& p)
{
    p.last = spec->lastStage;
    if (p.last < 0 || p.last + 1 >= kRecords || n < 2) return false;
    for (int32_t i = 0; i <= p.last + 1; ++i) p.radix[i] = spec->stages[i].radix;
    foldAndSwap(p);
    return served(p, n, spec->oddRealPlan != 0);
}

// Writes the plan's radices and lastStage, and clears what the walk fills.
void writeRadices(DspDftSpecMixed* spec, const Radices& p)
{
    for (int32_t i = 0; i < kRecords; ++i)
        spec->stages[i] = {p.radix[i], 0, 0, 0, nullptr, nullptr};
    spec->lastStage = p.last;
}
} // namespace

int32_t DSP_LEVEL_FN(DspDftFactorise)(DspDftSpecMixed* spec, int32_t n, DspDftPlanKind kind)
{
    if (!spec || n < 2) return 0;
    if (kind == DspDftPlanKind::OddReal && n % 2 == 0) return 0;
    Radices p;
    const bool fromTable =
        kind == DspDftPlanKind::Complex && kRules.splitTable && splitTableRow(n, p);
    if (!fromTable && !factorise(n, kind, p)) return 0;
    for (int32_t i = 0; i < kRecords; ++i) spec->stages[i].radix = p.radix[i];
    spec->lastStage = p.last;
    spec->hasPlan = 1;
    return 1;
}

DspStatus DSP_LEVEL_FN(DspDftGetPlanSizes)(DspDftSpecMixed* spec, int32_t n, int32_t,
                                           int32_t* specBytes, int32_t* initBytes)
{
    if (!spec || !specBytes || !initBytes) return DspErrNullPointer;
    Radices p;
    if (!servedPlan(spec, n, p)) return DspErrSize;
    writeRadices(spec, p);
    Carver counter;
    const int64_t work = walkPlan(spec, p, n, spec->oddRealPlan != 0, nullptr, counter);
    if (counter.bytes > kLargestPlanBytes || work > kLargestPlanBytes)
    {
        *specBytes = 0;
        *initBytes = 0;
        return DspErrSize;
    }
    spec->header.workSize = static_cast<int32_t>(work);
    *specBytes = static_cast<int32_t>(counter.bytes);
    *initBytes = 0;
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspDftInitPlan)(DspDftSpecMixed* spec, int32_t n, const float* table,
                                       int32_t tableLength, uint8_t** specCursor, uint8_t**)
{
    if (!spec || !table || !specCursor || !*specCursor) return DspErrNullPointer;
    Radices p;
    if (!servedPlan(spec, n, p) || tableLength < n || tableLength % n != 0) return DspErrSize;
    writeRadices(spec, p);
    Carver builder{*specCursor};
    const Source source{table, tableLength};
    spec->header.workSize =
        static_cast<int32_t>(walkPlan(spec, p, n, spec->oddRealPlan != 0, &source, builder));
    *specCursor = builder.cursor;
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspDftFactorise, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftGetPlanSizes, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftInitPlan, N, 1, 2, 3);
