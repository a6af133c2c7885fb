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
DSP_WIDE_TWIDDLE_OF(2)
DSP_WIDE_TWIDDLE_OF(3)
DSP_WIDE_TWIDDLE_OF(4)
DSP_WIDE_TWIDDLE_OF(5)
DSP_WIDE_TWIDDLE_OF(6)
DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix7Fwd, 7, -1)
DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix8Fwd, 8, -1)
DSP_WIDE_TWIDDLE_OF(16)
// The one inverse of 7 and 8 each level has (the other comes with the radices 9 to 15).
#if DSP_LEVEL == 2
DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix8Inv, 8, 1)
#else
DSP_WIDE_TWIDDLE_BODY(DspDftTwiddleRadix7Inv, 7, 1)
#endif
#undef DSP_WIDE_TWIDDLE_OF
#undef DSP_WIDE_TWIDDLE_BODY

namespace
{
// The table by radix: one row a radix with a kernel here; a level without a kernel leaves its slot
// null.
struct RadixRow
{
    int radix;
    DspDftTwiddleStage inv;
    DspDftTwiddleStage fwd;
};
#define DSP_WIDE_TWIDDLE_ROW(r)                                                                    \
    RadixRow                                                                                       \
    {                                                                                              \
        r, DSP_LEVEL_FN(DspDftTwiddleRadix##r##Inv), DSP_LEVEL_FN(DspDftTwiddleRadix##r##Fwd)      \
    }
constexpr RadixRow kRows[] = {
    DSP_WIDE_TWIDDLE_ROW(2),
    DSP_WIDE_TWIDDLE_ROW(3),
    DSP_WIDE_TWIDDLE_ROW(4),
    DSP_WIDE_TWIDDLE_ROW(5),
    DSP_WIDE_TWIDDLE_ROW(6),
#if DSP_LEVEL == 2
    RadixRow{7, nullptr, DSP_LEVEL_FN(DspDftTwiddleRadix7Fwd)},
    DSP_WIDE_TWIDDLE_ROW(8),
#else
    DSP_WIDE_TWIDDLE_ROW(7),  RadixRow{8, nullptr, DSP_LEVEL_FN(DspDftTwiddleRadix8Fwd)},
#endif
    DSP_WIDE_TWIDDLE_ROW(16),
};
#undef DSP_WIDE_TWIDDLE_ROW

constexpr DspDftWideTwiddleKernels tableOf()
{
    DspDftWideTwiddleKernels table{};
    for (const RadixRow& row : kRows)
    {
        table.inv[row.radix] = row.inv;
        table.fwd[row.radix] = row.fwd;
    }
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
