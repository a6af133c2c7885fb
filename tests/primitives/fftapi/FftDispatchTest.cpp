// The FFT rows of the dispatch table: every level runs the bodies of its own.
#include <gtest/gtest.h>

#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"

namespace
{
template <typename Fn> const void* address(Fn* fn)
{
    return reinterpret_cast<const void*>(fn);
}

// Each level's four slots hold its own body: a record is built and run by the level that made it.
#define FFT_ROW_BODIES(row, name)                                                                  \
    {                                                                                              \
        row,                                                                                       \
        {                                                                                          \
            address(&dsp::sse42::name##_Sse42), address(&dsp::avx2::name##_Avx2),                  \
                address(&dsp::avx512::name##_Avx512), address(&dsp::apx::name##_Apx)               \
        }                                                                                          \
    }

TEST(FftDispatchRows, EveryLevelRunsItsOwnBody)
{
    const struct
    {
        int row;
        const void* bodies[4];
    } rows[] = {
        FFT_ROW_BODIES(29, DspFftGetSizeComplex),
        FFT_ROW_BODIES(30, DspFftForwardRealConjSymInPlace),
        FFT_ROW_BODIES(31, DspFftInitComplex),
        FFT_ROW_BODIES(32, DspFftGetSizeReal),
        FFT_ROW_BODIES(33, DspFftInverseComplex),
        FFT_ROW_BODIES(34, DspFftInverseRealConjSymInPlace),
        FFT_ROW_BODIES(35, DspFftInitReal),
        FFT_ROW_BODIES(36, DspFftForwardComplex),
    };
    for (const auto& r : rows)
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(dsp::test::dispatchTableSlot(r.row, level + 1), r.bodies[level])
                << "row " << r.row << " level " << level;
}
#undef FFT_ROW_BODIES
} // namespace
