// Processor probes and floating-point-environment routines beside the core's detection: one-flag
// feature tests, the decoded processor record, time-stamp counter readers, and readers and
// writers of MXCSR and of the x87 control and status words. Feature queries go through DspCpuid,
// so a scripted processor answers them; the serialising query of the counter readers is the real
// instruction. None of these routines keeps state.
#include <cpuid.h>
#include <x86intrin.h>

#include <cstring>

#include "dsp/Dsp.h"

namespace
{
DspCpuidRegs query(uint32_t leaf, uint32_t subleaf = 0)
{
    DspCpuidRegs r{};
    DspCpuid(&r, static_cast<int32_t>(leaf), static_cast<int32_t>(subleaf));
    return r;
}

int32_t bit(uint32_t word, int index)
{
    return static_cast<int32_t>((word >> index) & 1u);
}

// The leaf-1 feature flags, each a register and a bit.
enum class Reg
{
    Ecx,
    Edx
};
struct FeatureBit
{
    Reg reg;
    int bit;
};
constexpr FeatureBit kTsc{Reg::Edx, 4}, kMmx{Reg::Edx, 23}, kSse{Reg::Edx, 25}, kSse2{Reg::Edx, 26},
    kSse3{Reg::Ecx, 0}, kSsse3{Reg::Ecx, 9}, kSse41{Reg::Ecx, 19}, kSse42{Reg::Ecx, 20},
    kMovbe{Reg::Ecx, 22}, kOsxsave{Reg::Ecx, 27}, kAvx{Reg::Ecx, 28};

int32_t flag(const DspCpuidRegs& leaf1, FeatureBit f)
{
    return bit(f.reg == Reg::Ecx ? leaf1.ecx : leaf1.edx, f.bit);
}

int32_t leaf1Flag(FeatureBit f)
{
    return flag(query(1), f);
}

int32_t multipleLogical(const DspCpuidRegs& leaf1)
{
    return bit(leaf1.edx, 28) && ((leaf1.ebx >> 16) & 0xFFu) > 1 ? 1 : 0;
}

// Leaf 0x80000001 edx, or 0 when the highest extended leaf is below it.
uint32_t extendedFeaturesEdx()
{
    if (query(0x80000000u).eax < 0x80000001u) return 0;
    return query(0x80000001u).edx;
}

// ---- counters
// ------------------------------------------------------------------------------------

// The real cpuid instruction, leaf 0: it lets no earlier instruction pass it.
void serialise()
{
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    asm volatile("" ::"r"(a), "r"(b), "r"(c), "r"(d) : "memory");
}

// RDTSCP where the processor has it (leaf 0x80000001 edx bit 27), else RDTSC, which every
// processor of ours has: RDTSCP there would fault.
uint64_t readTscp()
{
    if (bit(extendedFeaturesEdx(), 27))
    {
        unsigned tag;
        return __rdtscp(&tag);
    }
    return __rdtsc();
}

// ---- the floating-point save image --------------------------------------------------------------

// The MXCSR mask word (bytes 28-31) of an FXSAVE image; 0 when the processor stores none.
uint32_t savedMxcsrMask()
{
    alignas(16) unsigned char image[512];
    std::memset(image, 0, sizeof image);
    _fxsave(image);
    uint32_t mask;
    std::memcpy(&mask, image + 28, 4);
    return mask;
}

// The MXCSR bits this processor implements: the default mask when the save image has none.
uint32_t mxcsrWritable()
{
    const uint32_t mask = savedMxcsrMask();
    return mask ? mask : 0xFFBFu;
}

// ---- x87 words
// -----------------------------------------------------------------------------------

uint16_t x87ControlWord()
{
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void loadX87ControlWord(uint16_t cw)
{
    asm volatile("fldcw %0" ::"m"(cw));
}

uint16_t x87StatusWordNoWait()
{
    uint16_t sw;
    asm volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

// One field of the portable encoding: its bits there and in the x87 words.
struct ExceptionBit
{
    uint32_t portable;
    uint16_t x87;
};
constexpr ExceptionBit kExceptions[] = {{0x10u, 0x01u}, {0x80000u, 0x02u}, {0x08u, 0x04u},
                                        {0x04u, 0x08u}, {0x02u, 0x10u},    {0x01u, 0x20u}};
constexpr uint32_t kRounding = 0x300u;
constexpr uint32_t kPrecision = 0x30000u;
constexpr uint32_t kInfinityControl = 0x40000u;
// x87 precision control (bits 8-9) by portable precision / 0x10000, and back; the reserved x87
// value 01 reads as 64-bit.
constexpr uint16_t kX87Precision[4] = {0x300u, 0x200u, 0x000u, 0x000u};
constexpr uint32_t kPortablePrecision[4] = {0x20000u, 0x00000u, 0x10000u, 0x00000u};

uint32_t portableExceptions(uint16_t word)
{
    uint32_t p = 0;
    for (const ExceptionBit& e : kExceptions)
        if (word & e.x87) p |= e.portable;
    return p;
}

uint16_t x87Exceptions(uint32_t portable)
{
    uint16_t w = 0;
    for (const ExceptionBit& e : kExceptions)
        if (portable & e.portable) w = static_cast<uint16_t>(w | e.x87);
    return w;
}

uint32_t portableControl(uint16_t cw)
{
    return portableExceptions(cw) | ((cw >> 10) & 3u) * 0x100u |
           kPortablePrecision[(cw >> 8) & 3u] | ((cw & 0x1000u) ? kInfinityControl : 0u);
}

// The x87 control word of a portable one; bits outside the table (6, 7, 13-15) from `keep`.
uint16_t x87Control(uint32_t portable, uint16_t keep)
{
    uint16_t cw = static_cast<uint16_t>(keep & 0xE0C0u);
    cw = static_cast<uint16_t>(cw | x87Exceptions(portable));
    cw = static_cast<uint16_t>(cw | ((portable & kRounding) / 0x100u) << 10);
    cw = static_cast<uint16_t>(cw | kX87Precision[(portable & kPrecision) >> 16]);
    if (portable & kInfinityControl) cw = static_cast<uint16_t>(cw | 0x1000u);
    return cw;
}

uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return b;
}
} // namespace

extern "C"
{
    int32_t DspCpuHasTsc(void)
    {
        return leaf1Flag(kTsc);
    }
    int32_t DspCpuHasMmx(void)
    {
        return leaf1Flag(kMmx);
    }
    int32_t DspCpuHasSse(void)
    {
        return leaf1Flag(kSse);
    }
    int32_t DspCpuHasSse2(void)
    {
        return leaf1Flag(kSse2);
    }
    int32_t DspCpuHasSse3(void)
    {
        return leaf1Flag(kSse3);
    }
    int32_t DspCpuHasSsse3(void)
    {
        return leaf1Flag(kSsse3);
    }
    int32_t DspCpuHasSse41(void)
    {
        return leaf1Flag(kSse41);
    }
    int32_t DspCpuHasSse42(void)
    {
        return leaf1Flag(kSse42);
    }
    int32_t DspCpuHasMovbe(void)
    {
        return leaf1Flag(kMovbe);
    }
    int32_t DspCpuHasMultipleLogical(void)
    {
        return multipleLogical(query(1));
    }
    int32_t DspCpuHas64BitMode(void)
    {
        return bit(extendedFeaturesEdx(), 29);
    }

    int32_t DspGetCoresPerPackage(void)
    {
        if (query(0).eax < 4) return 1;
        return static_cast<int32_t>(query(4, 0).eax >> 26) + 1;
    }

    void DspGetCpuInfo(DspCpuInfo* info)
    {
        const DspCpuidRegs l1 = query(1);
        const DspCpuidRegs l2 = query(2);
        const uint32_t sig = l1.eax;
        info->family = (sig >> 8) & 0xFu;
        info->stepping = sig & 0xFu;
        info->model = (sig >> 4) & 0xFu;
        info->processorType = (sig >> 12) & 3u;
        info->featuresEdx = l1.edx;
        info->leaf2Eax = l2.eax;
        info->leaf2Edx = l2.edx;
        info->mmx = static_cast<uint32_t>(flag(l1, kMmx));
        info->sse = static_cast<uint32_t>(flag(l1, kSse));
        info->sse2 = static_cast<uint32_t>(flag(l1, kSse2));
        info->multipleLogical = static_cast<uint32_t>(multipleLogical(l1));
        info->sse3 = static_cast<uint32_t>(flag(l1, kSse3));
        info->longMode = static_cast<uint32_t>(DspCpuHas64BitMode());
        info->ssse3 = static_cast<uint32_t>(flag(l1, kSsse3));
        info->coresPerPackage = static_cast<uint32_t>(DspGetCoresPerPackage());
        info->sse41 = static_cast<uint32_t>(flag(l1, kSse41));
        info->sse42 = static_cast<uint32_t>(flag(l1, kSse42));
        info->extendedFamily = (sig >> 20) & 0xFFu;
        info->extendedModel = (sig >> 16) & 0xFu;
        info->movbe = static_cast<uint32_t>(flag(l1, kMovbe));
        info->avx = static_cast<uint32_t>(flag(l1, kAvx));
        info->osxsave = static_cast<uint32_t>(flag(l1, kOsxsave));
    }

    // Denormals-are-zero exists when the save image's MXCSR mask has bit 6.
    int32_t DspCpuHasDaz(void)
    {
        return (savedMxcsrMask() & 0x40u) ? 1 : 0;
    }

    uint64_t DspReadTsc(void)
    {
        return __rdtsc();
    }

    uint64_t DspReadTscSerialized(void)
    {
        serialise();
        return __rdtsc();
    }

    uint64_t DspReadTscThenSerialize(void)
    {
        const uint64_t t = __rdtsc();
        serialise();
        return t;
    }

    uint64_t DspReadTscpSerialized(void)
    {
        serialise();
        return readTscp();
    }

    uint64_t DspReadTscpThenSerialize(void)
    {
        const uint64_t t = readTscp();
        serialise();
        return t;
    }

    uint32_t DspGetMxcsr(void)
    {
        return _mm_getcsr();
    }

    void DspLoadMxcsr(uint32_t value)
    {
        _mm_setcsr(value & mxcsrWritable());
    }

    uint32_t DspResetMxcsr(void)
    {
        const uint32_t previous = _mm_getcsr();
        _mm_setcsr(0x1F80u);
        return previous;
    }

    uint32_t DspSetMxcsr(uint32_t value, uint32_t mask)
    {
        const uint32_t previous = _mm_getcsr();
        _mm_setcsr(((previous & ~mask) | (value & mask)) & mxcsrWritable());
        return previous;
    }

    // Only the rounding bits of mode count; MXCSR is written only when they change.
    uint32_t DspSetMxcsrRounding(uint32_t mode)
    {
        constexpr uint32_t kField = 0x6000u;
        const uint32_t previous = _mm_getcsr();
        if ((previous & kField) != (mode & kField))
            _mm_setcsr((previous & ~kField) | (mode & kField));
        return previous;
    }

    int32_t DspGetX87StatusWord(void)
    {
        return x87StatusWordNoWait();
    }

    int32_t DspClearX87Exceptions(void)
    {
        const uint16_t sw = x87StatusWordNoWait();
        asm volatile("fnclex");
        return sw;
    }

    void DspLoadX87ControlWord(int32_t value)
    {
        loadX87ControlWord(static_cast<uint16_t>(value));
    }

    int32_t DspSetX87ControlBits(int32_t value, int32_t mask)
    {
        const uint16_t cw = x87ControlWord();
        const auto m = static_cast<uint16_t>(mask);
        if ((cw & m) != static_cast<uint16_t>(value))
            loadX87ControlWord(static_cast<uint16_t>((cw & ~m) | static_cast<uint16_t>(value)));
        return cw;
    }

    uint32_t DspSetFpControl(uint32_t value, uint32_t mask)
    {
        const uint16_t cw = x87ControlWord();
        const uint32_t next = (value & mask) | (portableControl(cw) & ~mask);
        loadX87ControlWord(x87Control(next, cw));
        return next;
    }

    uint32_t DspGetFpStatus(void)
    {
        uint16_t sw;
        asm volatile("fstsw %0" : "=m"(sw));
        return portableExceptions(sw);
    }

    uint32_t DspClearFpStatus(void)
    {
        const uint32_t flags = portableExceptions(x87StatusWordNoWait());
        asm volatile("fnclex");
        return flags;
    }

    int32_t DspIsNanDouble(double x)
    {
        const uint64_t b = bitsOf(x);
        return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0x000FFFFFFFFFFFFFull)
                   ? 1
                   : 0;
    }

    int32_t DspIsFiniteDouble(double x)
    {
        return (bitsOf(x) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull ? 0 : 1;
    }
}
