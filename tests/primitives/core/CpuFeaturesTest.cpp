// Processor detection, level selection, the cache-size query and the small processor routines,
// on a scripted processor.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "core/DspTestSeams.h"
#include "dsp/Dsp.h"
#include "support/ScriptedCpu.h"

namespace
{
// These name the four registers a CPUID query returns; regOf maps each one to its DspCpuidRegs
// field.
enum Reg { Eax, Ebx, Ecx, Edx };

// This locates one feature flag: the leaf and sub-leaf queried, the register and the bit index
// within it.
struct CpuBit
{
    uint32_t leaf, subleaf;
    Reg reg;
    int bit;
};

constexpr CpuBit kMmx{1, 0, Edx, 23}, kSse{1, 0, Edx, 25}, kSse2{1, 0, Edx, 26};
constexpr CpuBit kSse3{1, 0, Ecx, 0}, kSsse3{1, 0, Ecx, 9}, kSse41{1, 0, Ecx, 19};
constexpr CpuBit kSse42{1, 0, Ecx, 20}, kFma{1, 0, Ecx, 12}, kOsxsave{1, 0, Ecx, 27};
constexpr CpuBit kAvx{1, 0, Ecx, 28}, kAvx2{7, 0, Ebx, 5}, kBmi1{7, 0, Ebx, 3};
constexpr CpuBit kBmi2{7, 0, Ebx, 8}, kAvx512F{7, 0, Ebx, 16}, kAvx512Cd{7, 0, Ebx, 28};
constexpr CpuBit kAvx512Bw{7, 0, Ebx, 30}, kAvx512Dq{7, 0, Ebx, 17}, kAvx512Vl{7, 0, Ebx, 31};
constexpr CpuBit kAvx10{7, 1, Edx, 19}, kAvx10Vec512{0x24, 0, Ebx, 18};
constexpr CpuBit kAvx10Vec256{0x24, 0, Ebx, 17}, kPrefetchw{0x80000001, 0, Ecx, 8};

// These are XCR0 values for the scripted OS state. Per OsStateBitsFollowXcr0, 0x7 gives OS AVX
// support but not AVX-512, and 0xE7 gives both.
constexpr uint64_t kXcr0Avx = 0x7, kXcr0Avx512 = 0xE7;

// It returns a reference, so enable and disable change the scripted register in place; any value
// other than the first three selects edx.
uint32_t& regOf(DspCpuidRegs& r, Reg reg)
{
    switch (reg)
    {
    case Eax: return r.eax;
    case Ebx: return r.ebx;
    case Ecx: return r.ecx;
    default: return r.edx;
    }
}

void enable(vtest::ScriptedCpu& cpu, std::initializer_list<CpuBit> bits)
{
    for (const CpuBit& b : bits) regOf(cpu.at(b.leaf, b.subleaf), b.reg) |= 1u << b.bit;
}

void disable(vtest::ScriptedCpu& cpu, std::initializer_list<CpuBit> bits)
{
    for (const CpuBit& b : bits) regOf(cpu.at(b.leaf, b.subleaf), b.reg) &= ~(1u << b.bit);
}

// The second setVendor argument acts as the highest standard leaf. At 0x24, leaves 7 and 0x24 are
// readable; LeafSevenBeyondHighestLeaf lowers it to 6 and the AVX-512 bits stop counting.
void sse42Cpu(vtest::ScriptedCpu& cpu)
{
    cpu.setVendor("GenuineIntel", 0x24);
    enable(cpu, {kMmx, kSse, kSse2, kSse3, kSsse3, kSse41, kSse42});
}

// Each profile builds on the smaller one and sets XCR0 last, so a larger profile's XCR0 replaces
// the smaller one's.
void avx2Cpu(vtest::ScriptedCpu& cpu)
{
    sse42Cpu(cpu);
    enable(cpu, {kOsxsave, kAvx, kFma, kAvx2, kBmi1, kBmi2});
    cpu.setXcr0(kXcr0Avx);
}

void avx512Cpu(vtest::ScriptedCpu& cpu)
{
    avx2Cpu(cpu);
    enable(cpu, {kAvx512F, kAvx512Cd, kAvx512Bw, kAvx512Dq, kAvx512Vl});
    cpu.setXcr0(kXcr0Avx512);
}

// The version is ORed into leaf 0x24 ebx. Per the cases, version 2 with both widths selects level
// 3, while version 1, or version 2 with only the 256-bit width, stays at level 2.
void avx10Cpu(vtest::ScriptedCpu& cpu, uint32_t version, std::initializer_list<CpuBit> widths)
{
    avx512Cpu(cpu);
    enable(cpu, {kAvx10});
    cpu.at(0x24).ebx |= version;
    enable(cpu, widths);
}

struct SelectionCase
{
    const char* name;
    std::function<void(vtest::ScriptedCpu&)> script;
    int32_t level;
    DspStatus status;
};

// gtest prints the case by its name instead of dumping the struct bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class LevelSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(LevelSelection, ChoosesLevelAndStatus)
{
    const SelectionCase& c = GetParam();
    vtest::ScriptedCpu cpu;
    // The script runs before DspInit, on a processor made fresh for each case, so no state carries
    // over from earlier cases.
    c.script(cpu);

    EXPECT_EQ(DspInit(), c.status);
    EXPECT_EQ(dsp::test::dispatchIndex(), c.level);

    uint64_t mask = 0;
    ASSERT_EQ(DspGetCpuFeatures(&mask), DspOk);
    int32_t level = -1;
    const DspStatus selection = DspSelectCpuVariant(mask, &level);
    // Under the vendor warning DspSelectCpuVariant does not report the vendor; it may return DspOk
    // or the OS-state warning, so only the level is compared.
    if (c.status != DspWarnVendorNotPreferred) { EXPECT_EQ(selection, c.status); }
    EXPECT_EQ(level, c.level);
}

const SelectionCase kSelectionCases[] = {
    {"NoFeatures", [](auto& cpu) { cpu.setVendor("GenuineIntel", 1); }, 0, DspOk},
    {"Sse2WithoutSse42",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 1);
         enable(cpu, {kMmx, kSse, kSse2});
     },
     0, DspWarnCpuLimited},
    {"Sse42Complete", sse42Cpu, 0, DspOk},
    {"Sse42WithoutSsse3",
     [](auto& cpu) {
         sse42Cpu(cpu);
         disable(cpu, {kSsse3});
     },
     0, DspWarnLevelIncomplete},
    {"Avx2Complete", avx2Cpu, 1, DspOk},
    {"Avx2OsDoesNotSaveAvxState",
     [](auto& cpu) {
         avx2Cpu(cpu);
         // With XCR0 0x1 the OS does not save AVX state, so level 1 is refused with a warning.
         cpu.setXcr0(0x1);
     },
     0, DspWarnOsNoAvxState},
    {"Avx2WithoutOsxsave",
     [](auto& cpu) {
         avx2Cpu(cpu);
         // Without OSXSAVE the result matches missing XCR0 bits; XgetbvIsNeverRunWithoutOsxsave
         // shows XCR0 is not even read.
         disable(cpu, {kOsxsave});
     },
     0, DspWarnOsNoAvxState},
    {"Avx2GroupWithoutBmi2",
     [](auto& cpu) {
         avx2Cpu(cpu);
         // This case expects level 0 and DspOk: missing BMI2 drops below level 1 silently, unlike
         // missing SSSE3, which warns.
         disable(cpu, {kBmi2});
     },
     0, DspOk},
    {"Avx512Complete", avx512Cpu, 2, DspOk},
    {"Avx512OsDoesNotSaveAvx512State",
     [](auto& cpu) {
         avx512Cpu(cpu);
         // XCR0 keeps only AVX state, so the level drops just one step, to 1.
         cpu.setXcr0(kXcr0Avx);
     },
     1, DspWarnOsNoAvxState},
    {"Avx512WithoutAnyAvxState",
     [](auto& cpu) {
         avx512Cpu(cpu);
         cpu.setXcr0(0x1);
     },
     0, DspWarnOsNoAvxState},
    // The AVX-512 bits pick level 2, but without FMA no level above 0 can run: the mended rule
    // falls back and warns instead of running instructions the processor lacks.
    {"Avx512WithoutFmaFallsBack",
     [](auto& cpu) {
         avx512Cpu(cpu);
         disable(cpu, {kFma});
     },
     0, DspWarnLevelIncomplete},
    {"Avx512WithoutSse41FallsBack",
     [](auto& cpu) {
         avx512Cpu(cpu);
         // Missing SSE4.1 falls back to level 0 as well, although every AVX-512 bit is set.
         disable(cpu, {kSse41});
     },
     0, DspWarnLevelIncomplete},
    {"Avx10Version2Vec512", [](auto& cpu) { avx10Cpu(cpu, 2, {kAvx10Vec256, kAvx10Vec512}); }, 3,
     DspOk},
    {"Avx10Version1Vec512", [](auto& cpu) { avx10Cpu(cpu, 1, {kAvx10Vec256, kAvx10Vec512}); }, 2,
     DspOk},
    {"Avx10Version2Vec256Only", [](auto& cpu) { avx10Cpu(cpu, 2, {kAvx10Vec256}); }, 2, DspOk},
    {"LeafSevenBeyondHighestLeaf",
     [](auto& cpu) {
         avx512Cpu(cpu);
         cpu.setVendor("GenuineIntel", 6);
     },
     0, DspOk},
    {"OtherVendorKeepsBestLevel",
     [](auto& cpu) {
         avx2Cpu(cpu);
         // With the other vendor, level 1 is kept and only DspInit's status changes.
         cpu.setVendor("AuthenticAMD", 0x24);
     },
     1, DspWarnVendorNotPreferred},
    {"OtherVendorOutranksSelectionWarning",
     [](auto& cpu) {
         avx2Cpu(cpu);
         cpu.setVendor("AuthenticAMD", 0x24);
         // The vendor warning outranks the OS-state warning: the status is the vendor's while the
         // level still drops to 0.
         cpu.setXcr0(0x1);
     },
     0, DspWarnVendorNotPreferred},
};

// Each case name becomes the test's name suffix, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripted, LevelSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSelection, VendorWarningIsDspInitsOwn)
{
    // DspSelectCpuVariant knows nothing of the vendor.
    vtest::ScriptedCpu cpu;
    avx2Cpu(cpu);
    cpu.setVendor("AuthenticAMD", 0x24);
    uint64_t mask = 0;
    DspGetCpuFeatures(&mask);
    int32_t level = -1;
    // It returns DspOk and level 1 for the same processor that makes DspInit warn.
    EXPECT_EQ(DspSelectCpuVariant(mask, &level), DspOk);
    EXPECT_EQ(level, 1);
}

TEST(FeatureMask, EveryRegisterBitSetGivesEveryDefinedFeature)
{
    vtest::ScriptedCpu cpu;
    for (uint32_t leaf : {0u, 1u, 0x80000000u, 0x80000001u})
        cpu.set(leaf, 0, {~0u, ~0u, ~0u, ~0u});
    for (uint32_t sub : {0u, 1u}) cpu.set(7, sub, {~0u, ~0u, ~0u, ~0u});
    cpu.set(0x24, 0, {~0u, ~0u, ~0u, ~0u});
    // With every XCR0 bit set, the OS-state feature bits are set as well.
    cpu.setXcr0(~0ull);

    uint64_t mask = 0;
    EXPECT_EQ(DspBuildCpuFeatureMask(&mask), 1);
    // Bits 0 to 41 but 12 and 31, which no feature defines.
    EXPECT_EQ(mask, 0x3FF7FFFEFFFull);
}

TEST(FeatureMask, PrefetchwNeedsTheExtendedLeaf)
{
    for (uint32_t maxExtended : {0x80000000u, 0x80000001u})
    {
        vtest::ScriptedCpu cpu;
        sse42Cpu(cpu);
        // Leaf 0x80000000 eax gives the highest extended leaf. At 0x80000000, leaf 0x80000001 is
        // out of range, so the PREFETCHW bit there is ignored.
        cpu.set(0x80000000u, 0, {maxExtended, 0, 0, 0});
        enable(cpu, {kPrefetchw});
        uint64_t mask = 0;
        DspBuildCpuFeatureMask(&mask);
        // The PREFETCHW feature is mask bit 18.
        EXPECT_EQ((mask >> 18) & 1, maxExtended >= 0x80000001u ? 1u : 0u) << std::hex << maxExtended;
    }
}

TEST(FeatureMask, OsStateBitsFollowXcr0)
{
    struct Case
    {
        uint64_t xcr0;
        bool osAvx, osAvx512;
    };
    // Mask bit 9 follows OS AVX support and bit 33 follows OS AVX-512 support. 0xE1 sets bit 33
    // without bit 9, while 0x67 sets only bit 9.
    for (const Case c : {Case{0x7, true, false}, Case{0xE7, true, true}, Case{0xE1, false, true},
                         Case{0x67, true, false}, Case{0x3, false, false}})
    {
        vtest::ScriptedCpu cpu;
        avx512Cpu(cpu);
        cpu.setXcr0(c.xcr0);
        EXPECT_EQ(DspOsSupportsAvx(), c.osAvx ? 1 : 0) << std::hex << c.xcr0;
        EXPECT_EQ(DspOsSupportsAvx512(), c.osAvx512 ? 1 : 0) << std::hex << c.xcr0;
        uint64_t mask = 0;
        DspBuildCpuFeatureMask(&mask);
        EXPECT_EQ((mask >> 9) & 1, c.osAvx ? 1u : 0u);
        EXPECT_EQ((mask >> 33) & 1, c.osAvx512 ? 1u : 0u);
    }
}

TEST(FeatureMask, XgetbvIsNeverRunWithoutOsxsave)
{
    vtest::ScriptedCpu cpu;
    avx512Cpu(cpu);
    disable(cpu, {kOsxsave});
    uint64_t mask = 0;
    DspBuildCpuFeatureMask(&mask);
    EXPECT_EQ(DspOsSupportsAvx(), 0);
    EXPECT_EQ(DspOsSupportsAvx512(), 0);
    // The XCR0 query count stays 0 because OSXSAVE is clear.
    EXPECT_EQ(cpu.xgetbvQueries(), 0);
}

TEST(FeatureMask, BuiltOnceThenLaterInitsAskOnlyTheVendor)
{
    vtest::ScriptedCpu cpu;
    avx512Cpu(cpu);
    DspInit();
    // The first DspInit reads leaf 1 to build the feature mask.
    EXPECT_GT(cpu.cpuidQueries(1), 0);
    cpu.clearCounts();

    EXPECT_EQ(DspInit(), DspOk);
    // The second init issues exactly one CPUID, to leaf 0, and no XCR0 read, yet still reports
    // level 2, so the mask is kept from the first build.
    EXPECT_EQ(cpu.cpuidQueries(), 1);
    EXPECT_EQ(cpu.cpuidQueries(0), 1);
    EXPECT_EQ(cpu.xgetbvQueries(), 0);
    EXPECT_EQ(dsp::test::dispatchIndex(), 2);
}

TEST(FeatureMask, NullMaskIsRefused)
{
    EXPECT_EQ(DspGetCpuFeatures(nullptr), DspErrNullPointer);
}

// Leaf-4 register words for one cache.
DspCpuidRegs leaf4(uint32_t type, uint32_t ways, uint32_t partitions, uint32_t line, uint32_t sets)
{
    // The fields are stored minus one, as leaf 4 encodes them. The size is
    // ways*partitions*line*sets, so leaf4(3,16,1,64,8192) is 16*64*8192 = 8388608.
    return {type, ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1), sets - 1, 0};
}

struct CacheCase
{
    const char* name;
    std::function<void(vtest::ScriptedCpu&)> script;
    int32_t size;
    DspStatus status;
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class LargestCache : public ::testing::TestWithParam<CacheCase>
{
};

TEST_P(LargestCache, MeasuresOnceAndRemembers)
{
    const CacheCase& c = GetParam();
    vtest::ScriptedCpu cpu;
    c.script(cpu);

    // The size is preset to 12345 so the test sees the function overwrite it on warnings too, with
    // 0 or -1.
    int32_t size = 12345;
    EXPECT_EQ(DspGetLargestCacheSize(&size), c.status);
    EXPECT_EQ(size, c.size);

    cpu.clearCounts();
    size = 12345;
    EXPECT_EQ(DspGetLargestCacheSize(&size), c.status);
    EXPECT_EQ(size, c.size);
    // After clearCounts, the repeat call issues no CPUID, so the first result and status are
    // stored.
    EXPECT_EQ(cpu.cpuidQueries(), 0) << "a second query must come from the stored record";
}

const CacheCase kCacheCases[] = {
    {"Leaf2DescriptorsKnownAndUnknown",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 3);
         cpu.set(2, 0, {0x00002C01, 0x00000049, 0, 0});
     },
     4194304, DspOk},
    {"Leaf2TakesTheLargestKnown",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 2);
         cpu.set(2, 0, {0x7A3B4101, 0x0000D000, 0, 0x00EC0000});
     },
     25165824, DspOk},
    {"Leaf2OnlyUnknownDescriptors",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 3);
         cpu.set(2, 0, {0x00002C01, 0x000000FF, 0, 0});
     },
     0, DspWarnNoCacheFound},
    {"Leaf2MustBeQueriedTwice",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 3);
         cpu.set(2, 0, {0x00004902, 0, 0, 0});
     },
     0, DspWarnNoCacheFound},
    {"Leaf2RegisterWithBit31CarriesNoDescriptors",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 3);
         // The same low byte that counted in ebx in the first case is dropped here because ebx has
         // bit 31 set.
         cpu.set(2, 0, {0x00000001, 0x80000049, 0, 0});
     },
     0, DspWarnNoCacheFound},
    {"Leaf4SkipsTheInstructionCache",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 0x20);
         cpu.set(4, 0, leaf4(1, 8, 1, 64, 64));
         // The type-2 entry is the largest here (16*64*65536), but it is skipped; the result comes
         // from the type-3 entry.
         cpu.set(4, 1, leaf4(2, 16, 1, 64, 65536));
         cpu.set(4, 2, leaf4(3, 16, 1, 64, 8192));
     },
     8388608, DspOk},
    {"Leaf4KeepsTheFirstOfEqualSizes",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 4);
         // Both caches measure 32768 (8*2*64*32 and 8*1*64*64); the result is that size.
         cpu.set(4, 0, leaf4(1, 8, 2, 64, 32));
         cpu.set(4, 1, leaf4(3, 8, 1, 64, 64));
     },
     32768, DspOk},
    {"Leaf4WithNoDataCache",
     [](auto& cpu) {
         cpu.setVendor("GenuineIntel", 4);
         // Only a type-2 entry exists, so no size is found and 0 is reported with a warning.
         cpu.set(4, 0, leaf4(2, 8, 1, 64, 64));
     },
     0, DspWarnNoCacheFound},
    {"OtherVendor",
     [](auto& cpu) {
         cpu.setVendor("AuthenticAMD", 0x20);
         // The other vendor gets -1 and DspWarnCpuLimited, even with a valid leaf-4 entry.
         cpu.set(4, 0, leaf4(1, 8, 1, 64, 64));
     },
     -1, DspWarnCpuLimited},
    {"HighestLeafOne", [](auto& cpu) { cpu.setVendor("GenuineIntel", 1); }, -1,
     DspWarnCpuLimited},
};

INSTANTIATE_TEST_SUITE_P(Scripted, LargestCache, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LargestCacheSize, Leaf4WalkStopsAtTypeZero)
{
    vtest::ScriptedCpu cpu;
    cpu.setVendor("GenuineIntel", 4);
    cpu.set(4, 0, leaf4(1, 8, 1, 64, 64));
    // Sub-leaf 1 is not scripted and reads as type 0, so the walk ends after two leaf-4 queries.
    // The result is 8*64*64 = 32768 from sub-leaf 0.
    cpu.set(4, 2, leaf4(3, 16, 1, 64, 8192)); // behind the empty sub-leaf 1
    int32_t size = 0;
    EXPECT_EQ(DspGetLargestCacheSize(&size), DspOk);
    EXPECT_EQ(size, 32768);
    EXPECT_EQ(cpu.cpuidQueries(4), 2);
}

TEST(LargestCacheSize, NullSizeIsRefusedBeforeMeasuring)
{
    vtest::ScriptedCpu cpu;
    cpu.setVendor("GenuineIntel", 4);
    EXPECT_EQ(DspGetLargestCacheSize(nullptr), DspErrNullPointer);
    // The null check comes before any CPUID, so no query is made.
    EXPECT_EQ(cpu.cpuidQueries(), 0);
}

TEST(Vendor, MatchesOnlyThePreferredString)
{
    for (const char* vendor : {"GenuineIntel", "AuthenticAMD", "GenuineIotel"})
    {
        vtest::ScriptedCpu cpu;
        cpu.setVendor(vendor, 7);
        // The match is exact: a vendor string one character off returns 0.
        EXPECT_EQ(DspCheckCpuVendor(), std::string(vendor) == "GenuineIntel" ? 1 : 0) << vendor;
    }
}

TEST(AlignPointer, RaisesToTheNextMultiple)
{
    struct Case
    {
        uintptr_t p;
        int32_t alignment;
        uintptr_t expected;
    };
    // Each pointer rounds up to the next multiple: 0x1001 to 64 gives 0x1040. Aligned pointers,
    // alignment 1 and address 0 come back unchanged, and a high address keeps its upper bits.
    for (const Case c : {Case{0x1001, 64, 0x1040}, Case{0x1040, 64, 0x1040}, Case{0x1000, 4096, 0x1000},
                         Case{0x1001, 4096, 0x2000}, Case{0x7, 1, 0x7}, Case{0x0, 64, 0x0},
                         Case{0xFFFFFFFF0001ull, 16, 0xFFFFFFFF0010ull}})
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(DspAlignPointer(reinterpret_cast<void*>(c.p), c.alignment)),
                  c.expected)
            << std::hex << c.p << " to " << std::dec << c.alignment;
    }
}

TEST(X87ControlWord, SetsOnlyTheMaskedBitsAndReturnsThePreviousWord)
{
    const int32_t saved = DspGetX87ControlWord();
    // The whole word is set to 0x027F first, so each later old and new value is known.
    DspSetX87ControlWord(0x027F, 0xFFFF);
    EXPECT_EQ(DspSetX87ControlWord(0x300, 0x300), 0x027F);
    EXPECT_EQ(DspGetX87ControlWord(), 0x037F);
    // Only the low 16 bits of value and mask count.
    EXPECT_EQ(DspSetX87ControlWord(0x7FFF0000 | 0x027F, 0xFFFF0000 | 0x0F3F), 0x037F);
    EXPECT_EQ(DspGetX87ControlWord(), 0x027F);
    // The saved word is restored so later tests run with the processor's original settings.
    DspSetX87ControlWord(saved, 0xFFFF);
    EXPECT_EQ(DspGetX87ControlWord(), saved);
}
} // namespace
