// The scaled integer output of the IIR kernels, one copy per code level: a result y of the working
// precision (double, or float for single-precision steps) becomes the integer nearest y * 2^-scale,
// saturated to the integer type.
//
//   factor:  2^-scale, the bit pattern of 1.0 with scale taken off its exponent field (exact for
//            scale in -1023..1022 with double, -127..126 with float; outside that range the factor
//            is meaningless, which is the caller's limit);
//   product: one multiplication, y * factor;
//   limit:   the minimum with the upper bound, then the maximum with the lower bound, so that a NaN
//            becomes the upper bound and the conversion never overflows;
//   convert: to a 32-bit integer under the processor's current rounding mode, which is read and
//            never changed;
//   narrow:  to 16 bits with signed saturation (the value is already in range).
//
// Every lane of the pair form runs the same operations as the one-output form, so both give the
// same integers at every code level.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirScaledOutput.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::iir
{
// The 128-bit register of a working precision.
template <class Real> struct RealPair;
template <> struct RealPair<double>
{
    using Type = simd::D2;
};
template <> struct RealPair<float>
{
    using Type = simd::F4;
};

template <class Real, class Int> class ScaledOutput
{
    static_assert(std::is_same_v<Real, double> || std::is_same_v<Real, float>);
    static_assert(std::is_same_v<Int, int32_t> || std::is_same_v<Int, int16_t>);
    static constexpr bool kDouble = std::is_same_v<Real, double>;
    using V = typename RealPair<Real>::Type;
    using Bits = std::conditional_t<kDouble, uint64_t, uint32_t>;
    static constexpr int kMantissaBits = kDouble ? 52 : 23;
    static constexpr Real kUpper = std::is_same_v<Int, int32_t> ? Real(2147483647.0) : Real(32767);
    static constexpr Real kLower =
        std::is_same_v<Int, int32_t> ? Real(-2147483648.0) : Real(-32768);

public:
    explicit ScaledOutput(int32_t scale) : factor_(simd::set1<V>(factorOf(scale))) {}

    Int operator()(Real y) const
    {
        Int out[2];
        store(convert(simd::set1<V>(y)), out, 1);
        return out[0];
    }

    // The two low lanes of y converted alike, stored to out[0] and out[1] (any address).
    void pair(V y, Int* out) const { store(convert(y), out, 2); }
    void pair(Real y0, Real y1, Int* out) const
    {
        pair(simd::unpackLo(simd::set1<V>(y0), simd::set1<V>(y1)), out);
    }

private:
    static Real factorOf(int32_t scale)
    {
        const Real one = 1;
        Bits bits;
        std::memcpy(&bits, &one, sizeof bits);
        bits -= static_cast<Bits>(static_cast<std::make_signed_t<Bits>>(scale)) << kMantissaBits;
        Real factor;
        std::memcpy(&factor, &bits, sizeof factor);
        return factor;
    }

    // The lanes of z as 32-bit integers in the low lanes of the result.
    simd::I4 convert(V y) const
    {
        const V limited = simd::max(simd::min(simd::mul(y, factor_), simd::set1<V>(kUpper)),
                                    simd::set1<V>(kLower));
        if constexpr (kDouble)
            return simd::toInt(limited);
        else if constexpr (std::is_same_v<Int, int16_t>)
            return simd::toInt(limited);
        else
            // 2147483647 has no float: its bound is 2^31, which converts to the integer
            // indefinite 0x80000000; those lanes flip to 0x7fffffff.
            return simd::xorI(simd::toInt(limited),
                              simd::bitsOf(simd::cmpEq(limited, simd::set1<V>(kUpper))));
    }

    static void store(simd::I4 lanes, Int* out, int n)
    {
        if constexpr (std::is_same_v<Int, int16_t>) lanes = simd::narrow32To16s(lanes, lanes);
        Int values[8];
        simd::storeBytes(values, lanes);
        std::memcpy(out, values, static_cast<size_t>(n) * sizeof(Int));
    }

    V factor_;
};
} // namespace dsp::DSP_LEVEL_NS::iir
