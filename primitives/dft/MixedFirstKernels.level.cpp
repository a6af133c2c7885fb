// The first-stage kernels of the 16-lane levels (declared in dft/MixedFirstKernels.h): the frame of
// dft/MixedFirstStage.h bound to each radix and direction, and the table by radix. Built at levels
// 2 and 3 only: level 1 runs its own first stages (dft/ComplexButterflies.h).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "dft/MixedFirstKernels.h"
#include "dft/MixedFirstStage.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
#define DSP_WIDE_FIRST_BODY(name, r, sigma)                                                        \
    void DSP_LEVEL_FN(name)(const float* src, int32_t stride, float* dst, int32_t columns,         \
                            int32_t blocks, const int32_t* perm)                                   \
    {                                                                                              \
        dft::mixedFirstStage<r, sigma>(src, stride, dst, columns, blocks, perm);                   \
    }
#define DSP_WIDE_FIRST_OF(r)                                                                       \
    DSP_WIDE_FIRST_BODY(DspDftFirstRadix##r##Inv, r, 1)                                            \
    DSP_WIDE_FIRST_BODY(DspDftFirstRadix##r##Fwd, r, -1)
DSP_WIDE_FIRST_RADICES(DSP_WIDE_FIRST_OF)
#undef DSP_WIDE_FIRST_OF
#undef DSP_WIDE_FIRST_BODY

namespace
{
constexpr DspDftWideFirstKernels tableOf()
{
    DspDftWideFirstKernels table{};
#define DSP_WIDE_FIRST_ROW(r)                                                                      \
    table.inv[r] = DSP_LEVEL_FN(DspDftFirstRadix##r##Inv);                                         \
    table.fwd[r] = DSP_LEVEL_FN(DspDftFirstRadix##r##Fwd);
    DSP_WIDE_FIRST_RADICES(DSP_WIDE_FIRST_ROW)
#undef DSP_WIDE_FIRST_ROW
    return table;
}
} // namespace

const DspDftWideFirstKernels& DSP_LEVEL_FN(DspDftWideFirstKernels)()
{
    static constexpr DspDftWideFirstKernels kKernels = tableOf();
    return kKernels;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftWideFirstKernels, N, N, 2, 3);
