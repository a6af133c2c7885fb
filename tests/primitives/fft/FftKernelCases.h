// Every complex kernel of every table, as a list of cases the tests run table-driven.
#pragma once

#include <string>
#include <vector>

#include "fft/FftKernelTables.h"

namespace ffttest
{
using dsp::DspFftKernel;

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

// The four-row tables of levels 1 to 3: rows inverse scaled, inverse, forward scaled, forward.
struct FourRowTable
{
    int level;
    const char* kind;
    const DspFftKernel* rows; // 4 rows of `width` entries
    int width;
    int entries; // the entries in use
    bool pow2;   // entry j: 2^j values, else j + 1
};

inline std::vector<FourRowTable> fourRowTables()
{
    return {
        {1, "Pow2", &dsp::avx2::DspFftPow2Kernels_Avx2[0][0], 8, 7, true},
        {2, "Pow2", &dsp::avx512::DspFftPow2Kernels_Avx512[0][0], 8, 8, true},
        {3, "Pow2", &dsp::apx::DspFftPow2Kernels_Apx[0][0], 8, 8, true},
        {1, "Length", &dsp::avx2::DspDftLengthKernels_Avx2[0][0], 16, 16, false},
        {2, "Length", &dsp::avx512::DspDftLengthKernels_Avx512[0][0], 16, 16, false},
        {3, "Length", &dsp::apx::DspDftLengthKernels_Apx[0][0], 16, 16, false},
    };
}

inline std::vector<KernelCase> complexKernelCases()
{
    std::vector<KernelCase> cases;
    const auto add = [&](int level, const char* kind, int n, int sigma, bool scaled,
                         DspFftKernel kernel, DspFftKernel twin, DspFftKernel mirror)
    {
        const std::string variant =
            std::string(sigma > 0 ? "Inv" : "Fwd") + (scaled ? "Scaled" : "");
        cases.push_back(
            {std::string(levelName(level)) + "_" + kind + "_" + variant + "_N" + std::to_string(n),
             level, kernel, n, sigma, scaled, twin, mirror});
    };
    // Level 0: one table per direction, rows scaled and unscaled.
    const auto& inv = dsp::sse42::DspFftPow2InvKernels_Sse42;
    const auto& fwd = dsp::sse42::DspFftPow2FwdKernels_Sse42;
    for (int order = 0; order <= 5; ++order)
        for (int row = 0; row < 2; ++row)
        {
            add(0, "Pow2", 1 << order, 1, row == 0, inv[row][order], inv[1][order],
                fwd[row][order]);
            add(0, "Pow2", 1 << order, -1, row == 0, fwd[row][order], fwd[1][order],
                inv[row][order]);
        }
    for (const FourRowTable& t : fourRowTables())
        for (int entry = 0; entry < t.entries; ++entry)
            for (int row = 0; row < 4; ++row)
            {
                const auto at = [&](int r) { return t.rows[r * t.width + entry]; };
                const int sigma = row < 2 ? 1 : -1;
                const bool scaled = row % 2 == 0;
                add(t.level, t.kind, t.pow2 ? 1 << entry : entry + 1, sigma, scaled, at(row),
                    at(row | 1), at(row ^ 2));
            }
    return cases;
}
} // namespace ffttest
