// The FFT rows of the dispatch table: until the upper levels build records of their own, every
// level runs the level-0 bodies, so a record serves whatever level is chosen.
#include <gtest/gtest.h>

#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"

namespace
{
template <typename Fn> const void* address(Fn* fn)
{
    return reinterpret_cast<const void*>(fn);
}

TEST(FftDispatchRows, EveryLevelRunsTheLevel0Body)
{
    using namespace dsp::sse42;
    const struct
    {
        int row;
        const void* body;
    } rows[] = {
        {29, address(&DspFftGetSizeComplex_Sse42)},
        {30, address(&DspFftForwardRealConjSymInPlace_Sse42)},
        {31, address(&DspFftInitComplex_Sse42)},
        {32, address(&DspFftGetSizeReal_Sse42)},
        {33, address(&DspFftInverseComplex_Sse42)},
        {34, address(&DspFftInverseRealConjSymInPlace_Sse42)},
        {35, address(&DspFftInitReal_Sse42)},
        {36, address(&DspFftForwardComplex_Sse42)},
    };
    for (const auto& r : rows)
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_EQ(dsp::test::dispatchTableSlot(r.row, slot), r.body)
                << "row " << r.row << " slot " << slot;
}
} // namespace
