// The DFT of short lengths by its definition, levels 1 to 3: one body on 128-bit lanes with
// separately rounded products, so the three levels give the same bits.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "dft/DftDirect.h"
#include "dft/GenericPairAccess.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using Policy = pairdft::SeparateRounding;
} // namespace

// Src and dst are read as interleaved complex lines with a stride of two floats; any direction
// above 0 selects forward, and 0 or below selects inverse.
void DSP_LEVEL_FN(DspDftDirect)(const float* src, float* dst, int64_t n, int64_t direction,
                                const void* table, float* scratch)
{
    // Returns before the table or scratch is touched.
    if (n < 1) return;
    pairdft::directComplex<Policy>(pairdft::InterleavedLine<const float>{src, 2},
                                   pairdft::InterleavedLine<float>{dst, 2}, n,
                                   pairdft::RootWalk(table, n), direction > 0, scratch);
}

void DSP_LEVEL_FN(DspDftRealForwardDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    // The number of conjugate pairs after X0; for n = 17, h = 8, so 1 + 2*8 = 17 floats are
    // written.
    const int64_t h = (n - 1) / 2;
    // Read before dst[0] is written, since src and dst may be the same array.
    const float x0 = src[0];
    // Runs before forEachOutput, which is handed the same scratch.
    dst[0] = pairdft::foldRealSamples(src, 1, n, scratch);
    pairdft::forEachOutput(
        pairdft::RealOutputs<Policy, true>{scratch, h, n, x0, pairdft::RootWalk(table, n)}, dst, h);
}

void DSP_LEVEL_FN(DspDftRealInverseDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch)
{
    if (n < 1) return;
    const int64_t h = (n - 1) / 2;
    // Same reason as the forward: dst[0] below may overwrite src[0].
    const float x0 = src[0];
    dst[0] = pairdft::doubleSpectrumPairs(src, 1, h, scratch);
    pairdft::forEachOutput(
        pairdft::RealOutputs<Policy, false>{scratch, h, n, x0, pairdft::RootWalk(table, n)}, dst,
        h);
}
} // namespace dsp::DSP_LEVEL_NS

// Exported at each of levels 1, 2 and 3.
DSP_LEVEL_EXPORT_MAP(DspDftDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealForwardDirect, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspDftRealInverseDirect, N, 1, 2, 3);
