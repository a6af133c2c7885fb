// Division kernels for further element types: doubles, complex floats and complex doubles; scaled
// 32-bit, 16-bit, 8-bit and complex 16-bit integer divisions; integer divisions with a constant
// operand. Included by per-level sources after core/DspLevel.h.
//
// Every kernel takes raw pointers and a count, checks nothing and is the same 128-bit code at every
// level that has it, so all its copies give the same bits. A count of 0 or below stores nothing
// (and returns 0). The arrays need no alignment; the destination may be a source of the same
// element size. The int result is the zero-divisor flag: nonzero when some divisor was zero.
//
// Scale factor sf: every integer result is the quotient times 2^-sf, rounded in the caller's
// rounding mode (no kernel sets or restores it) and saturated to the destination type.
#pragma once

#ifndef DSP_LEVEL_NS
#error "DivisionKernels.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS
{
// dst[i] = dividend[i] / divisor[i] · 2^-sf, signed 32-bit, sf -1023..1022. A zero divisor gives
// the upper bound, the lower bound or 0 by the dividend's sign.
int DSP_LEVEL_FN(DspDiv32sScaledKernel)(const int32_t* divisor, const int32_t* dividend,
                                        int32_t* dst, int32_t n, int32_t sf);
// The same for signed 32-bit dividends over signed 16-bit divisors into signed 16-bit, sf
// -1023..1023; every element divides exactly, wherever it lies.
int DSP_LEVEL_FN(DspDiv32s16sScaledKernel)(const int16_t* divisor, const int32_t* dividend,
                                           int16_t* dst, int32_t n, int32_t sf);

// Complex signed 16-bit elements (real part first), each part rounded and saturated, sf
// -1023..1022, computed from exact products in double precision. A divisor 0 + 0i gives 0 + 0i.
int DSP_LEVEL_FN(DspDiv16scScaledKernel)(const int16_t* divisor, const int16_t* dividend,
                                         int16_t* dst, int32_t n, int32_t sf);
// One element of the kernel above, for sf above -16 and for sf of -16 and below (each part then
// clamped to the 16-bit range before its conversion; the results are the same).
int DSP_LEVEL_FN(DspDiv16scElement)(const int16_t* divisor, const int16_t* dividend, int16_t* dst,
                                    int32_t sf);
int DSP_LEVEL_FN(DspDiv16scElementClamped)(const int16_t* divisor, const int16_t* dividend,
                                           int16_t* dst, int32_t sf);
// dst[i] = src[i] / constant · 2^-sf; the constant's real part in its low 16 bits. A zero constant
// is outside the domain.
void DSP_LEVEL_FN(DspDivScalar16scScaledKernel)(const int16_t* src, uint32_t constant, int16_t* dst,
                                                int32_t n, int32_t sf);

// dst[i] = src[i] · f with f = 2^-sf / constant rounded once to float, signed 16-bit, sf
// -127..127. A zero constant is outside the domain.
void DSP_LEVEL_FN(DspDivScalar16sScaledKernel)(const int16_t* src, int16_t constant, int16_t* dst,
                                               int32_t n, int32_t sf);
// dst[i] = constant / src[i], unsigned 16-bit; a zero element gives 65535. Blocks of eight use
// the reciprocal estimate with a third-order correction, so a quotient within about 2^-20 of a
// half may round either way there.
int DSP_LEVEL_FN(DspScalarDiv16uKernel)(const uint16_t* src, uint16_t constant, uint16_t* dst,
                                        int32_t n);
// One element of the kernel above, correctly rounded.
int DSP_LEVEL_FN(DspScalarDiv16uElement)(const uint16_t* src, uint16_t constant, uint16_t* dst);

// dst[i] = dividend[i] / divisor[i] for complex floats (real part first); a divisor 0 + 0i gives
// NaN in both parts and raises the flag. Groups of four from the reciprocal estimate of the
// squared magnitude refined by one Newton step; lanes whose squared magnitude leaves 2^-125..2^125
// or whose numerators overflow are divided from exact double products.
int DSP_LEVEL_FN(DspDivComplexKernel)(const float* divisor, const float* dividend, float* dst,
                                      int32_t n);
// Four elements of the kernel above.
int DSP_LEVEL_FN(DspDivComplexStep)(const float* divisor, const float* dividend, float* dst);
// The same for complex doubles: one division per pair for both reciprocals of the squared
// magnitudes; lanes whose squared magnitude (or its reciprocal) is not a normal double, or whose
// numerators overflow, are divided after scaling by powers of two.
int DSP_LEVEL_FN(DspDivComplexDoubleKernel)(const double* divisor, const double* dividend,
                                            double* dst, int32_t n);
} // namespace dsp::DSP_LEVEL_NS

// Kernels of levels 0 and 1 only, declared for code of any level: NAME(suffix) declares one copy.
#define DSP_DIVISION_LEVELS_0_1(declare)                                                           \
    namespace dsp::sse42                                                                           \
    {                                                                                              \
    declare(_Sse42);                                                                               \
    }                                                                                              \
    namespace dsp::avx2                                                                            \
    {                                                                                              \
    declare(_Avx2);                                                                                \
    }

// Signed 16-bit by signed 16-bit, sf -1022..111: single precision from the reciprocal estimate
// with one Newton step for sf above -6, the correctly rounded double quotient below. A quotient
// within about 2^-20 of a half may round either way on the single-precision path.
#define DSP_DECLARE_DIV16S(suffix)                                                                 \
    int DspDiv16sScaledKernel##suffix(const int16_t* divisor, const int16_t* dividend,             \
                                      int16_t* dst, int32_t n, int32_t sf);                        \
    int DspDiv16sTailKernel##suffix(const int16_t* divisor, const int16_t* dividend, int16_t* dst, \
                                    int32_t n, int32_t sf)
// Unsigned 8-bit by unsigned 8-bit, sf -23 and above (0 for every non-zero divisor from sf 9 on):
// one element correctly rounded in single precision (the dividend shifted for sf < 0), blocks of
// eight from the reciprocal estimate with a third-order correction.
#define DSP_DECLARE_DIV8U(suffix)                                                                  \
    int DspDiv8uScaledKernel##suffix(const uint8_t* divisor, const uint8_t* dividend,              \
                                     uint8_t* dst, int32_t n, int32_t sf);                         \
    int DspDiv8uElement##suffix(const uint8_t* divisor, const uint8_t* dividend, uint8_t* dst,     \
                                int32_t sf);                                                       \
    int DspDiv8uElementUpscaled##suffix(const uint8_t* divisor, const uint8_t* dividend,           \
                                        uint8_t* dst, int32_t sf)
// Doubles: blocks of eight whose divisors all lie within 2^-255..2^255 take their reciprocals from
// two products of four divisors and one division, the quotients rounded to four units in the last
// place (never carried from finite into infinity); other elements divide exactly. A zero divisor
// gives +inf or -inf by the dividend's sign, NaN for a zero or NaN dividend.
#define DSP_DECLARE_DIV_DOUBLE(suffix)                                                             \
    int DspDivDoubleKernel##suffix(const double* divisor, const double* dividend, double* dst,     \
                                   int32_t n)
DSP_DIVISION_LEVELS_0_1(DSP_DECLARE_DIV_DOUBLE)
DSP_DIVISION_LEVELS_0_1(DSP_DECLARE_DIV16S)
DSP_DIVISION_LEVELS_0_1(DSP_DECLARE_DIV8U)

namespace dsp::sse42
{
// Level 0 only: dst[i] = src[i] · f with f = 2^-sf / constant rounded once to float, unsigned
// 8-bit, sf -23..127.
void DspDivScalar8uScaledKernel_Sse42(const uint8_t* src, uint8_t constant, uint8_t* dst, int32_t n,
                                      int32_t sf);
} // namespace dsp::sse42
