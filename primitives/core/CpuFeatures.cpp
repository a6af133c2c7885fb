// Processor detection, code-level selection, the largest-cache query and small processor routines.
#include <cpuid.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/DspCoreState.h"
#include "core/DspTestSeams.h"

namespace dsp
{
// The chosen code level, -1 until DspInit stores one with release ordering; resetCoreState puts it
// back to -1.
std::atomic<int32_t> gDispatchIndex{-1};

namespace
{
// The one vendor whose cache descriptors the size query understands: cpuid leaves 2 and 4 describe
// caches only on this vendor's processors, others report them through extended leaves.
constexpr char kPreferredVendor[] = "GenuineIntel";

void cpuidInstruction(DspCpuidRegs* out, int32_t leaf, int32_t subleaf)
{
    unsigned a, b, c, d;
    __cpuid_count(static_cast<unsigned>(leaf), static_cast<unsigned>(subleaf), a, b, c, d);
    *out = {a, b, c, d};
}

uint64_t xgetbvInstruction(uint32_t index)
{
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// Every cpuid and xgetbv in this file goes through these pointers, so tests can describe an
// imagined processor.
std::atomic<test::CpuidFn> gCpuid{cpuidInstruction};
std::atomic<test::XgetbvFn> gXgetbv{xgetbvInstruction};

// DspCpuFeatureCache: the mask is stored before its valid flag, and read after it.
std::atomic<uint64_t> gFeatureMask{0};
std::atomic<uint8_t> gFeatureValid{0};

// DspCacheInfo: the size is stored before its status; 1 means not measured yet.
constexpr int32_t kCacheNotMeasured = 1;
// -1 before measuring and when the maximum leaf or the vendor rules measuring out, 0 when no cache
// could be sized, else the size in bytes.
std::atomic<int32_t> gCacheSize{-1};
std::atomic<int32_t> gCacheStatus{kCacheNotMeasured};

DspCpuidRegs query(int32_t leaf, int32_t subleaf = 0)
{
    DspCpuidRegs r;
    DspCpuid(&r, leaf, subleaf);
    return r;
}

uint64_t readXcr0() { return gXgetbv.load(std::memory_order_relaxed)(0); }

constexpr bool bit(uint32_t reg, int n) { return (reg >> n) & 1u; }

enum Reg : uint8_t { Eax, Ebx, Ecx, Edx };

constexpr uint32_t regOf(const DspCpuidRegs& r, Reg reg)
{
    switch (reg)
    {
    case Eax: return r.eax;
    case Ebx: return r.ebx;
    case Ecx: return r.ecx;
    default: return r.edx;
    }
}

// One feature bit of the mask copied from one cpuid register bit.
struct FeatureBit
{
    uint8_t maskBit;
    Reg reg;
    uint8_t regBit;
};

// Leaf 1 bits; mask bits 9, 15 and 18 are not table-driven but are set by DspBuildCpuFeatureMask
// from OS, combined and extended-leaf checks.
constexpr FeatureBit kLeaf1Bits[] = {
    {0, Edx, 23},  {1, Edx, 25},  {2, Edx, 26},  {3, Ecx, 0},   {4, Ecx, 9},
    {5, Ecx, 22},  {6, Ecx, 19},  {7, Ecx, 20},  {8, Ecx, 28},  {10, Ecx, 25},
    {11, Ecx, 1},  {13, Ecx, 30}, {14, Ecx, 29},
};

// Leaf 7 subleaf 0 bits, read only when the maximum basic leaf is 7 or more, like kLeaf7Sub1Bits.
constexpr FeatureBit kLeaf7Bits[] = {
    {16, Ebx, 19}, {17, Ebx, 18}, {19, Ebx, 29}, {20, Ebx, 16}, {21, Ebx, 28}, {22, Ebx, 27},
    {23, Ebx, 26}, {24, Ebx, 30}, {25, Ebx, 17}, {26, Ebx, 31}, {27, Ecx, 1},  {28, Ebx, 14},
    {29, Edx, 3},  {30, Edx, 2},  {32, Ebx, 21}, {34, Ecx, 14}, {35, Ecx, 12}, {36, Edx, 23},
};

constexpr FeatureBit kLeaf7Sub1Bits[] = {{37, Eax, 4}, {38, Edx, 4}, {39, Edx, 10}};

// ORs in one mask bit per entry whose register bit is set; entries are independent, so their order
// is free. Example: {3, Ecx, 0} with ecx = 1 sets mask bit 3.
template <size_t N>
uint64_t collect(const DspCpuidRegs& r, const FeatureBit (&bits)[N])
{
    uint64_t mask = 0;
    for (const FeatureBit& f : bits)
        if (bit(regOf(r, f.reg), f.regBit)) mask |= uint64_t{1} << f.maskBit;
    return mask;
}

constexpr uint64_t bits(std::initializer_list<int> list)
{
    uint64_t m = 0;
    for (int b : list) m |= uint64_t{1} << b;
    return m;
}

// DspSelectCpuVariant clears each group when its OS bit is absent: kAvxBits against bit 9,
// kAvx512StateBits against bit 33.
constexpr uint64_t kAvxBits = bits({8, 15});
constexpr uint64_t kOsAvxBit = bits({9});
constexpr uint64_t kAvx512StateBits = bits({20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 34, 35});
constexpr uint64_t kOsAvx512Bit = bits({33});
constexpr uint64_t kSse2Bit = bits({2});
constexpr uint64_t kSse42Bit = bits({7});

// Per level: the features that pick it, and the full set its code relies on.
struct LevelRequirement
{
    int32_t level;
    uint64_t picks;
    uint64_t relies;
};

// Highest level first, so the first entry that holds is the highest possible; each relies set
// contains its own picks set and the relies set of the level below.
constexpr LevelRequirement kLevels[] = {
    {3, 0x20007300000ull, 0x200073081DFull},
    {2, 0x7300000ull, 0x73081DFull},
    {1, 0x8000ull, 0x81DFull},
    {0, 0x80ull, 0xDFull},
};

constexpr bool holds(uint64_t mask, uint64_t required) { return (mask & required) == required; }

// Walks leaf 4 subleaves until type 0 ends the list, skipping instruction caches; each field is
// stored minus one. Example: 16 ways, 1 partition, 64-byte lines and 8192 sets give 16 x 1 x 64 x
// 8192 = 8388608 bytes.
int32_t leafSizeFromLeaf4()
{
    int32_t largest = 0;
    for (int32_t sub = 0; sub < 32; ++sub)
    {
        const DspCpuidRegs r = query(4, sub);
        const uint32_t type = r.eax & 0x1Fu;
        if (type == 0) break;
        if (type == 2) continue; // instruction cache
        const uint32_t ways = (r.ebx >> 22) + 1;
        const uint32_t partitions = ((r.ebx >> 12) & 0x3FFu) + 1;
        const uint32_t lineSize = (r.ebx & 0xFFFu) + 1;
        const uint32_t sets = r.ecx + 1;
        const auto size = static_cast<int32_t>(ways * partitions * lineSize * sets);
        if (size > largest) largest = size;
    }
    return largest;
}

void storeCacheInfo(int32_t size, int32_t status)
{
    // The release store of the status pairs with the acquire load in DspGetLargestCacheSize.
    gCacheSize.store(size, std::memory_order_relaxed);
    gCacheStatus.store(status, std::memory_order_release);
}
} // namespace

// The allocator behind DspAlignedMalloc and DspAlignedFree; setAllocator swaps both, and null
// restores the standard one.
std::atomic<MallocFn> gMalloc{std::malloc};
std::atomic<FreeFn> gFree{std::free};

namespace test
{
void setCpuidHooks(CpuidFn cpuid, XgetbvFn xgetbv)
{
    gCpuid.store(cpuid ? cpuid : cpuidInstruction);
    gXgetbv.store(xgetbv ? xgetbv : xgetbvInstruction);
}

// Forgets every cached answer so the next calls detect afresh: feature mask, cache size and
// status, and the chosen level.
void resetCoreState()
{
    gFeatureValid.store(0);
    gFeatureMask.store(0);
    gCacheStatus.store(kCacheNotMeasured);
    gCacheSize.store(-1);
    gDispatchIndex.store(-1);
}

int32_t dispatchIndex() { return gDispatchIndex.load(); }
void setDispatchIndex(int32_t level) { gDispatchIndex.store(level); }

void setAllocator(void* (*mallocFn)(std::size_t), void (*freeFn)(void*))
{
    gMalloc.store(mallocFn ? mallocFn : std::malloc);
    gFree.store(freeFn ? freeFn : std::free);
}
} // namespace test
} // namespace dsp

using namespace dsp;

extern "C" {

const DspCacheDescriptor DspCacheDescriptorTable[56] = {
    {0xEC, 25165824}, {0xEB, 18874368}, {0x4D, 16777216}, {0xEA, 12582912}, {0x4C, 12582912},
    {0xE4, 8388608},  {0xDE, 8388608},  {0x4B, 8388608},  {0x47, 8388608},  {0x4E, 6291456},
    {0x4A, 6291456},  {0xE3, 4194304},  {0xDD, 4194304},  {0xD8, 4194304},  {0x49, 4194304},
    {0x29, 4194304},  {0x46, 4194304},  {0x48, 3145728},  {0xE2, 2097152},  {0xDC, 2097152},
    {0xD7, 2097152},  {0xD2, 2097152},  {0x25, 2097152},  {0x7D, 2097152},  {0x85, 2097152},
    {0x45, 2097152},  {0xD6, 1048576},  {0xD1, 1048576},  {0x23, 1048576},  {0x87, 1048576},
    {0x7C, 1048576},  {0x78, 1048576},  {0x84, 1048576},  {0x44, 1048576},  {0xD0, 524288},
    {0x22, 524288},   {0x7B, 524288},   {0x80, 524288},   {0x86, 524288},   {0x3E, 524288},
    {0x7F, 524288},   {0x83, 524288},   {0x43, 524288},   {0x3D, 393216},   {0x21, 262144},
    {0x7A, 262144},   {0x82, 262144},   {0x3C, 262144},   {0x3F, 262144},   {0x42, 262144},
    {0x3A, 196608},   {0x79, 131072},   {0x39, 131072},   {0x3B, 131072},   {0x41, 131072},
    {0, 0},
};

void DspCpuid(DspCpuidRegs* out, int32_t leaf, int32_t subleaf)
{
    gCpuid.load(std::memory_order_relaxed)(out, leaf, subleaf);
}

int32_t DspGetMaxCpuidLeaf(void) { return static_cast<int32_t>(query(0).eax); }

// 1 only when leaf 1 ecx has bits 27 and 28 set and XCR0 has both bits 1 and 2 set.
int32_t DspOsSupportsAvx(void)
{
    const DspCpuidRegs r = query(1);
    // xgetbv faults unless the OS has enabled it (OSXSAVE), so test that bit first.
    if (!bit(r.ecx, 27) || !bit(r.ecx, 28)) return 0;
    const uint64_t xcr0 = readXcr0();
    return (xcr0 & 0x6u) == 0x6u ? 1 : 0;
}

// Needs only leaf 1 ecx bit 27 before xgetbv, then XCR0 bits 5, 6 and 7 all set.
int32_t DspOsSupportsAvx512(void)
{
    const DspCpuidRegs r = query(1);
    if (!bit(r.ecx, 27)) return 0;
    const uint64_t xcr0 = readXcr0();
    return (xcr0 & 0xE0u) == 0xE0u ? 1 : 0;
}

// The 12-byte vendor string comes in ebx, edx, ecx order with no terminator, hence memcmp over
// exactly 12 bytes.
int32_t DspCheckCpuVendor(void)
{
    const DspCpuidRegs r = query(0);
    char vendor[12];
    std::memcpy(vendor, &r.ebx, 4);
    std::memcpy(vendor + 4, &r.edx, 4);
    std::memcpy(vendor + 8, &r.ecx, 4);
    return std::memcmp(vendor, kPreferredVendor, 12) == 0 ? 1 : 0;
}

// Builds the mask once and caches it, and later calls copy the cache; two first callers may both
// build it. Always answers 1, and mask must not be null, which DspGetCpuFeatures checks.
int32_t DspBuildCpuFeatureMask(uint64_t* mask)
{
    if (gFeatureValid.load(std::memory_order_acquire))
    {
        *mask = gFeatureMask.load(std::memory_order_relaxed);
        return 1;
    }

    const uint32_t maxLeaf = query(0).eax;
    const uint32_t maxExtendedLeaf = query(static_cast<int32_t>(0x80000000u)).eax;
    const DspCpuidRegs leaf1 = query(1);

    uint64_t m = collect(leaf1, kLeaf1Bits);
    if (bit(leaf1.ecx, 27) && bit(leaf1.ecx, 28) && DspOsSupportsAvx()) m |= kOsAvxBit;

    if (maxLeaf >= 7)
    {
        const DspCpuidRegs leaf7 = query(7, 0);
        m |= collect(leaf7, kLeaf7Bits);
        if (DspOsSupportsAvx512()) m |= kOsAvx512Bit;
        const DspCpuidRegs leaf7s1 = query(7, 1);
        m |= collect(leaf7s1, kLeaf7Sub1Bits);
        // Leaf 0x24 is read only when this bit is set, and its bits 17 and 18 count only when its
        // ebx low byte is 2 or more.
        if (bit(leaf7s1.edx, 19))
        {
            const DspCpuidRegs avx10 = query(0x24, 0);
            if ((avx10.ebx & 0xFFu) >= 2)
            {
                if (bit(avx10.ebx, 17)) m |= bits({40});
                if (bit(avx10.ebx, 18)) m |= bits({41});
            }
        }
        // Mask bit 15 needs four bits together, one from leaf 1 and three from leaf 7, which no
        // single table entry can express.
        if (bit(leaf1.ecx, 12) && bit(leaf7.ebx, 5) && bit(leaf7.ebx, 3) && bit(leaf7.ebx, 8))
            m |= bits({15});
    }

    if (maxExtendedLeaf >= 0x80000001u)
    {
        const DspCpuidRegs ext = query(static_cast<int32_t>(0x80000001u));
        if (bit(ext.ecx, 8)) m |= bits({18});
    }

    gFeatureMask.store(m, std::memory_order_relaxed);
    gFeatureValid.store(1, std::memory_order_release);
    *mask = m;
    return 1;
}

DspStatus DspGetCpuFeatures(uint64_t* mask)
{
    if (!mask) return DspErrNullPointer;
    DspBuildCpuFeatureMask(mask);
    return DspOk;
}

// Clears feature groups whose OS state is missing, then compares the level the picking bits
// suggest with the highest level whose relies set fully holds. Only one status comes back: the OS
// warning first, then DspWarnLevelIncomplete, then DspWarnCpuLimited. level is written in every
// case. Example: level 2's picks present with a relies bit missing, while 0x81DF holds, gives
// picked 2, chosen 1 and DspWarnLevelIncomplete.
DspStatus DspSelectCpuVariant(uint64_t mask, int32_t* level)
{
    DspStatus warning = DspOk;
    if ((mask & kAvxBits) && !(mask & kOsAvxBit))
    {
        mask &= ~kAvxBits;
        warning = DspWarnOsNoAvxState;
    }
    if ((mask & kAvx512StateBits) && !(mask & kOsAvx512Bit))
    {
        mask &= ~kAvx512StateBits;
        warning = DspWarnOsNoAvxState;
    }

    // The level whose picking features are present may still lack a feature its code relies on
    // (an AVX-512 processor without FMA, say). Running it would fault on an illegal instruction,
    // so take the highest level whose whole requirement is present, and warn when that is lower.
    int32_t picked = 0;
    for (const LevelRequirement& l : kLevels)
        if (holds(mask, l.picks))
        {
            picked = l.level;
            break;
        }
    int32_t chosen = 0;
    for (const LevelRequirement& l : kLevels)
        if (holds(mask, l.relies))
        {
            chosen = l.level;
            break;
        }
    *level = chosen;

    if (warning != DspOk) return warning;
    if (chosen < picked) return DspWarnLevelIncomplete;
    // Level 0 is also the fallback when no relies set holds, so a mask with kSse42Bit but missing
    // part of level 0's set still gets 0, with a warning.
    if (chosen == 0 && (mask & kSse42Bit) && !holds(mask, kLevels[3].relies))
        return DspWarnLevelIncomplete;
    if (!(mask & kSse42Bit) && (mask & kSse2Bit)) return DspWarnCpuLimited;
    return DspOk;
}

// Detects, chooses and publishes the level. The level is stored even when a warning comes back,
// and a vendor other than the preferred one replaces any status with DspWarnVendorNotPreferred.
DspStatus DspInit(void)
{
    uint64_t mask = 0;
    DspGetCpuFeatures(&mask);
    int32_t level = 0;
    const DspStatus status = DspSelectCpuVariant(mask, &level);
    gDispatchIndex.store(level, std::memory_order_release);
    return DspCheckCpuVendor() ? status : DspWarnVendorNotPreferred;
}

// Leaf 2 must report one round in eax's low byte, which is therefore no descriptor, and registers
// with bit 31 set are skipped: at most 3 + 12 = 15 bytes, the buffer's size.
int32_t DspCacheDescriptorLookup(const DspCacheDescriptor* table)
{
    const DspCpuidRegs r = query(2);
    if ((r.eax & 0xFFu) != 1) return -1;

    uint8_t descriptors[15];
    int count = 0;
    const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
    for (int i = 0; i < 4; ++i)
    {
        if (bit(regs[i], 31)) continue; // the register carries no descriptors
        for (int byte = (i == 0 ? 1 : 0); byte < 4; ++byte)
        {
            const auto d = static_cast<uint8_t>(regs[i] >> (8 * byte));
            if (d != 0) descriptors[count++] = d;
        }
    }
    if (count == 0) return -1;

    // Sizes never grow along the table, so the first match is the largest known cache.
    for (const DspCacheDescriptor* e = table; e->descriptor != 0 || e->size != 0; ++e)
        for (int i = 0; i < count; ++i)
            if (descriptors[i] == e->descriptor) return e->size;
    return -1;
}

// Measures once and caches; later calls return the stored size and status. A maximum leaf of 1 or
// less, or another vendor, gives -1 with DspWarnCpuLimited. Leaves 2 or 3 use the descriptor
// table, and 4 or more use leaf 4.
DspStatus DspGetLargestCacheSize(int32_t* size)
{
    if (!size) return DspErrNullPointer;

    const int32_t stored = gCacheStatus.load(std::memory_order_acquire);
    if (stored != kCacheNotMeasured)
    {
        *size = gCacheSize.load(std::memory_order_relaxed);
        return stored;
    }

    const int32_t maxLeaf = DspGetMaxCpuidLeaf();
    if (maxLeaf <= 1 || !DspCheckCpuVendor())
    {
        storeCacheInfo(-1, DspWarnCpuLimited);
        *size = -1;
        return DspWarnCpuLimited;
    }

    const int32_t found = maxLeaf < 4 ? DspCacheDescriptorLookup(DspCacheDescriptorTable)
                                      : leafSizeFromLeaf4();
    if (found <= 0)
        storeCacheInfo(0, DspWarnNoCacheFound);
    else
        storeCacheInfo(found, DspOk);
    *size = gCacheSize.load(std::memory_order_relaxed);
    return gCacheStatus.load(std::memory_order_relaxed);
}

// Rounds p up to a multiple of a power-of-two alignment. Example: p = 0x1003, alignment 16: 0x1003
// & 15 = 3, and (0 - 3) & 15 = 13, giving 0x1010; an aligned p gets 0 added.
void* DspAlignPointer(void* p, int32_t alignment)
{
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto m = static_cast<uintptr_t>(static_cast<int64_t>(
        static_cast<int32_t>(static_cast<uint32_t>(alignment) - 1u)));
    return reinterpret_cast<void*>(a + ((0 - (a & m)) & m));
}

int32_t DspGetX87ControlWord(void)
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

// Changes only the bits set in mask and answers the previous word so the caller can restore it.
// Example: previous 0x037F, with value and mask both 0x0C00, gives 0x0F7F.
int32_t DspSetX87ControlWord(int32_t value, int32_t mask)
{
    const auto previous = static_cast<uint16_t>(DspGetX87ControlWord());
    const auto next = static_cast<uint16_t>((previous & ~mask) | (value & mask));
    __asm__ volatile("fldcw %0" : : "m"(next));
    return previous;
}

} // extern "C"
