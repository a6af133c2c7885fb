// Every kernel table of the registry, and every complex kernel of them as a list of cases the tests
// run table-driven.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fft/FftKernelTables.h"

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
} // namespace ffttest
