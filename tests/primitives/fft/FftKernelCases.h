// Every kernel table of the registry, and every complex kernel of them as a list of cases the tests
// run table-driven.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fft/FftKernelTables.h"
#include "fft/FftRealKernelTables.h"

namespace ffttest
{
using dsp::DspFftKernel;
using dsp::fftkernels::Kind;

struct KernelCase
{
    std::string name; // for example "Avx512_Pow2_FwdScaled_N32"
    int level;
    DspFftKernel kernel;
    int n;     // complex values
    int sigma; // -1 forward, +1 inverse
    bool scaled;
    DspFftKernel unscaledTwin; // the same transform without scale
    DspFftKernel mirror;       // the same variant in the other direction
};

inline const char* levelName(int level)
{
    static const char* const names[] = {"Sse42", "Avx2", "Avx512", "Apx"};
    return names[level];
}

// A table of the registry: its description and its entries.
struct KernelTable
{
    const char* name;
    dsp::fftkernels::Table table;
    const DspFftKernel* entries; // rows of table.width entries
    DspFftKernel at(int row, int entry) const { return entries[row * table.width + entry]; }
    const dsp::fftkernels::Row& row(int r) const { return table.rows.row[r]; }
};

inline std::vector<KernelTable> kernelTables()
{
#define DSP_FFT_LIST_TABLE(level, name, width, rowSet)                                             \
    {#name, dsp::fftkernels::kTable##name, &dsp::DSP_FFT_LEVEL_NS(level)::name[0][0]},
    return {DSP_FFT_KERNEL_TABLES(DSP_FFT_LIST_TABLE)};
#undef DSP_FFT_LIST_TABLE
}

inline bool holds(const KernelTable& t, int r, Kind kind, int level, int sigma, bool scaled)
{
    return t.table.level == level && t.row(r).kind == kind && t.row(r).sigma == sigma &&
           t.row(r).scaled == scaled;
}

// The first table and row that hold a family's kernels at a level, direction and scaling: its
// index in kernelTables() and the row, or -1.
inline std::pair<int, int> firstHolder(Kind kind, int level, int sigma, bool scaled)
{
    const std::vector<KernelTable> tables = kernelTables();
    for (std::size_t i = 0; i < tables.size(); ++i)
        for (int r = 0; r < tables[i].table.rows.count; ++r)
            if (holds(tables[i], r, kind, level, sigma, scaled)) return {static_cast<int>(i), r};
    return {-1, -1};
}

// The kernel of a family's entry at a level, direction and scaling; null where no table holds it.
inline DspFftKernel kernelOf(Kind kind, int level, int entry, int sigma, bool scaled)
{
    const auto [table, row] = firstHolder(kind, level, sigma, scaled);
    if (table < 0) return nullptr;
    const KernelTable t = kernelTables()[table];
    return entry < t.table.width ? t.at(row, entry) : nullptr;
}

// The entries of a family at a level: 0 .. entriesOf - 1.
inline int entriesOf(Kind kind, int level)
{
    return dsp::fftkernels::familyOf(kind).entries[level];
}

// Every complex kernel once: a row that a later table repeats (the complex rows of the real
// tables) is a case of the first table only.
inline std::vector<KernelCase> complexKernelCases()
{
    std::vector<KernelCase> cases;
    const std::vector<KernelTable> tables = kernelTables();
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        const KernelTable& t = tables[i];
        const int level = t.table.level;
        for (int r = 0; r < t.table.rows.count; ++r)
        {
            const dsp::fftkernels::Row row = t.row(r);
            const std::pair<int, int> first = {static_cast<int>(i), r};
            if (row.kind == Kind::Real ||
                firstHolder(row.kind, level, row.sigma, row.scaled) != first)
                continue;
            for (int entry = 0; entry < entriesOf(row.kind, level); ++entry)
            {
                const int n = dsp::fftkernels::pointsOf(row.kind, entry);
                const std::string variant =
                    std::string(row.sigma > 0 ? "Inv" : "Fwd") + (row.scaled ? "Scaled" : "");
                cases.push_back({std::string(levelName(level)) + "_" +
                                     dsp::fftkernels::familyOf(row.kind).name + "_" + variant +
                                     "_N" + std::to_string(n),
                                 level, t.at(r, entry), n, row.sigma, row.scaled,
                                 kernelOf(row.kind, level, entry, row.sigma, false),
                                 kernelOf(row.kind, level, entry, -row.sigma, row.scaled)});
            }
        }
    }
    return cases;
}

// Every slot of the real tables of levels 1 to 3 (by order and by length, all six records), as
// the cases that call them through their table.
struct RealSlot
{
    std::string name; // for example "Avx512_Order_Record1_Real_N32"
    int level;
    bool byLength; // the table by length, or by order
    int record;
    DspFftKernel kernel;
    bool real; // a real kernel (N floats), or a complex one (N complex values)
    int n;     // floats of a real kernel, values of a complex one
    int sigma; // -1 forward, +1 inverse
    bool scaled;
    // The inverse reads X[0] and X[N/2] from destination floats 0 and 1, not from the source.
    bool endsFromDestination;
};

struct RealTables
{
    int level;
    const dsp::DspFftRealKernels* byOrder;
    const dsp::DspDftRealLengthKernels* byLength;
};

// The real tables of level 1, 2 or 3.
inline RealTables realTables(int level)
{
#define DSP_FFT_REAL_TABLES_OF(lvl, suffix)                                                        \
    if (level == lvl)                                                                              \
        return {lvl, dsp::DSP_FFT_LEVEL_NS(lvl)::DspFftRealOrderKernelTable##suffix,               \
                dsp::DSP_FFT_LEVEL_NS(lvl)::DspDftRealSmallKernelTable##suffix};
    DSP_FFT_REAL_KERNEL_TABLES(DSP_FFT_REAL_TABLES_OF)
#undef DSP_FFT_REAL_TABLES_OF
    return {level, nullptr, nullptr};
}

inline std::vector<RealSlot> realSlots(int level)
{
    std::vector<RealSlot> slots;
    const RealTables t = realTables(level);
    const auto add = [&](bool byLength, int record, const char* row, DspFftKernel kernel, bool real,
                         int n, bool scaled)
    {
        const int sigma = dsp::fftkernels::kRealRecordSigma[record];
        slots.push_back({std::string(levelName(level)) + (byLength ? "_Length" : "_Order") +
                             "_Record" + std::to_string(record) + "_" + row + "_N" +
                             std::to_string(n),
                         level, byLength, record, kernel, real, n, sigma, scaled,
                         real && sigma > 0 && !byLength && n == 32 && level >= 2});
    };
    for (int record = 0; record < dsp::fftkernels::kRealRecords; ++record)
    {
        const dsp::DspFftRealKernels& o = t.byOrder[record];
        for (int order = 0; order < 6; ++order)
        {
            add(false, record, "RealScaled", o.realScaled[order], true, 1 << order, true);
            add(false, record, "Real", o.real[order], true, 1 << order, false);
        }
        for (int order = 0; order < 8; ++order)
        {
            add(false, record, "ComplexScaled", o.complexScaled[order], false, 1 << order, true);
            add(false, record, "Complex", o.complex[order], false, 1 << order, false);
        }
        const dsp::DspDftRealLengthKernels& g = t.byLength[record];
        for (int n = 1; n <= 16; ++n)
        {
            add(true, record, "RealScaled", g.realScaled[n - 1], true, n, true);
            add(true, record, "Real", g.real[n - 1], true, n, false);
            add(true, record, "Complex", g.complex[n - 1], false, n, false);
        }
    }
    return slots;
}
} // namespace ffttest
