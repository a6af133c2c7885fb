// A scripted processor for the detection code: cpuid and xgetbv answer from a script and count
// the queries. While one is alive the library's core state starts from its load values, and it is
// reset again (with the real instructions back) when the script goes.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "dsp/Dsp.h"

namespace vtest
{
class ScriptedCpu
{
public:
    ScriptedCpu();
    ~ScriptedCpu();
    ScriptedCpu(const ScriptedCpu&) = delete;
    ScriptedCpu& operator=(const ScriptedCpu&) = delete;

    // The answer to one leaf; sub-leaves matter for leaves 4, 7 and 0x24 only.
    void set(uint32_t leaf, uint32_t subleaf, DspCpuidRegs regs);
    DspCpuidRegs& at(uint32_t leaf, uint32_t subleaf = 0);
    // Leaf 0: the highest standard leaf and the 12-character vendor string.
    void setVendor(const char* vendor, uint32_t maxLeaf);
    void setXcr0(uint64_t xcr0) { xcr0_ = xcr0; }

    int cpuidQueries() const { return cpuidQueries_; }
    int cpuidQueries(uint32_t leaf) const;
    int xgetbvQueries() const { return xgetbvQueries_; }
    void clearCounts();

private:
    static void cpuid(DspCpuidRegs* out, int32_t leaf, int32_t subleaf);
    static uint64_t xgetbv(uint32_t index);
    static std::pair<uint32_t, uint32_t> key(uint32_t leaf, uint32_t subleaf);

    std::map<std::pair<uint32_t, uint32_t>, DspCpuidRegs> leaves_;
    std::map<uint32_t, int> perLeaf_;
    uint64_t xcr0_ = 0;
    int cpuidQueries_ = 0;
    int xgetbvQueries_ = 0;
};
} // namespace vtest
