// The square roots of every code level: one body over the element type, compiled per level.
#include "core/DspLevel.h"

#include <cstdint>
#include <cstring>

#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "fft/SquareRoot.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The bit patterns that split the four cases, per element type.
template <class T> struct SqrtBits;
template <> struct SqrtBits<double>
{
    using Bits = uint64_t;
    using Vector = simd::D2;
    static constexpr Bits kPositiveInfinity = 0x7FF0000000000000u;
    static constexpr Bits kSign = 0x8000000000000000u;
};
template <> struct SqrtBits<float>
{
    using Bits = uint32_t;
    using Vector = simd::F4;
    static constexpr Bits kPositiveInfinity = 0x7F800000u;
    static constexpr Bits kSign = 0x80000000u;
};

// The common case (+0 up to +inf) costs one unsigned compare before the processor's root; the
// special cases are told apart only after it fails.
template <class T> T squareRoot(T x)
{
    using B = SqrtBits<T>;
    typename B::Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    if (bits <= B::kPositiveInfinity)
    {
        using V = typename B::Vector;
        return simd::firstLane(simd::sqrtFirst(simd::zero<V>(), simd::setFirst<V>(x)));
    }
    if (bits == B::kSign) return x;                              // -0
    if ((bits & ~B::kSign) > B::kPositiveInfinity) return x + x; // quiets a signalling NaN
    // 0 times infinity, computed at run time so that the invalid-operation flag is raised.
    T zero = 0;
    asm volatile("" : "+x"(zero));
    return zero * static_cast<T>(__builtin_inf());
}
} // namespace

double DSP_LEVEL_FN(DspSqrtKernel)(double x)
{
    return squareRoot(x);
}

float DSP_LEVEL_FN(DspSqrtFloatKernel)(float x)
{
    return squareRoot(x);
}

double DSP_LEVEL_FN(DspSqrt)(double x)
{
    return DSP_LEVEL_FN(DspSqrtKernel)(x);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspSqrtKernel);
DSP_LEVEL_EXPORT(DspSqrtFloatKernel);
DSP_LEVEL_EXPORT(DspSqrt);
