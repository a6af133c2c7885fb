// The twiddle-stage kernels of the 16-lane levels (declared in dft/MixedTwiddleKernels.h): the
// frame of dft/MixedTwiddleStage.h bound to each radix and direction, and the table by radix. Built
// at levels 2 and 3 only: the narrower levels run their own twiddle stages
// (dft/ComplexButterflies.h).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/DspLevelWarnings.h"
#include "dft/MixedTwiddleKernels.h"
#include "dft/MixedTwiddleStage.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS
{
#define DSP_WIDE_TWIDDLE_BODY(name, r, sigma)                                                      \
    void DSP_LEVEL_FN(name)(const float* src, float* dst, int32_t subLength, int32_t count,        \
                            const float* twiddles)                                                 \
    {                                                                                              \
        dft::mixedTwiddleStage<r, sigma>(src, dst, subLength, count, twiddles);                    \
    }
#define DSP_WIDE_TWIDDLE_OF(r)                                                                     \
    DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix##r##Inv, r, 1)                                        \
    DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix##r##Fwd, r, -1)
DSP_WIDE_TWIDDLE_RADICES(DSP_WIDE_TWIDDLE_OF)
#undef DSP_WIDE_TWIDDLE_OF
#undef DSP_WIDE_TWIDDLE_BODY

namespace
{
constexpr DspDftWideTwiddleKernels tableOf()
{
    DspDftWideTwiddleKernels table{};
#define DSP_WIDE_TWIDDLE_ROW(r)                                                                    \
    table.inv[r] = DSP_LEVEL_FN(DspDftTwiddleRadix##r##Inv);                                       \
    table.fwd[r] = DSP_LEVEL_FN(DspDftTwiddleRadix##r##Fwd);
    DSP_WIDE_TWIDDLE_RADICES(DSP_WIDE_TWIDDLE_ROW)
#undef DSP_WIDE_TWIDDLE_ROW
    return table;
}
} // namespace

const DspDftWideTwiddleKernels& DSP_LEVEL_FN(DspDftWideTwiddleKernels)()
{
    static constexpr DspDftWideTwiddleKernels kKernels = tableOf();
    return kKernels;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_WARNINGS_END

DSP_LEVEL_EXPORT_MAP(DspDftWideTwiddleKernels, N, N, 2, 3);
