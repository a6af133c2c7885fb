// The straight-line FFT and DFT kernels described as data: every kernel family (what its entries
// compute, which entries each level has, how its registers hold the values) and every table of
// kernels (its name, level, width and rows). The tables' declarations (fft/FftKernelTables.h),
// their contents (fft/FftKernelTables.level.cpp), the scalar twins and the cases of the tests all
// come from here: a new family is a Kind with its line in kFamilies (and its layout in layoutOf)
// plus its body, reached from kernelOf in fft/FftKernelTables.level.cpp; a new table is one line
// of DSP_FFT_KERNEL_TABLES.
#pragma once

namespace dsp::fftkernels
{
enum class Kind
{
    ComplexPow2,   // entry j: the complex transform of 2^j values
    ComplexLength, // entry j: the complex transform of j + 1 values
    Real,          // entry j: the real transform of 2^j floats
    RealLength,    // entry j: the real transform of j + 1 floats
};

struct Family
{
    Kind kind;
    const char* name; // as the tests name it
    int entries[4];   // entries 0 .. entries - 1 at levels 0 to 3 (0: none)
};

// One line a family, in the order of Kind.
// clang-format off
constexpr Family kFamilies[] = {
    {Kind::ComplexPow2,   "Pow2",   {6, 7, 8, 8}},
    {Kind::ComplexLength, "Length", {0, 16, 16, 16}},
    {Kind::Real,          "Real",   {6, 6, 6, 6}},
    {Kind::RealLength,    "RealLength", {0, 16, 16, 16}},
};
// clang-format on
constexpr int kKindCount = sizeof(kFamilies) / sizeof(kFamilies[0]);
constexpr bool familiesInKindOrder()
{
    for (int k = 0; k < kKindCount; ++k)
        if (static_cast<int>(kFamilies[k].kind) != k) return false;
    return true;
}
static_assert(familiesInKindOrder(), "kFamilies lists the kinds in order");

constexpr const Family& familyOf(Kind kind)
{
    return kFamilies[static_cast<int>(kind)];
}

// The most entries any family has at any level.
constexpr int mostEntries()
{
    int most = 0;
    for (int k = 0; k < kKindCount; ++k)
        for (int level = 0; level < 4; ++level)
        {
            const int entries = familyOf(static_cast<Kind>(k)).entries[level];
            most = entries > most ? entries : most;
        }
    return most;
}

constexpr bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}
constexpr int log2Of(int n)
{
    return n <= 1 ? 0 : 1 + log2Of(n / 2);
}

// The values entry j transforms: complex values, or floats for the real kinds.
constexpr int pointsOf(Kind kind, int entry)
{
    return kind == Kind::ComplexLength || kind == Kind::RealLength ? entry + 1 : 1 << entry;
}
constexpr bool isReal(Kind kind)
{
    return kind == Kind::Real || kind == Kind::RealLength;
}
constexpr int floatsOf(Kind kind, int entry)
{
    return isReal(kind) ? pointsOf(kind, entry) : 2 * pointsOf(kind, entry);
}
constexpr bool hasEntry(Kind kind, int level, int entry)
{
    return entry >= 0 && entry < familyOf(kind).entries[level];
}

// How an entry's kernel holds the values in its registers (the results do not depend on it).
enum class Layout
{
    None,        // no kernel
    PackedPairs, // two complex values a 128-bit register: orders 0 to 3
    LaneRows,    // rows of real and of imaginary parts, one value a lane
    Pairs8,      // eight interleaved complex values a 512-bit register: orders 5 to 7, levels 2, 3
    ValueHalves, // one complex value a 64-bit half: the lengths that are no power of two
    RealRows,    // the real kernels' rows of floats and slots of two values
    HalfComplex, // real order 5 above level 0: the complex kernel of 16 values and a split pass
    RealLanes,   // the real lengths that are no power of two: one output a lane, N lanes
};

constexpr Layout layoutOf(Kind kind, int level, int entry)
{
    if (!hasEntry(kind, level, entry)) return Layout::None;
    if (kind == Kind::Real)
        return level >= 1 && entry == 5 ? Layout::HalfComplex : Layout::RealRows;
    if (kind == Kind::RealLength)
        return isPowerOfTwo(entry + 1) ? layoutOf(Kind::Real, level, log2Of(entry + 1))
                                       : Layout::RealLanes;
    if (kind == Kind::ComplexLength)
        return isPowerOfTwo(entry + 1) ? layoutOf(Kind::ComplexPow2, level, log2Of(entry + 1))
                                       : Layout::ValueHalves;
    return entry <= 3                 ? Layout::PackedPairs
           : level >= 2 && entry >= 5 ? Layout::Pairs8
                                      : Layout::LaneRows;
}

// Where the same operations are written one value at a time: the tests' scalar twins.
constexpr bool hasScalarTwin(Layout layout)
{
    return layout == Layout::PackedPairs || layout == Layout::ValueHalves ||
           layout == Layout::RealRows;
}

// The level whose code an entry runs: levels 2 and 3 take level 1's complex kernels of 1 and 2
// values; the real transforms of 1 and 2 floats above level 0 are one routine of no level (-1).
constexpr int codeLevelOf(Kind kind, int level, int entry)
{
    if (pointsOf(kind, entry) > 2) return level;
    if (isReal(kind)) return level >= 1 ? -1 : level;
    return level >= 2 ? 1 : level;
}

// The sign of the exponent an entry runs with (-1 forward, +1 inverse): the transforms of one
// and two values are the same in both directions and run the forward code.
constexpr int sigmaOf(Kind kind, int entry, int sigma)
{
    return pointsOf(kind, entry) <= 2 ? -1 : sigma;
}

// ---- tables -------------------------------------------------------------------------------------
struct Row
{
    Kind kind;
    int sigma; // -1 forward, +1 inverse
    bool scaled;
};
struct Rows
{
    int count;
    Row row[4];
};
struct Table
{
    int level;
    int width; // entries a row; those a level lacks are null
    Rows rows;
};

// Scaled, then unscaled, of one direction.
constexpr Rows directionRows(Kind kind, int sigma)
{
    return {2, {{kind, sigma, true}, {kind, sigma, false}}};
}
// Inverse scaled, inverse, forward scaled, forward (the kDspRow order).
constexpr Rows fourRows(Kind kind)
{
    return {4, {{kind, 1, true}, {kind, 1, false}, {kind, -1, true}, {kind, -1, false}}};
}
// Real scaled, real, complex scaled, complex, of one direction.
constexpr Rows realRows(int sigma)
{
    return {4,
            {{Kind::Real, sigma, true},
             {Kind::Real, sigma, false},
             {Kind::ComplexPow2, sigma, true},
             {Kind::ComplexPow2, sigma, false}}};
}

// Every table: level, name, entries a row, rows.
// clang-format off
#define DSP_FFT_KERNEL_TABLES(X)                                                                   \
    X(0, DspFftPow2InvKernels_Sse42, 6, directionRows(Kind::ComplexPow2, 1))                        \
    X(0, DspFftPow2FwdKernels_Sse42, 6, directionRows(Kind::ComplexPow2, -1))                       \
    X(0, DspFftRealFwdKernels_Sse42, 6, realRows(-1))                                               \
    X(0, DspFftRealInvKernels_Sse42, 6, realRows(1))                                                \
    X(1, DspFftPow2Kernels_Avx2, 8, fourRows(Kind::ComplexPow2))                                    \
    X(1, DspDftLengthKernels_Avx2, 16, fourRows(Kind::ComplexLength))                               \
    X(2, DspFftPow2Kernels_Avx512, 8, fourRows(Kind::ComplexPow2))                                  \
    X(2, DspDftLengthKernels_Avx512, 16, fourRows(Kind::ComplexLength))                             \
    X(3, DspFftPow2Kernels_Apx, 8, fourRows(Kind::ComplexPow2))                                     \
    X(3, DspDftLengthKernels_Apx, 16, fourRows(Kind::ComplexLength))
// clang-format on

// The records of real kernels above level 0 (fft/FftRealKernelTables.h): level, the suffix of the
// level's names. Each level has one table of six records by order (real orders 0 to 5, complex
// orders 0 to 7) and one of six groups by length (real and complex lengths 1 to 16), the records in
// the order of kRealRecordSigma.
#define DSP_FFT_REAL_KERNEL_TABLES(X)                                                              \
    X(1, _Avx2)                                                                                    \
    X(2, _Avx512)                                                                                  \
    X(3, _Apx)
constexpr int kRealRecords = 6;
// The direction of each record: inverse and forward of the paired, packed and conjugate-symmetric
// layouts (every record works in the paired layout; the callers convert).
constexpr int kRealRecordSigma[kRealRecords] = {1, -1, 1, -1, 1, -1};

// The level whose routine a real slot of level 1, 2 or 3 holds (n floats, n > 2): where a later
// level's routine would be the same as an earlier one's, the later level's tables point at the
// earlier routine and have none of their own.
constexpr int realOwnerOf(int level, int n, int sigma, bool scaled)
{
    const bool inverse = sigma > 0;
    if (level == 3)
    {
        if (n == 4 || (n == 8 && inverse && !scaled) || (n == 5 && inverse && !scaled)) return 2;
        if (n == 3) return inverse == scaled ? 2 : 1;
    }
    if (level >= 2 && n == 3 && inverse && !scaled) return 1;
    return level;
}

// The level namespaces by number.
#define DSP_FFT_LEVEL_NS_0 sse42
#define DSP_FFT_LEVEL_NS_1 avx2
#define DSP_FFT_LEVEL_NS_2 avx512
#define DSP_FFT_LEVEL_NS_3 apx
#define DSP_FFT_LEVEL_NS(level) DSP_FFT_LEVEL_NS_##level
} // namespace dsp::fftkernels
