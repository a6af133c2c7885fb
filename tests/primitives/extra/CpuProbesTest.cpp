// The processor probes against a scripted processor, and the floating-point-environment routines
// on the real one (each test restores MXCSR and the x87 control word).
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/Dsp.h"
#include "support/ScriptedCpu.h"

namespace
{
// One row of the table below: a probe, whether its bit is read from leaf 1's ECX (true) or EDX
// (false), and the bit's position in that register.
struct FlagCase
{
    const char* name;
    int32_t (*probe)();
    bool ecx;
    int bit;
};

// Bit positions follow the standard CPUID leaf 1 layout, e.g. SSE2 is EDX bit 26 and SSE4.2 is ECX
// bit 20; each probe must report exactly that bit.
const FlagCase kFlags[] = {
    {"tsc", &DspCpuHasTsc, false, 4},     {"mmx", &DspCpuHasMmx, false, 23},
    {"sse", &DspCpuHasSse, false, 25},    {"sse2", &DspCpuHasSse2, false, 26},
    {"sse3", &DspCpuHasSse3, true, 0},    {"ssse3", &DspCpuHasSsse3, true, 9},
    {"sse41", &DspCpuHasSse41, true, 19}, {"sse42", &DspCpuHasSse42, true, 20},
    {"movbe", &DspCpuHasMovbe, true, 22},
};

TEST(CpuProbes, EachFlagFollowsItsBitAlone)
{
    for (const FlagCase& f : kFlags)
    {
        // A fresh scripted processor for each row, so no bit set for the previous row is still
        // present.
        vtest::ScriptedCpu cpu;
        cpu.setVendor("GenuineIntel", 4);
        (f.ecx ? cpu.at(1).ecx : cpu.at(1).edx) = 1u << f.bit;
        EXPECT_EQ(f.probe(), 1) << f.name;
        // Only this row's bit is set, so every other probe must read 0; a probe reading the wrong
        // register or bit fails here.
        for (const FlagCase& other : kFlags)
        {
            if (&other == &f) continue;
            EXPECT_EQ(other.probe(), 0) << f.name << " set, " << other.name << " read";
        }
        (f.ecx ? cpu.at(1).ecx : cpu.at(1).edx) = ~(1u << f.bit);
        // Every bit except this one is set, so the probe must still read 0; it cannot be testing a
        // neighbouring bit or the register as a whole.
        EXPECT_EQ(f.probe(), 0) << f.name;
    }
}

TEST(CpuProbes, MultipleLogicalNeedsTheFlagAndMoreThanOneProcessor)
{
    vtest::ScriptedCpu cpu;
    cpu.setVendor("GenuineIntel", 4);
    // EDX bit 28 is the multiple-logical flag and EBX bits 16-23 the logical processor count: a
    // count of 1 must read 0, a count of 2 reads 1.
    cpu.at(1).edx = 1u << 28;
    cpu.at(1).ebx = 1u << 16;
    EXPECT_EQ(DspCpuHasMultipleLogical(), 0);
    cpu.at(1).ebx = 2u << 16;
    EXPECT_EQ(DspCpuHasMultipleLogical(), 1);
    // The count is still 2 but the flag is gone, so the result is 0: both conditions are needed.
    cpu.at(1).edx = 0;
    EXPECT_EQ(DspCpuHasMultipleLogical(), 0);
}

TEST(CpuProbes, LongModeAndCoresNeedTheirLeaves)
{
    vtest::ScriptedCpu cpu;
    // With 3 as setVendor's second argument, leaf 4 must be ignored although it is scripted below;
    // the core count switches to 8 once this becomes 4.
    cpu.setVendor("GenuineIntel", 3);
    // A highest extended leaf of 0x80000000 means leaf 0x80000001 is not offered, so its long-mode
    // bit 29 must not be read.
    cpu.at(0x80000000u).eax = 0x80000000u;
    cpu.at(0x80000001u).edx = 1u << 29;
    // Leaf 4 subleaf 0 holds the core count minus one in EAX bits 26-31: 7 << 26 gives 8 cores.
    cpu.at(4, 0).eax = 7u << 26;
    EXPECT_EQ(DspCpuHas64BitMode(), 0);
    EXPECT_EQ(DspGetCoresPerPackage(), 1);
    cpu.setVendor("GenuineIntel", 4);
    cpu.at(0x80000000u).eax = 0x80000001u;
    EXPECT_EQ(DspCpuHas64BitMode(), 1);
    EXPECT_EQ(DspGetCoresPerPackage(), 8);
}

TEST(CpuProbes, CpuInfoDecodesTheSignatureAndLeavesTheReservedWord)
{
    vtest::ScriptedCpu cpu;
    cpu.setVendor("GenuineIntel", 4);
    // Decoded as stepping (bits 0-3) 0xC, model (4-7) 0x5, family (8-11) 0xE, type (12-13) 0x3,
    // extended model (16-19) 0xB and extended family (20-27) 0xA6; these appear in the expected
    // words below.
    cpu.at(1).eax = 0x0A6B3E5Cu;
    cpu.at(1).edx = (1u << 23) | (1u << 26) | (1u << 28);
    cpu.at(1).ebx = 4u << 16;
    cpu.at(1).ecx = (1u << 0) | (1u << 20) | (1u << 27) | (1u << 28);
    cpu.at(2).eax = 0x00004401u;
    cpu.at(2).edx = 0x12345678u;
    cpu.at(4, 0).eax = 3u << 26;
    cpu.at(0x80000000u).eax = 0x80000001u;
    cpu.at(0x80000001u).edx = 1u << 29;
    DspCpuInfo info;
    // Fills every word with 0xAB bytes, so a word DspGetCpuInfo leaves alone reads 0xABABABAB, as
    // word 9 must.
    std::memset(&info, 0xAB, sizeof info);
    DspGetCpuInfo(&info);
    const uint32_t expected[23] = {0xE,         0xC,         0x5, 0x3,         cpu.at(1).edx,
                                   0x00004401u, 0x12345678u, 1,   0xABABABABu, 0,
                                   1,           1,           1,   1,           0,
                                   4,           0,           1,   0xA6,        0xB,
                                   0,           1,           1};
    uint32_t words[23];
    // The comparison treats the struct as 23 packed 32-bit words; a change to its layout breaks
    // this assertion first.
    static_assert(sizeof info == sizeof words, "23 words");
    std::memcpy(words, &info, sizeof words);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i + 1;
}

TEST(CpuProbes, CountersReadWithoutRdtscpAndNeverGoBack)
{
    // Each form is compared with the reading taken just before it, so any form that returns an
    // earlier count than its predecessor fails.
    uint64_t last = DspReadTsc();
    for (auto read : {&DspReadTscSerialized, &DspReadTscThenSerialize, &DspReadTscpSerialized,
                      &DspReadTscpThenSerialize, &DspReadTsc})
    {
        const uint64_t now = read();
        EXPECT_GE(now, last);
        last = now;
    }
    vtest::ScriptedCpu cpu; // no extended leaves: the RDTSCP forms read RDTSC
    cpu.setVendor("GenuineIntel", 1);
    // The fallback reading must still not be earlier than the last real reading taken above.
    EXPECT_GE(DspReadTscpSerialized(), last);
    EXPECT_GE(DspReadTscpThenSerialize(), last);
}

// Restores MXCSR and the x87 control word, and clears x87 exceptions, when a test ends.
class FpEnvironment : public ::testing::Test
{
protected:
    // Saves both control registers before each test so that TearDown can restore them whatever the
    // test changed.
    void SetUp() override
    {
        mxcsr_ = _mm_getcsr();
        asm volatile("fnstcw %0" : "=m"(x87_));
    }
    void TearDown() override
    {
        // Pending x87 exceptions are cleared before the saved control word is reloaded: a word
        // that unmasks a pending exception would make the next x87 instruction trap.
        asm volatile("fnclex");
        asm volatile("fldcw %0" ::"m"(x87_));
        _mm_setcsr(mxcsr_);
    }
    // The live x87 control word, read directly so that tests can check the library's writes
    // without going through its own readers.
    static uint16_t controlWord()
    {
        uint16_t cw;
        asm volatile("fnstcw %0" : "=m"(cw));
        return cw;
    }

private:
    unsigned mxcsr_ = 0;
    uint16_t x87_ = 0;
};

TEST_F(FpEnvironment, MxcsrWritersReturnThePreviousValueAndKeepReservedBitsClear)
{
    // Each writer returns the register as it stood before the call; the chain below follows that
    // value from the reset state onwards.
    const uint32_t start = DspGetMxcsr();
    EXPECT_EQ(DspResetMxcsr(), start);
    // 0x1F80 is the reset MXCSR: all six exceptions masked, round to nearest.
    EXPECT_EQ(DspGetMxcsr(), 0x1F80u);
    // Sets bits 15 and 6 (flush-to-zero and denormals-are-zero) under mask 0x8040: 0x1F80 | 0x8040
    // = 0x9FC0.
    EXPECT_EQ(DspSetMxcsr(0x8040u, 0x8040u), 0x1F80u);
    EXPECT_EQ(DspGetMxcsr(), 0x9FC0u);
    // 0x6000 sets both rounding bits, round toward zero: 0x9FC0 | 0x6000 = 0xFFC0.
    EXPECT_EQ(DspSetMxcsrRounding(0x6000u | 0x10000u), 0x9FC0u); // bit 16 is reserved: dropped
    EXPECT_EQ(DspGetMxcsr(), 0xFFC0u);
    // The second call returns the value the first one left.
    EXPECT_EQ(DspSetMxcsrRounding(0x6000u), 0xFFC0u);
    // Bits no processor implements (18 up) are dropped instead of faulting.
    DspLoadMxcsr(0xFFFC1F80u);
    EXPECT_EQ(DspGetMxcsr(), 0x1F80u);
    DspSetMxcsr(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(DspGetMxcsr() & 0xFFFC0000u, 0u);
    // Every bit of the low 16 except bit 6 must read back set.
    EXPECT_EQ(DspGetMxcsr() & 0xFFBFu, 0xFFBFu);
}

TEST_F(FpEnvironment, PortableControlWordReadsAndWritesTheX87Fields)
{
    // Rounding up, 53-bit precision, all exceptions masked.
    DspLoadX87ControlWord(0x0A3F);
    // 0x0A3F reads back in the portable encoding as 0x200 for rounding up, 0x10000 for 53-bit
    // precision and 0x8001F for all exceptions masked; a zero mask changes nothing.
    EXPECT_EQ(DspSetFpControl(0, 0), 0x200u | 0x10000u | 0x8001Fu);
    EXPECT_EQ(controlWord() & 0x1F3Fu, 0x0A3Fu);
    DspLoadX87ControlWord(0x003F); // 24-bit precision
    EXPECT_EQ(DspSetFpControl(0, 0) & 0x30000u, 0x20000u);
    DspLoadX87ControlWord(0x013F); // reserved precision reads as 64-bit
    EXPECT_EQ(DspSetFpControl(0, 0) & 0x30000u, 0u);
    DspLoadX87ControlWord(0x037F);
    // Mask 0x300 selects the rounding field and value 0x300 is round toward zero, so 0x037F gains
    // both rounding bits and becomes 0x0F3F; the returned 0 precision field stands for the 64-bit
    // setting.
    EXPECT_EQ(DspSetFpControl(0x300, 0x300), 0x300u | 0x8001Fu);
    EXPECT_EQ(controlWord() & 0x1F3Fu, 0x0F3Fu);
    const uint16_t before = controlWord();
    // Returns the whole control word as it was before and clears only bits 10-11, which selects
    // round to nearest.
    EXPECT_EQ(DspSetX87ControlBits(0x0000, 0x0C00), before);
    EXPECT_EQ(controlWord() & 0x0C00u, 0u);
}

TEST_F(FpEnvironment, X87DivisionByZeroIsReadThenCleared)
{
    DspClearFpStatus();
    volatile double zero = 0.0;
    volatile long double one = 1.0L;
    // A long double division runs on the x87 unit, so its divide-by-zero exception is recorded in
    // the x87 status word, which both readers below must see.
    volatile long double q = one / static_cast<long double>(zero);
    (void)q;
    // 0x08 is divide-by-zero in the portable status; 0x04 is the same exception in the raw x87
    // status word.
    EXPECT_EQ(DspGetFpStatus() & 0x08u, 0x08u);
    EXPECT_NE(DspGetX87StatusWord() & 0x04, 0);
    // Clearing returns the status as it was before the clear; afterwards neither the portable read
    // nor the x87 clear finds anything left.
    EXPECT_EQ(DspClearFpStatus() & 0x08u, 0x08u);
    EXPECT_EQ(DspGetFpStatus(), 0u);
    EXPECT_EQ(DspClearX87Exceptions() & 0x3F, 0);
}

TEST(DoubleClasses, NanAndFinite)
{
    struct Case
    {
        double x;
        int32_t nan, finite;
    };
    // Infinities are neither NaN nor finite, NaN is not finite, and the smallest subnormal,
    // negative zero and 1e308 are all finite.
    const Case cases[] = {
        {std::numeric_limits<double>::infinity(), 0, 0},
        {-std::numeric_limits<double>::infinity(), 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 1, 0},
        {std::numeric_limits<double>::denorm_min(), 0, 1},
        {-0.0, 0, 1},
        {1e308, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DspIsNanDouble(c.x), c.nan) << c.x;
        EXPECT_EQ(DspIsFiniteDouble(c.x), c.finite) << c.x;
    }
    EXPECT_EQ(DspCpuHasDaz(), 1); // every processor that runs level 0 has it
}
} // namespace
