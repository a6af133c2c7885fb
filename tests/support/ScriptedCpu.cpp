/*
 * Serves scripted cpuid and xgetbv answers to the library through two static hooks, which reach
 * the live script through a file-level pointer set to the most recently constructed instance.
 * Construction installs the hooks first and then resets the core state, so detection runs again
 * against the script. Destruction removes the hooks before resetting, so the next detection uses
 * the real instructions, and clears the pointer last. Every hook call counts its query, and cpuid
 * also counts per leaf.
 */
#include "support/ScriptedCpu.h"

#include <cstring>

#include "core/DspTestSeams.h"

namespace vtest
{
namespace
{
ScriptedCpu* gActive = nullptr;
}

ScriptedCpu::ScriptedCpu()
{
    gActive = this;
    dsp::test::setCpuidHooks(&ScriptedCpu::cpuid, &ScriptedCpu::xgetbv);
    dsp::test::resetCoreState();
}

ScriptedCpu::~ScriptedCpu()
{
    dsp::test::setCpuidHooks(nullptr, nullptr);
    dsp::test::resetCoreState();
    gActive = nullptr;
}

std::pair<uint32_t, uint32_t> ScriptedCpu::key(uint32_t leaf, uint32_t subleaf)
{
    // Any other leaf stores and looks up its answer under sub-leaf 0. For example, set(1, 5, r)
    // and a later query of leaf 1, sub-leaf 0 both land on the same entry.
    const bool hasSubleaves = leaf == 4 || leaf == 7 || leaf == 0x24;
    return {leaf, hasSubleaves ? subleaf : 0u};
}

void ScriptedCpu::set(uint32_t leaf, uint32_t subleaf, DspCpuidRegs regs)
{
    leaves_[key(leaf, subleaf)] = regs;
}

DspCpuidRegs& ScriptedCpu::at(uint32_t leaf, uint32_t subleaf)
{
    return leaves_[key(leaf, subleaf)];
}

void ScriptedCpu::setVendor(const char* vendor, uint32_t maxLeaf)
{
    DspCpuidRegs& r = at(0);
    r.eax = maxLeaf;
    // The 12 characters go into ebx, edx and ecx in that order, four bytes each, so vendor must
    // point to at least 12 bytes.
    std::memcpy(&r.ebx, vendor, 4);
    std::memcpy(&r.edx, vendor + 4, 4);
    std::memcpy(&r.ecx, vendor + 8, 4);
}

int ScriptedCpu::cpuidQueries(uint32_t leaf) const
{
    const auto it = perLeaf_.find(leaf);
    return it == perLeaf_.end() ? 0 : it->second;
}

void ScriptedCpu::clearCounts()
{
    perLeaf_.clear();
    cpuidQueries_ = 0;
    xgetbvQueries_ = 0;
}

void ScriptedCpu::cpuid(DspCpuidRegs* out, int32_t leaf, int32_t subleaf)
{
    ScriptedCpu& self = *gActive;
    const auto l = static_cast<uint32_t>(leaf);
    ++self.cpuidQueries_;
    ++self.perLeaf_[l];
    const auto it = self.leaves_.find(key(l, static_cast<uint32_t>(subleaf)));
    *out = it == self.leaves_.end() ? DspCpuidRegs{0, 0, 0, 0} : it->second;
}

uint64_t ScriptedCpu::xgetbv(uint32_t index)
{
    ++gActive->xgetbvQueries_;
    // Only index 0 (XCR0) is scripted. Every other index reads as 0 and still counts as a query.
    return index == 0 ? gActive->xcr0_ : 0;
}
} // namespace vtest
