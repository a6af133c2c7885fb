// The complex products of dft/ComplexMultiply.h: one body for levels 1 to 3 on the level's widest
// interleaved vector (4 complex floats at AVX2, 8 at AVX-512 and APX), the tail through masked
// partial loads and stores, so nothing past len elements is touched.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "dft/ComplexMultiply.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::VecF;

// One vector of products. cmulFused with the data first rounds a.im * b.im and a.im * b.re, then
// fuses a.re * b.re - p and a.re * b.im + q: the header's element rule, lane pairs untouched.
inline VecF product(VecF table, VecF data)
{
    return simd::cmulFused(data, table);
}

// dst[i] = table[i] * data[i] for len complex elements (len > 0); dst may be table or data.
void multiply(const float* table, const float* data, float* dst, int32_t len)
{
    constexpr int64_t kStep = simd::kFloats;
    const int64_t floats = 2 * int64_t{len};
    int64_t i = 0;
    for (; floats - i >= 2 * kStep; i += 2 * kStep)
    {
        const VecF r0 = product(simd::loadu(table + i), simd::loadu(data + i));
        const VecF r1 = product(simd::loadu(table + i + kStep), simd::loadu(data + i + kStep));
        simd::storeu(dst + i, r0);
        simd::storeu(dst + i + kStep, r1);
    }
    if (floats - i >= kStep)
    {
        simd::storeu(dst + i, product(simd::loadu(table + i), simd::loadu(data + i)));
        i += kStep;
    }
    if (i < floats)
    {
        const int rest = static_cast<int>(floats - i);
        simd::storePartial(
            dst + i, product(simd::loadPartial(table + i, rest), simd::loadPartial(data + i, rest)),
            rest);
    }
    simd::endWideCode();
}
} // namespace

DspStatus DSP_LEVEL_FN(DspMulComplex)(const float* src1, const float* src2, float* dst, int32_t len)
{
    if (!src1 || !src2 || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    multiply(src1, src2, dst, len);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspMulComplexInPlace)(const float* src, float* srcDst, int32_t len)
{
    if (!src || !srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    multiply(src, srcDst, srcDst, len);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspMulComplex, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspMulComplexInPlace, N, 1, 2, 3);
