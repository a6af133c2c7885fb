// The one-sample steps on single-precision states: one sample through a real or complex direct
// form or cascade of float taps, in transposed direct form, on four-float vectors at every level.
// A step computes its result y in float; an output policy says what becomes of it (stored as it
// is, or scaled to 16 bits; the WithFloat forms also store y).
//
// Each step keeps one order of operations, written beside it; every product is rounded before it
// is added, so every level gives the same bits. Complex values travel in lanes 0 and 1 of a
// vector (real, imaginary).
#include <cstring>

#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirSingleKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::add;
using simd::F4;
using simd::mul;

template <int kLane> F4 broadcast(F4 v)
{
    return simd::permuteInLanes<_MM_SHUFFLE(kLane, kLane, kLane, kLane)>(v);
}

// The four lanes of p, or (p[0], p[1], 0, 0), and the store of as many lanes.
template <int kLanes> F4 loadLanes(const float* p)
{
    if constexpr (kLanes == 4)
        return simd::loadu<F4>(p);
    else
        return simd::loadLow2(p);
}
template <int kLanes> void storeLanes(float* p, F4 v)
{
    if constexpr (kLanes == 4)
        simd::storeu(p, v);
    else
        simd::storeLow2(p, v);
}

// rowA * p + rowB * q, each product rounded.
F4 twoProducts(const float* rowA, F4 p, const float* rowB, F4 q)
{
    return add(mul(simd::loadu<F4>(rowA), p), mul(simd::loadu<F4>(rowB), q));
}

// ---- samples in ------------------------------------------------------------------------------

// A float, or a 16-bit integer converted exactly.
template <class Sample> float realSample(const Sample* src)
{
    return static_cast<float>(simd::loadElement(src));
}

// (re, im, 0, 0), 16-bit parts converted exactly.
F4 complexSample(const int16_t* src)
{
    int32_t bits;
    std::memcpy(&bits, src, sizeof bits);
    return simd::toFloat(simd::widen16s(simd::firstLaneI(bits)));
}

F4 complexSample(const float* src)
{
    return simd::loadLow2(src);
}

// ---- outputs ---------------------------------------------------------------------------------

struct ToFloat
{
    float* dst;
    void operator()(float y) const { simd::storeElement(dst, y); }
    void operator()(F4 y) const { simd::storeLow2(dst, y); }
};

// y * 2^-scale limited to 32767 from above (a NaN passes: the second operand of min wins), then
// converted under the current rounding mode, where a NaN and everything below -2^31 become the
// indefinite integer -2^31, then saturated to 16 bits.
struct ToInt16
{
    int16_t* dst;
    F4 factor;

    ToInt16(int16_t* out, int32_t scale) : dst(out), factor(simd::set1<F4>(factorOf(scale))) {}

    void operator()(float y) const { store(simd::set1<F4>(y), 1); }
    void operator()(F4 y) const { store(y, 2); }

private:
    static float factorOf(int32_t scale)
    {
        uint32_t bits = 0x3f800000u - (static_cast<uint32_t>(scale) << 23);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    void store(F4 y, int lanes) const
    {
        const F4 limited = simd::min(simd::set1<F4>(32767.0f), mul(y, factor));
        const simd::I4 narrowed = simd::narrow32To16s(simd::toInt(limited), simd::toInt(limited));
        const auto pair = static_cast<uint32_t>(simd::firstInt32(narrowed));
        std::memcpy(dst, &pair, static_cast<size_t>(lanes) * sizeof(int16_t));
    }
};

// y itself first, then the output.
template <class Output> struct WithFloat
{
    Output output;
    float* yOut;
    void operator()(float y) const
    {
        ToFloat{yOut}(y);
        output(y);
    }
    void operator()(F4 y) const
    {
        ToFloat{yOut}(y);
        output(y);
    }
};

// ---- real direct form ------------------------------------------------------------------------

// kLanes delay entries of a real direct form: d[j] = (b[j] x - a[j] y) + d[j+1], with b and a
// the taps of the entries and xs, ys the input and result in every lane.
template <int kLanes> void realEntries(const float* b, const float* a, float* d, F4 xs, F4 ys)
{
    const F4 feedForward = mul(loadLanes<kLanes>(b), xs);
    const F4 feedback = mul(loadLanes<kLanes>(a), ys);
    storeLanes<kLanes>(d, add(simd::sub(feedForward, feedback), loadLanes<kLanes>(d + 1)));
}

// taps: b0..bN, a1..aN. y = b0 x + d[0] (b0 x alone for order 0, delay line untouched); then
// d[k] = (b(k+1) x - a(k+1) y) + d[k+1] for k = 0 .. N-1, each from the old d[k+1] (d[N] = 0),
// four entries at a time, then two, then one.
float realDirectStep(const DspIirSingleState* state, float x)
{
    const float* b = state->taps;
    const int32_t order = state->delayLength;
    if (order == 0) return b[0] * x;
    const float* a = b + order; // a[k] is a_k
    float* d = state->delayLine;
    const float y = b[0] * x + d[0];
    const F4 xs = simd::set1<F4>(x), ys = simd::set1<F4>(y);
    int32_t k = 0;
    for (; k + 4 <= order; k += 4) realEntries<4>(b + k + 1, a + k + 1, d + k, xs, ys);
    if (k + 2 <= order)
    {
        realEntries<2>(b + k + 1, a + k + 1, d + k, xs, ys);
        k += 2;
    }
    if (k < order) d[k] = (b[k + 1] * x - a[k + 1] * y) + d[k + 1];
    return y;
}

// ---- real cascade ----------------------------------------------------------------------------

// One section: y = b0 u + d0; d0 = (b1 u + d1) + f1 y; d1 = b2 u + f2 y.
float realSection(const DspIirSingleBiquadSection& section, float* d, float u)
{
    const F4 products = mul(simd::loadu<F4>(section.feedForward), simd::set1<F4>(u));
    const F4 delay = simd::loadLow2(d); // (d0, d1, 0, 0)
    const float y = simd::firstLane(add(products, delay));
    // (b1 u, b2 u, ...), and b1 u + d1 in lane 0 only: b2 u enters d1 without an added zero.
    const F4 shifted = simd::permuteInLanes<_MM_SHUFFLE(3, 3, 2, 1)>(products);
    const F4 feedForward = simd::blend<0b1110>(add(shifted, simd::swapPairs(delay)), shifted);
    const F4 feedback = mul(simd::loadLow2(section.feedback), simd::set1<F4>(y));
    simd::storeLow2(d, add(feedForward, feedback));
    return y;
}

// Every section in order, two per loop step; the last section's y.
float realBiquadStep(const DspIirSingleState* state, float u)
{
    const auto* sections = reinterpret_cast<const DspIirSingleBiquadSection*>(state->sectionTaps);
    const int32_t count = state->numSections;
    float* d = state->delayLine;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        u = realSection(sections[i], d + 2 * i, u);
        u = realSection(sections[i + 1], d + 2 * i + 2, u);
    }
    if (i < count) u = realSection(sections[i], d + 2 * i, u);
    return u;
}

// ---- complex direct form ---------------------------------------------------------------------

// The paths from the taps run on lanes 0 and 1 as well: written as scalar float code, the
// compiler pairs the real and imaginary operations into vectors and may fuse a product into an
// alternating add-subtract, which rounds once where these orders round twice.

// i z: (-im, re), exact.
F4 timesI(F4 z)
{
    return simd::bitXor(simd::swapPairs(z), simd::setLanes(-0.0f, 0.0f, 0.0f, 0.0f));
}

// b z for a complex tap b: (br zr + bi (-zi), br zi + bi zr).
F4 tapTimes(const float* b, F4 z)
{
    return add(mul(simd::set1<F4>(b[0]), z), mul(simd::set1<F4>(b[1]), timesI(z)));
}

// Orders 0 to 3, from the taps (complex b0..bN, a1..aN):
//   yr = (b0r xr + b0i (-xi)) + d0r,  yi = (b0r xi + b0i xr) + d0i  (no d for order 0);
//   d[k]r = ((br xr + bi (-xi)) - (ar yr + ai (-yi))) + d[k+1]r,
//   d[k]i = ((br xi + bi xr) - (ar yi + ai yr)) + d[k+1]i,  b = b(k+1), a = a(k+1).
F4 complexDirectFromTaps(const DspIirSingleState* state, F4 x)
{
    const float* t = state->taps;
    const int32_t order = state->delayLength;
    const F4 product = tapTimes(t, x);
    if (order == 0) return product;
    float* d = state->delayLine;
    const F4 y = add(product, simd::loadLow2(d));
    for (int32_t k = 0; k < order; ++k)
    {
        const F4 feedForward = tapTimes(t + 2 * (k + 1), x);
        const F4 feedback = tapTimes(t + 2 * (order + k + 1), y);
        simd::storeLow2(d + 2 * k,
                        add(simd::sub(feedForward, feedback), simd::loadLow2(d + 2 * k + 2)));
    }
    return y;
}

// Orders 4 and up, from the table (see DspIirSingleComplexDirectTable):
//   y = (d0 + head01 (xr, xi)) + head23 (xi, xr);
//   (d[k], d[k+1]) = ((byX X + bySwappedX X') + (byRealY yr + byImagY yi)) + old (d[k+1], d[k+2])
// with X = (xr, xi, xr, xi) and X' = (xi, xr, xi, xr); for odd N the last entry alone, on two
// lanes, without the zero d[N].
F4 complexDirectFromTable(const DspIirSingleState* state, F4 x)
{
    const float* table = state->sectionTaps;
    const int32_t order = state->delayLength;
    float* d = state->delayLine;
    const F4 xs = simd::permuteInLanes<_MM_SHUFFLE(1, 0, 1, 0)>(x);
    const F4 swapped = simd::swapPairs(xs);
    const F4 head = mul(simd::loadu<F4>(table), simd::blend<0b1100>(xs, swapped));
    const F4 y =
        add(add(simd::loadLow2(d), head), simd::permuteInLanes<_MM_SHUFFLE(3, 2, 3, 2)>(head));
    const F4 yr = broadcast<0>(y), yi = broadcast<1>(y);

    const auto block = [&](const float* rows) {
        return add(twoProducts(rows, xs, rows + 4, swapped),
                   twoProducts(rows + 8, yr, rows + 12, yi));
    };
    const float* rows = table + 4;
    int32_t k = 0;
    for (; k + 2 <= order; k += 2, rows += 16)
        simd::storeu(d + 2 * k, add(block(rows), simd::loadu<F4>(d + 2 * k + 2)));
    if (k < order) simd::storeLow2(d + 2 * k, block(rows));
    return y;
}

F4 complexDirectStep(const DspIirSingleState* state, F4 x)
{
    if (state->delayLength < 4) return complexDirectFromTaps(state, x);
    return complexDirectFromTable(state, x);
}

// ---- complex cascade -------------------------------------------------------------------------

// Fewer than 5 sections, from the taps (complex b0, b1, b2, a1, a2 per section), walking
// delayLength complex delay entries (at least one section):
//   yr = (b0r ur + d0r) + b0i (-ui),                   yi = (b0r ui + d0i) + b0i ur;
//   d0r = ((b1r ur + d1r) + b1i (-ui)) - (a1r yr - a1i yi),
//   d0i = ((b1r ui + d1i) + b1i ur) - (a1i yr + a1r yi);
//   d1r = (b2r ur + b2i (-ui)) - (a2r yr - a2i yi),    d1i = (b2r ui + b2i ur) - (a2i yr + a2r yi).
F4 complexBiquadFromTaps(const DspIirSingleState* state, F4 u)
{
    const float* t = state->taps;
    float* d = state->delayLine;
    const float* const end = d + 2 * state->delayLength;
    // (br zr + dr) + bi (-zi), (br zi + di) + bi zr
    const auto tapTimesPlus = [](const float* b, F4 z, F4 delay)
    { return add(add(mul(simd::set1<F4>(b[0]), z), delay), mul(simd::set1<F4>(b[1]), timesI(z))); };
    // (ar yr - ai yi, ar yi + ai yr): every product rounded, then one subtraction or addition
    const auto feedback = [](const float* a, F4 y) { return simd::cmul(y, simd::loadLow2(a)); };
    do
    {
        const F4 y = tapTimesPlus(t, u, simd::loadLow2(d));
        const F4 d0 = simd::sub(tapTimesPlus(t + 2, u, simd::loadLow2(d + 2)), feedback(t + 6, y));
        const F4 d1 = simd::sub(tapTimes(t + 4, u), feedback(t + 8, y));
        simd::storeLow2(d, d0);
        simd::storeLow2(d + 2, d1);
        u = y;
        t += 10;
        d += 4;
    } while (d < end);
    return u;
}

// 5 sections or more, from the table (see DspIirSingleComplexBiquadSection), one per step:
//   y = (head01 ur + head23 ui) + d0;
//   (d0, d1) = ((d1, 0) + (byRealU ur + byImagU ui)) + (byRealY yr + byImagY yi).
F4 complexBiquadFromTable(const DspIirSingleState* state, F4 u)
{
    const auto* sections =
        reinterpret_cast<const DspIirSingleComplexBiquadSection*>(state->sectionTaps);
    const int32_t count = state->numSections;
    float* d = state->delayLine;
    for (int32_t i = 0; i < count; ++i, d += 4)
    {
        const DspIirSingleComplexBiquadSection& s = sections[i];
        const F4 head = mul(simd::loadu<F4>(s.head), simd::unpackLo(u, u)); // (ur, ur, ui, ui)
        const F4 y =
            add(add(head, simd::permuteInLanes<_MM_SHUFFLE(3, 2, 3, 2)>(head)), simd::loadLow2(d));
        const F4 ur = broadcast<0>(u), ui = broadcast<1>(u);
        const F4 yr = broadcast<0>(y), yi = broadcast<1>(y);
        const F4 feedForward = twoProducts(s.byRealU, ur, s.byImagU, ui);
        const F4 feedback = twoProducts(s.byRealY, yr, s.byImagY, yi);
        simd::storeu(d, add(add(simd::loadLow2(d + 2), feedForward), feedback));
        u = y;
    }
    return u;
}

F4 complexBiquadStep(const DspIirSingleState* state, F4 u)
{
    if (state->numSections < 5) return complexBiquadFromTaps(state, u);
    return complexBiquadFromTable(state, u);
}
} // namespace

#if DSP_LEVEL == 0
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleFloat)(const float* src, float* dst,
                                                    DspIirSingleState* state)
{
    ToFloat{dst}(realDirectStep(state, realSample(src)));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleFloat)(const float* src, float* dst,
                                                    DspIirSingleState* state)
{
    ToFloat{dst}(realBiquadStep(state, realSample(src)));
}
#endif

void DSP_LEVEL_FN(DspIirDirectOneSampleSingleInt16)(const int16_t* src, int16_t* dst,
                                                    DspIirSingleState* state, int32_t scale)
{
    ToInt16(dst, scale)(realDirectStep(state, realSample(src)));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleSingleInt16WithFloat)(const int16_t* src, int16_t* dst,
                                                             float* yOut, DspIirSingleState* state,
                                                             int32_t scale)
{
    WithFloat<ToInt16>{{dst, scale}, yOut}(realDirectStep(state, realSample(src)));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleInt16)(const int16_t* src, int16_t* dst,
                                                    DspIirSingleState* state, int32_t scale)
{
    ToInt16(dst, scale)(realBiquadStep(state, realSample(src)));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexFloat)(const float* src, float* dst,
                                                           DspIirSingleState* state)
{
    ToFloat{dst}(complexDirectStep(state, complexSample(src)));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleComplexFloat)(const float* src, float* dst,
                                                           DspIirSingleState* state)
{
    ToFloat{dst}(complexBiquadStep(state, complexSample(src)));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexInt16)(const int16_t* src, int16_t* dst,
                                                           DspIirSingleState* state, int32_t scale)
{
    ToInt16(dst, scale)(complexDirectStep(state, complexSample(src)));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexInt16WithFloat)(const int16_t* src,
                                                                    int16_t* dst, float* yOut,
                                                                    DspIirSingleState* state,
                                                                    int32_t scale)
{
    WithFloat<ToInt16>{{dst, scale}, yOut}(complexDirectStep(state, complexSample(src)));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleComplexInt16)(const int16_t* src, int16_t* dst,
                                                           DspIirSingleState* state, int32_t scale)
{
    ToInt16(dst, scale)(complexBiquadStep(state, complexSample(src)));
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectOneSampleSingleInt16);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleSingleInt16WithFloat);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleSingleInt16);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleSingleComplexFloat);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleSingleComplexFloat);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleSingleComplexInt16);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleSingleComplexInt16WithFloat);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleSingleComplexInt16);
