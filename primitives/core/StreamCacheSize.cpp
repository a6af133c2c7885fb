// The level-0 stream-cache query and its descriptor table.
#include "core/StreamCacheSize.h"

#include "dsp/Dsp.h"

namespace dsp
{
namespace
{
// Size bytes: m x 2^(e + 18) with m in the high nibble and e in the low one.
constexpr uint8_t k24MiB = 0x35, k18MiB = 0x93, k16MiB = 0x16, k12MiB = 0x34, k8MiB = 0x15,
                  k6MiB = 0x33, k4MiB = 0x14, k3MiB = 0x32, k2MiB = 0x13, k1MiB = 0x12,
                  k512KiB = 0x11;

constexpr int64_t sizeOf(uint8_t code)
{
    return int64_t{code >> 4} << ((code & 0x0F) + 18);
}
static_assert(sizeOf(k24MiB) == 24 << 20 && sizeOf(k18MiB) == 18 << 20 &&
              sizeOf(k16MiB) == 16 << 20 && sizeOf(k12MiB) == 12 << 20 &&
              sizeOf(k8MiB) == 8 << 20 && sizeOf(k6MiB) == 6 << 20 && sizeOf(k4MiB) == 4 << 20 &&
              sizeOf(k3MiB) == 3 << 20 && sizeOf(k2MiB) == 2 << 20 && sizeOf(k1MiB) == 1 << 20 &&
              sizeOf(k512KiB) == 512 << 10);
} // namespace

const DspStreamCacheEntry DspStreamCacheTable[kStreamCacheEntries + 1] = {
    {0xEC, k24MiB},  {0xEB, k18MiB},  {0x4D, k16MiB},  {0xEA, k12MiB},  {0x4C, k12MiB},
    {0xE4, k8MiB},   {0xDE, k8MiB},   {0x4B, k8MiB},   {0x47, k8MiB},   {0x4E, k6MiB},
    {0x4A, k6MiB},   {0xE3, k4MiB},   {0xDD, k4MiB},   {0xD8, k4MiB},   {0x49, k4MiB},
    {0x29, k4MiB},   {0x46, k4MiB},   {0x48, k3MiB},   {0xE2, k2MiB},   {0xDC, k2MiB},
    {0xD7, k2MiB},   {0xD2, k2MiB},   {0x25, k2MiB},   {0x7D, k2MiB},   {0x85, k2MiB},
    {0x45, k2MiB},   {0xD6, k1MiB},   {0xD1, k1MiB},   {0x23, k1MiB},   {0x87, k1MiB},
    {0x7C, k1MiB},   {0x78, k1MiB},   {0x84, k1MiB},   {0x44, k1MiB},   {0xD0, k512KiB},
    {0x22, k512KiB}, {0x7B, k512KiB}, {0x80, k512KiB}, {0x86, k512KiB}, {0x3E, k512KiB},
    {0x7F, k512KiB}, {0x83, k512KiB}, {0x43, k512KiB}, {0, 0},
};

int64_t DspStreamCacheSize()
{
    // Leaf 0: only the preferred vendor's leaf 2 describes its caches this way.
    if (!DspCheckCpuVendor()) return 0;

    DspCpuidRegs r;
    DspCpuid(&r, 2, 0);
    if ((r.eax & 0xFFu) != 1) return 0; // the leaf would have to be queried more than once

    uint8_t descriptors[15];
    int count = 0;
    const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
    for (int i = 0; i < 4; ++i)
    {
        if ((regs[i] >> 31) != 0) continue; // this register carries no descriptors
        for (int byte = (i == 0 ? 1 : 0); byte < 4; ++byte)
        {
            const auto d = static_cast<uint8_t>(regs[i] >> (8 * byte));
            if (d != 0) descriptors[count++] = d;
        }
    }

    // Sizes never grow along the table: the first match is the largest listed cache.
    for (const DspStreamCacheEntry* e = DspStreamCacheTable; e->descriptor != 0; ++e)
        for (int i = 0; i < count; ++i)
            if (descriptors[i] == e->descriptor) return sizeOf(e->size);
    return 0;
}
} // namespace dsp
