// DspRamp: dst[i] = offset + slope x i, computed by accumulation in single precision with one
// fixed order of operations, so every level writes the same bits:
//
//   lane bases b_j = j x s (j = 0..3); a head up to the next 16-byte boundary writes b_0 + o and
//   steps every b_j by s; 16-element blocks start from g_k,j = (b_j + k x t) + o with
//   t = (s + s) + (s + s), the k x t built by repeated addition, and step by
//   u = (t + t) + (t + t); the tail continues from the first lane of the next block, adding s.
//
// The values differ from offset + slope x i in the last bits, growing slowly with i.
#include <cstring>

#include "core/DspLevel.h"

#include <immintrin.h>

namespace dsp::DSP_LEVEL_NS
{
namespace
{
inline void storeFloat(float* p, float x)
{
    std::memcpy(p, &x, 4);
}

#if DSP_LEVEL == 0
using Block = __m128;
constexpr int kBlockFloats = 4;
inline Block loadBlock(const float* p)
{
    return _mm_loadu_ps(p);
}
inline void storeBlock(float* p, Block v)
{
    _mm_store_ps(p, v);
}
inline Block addBlock(Block a, Block b)
{
    return _mm_add_ps(a, b);
}
inline Block broadcast(float x)
{
    return _mm_set1_ps(x);
}
inline float firstLane(Block v)
{
    return _mm_cvtss_f32(v);
}
#elif DSP_LEVEL == 1
using Block = __m256;
constexpr int kBlockFloats = 8;
inline Block loadBlock(const float* p)
{
    return _mm256_loadu_ps(p);
}
inline void storeBlock(float* p, Block v)
{
    _mm256_storeu_ps(p, v);
}
inline Block addBlock(Block a, Block b)
{
    return _mm256_add_ps(a, b);
}
inline Block broadcast(float x)
{
    return _mm256_set1_ps(x);
}
inline float firstLane(Block v)
{
    return _mm256_cvtss_f32(v);
}
#else
using Block = __m512;
constexpr int kBlockFloats = 16;
inline Block loadBlock(const float* p)
{
    return _mm512_loadu_ps(p);
}
inline void storeBlock(float* p, Block v)
{
    _mm512_storeu_ps(p, v);
}
inline Block addBlock(Block a, Block b)
{
    return _mm512_add_ps(a, b);
}
inline Block broadcast(float x)
{
    return _mm512_set1_ps(x);
}
inline float firstLane(Block v)
{
    return _mm512_cvtss_f32(v);
}
#endif
constexpr int kVectors = 16 / kBlockFloats;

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
        storeFloat(dst, b[0] + o);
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

        Block v[kVectors];
        for (int k = 0; k < kVectors; ++k) v[k] = loadBlock(g + k * kBlockFloats);
        const Block step = broadcast(u);
        for (int64_t i = 0; i < blocks; ++i, dst += 16)
            for (int k = 0; k < kVectors; ++k)
            {
                storeBlock(dst + k * kBlockFloats, v[k]);
                v[k] = addBlock(v[k], step);
            }
        g[0] = firstLane(v[0]);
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
