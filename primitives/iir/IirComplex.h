// Complex IIR filtering with complex taps: the tap records, the complex product they are laid out
// for, and the kernels that use them (one-sample steps, block feed-forward and feedback passes).
//
// Complex values are interleaved, real part first, at any address: complex doubles, and pairs of
// floats, 32-bit or 16-bit integers for converted samples. Counts and orders count complex values.
//
// A tap c = cr + i ci is stored as (cr, ci, ci, cr), so that its product with z = zr + i zi is
//   (zr, zr) * (cr, ci)  add-sub  (zi, zi) * (ci, cr)  =  (zr cr - zi ci, zr ci + zi cr):
// two products of duplicated parts and one alternating subtract and add, each rounded, with no
// fused multiply-add at any level. Every copy of a kernel therefore gives the same bits.
//
// The one-sample steps read a DspIirState with complex contents in the fields the real steps use:
//   direct form of order N >= 0: delayLength = N; delayLine = N + 1 complex doubles, the last one
//     0 and never written; sectionTaps = 2N + 1 taps B_0, B_1, A_1, ..., B_N, A_N;
//   cascade of S >= 1 sections: numSections = S; delayLine = (d0, d1) per section; sectionTaps =
//     B_0, B_1, B_2, A_1, A_2 per section.
// B_k = b_k / a_0 and A_k = -a_k / a_0: the feedback taps are stored negated and added. The
// delay line and the taps are 16-byte aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iir/IirState.h"

// One complex tap: (re, im) and its swapped copy (im, re).
struct alignas(16) DspIirComplexTap
{
    double re, im;
    double imSwapped, reSwapped;
};

// One delay k of a complex feedback table, with c_k = -a_k / a_0 (c_(N+1) = 0):
// lookAhead0 = c_k, the weight of y[m - k] in y[m]; lookAhead1 = c_1 c_k + c_(k+1), its weight in
// y[m + 1] once y[m] is expanded. The last 64 bytes are free for the state that owns the table.
struct alignas(16) DspIirComplexFeedbackRecord
{
    DspIirComplexTap lookAhead0;
    DspIirComplexTap lookAhead1;
    unsigned char unused[64];
};

static_assert(sizeof(DspIirComplexTap) == 32, "a complex tap is four doubles");
static_assert(sizeof(DspIirComplexFeedbackRecord) == 128, "a feedback record takes 128 bytes");
static_assert(offsetof(DspIirComplexFeedbackRecord, lookAhead1) == 32, "g1 follows g0");

#ifdef DSP_LEVEL_NS
#include "core/simd/Simd.h"
#include "iir/IirScaledOutput.h"

namespace dsp::DSP_LEVEL_NS
{
namespace iir
{
// A complex value with each part in both lanes: the form in which it meets a tap.
struct Spread
{
    simd::D2 re, im;
};

inline Spread spread(simd::D2 z)
{
    return {simd::dupEven(z), simd::dupOdd(z)};
}

// A complex sample of any part type at any address, widened exactly and spread.
template <class Part> inline Spread spreadComplex(const Part* p)
{
    return {simd::set1<simd::D2>(static_cast<double>(simd::loadElement(p))),
            simd::set1<simd::D2>(static_cast<double>(simd::loadElement(p + 1)))};
}

inline simd::D2 unspread(Spread z)
{
    return simd::unpackLo(z.re, z.im);
}

// The two products of z times the tap, before they are combined.
inline simd::D2 realPartProducts(const DspIirComplexTap& tap, simd::D2 zRe)
{
    return simd::mul(zRe, simd::load<simd::D2>(&tap.re));
}
inline simd::D2 imagPartProducts(const DspIirComplexTap& tap, simd::D2 zIm)
{
    return simd::mul(zIm, simd::load<simd::D2>(&tap.imSwapped));
}

// z times the tap.
inline simd::D2 tapProduct(const DspIirComplexTap& tap, Spread z)
{
    return simd::addSub(realPartProducts(tap, z.re), imagPartProducts(tap, z.im));
}

// A complex sample of any part type at any address, widened exactly to a complex double.
template <class Part> inline simd::D2 loadComplex(const Part* p)
{
    return unspread(spreadComplex(p));
}

inline void storeComplex(double* p, simd::D2 z)
{
    simd::storeu(p, z);
}

// Each part rounded to float under the current rounding mode; beyond the float range, an infinity.
inline void storeComplex(float* p, simd::D2 z)
{
    alignas(16) float parts[4];
    simd::store(parts, simd::toFloats(z));
    std::memcpy(p, parts, 2 * sizeof(float));
}

// Output policies of the kernels: out(i, y) writes the complex result y as element i of the
// output array, unconverted, rounded to float or scaled to saturated integers.
template <class Part> struct StoreOutput
{
    Part* out;
    void operator()(int64_t i, simd::D2 y) const { storeComplex(out + 2 * i, y); }
};

template <class Int> struct ScaledComplexOutput
{
    Int* out;
    ScaledOutput<double, Int> scaled;
    ScaledComplexOutput(Int* o, int32_t scale) : out(o), scaled(scale) {}
    void operator()(int64_t i, simd::D2 y) const { scaled.pair(y, out + 2 * i); }
};
} // namespace iir

// ---- one-sample steps ---------------------------------------------------------------------------
// One complex sample through a direct form or a cascade, in complex double precision; only the
// delay line changes. The input is read before anything is written. Integer outputs are the
// integers nearest y * 2^-scale, each part saturated to the type (a NaN part gives the largest
// value), scale in -1023..1022; float outputs are y rounded. The WithDouble forms also store y
// itself. Direct form: y = d[0] + B_0 x, then d[k] = d[k + 1] + (B_(k+1) x + A_(k+1) y) in
// increasing k (order 0: y = B_0 x, the delay line untouched). Cascade, per section with u its
// input: y = ((u_re, u_re) * (B_0 re, B_0 im) + d0) add-sub (u_im, u_im) * (B_0 im, B_0 re), the
// delay added before the imaginary part's products; then d0 = A_1 y + (d1 + B_1 u) and
// d1 = A_2 y + B_2 u, from the old d1; y is the next section's u.
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexDouble)(const double* src, double* dst,
                                                      DspIirState* state);
void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexDouble)(const double* src, double* dst,
                                                      DspIirState* state);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexFloat)(const float* src, float* dst,
                                                     DspIirState* state);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexFloatWithDouble)(const float* src, float* dst,
                                                               double* dstDouble,
                                                               DspIirState* state);
void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexFloat)(const float* src, float* dst,
                                                     DspIirState* state);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt32)(const int32_t* src, int32_t* dst,
                                                     DspIirState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt32WithDouble)(const int32_t* src, int32_t* dst,
                                                               double* dstDouble,
                                                               DspIirState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexInt32)(const int32_t* src, int32_t* dst,
                                                     DspIirState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt16)(const int16_t* src, int16_t* dst,
                                                     DspIirState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt16WithDouble)(const int16_t* src, int16_t* dst,
                                                               double* dstDouble,
                                                               DspIirState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexInt16)(const int16_t* src, int16_t* dst,
                                                     DspIirState* state, int32_t scale);

// ---- block feed-forward passes ------------------------------------------------------------------
// dst[n] = sum over k = 0..order of B_k src[n + order - k] for n < count, from count + order
// samples of src (any address); taps: order + 1 taps, 16-byte aligned.
// The complex-double pass writes count values at any address, not overlapping src.
// The converting passes write dst, 16-byte aligned, of count + order values: for order >= 2 and
// count >= 2 they first convert every sample into dst and filter it there, so dst[count ..
// count + order - 1] end with the last order samples converted; otherwise they write dst[0 ..
// count - 1] only.
void DSP_LEVEL_FN(DspIirBlockFirComplexDouble)(const double* src, double* dst, int64_t count,
                                               const DspIirComplexTap* taps, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFirFromComplexInt32)(const int32_t* src, double* dst, int64_t count,
                                                  const DspIirComplexTap* taps, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFirFromComplexInt16)(const int16_t* src, double* dst, int64_t count,
                                                  const DspIirComplexTap* taps, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFirFromComplexFloat)(const float* src, double* dst, int32_t count,
                                                  const DspIirComplexTap* taps, int32_t order);

// ---- block feedback passes ----------------------------------------------------------------------
// y[m] = w[n] + sum over k = 1..order of c_k y[m - k] for n < count and m = order + n, with
// y[0 .. order - 1] the previous outputs (never written) and w the feed-forward values (16-byte
// aligned); table: order records, 16-byte aligned; order >= 1. On return y[count .. count +
// order - 1] hold the last order outputs. The complex-double pass takes y at any address and
// writes every output to it. The converting passes take y 16-byte aligned, write output n to
// out[order + n] (out[0 .. order - 1] never written) and, at orders 1 and 2, write to y only the
// last order outputs of the pairs and an odd last output.
void DSP_LEVEL_FN(DspIirBlockIirComplexDouble)(const double* w, double* y, int64_t count,
                                               const DspIirComplexFeedbackRecord* table,
                                               int32_t order);
void DSP_LEVEL_FN(DspIirBlockIirToComplexInt32)(const double* w, double* y, int64_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, int32_t* out, int32_t scale);
void DSP_LEVEL_FN(DspIirBlockIirToComplexInt16)(const double* w, double* y, int64_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, int16_t* out, int32_t scale);
void DSP_LEVEL_FN(DspIirBlockIirToComplexFloat)(const double* w, double* y, int32_t count,
                                                const DspIirComplexFeedbackRecord* table,
                                                int32_t order, float* out);
} // namespace dsp::DSP_LEVEL_NS
#endif
