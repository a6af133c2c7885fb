// DspRamp: dst[i] = offset + slope x i, computed by accumulation in single precision with one
// fixed order of operations, so every level writes the same bits:
//
//   lane bases b_j = j x s (j = 0..3); a head up to the next 16-byte boundary writes b_0 + o and
//   steps every b_j by s; 16-element blocks start from g_k,j = (b_j + k x t) + o with
//   t = (s + s) + (s + s), the k x t built by repeated addition, and step by
//   u = (t + t) + (t + t); the tail continues from the first lane of the next block, adding s.
//
// The values differ from offset + slope x i in the last bits, growing slowly with i.
#include "core/DspLevel.h"
#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;
constexpr int kVectors = 16 / simd::kFloats;

// The shared kernel. Each statement rounds once; the compiler neither contracts nor reorders
// single-precision arithmetic here.
void rampKernel(float* dst, int32_t len, float o, float s)
{
    float b[4] = {0.0f * s, 1.0f * s, 2.0f * s, 3.0f * s};
    int64_t n = len;

    // Head: up to the next 16-byte boundary (never reached by an address that is not a multiple
    // of 4, whose elements all come from here).
    while ((reinterpret_cast<uintptr_t>(dst) & 15) != 0)
    {
        simd::storeElement(dst, b[0] + o);
        ++dst;
        if (--n == 0) return;
        for (float& bj : b) bj = bj + s;
    }

    const int64_t blocks = n / 16;
    const int64_t rest = n % 16;
    alignas(64) float g[16];
    for (int j = 0; j < 4; ++j) g[j] = b[j] + o;

    if (blocks > 0)
    {
        const float t = (s + s) + (s + s);
        for (int j = 0; j < 4; ++j)
        {
            float c = b[j] + t;
            g[4 + j] = c + o;
            c = c + t;
            g[8 + j] = c + o;
            c = c + t;
            g[12 + j] = c + o;
        }
        const float u = (t + t) + (t + t);

        VecF v[kVectors];
        for (int k = 0; k < kVectors; ++k) v[k] = simd::load(g + k * simd::kFloats);
        const VecF step = simd::set1(u);
        for (int64_t i = 0; i < blocks; ++i, dst += 16)
            for (int k = 0; k < kVectors; ++k)
            {
                simd::storeu(dst + k * simd::kFloats, v[k]);
                v[k] = simd::add(v[k], step);
            }
        g[0] = simd::firstLane(v[0]);
    }

    float value = g[0];
    for (int64_t i = 0; i < rest; ++i)
    {
        dst[i] = value;
        value = value + s;
    }
}
} // namespace

DspStatus DSP_LEVEL_FN(DspRamp)(float* dst, int32_t len, float offset, float slope)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    rampKernel(dst, len, offset, slope);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
