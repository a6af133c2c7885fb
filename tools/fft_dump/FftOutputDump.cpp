// Writes the output bytes of every FFT kernel table entry, the level-1 codelet path and every
// public FFT entry point, so that a change meant to keep every output bit can be checked by
// comparing two dumps:
//
//   fft_output_dump OUTFILE            writes the dump
//   fft_output_dump --diff OLD NEW     names the cases whose status or bytes differ
//
// A dump is a list of cases, each a text line "label status S bytes N" followed by the N output
// bytes and a newline. Every case runs on the same fixed pseudo-random input (with signed zeros
// in it); the bytes are the destination with 16 guard floats either side, so a stray write shows
// too. Nothing in it depends on addresses or time. Kernels of a level this processor cannot run
// and public transforms at such a level are recorded as skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/DspTestSeams.h"
#include "dft/DftSmallPow2.h"
#include "dft/DftTestSeams.h"
#include "dsp/Dsp.h"
#include "fft/FftKernelTables.h"
#include "fft/FftMedium.h"
#include "fft/FftRealKernelTables.h"
#include "primitives/fft/FftRealSplitCopies.h"
#include "support/RunnableLevels.h"

namespace
{
using dsp::DspFftKernel;

constexpr int kGuardFloats = 16;
constexpr float kKernelScale = 0.2718281828f;
// Orders whose transforms the public entry points run today; the size queries and
// initialisations are dumped for every order.
constexpr int kMaxComplexTransformOrder = 17;
constexpr int kMaxRealTransformOrder = 18;
constexpr int kMaxQueryOrder = 30;
constexpr int kFlags[] = {1, 2, 4, 8};

// ---- input and buffers --------------------------------------------------------------------------

// Floats in [-1, 1) from a fixed linear congruential generator, every 13th a negative zero and
// every 29th a positive zero. Every case reads a prefix of it.
const std::vector<float>& input()
{
    static const std::vector<float> values = []
    {
        std::vector<float> v((size_t{1} << 20) + 256);
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < v.size(); ++i)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const auto bits = static_cast<int32_t>(state >> 40) - (1 << 23); // 24 bits, signed
            v[i] = static_cast<float>(bits) * (1.0f / 8388608.0f);
            if (i % 13 == 5) v[i] = -0.0f;
            if (i % 29 == 7) v[i] = 0.0f;
        }
        return v;
    }();
    return values;
}

// Zeroed memory from a 64-byte boundary (a table's padding is dumped with it), released with free.
struct Aligned
{
    explicit Aligned(size_t bytes)
        : p(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 127) & ~size_t{63})))
    {
        std::memset(p, 0, (bytes + 127) & ~size_t{63});
    }
    ~Aligned() { std::free(p); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
    uint8_t* p;
};

// A float region of `count` floats `misalign` bytes past a boundary, with guard floats either
// side, filled from the input starting at `from` (guards included).
class Region
{
public:
    Region(size_t count, int misalign, size_t from)
        : count_(count), memory_((count + 2 * kGuardFloats) * 4 + 64)
    {
        start_ = memory_.p + misalign;
        std::memcpy(start_, input().data() + from, (count + 2 * kGuardFloats) * 4);
    }
    float* data() { return reinterpret_cast<float*>(start_) + kGuardFloats; }
    const uint8_t* bytes() const { return start_; }
    size_t byteCount() const { return (count_ + 2 * kGuardFloats) * 4; }

private:
    size_t count_;
    Aligned memory_;
    uint8_t* start_;
};

// ---- the dump -----------------------------------------------------------------------------------

class Dump
{
public:
    explicit Dump(const char* path) : out_(path, std::ios::binary) {}
    bool ok() const { return out_.good(); }

    void write(const std::string& label, int status, const void* bytes, size_t count)
    {
        out_ << label << " status " << status << " bytes " << count << '\n';
        out_.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        out_ << '\n';
    }
    void write(const std::string& label, int status, const Region& region)
    {
        write(label, status, region.bytes(), region.byteCount());
    }
    void note(const std::string& label, int status) { write(label, status, nullptr, 0); }

private:
    std::ofstream out_;
};

std::string join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
}

// ---- kernel tables ------------------------------------------------------------------------------

const char* const kLevelNames[] = {"Sse42", "Avx2", "Avx512", "Apx"};

// One kernel on `floats` floats: out of place, then in place.
void dumpKernel(Dump& dump, const std::string& label, int level, DspFftKernel kernel, size_t floats)
{
    if (!kernel)
    {
        dump.note(label + " null", 0);
        return;
    }
    if (!vtest::codeLevelRunnable(level))
    {
        dump.note(label + " skipped", 0);
        return;
    }
    Region src(floats, 0, 0);
    Region dst(floats, 0, 4096);
    kernel(src.data(), dst.data(), kKernelScale);
    dump.write(label + " out-of-place", 0, dst);
    Region both(floats, 0, 0);
    kernel(both.data(), both.data(), kKernelScale);
    dump.write(label + " in-place", 0, both);
}

// A table of `rows` rows of `width` entries; entry j holds floatsOf(row, j) floats.
template <typename FloatsOf>
void dumpTable(Dump& dump, const char* name, int level, const DspFftKernel* table, int rows,
               int width, FloatsOf floatsOf)
{
    for (int row = 0; row < rows; ++row)
        for (int entry = 0; entry < width; ++entry)
            dumpKernel(dump,
                       join({"kernel", kLevelNames[level], name, "row", std::to_string(row),
                             "entry", std::to_string(entry)}),
                       level, table[row * width + entry], floatsOf(row, entry));
}

// The real tables of levels 1 to 3, the inverse and forward records (the other four repeat
// them): real rows of 2^j or j + 1 floats, complex rows of 2^j or j + 1 values.
void dumpRealKernelTables(Dump& dump)
{
    const auto pow2 = [](size_t perValue)
    { return [perValue](int, int j) { return perValue << j; }; };
    const auto length = [](size_t perValue)
    { return [perValue](int, int j) { return perValue * static_cast<size_t>(j + 1); }; };
    const auto dumpLevel = [&](int level, const dsp::DspFftRealKernels* byOrder,
                               const dsp::DspDftRealLengthKernels* byLength)
    {
        for (int record = 0; record < 2; ++record)
        {
            const std::string order = "RealOrder" + std::to_string(record);
            const std::string len = "RealLength" + std::to_string(record);
            const dsp::DspFftRealKernels& o = byOrder[record];
            const dsp::DspDftRealLengthKernels& g = byLength[record];
            dumpTable(dump, (order + "RealScaled").c_str(), level, o.realScaled, 1, 6, pow2(1));
            dumpTable(dump, (order + "Real").c_str(), level, o.real, 1, 6, pow2(1));
            dumpTable(dump, (order + "ComplexScaled").c_str(), level, o.complexScaled, 1, 8,
                      pow2(2));
            dumpTable(dump, (order + "Complex").c_str(), level, o.complex, 1, 8, pow2(2));
            dumpTable(dump, (len + "RealScaled").c_str(), level, g.realScaled, 1, 16, length(1));
            dumpTable(dump, (len + "Real").c_str(), level, g.real, 1, 16, length(1));
            dumpTable(dump, (len + "Complex").c_str(), level, g.complex, 1, 16, length(2));
        }
    };
#define DSP_DUMP_REAL_TABLES(level, suffix)                                                        \
    dumpLevel(level, dsp::DSP_FFT_LEVEL_NS(level)::DspFftRealOrderKernelTable##suffix,             \
              dsp::DSP_FFT_LEVEL_NS(level)::DspDftRealSmallKernelTable##suffix);
    DSP_FFT_REAL_KERNEL_TABLES(DSP_DUMP_REAL_TABLES)
#undef DSP_DUMP_REAL_TABLES
}

void dumpKernelTables(Dump& dump)
{
    const auto pow2 = [](int, int j) { return size_t{2} << j; };
    const auto length = [](int, int j) { return size_t{2} * (j + 1); };
    // Real tables: rows 0 and 1 real (2^j floats), rows 2 and 3 complex (2^j values).
    const auto real = [](int row, int j) { return row < 2 ? size_t{1} << j : size_t{2} << j; };

    using namespace dsp;
    dumpTable(dump, "Pow2Inv", 0, &sse42::DspFftPow2InvKernels_Sse42[0][0], 2, 6, pow2);
    dumpTable(dump, "Pow2Fwd", 0, &sse42::DspFftPow2FwdKernels_Sse42[0][0], 2, 6, pow2);
    dumpTable(dump, "RealFwd", 0, &sse42::DspFftRealFwdKernels_Sse42[0][0], 4, 6, real);
    dumpTable(dump, "RealInv", 0, &sse42::DspFftRealInvKernels_Sse42[0][0], 4, 6, real);
    dumpTable(dump, "Pow2", 1, &avx2::DspFftPow2Kernels_Avx2[0][0], 4, 8, pow2);
    dumpTable(dump, "Pow2", 2, &avx512::DspFftPow2Kernels_Avx512[0][0], 4, 8, pow2);
    dumpTable(dump, "Pow2", 3, &apx::DspFftPow2Kernels_Apx[0][0], 4, 8, pow2);
    dumpTable(dump, "Length", 1, &avx2::DspDftLengthKernels_Avx2[0][0], 4, 16, length);
    dumpTable(dump, "Length", 2, &avx512::DspDftLengthKernels_Avx512[0][0], 4, 16, length);
    dumpTable(dump, "Length", 3, &apx::DspDftLengthKernels_Apx[0][0], 4, 16, length);
    dumpRealKernelTables(dump);

    struct Single
    {
        const char* name;
        int level;
        DspFftKernel kernel;
        size_t floats;
    };
    const Single singles[] = {
        {"Order0Scaled", 0, sse42::DspFftOrder0Scaled_Sse42, 2},
        {"Order0", 0, sse42::DspFftOrder0_Sse42, 2},
        {"Order1Scaled", 0, sse42::DspFftOrder1Scaled_Sse42, 4},
        {"Order1", 0, sse42::DspFftOrder1_Sse42, 4},
        {"Order0Scaled", 1, avx2::DspFftOrder0Scaled_Avx2, 2},
        {"Order0", 1, avx2::DspFftOrder0_Avx2, 2},
        {"Order1Scaled", 1, avx2::DspFftOrder1Scaled_Avx2, 4},
        {"Order1", 1, avx2::DspFftOrder1_Avx2, 4},
    };
    for (const Single& s : singles)
        dumpKernel(dump, join({"kernel", kLevelNames[s.level], s.name}), s.level, s.kernel,
                   s.floats);
}

// ---- level-0 medium transforms, tables, split and merge -----------------------------------------

// The quarter-wave sine table a transform of `order` reads, built when the stored one is too
// coarse.
struct Sine
{
    explicit Sine(int order) : memory(order > 10 ? ((size_t{1} << order) / 4 + 1) * 4 : 0)
    {
        if (order <= 10) return;
        dsp::sse42::DspFftMakeSineTable_Sse42(order, memory.p);
        table = reinterpret_cast<const float*>(memory.p);
        sineOrder = order;
    }
    Aligned memory;
    const float* table = dsp::DspFftSineTable1024;
    int sineOrder = 10;
};

template <typename T> size_t bytesBetween(const void* begin, const T* end)
{
    return static_cast<size_t>(reinterpret_cast<const uint8_t*>(end) -
                               static_cast<const uint8_t*>(begin));
}

void dumpMedium(Dump& dump)
{
    using namespace dsp::sse42;
    for (int order = 3; order <= 17; ++order)
    {
        const std::string o = std::to_string(order);
        const size_t n = size_t{1} << order;
        const Sine sine(order);
        if (order > 10) dump.write("table sine order " + o, 0, sine.table, (n / 4 + 1) * 4);
        Aligned bitReverse(n * 4 + 64), twiddles(n * 8 + 64), buffer(n * 8 + 64);
        void* reverseEnd = DspFftMakeBitReverseTable_Sse42(order, bitReverse.p);
        void* twiddleEnd =
            DspFftMakeRadixTwiddles_Sse42(order, sine.table, sine.sineOrder, twiddles.p);
        dump.write("table bit-reverse order " + o, 0, bitReverse.p,
                   bytesBetween(bitReverse.p, static_cast<uint8_t*>(reverseEnd)));
        dump.write("table radix-twiddles order " + o, 0, twiddles.p,
                   bytesBetween(twiddles.p, static_cast<uint8_t*>(twiddleEnd)));
        const auto* tw = reinterpret_cast<const float*>(twiddles.p);
        const auto* br = reinterpret_cast<const int32_t*>(bitReverse.p);
        auto* scratch = reinterpret_cast<float*>(buffer.p);

        struct Placement
        {
            const char* name;
            bool inPlace;
            int srcMisalign, dstMisalign;
        };
        const Placement placements[] = {
            {"in-place", true, 0, 0},
            {"out-of-place", false, 0, 0},
            {"out-of-place-misaligned", false, 4, 8},
        };
        for (int sigma : {-1, 1})
            for (bool scaled : {false, true})
                for (const Placement& p : placements)
                {
                    Region src(2 * n, p.srcMisalign, 0);
                    Region dst(2 * n, p.dstMisalign, 4096);
                    Region& out = p.inPlace ? src : dst;
                    if (scaled)
                        (sigma < 0 ? DspFftForwardMediumScaled_Sse42
                                   : DspFftInverseMediumScaled_Sse42)(src.data(), out.data(),
                                                                      static_cast<int64_t>(n), tw,
                                                                      br, scratch, kKernelScale);
                    else
                        (sigma < 0 ? DspFftForwardMedium_Sse42 : DspFftInverseMedium_Sse42)(
                            src.data(), out.data(), static_cast<int64_t>(n), tw, br, scratch);
                    dump.write(join({"medium Sse42", sigma < 0 ? "forward" : "inverse",
                                     scaled ? "scaled" : "unscaled", "order", o, p.name}),
                               0, out);
                }
    }
}

// Each level's tables (level 0's as "table real-split/merge", the others with the level's name)
// and passes, orders 5 (or the copy's first) to 18.
void dumpRealSplit(Dump& dump)
{
    for (const ffttest::RealSplitCopy& copy : ffttest::kRealSplitCopies)
        for (int order = std::max(5, copy.smallestOrder()); order <= 18; ++order)
        {
            const std::string o = std::to_string(order), name = copy.name;
            const std::string level = copy.level == 0 ? "" : " " + name;
            if (!vtest::codeLevelRunnable(copy.level))
            {
                dump.note("real-split " + name + " order " + o + " skipped", 0);
                continue;
            }
            const size_t n = size_t{1} << order, m = n / 2;
            const Sine sine(order);
            Aligned split(n * 4 + 8320), merge(n * 4 + 8320);
            void* splitEnd = copy.makeHalf(order, sine.table, sine.sineOrder, split.p);
            void* mergeEnd = copy.makeRaw(order, sine.table, sine.sineOrder, merge.p);
            if (!copy.large)
            {
                dump.write("table real-split" + level + " order " + o, 0, split.p,
                           bytesBetween(split.p, static_cast<uint8_t*>(splitEnd)));
                dump.write("table real-merge" + level + " order " + o, 0, merge.p,
                           bytesBetween(merge.p, static_cast<uint8_t*>(mergeEnd)));
            }

            Region forward(2 * m, 0, 0);
            copy.split(forward.data(), static_cast<int64_t>(m),
                       reinterpret_cast<const float*>(split.p));
            dump.write("real-split " + name + " forward split order " + o + " in-place", 0,
                       forward);

            Region src(2 * m, 0, 0), dst(2 * m, 4, 4096);
            copy.merge(src.data(), dst.data(), static_cast<int64_t>(m),
                       reinterpret_cast<const float*>(merge.p));
            dump.write("real-split " + name + " inverse merge order " + o + " out-of-place", 0,
                       dst);
            Region both(2 * m, 0, 0);
            copy.merge(both.data(), both.data(), static_cast<int64_t>(m),
                       reinterpret_cast<const float*>(merge.p));
            dump.write("real-split " + name + " inverse merge order " + o + " in-place", 0, both);
        }
}

// ---- level-1 small power-of-two codelet path ----------------------------------------------------

// Each length's twiddle table, then its forward and inverse transforms out of place and in place,
// through a level-1 descriptor committed by the path: every codelet runs, the fixed-stride copies
// (256, 1024) and the general loops.
void dumpCodeletPath(Dump& dump)
{
    constexpr int kLevel = 1;
    for (int64_t n = 128; n <= 2048; n *= 2)
    {
        const std::string prefix = join({"codelet path", std::to_string(n)});
        if (!vtest::codeLevelRunnable(kLevel))
        {
            dump.note(join({prefix, "skipped"}), 0);
            continue;
        }
        Aligned spec(40960), init(4096);
        dsp::DspDftArena specArena{reinterpret_cast<uintptr_t>(spec.p), spec.p};
        dsp::DspDftArena initArena{reinterpret_cast<uintptr_t>(init.p), init.p}, workArena{};
        dsp::DspDftAllocContext context{&specArena, &initArena, &workArena, dsp::kDftBuild};
        dsp::DspDftDescriptor* d = nullptr;
        DSP_LEVEL_COPY(DspDftCreateDescriptor, kLevel)
        (&d, dsp::kDftSingle, dsp::kDftComplex, 1, &n, &context);
        d->candidates = DSP_LEVEL_COPY(DspDftCandidateList, kLevel)(dsp::kDftComplex);
        const int32_t committed = d->methods->commit(d);
        const auto* record = static_cast<const dsp::DspDftSmallPow2Record*>(d->record);
        if (committed != 0 || !record)
        {
            dump.note(join({prefix, "commit"}), committed);
            continue;
        }
        dump.write(join({prefix, "twiddles"}), 0, record->twiddles,
                   static_cast<size_t>(dsp::dftSmallPow2TwiddleBytes(record->n1, record->n2)));
        for (bool forward : {true, false})
        {
            const dsp::DspDftComputeFn compute = forward ? d->computeForward : d->computeBackward;
            const std::string label = join({prefix, forward ? "forward" : "inverse"});
            const auto floats = static_cast<size_t>(2 * n);
            Region src(floats, 0, 0), dst(floats, 4, 0);
            dump.write(join({label, "out of place"}),
                       compute(d, src.data(), dst.data(), nullptr, nullptr, nullptr), dst);
            Region data(floats, 8, 0);
            dump.write(join({label, "in place"}),
                       compute(d, data.data(), data.data(), nullptr, nullptr, nullptr), data);
        }
    }
}

// ---- public entry points ------------------------------------------------------------------------

enum class Kind
{
    Complex,
    Real
};

DspStatus querySizes(Kind kind, int order, int flag, int32_t sizes[3])
{
    return kind == Kind::Complex
               ? DspFftGetSizeComplex(order, flag, 1, &sizes[0], &sizes[1], &sizes[2])
               : DspFftGetSizeReal(order, flag, 1, &sizes[0], &sizes[1], &sizes[2]);
}

// Memory of a queried size; never touched by the dump itself, so a large one costs nothing until
// an initialisation writes it.
struct Block
{
    explicit Block(int32_t bytes)
        : p(bytes > 0 ? static_cast<uint8_t*>(std::malloc(bytes)) : nullptr)
    {
    }
    ~Block() { std::free(p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    uint8_t* p;
};

// The size queries of every order (and some out of range) and flag (and two invalid ones).
void dumpSizeQueries(Dump& dump, const std::string& prefix)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
        for (int order = -1; order <= kMaxQueryOrder + 1; ++order)
            for (int flag : {0, 1, 2, 3, 4, 8})
            {
                int32_t sizes[3] = {-1, -1, -1};
                const DspStatus status = querySizes(kind, order, flag, sizes);
                dump.write(join({prefix, "size", kind == Kind::Complex ? "complex" : "real",
                                 "order", std::to_string(order), "flag", std::to_string(flag)}),
                           status, sizes, sizeof(sizes));
            }
}

// Runs one transform of a built record at one placement and dumps the destination.
void dumpComplexTransform(Dump& dump, const std::string& label, DspFftSpec* spec, uint8_t* work,
                          int order, int sigma, const char* placement)
{
    const size_t floats = size_t{2} << order;
    const bool inPlace = std::strcmp(placement, "in-place") == 0;
    const bool misaligned = std::strcmp(placement, "out-of-place-misaligned") == 0;
    Region src(floats, misaligned ? 4 : 0, 0);
    Region dst(floats, misaligned ? 8 : 0, 4096);
    Region& out = inPlace ? src : dst;
    const DspStatus status = sigma < 0 ? DspFftForwardComplex(src.data(), out.data(), spec, work)
                                       : DspFftInverseComplex(src.data(), out.data(), spec, work);
    dump.write(label + " " + placement, status, out);
}

void dumpRealTransform(Dump& dump, const std::string& label, DspFftSpec* spec, uint8_t* work,
                       int order, int sigma, int misalign)
{
    Region data((size_t{1} << order) + 2, misalign, 0);
    const DspStatus status = sigma < 0 ? DspFftForwardRealConjSymInPlace(data.data(), spec, work)
                                       : DspFftInverseRealConjSymInPlace(data.data(), spec, work);
    dump.write(label + (misalign ? " in-place-misaligned" : " in-place"), status, data);
}

// Every order's initialisation under every flag, and the transforms of the built orders in both
// directions and every placement.
void dumpRecords(Dump& dump, const std::string& prefix)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
    {
        const bool complex = kind == Kind::Complex;
        const int maxTransform = complex ? kMaxComplexTransformOrder : kMaxRealTransformOrder;
        for (int order = 0; order <= (complex ? 28 : 29); ++order)
            for (int flag : kFlags)
            {
                const std::string label =
                    join({prefix, complex ? "complex" : "real", "order", std::to_string(order),
                          "flag", std::to_string(flag)});
                int32_t sizes[3] = {0, 0, 0};
                if (querySizes(kind, order, flag, sizes) != DspOk) continue;
                Block specMemory(sizes[0]), initMemory(sizes[1]), workMemory(sizes[2]);
                DspFftSpec* spec = nullptr;
                const DspStatus init =
                    complex ? DspFftInitComplex(&spec, order, flag, 1, specMemory.p, initMemory.p)
                            : DspFftInitReal(&spec, order, flag, 1, specMemory.p, initMemory.p);
                dump.note(label + " init", init);
                if (init != DspOk || order > maxTransform) continue;
                for (int sigma : {-1, 1})
                {
                    const std::string run = label + (sigma < 0 ? " forward" : " inverse");
                    if (complex)
                        for (const char* placement :
                             {"in-place", "out-of-place", "out-of-place-misaligned"})
                            dumpComplexTransform(dump, run, spec, workMemory.p, order, sigma,
                                                 placement);
                    else
                        for (int misalign : {0, 4})
                            dumpRealTransform(dump, run, spec, workMemory.p, order, sigma,
                                              misalign);
                }
            }
    }
}

void dumpPublic(Dump& dump)
{
    for (int level = 0; level < vtest::kCodeLevels; ++level)
    {
        const std::string prefix = std::string("public ") + kLevelNames[level];
        if (!vtest::codeLevelRunnable(level))
        {
            dump.note(prefix + " skipped", 0);
            continue;
        }
        const vtest::ScopedCodeLevel forced(level);
        dumpSizeQueries(dump, prefix);
        dumpRecords(dump, prefix);
    }
}

// ---- comparing two dumps ------------------------------------------------------------------------

// The cases of a dump in file order: label line (with status and count) and bytes.
std::vector<std::pair<std::string, std::string>> readCases(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> cases;
    std::string head;
    while (std::getline(in, head))
    {
        const size_t at = head.rfind(" bytes ");
        const size_t count = at == std::string::npos ? 0 : std::stoul(head.substr(at + 7));
        std::string bytes(count + 1, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        cases.emplace_back(head, bytes);
    }
    return cases;
}

std::string labelOf(const std::string& head)
{
    return head.substr(0, head.rfind(" status "));
}

int diff(const char* oldPath, const char* newPath)
{
    const auto oldCases = readCases(oldPath), newCases = readCases(newPath);
    std::map<std::string, const std::pair<std::string, std::string>*> byLabel;
    for (const auto& c : oldCases) byLabel[labelOf(c.first)] = &c;
    int differing = 0;
    for (const auto& c : newCases)
    {
        const auto found = byLabel.find(labelOf(c.first));
        if (found == byLabel.end())
        {
            std::cout << "new: " << c.first << '\n';
            ++differing;
            continue;
        }
        if (found->second->first != c.first || found->second->second != c.second)
        {
            std::cout << "differs: " << found->second->first << " -> " << c.first << '\n';
            ++differing;
        }
        byLabel.erase(found);
    }
    for (const auto& gone : byLabel)
    {
        std::cout << "missing: " << gone.second->first << '\n';
        ++differing;
    }
    std::cout << oldCases.size() << " cases before, " << newCases.size() << " after, " << differing
              << " differ\n";
    return differing == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--diff") == 0) return diff(argv[2], argv[3]);
    if (argc != 2)
    {
        std::cerr << "usage: fft_output_dump OUTFILE\n       fft_output_dump --diff OLD NEW\n";
        return 2;
    }
    Dump dump(argv[1]);
    DspInit();
    dumpKernelTables(dump);
    dumpMedium(dump);
    dumpRealSplit(dump);
    dumpCodeletPath(dump);
    dumpPublic(dump);
    if (!dump.ok())
    {
        std::cerr << "fft_output_dump: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
