// Sign masks of interleaved complex values (real part, imaginary part in neighbouring lanes), and
// the quarter turn built from them, at every float width of the level (F4, F8, F16). Per-level
// header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftInterleavedSigns.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <utility>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft
{
// The double vector of V's width: the lanes of one complex value seen as one 64-bit lane.
template <class V> using ValueLanes = decltype(simd::asDouble(std::declval<V>()));

// The sign bit of every imaginary part: xor gives the conjugate. A complex value is 64 bits, and
// -0.0 as a double has only the imaginary part's sign bit set.
template <class V = simd::F4> inline V imaginarySigns()
{
    return simd::asFloat(simd::set1<ValueLanes<V>>(-0.0));
}
// The sign bit of every real part.
template <class V = simd::F4> inline V realSigns()
{
    return simd::swapPairs(imaginarySigns<V>());
}

// v times the quarter turn of the direction: -i v = (im, -re) forward (kSigma -1), i v = (-im, re)
// inverse. Only signs change, so a + turn(v) rounds as a + (v.im, -v.re) written out would.
template <int kSigma, class V> inline V quarterTurn(V v)
{
    return simd::bitXor(simd::swapPairs(v), kSigma < 0 ? imaginarySigns<V>() : realSigns<V>());
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
