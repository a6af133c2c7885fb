// Shared pieces of the complex IIR kernel tests: every level's copy of the kernels, tap records
// and states built from complex taps (the library has no initialiser for them), random stable
// designs, byte-exact buffers and the scaled integer conversion written from its definition.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "core/DspLevelExport.h"
#include "iir/IirComplex.h"
#include "iir/IirState.h"
#include "support/GuardedBuffer.h"

DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexDouble,
                 void(const double* src, double* dst, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleComplexDouble,
                 void(const double* src, double* dst, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexFloat,
                 void(const float* src, float* dst, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexFloatWithDouble,
                 void(const float* src, float* dst, double* dstDouble, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleComplexFloat,
                 void(const float* src, float* dst, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexInt32,
                 void(const int32_t* src, int32_t* dst, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexInt32WithDouble,
                 void(const int32_t* src, int32_t* dst, double* dstDouble, DspIirState* state,
                      int32_t scale));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleComplexInt32,
                 void(const int32_t* src, int32_t* dst, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexInt16,
                 void(const int16_t* src, int16_t* dst, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleComplexInt16WithDouble,
                 void(const int16_t* src, int16_t* dst, double* dstDouble, DspIirState* state,
                      int32_t scale));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleComplexInt16,
                 void(const int16_t* src, int16_t* dst, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBlockFirComplexDouble, void(const double* src, double* dst, int64_t count,
                                                   const DspIirComplexTap* taps, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFirFromComplexInt32,
                 void(const int32_t* src, double* dst, int64_t count, const DspIirComplexTap* taps,
                      int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFirFromComplexInt16,
                 void(const int16_t* src, double* dst, int64_t count, const DspIirComplexTap* taps,
                      int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFirFromComplexFloat, void(const float* src, double* dst, int32_t count,
                                                      const DspIirComplexTap* taps, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIirComplexDouble,
                 void(const double* w, double* y, int64_t count,
                      const DspIirComplexFeedbackRecord* table, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIirToComplexInt32, void(const double* w, double* y, int64_t count,
                                                    const DspIirComplexFeedbackRecord* table,
                                                    int32_t order, int32_t* out, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBlockIirToComplexInt16, void(const double* w, double* y, int64_t count,
                                                    const DspIirComplexFeedbackRecord* table,
                                                    int32_t order, int16_t* out, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBlockIirToComplexFloat,
                 void(const double* w, double* y, int32_t count,
                      const DspIirComplexFeedbackRecord* table, int32_t order, float* out));

namespace complextest
{
using Cd = std::complex<double>;
using Cl = std::complex<long double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline DspIirComplexTap tapOf(Cd c)
{
    return {c.real(), c.imag(), c.imag(), c.real()};
}

// The feed-forward pass for a source part type: one call shape for all four.
template <class Part>
void runFir(int level, const Part* src, double* dst, int64_t count, const DspIirComplexTap* taps,
            int order)
{
    if constexpr (std::is_same_v<Part, double>)
        DSP_LEVEL_COPY(DspIirBlockFirComplexDouble, level)(src, dst, count, taps, order);
    else if constexpr (std::is_same_v<Part, int32_t>)
        DSP_LEVEL_COPY(DspIirBlockFirFromComplexInt32, level)(src, dst, count, taps, order);
    else if constexpr (std::is_same_v<Part, int16_t>)
        DSP_LEVEL_COPY(DspIirBlockFirFromComplexInt16, level)(src, dst, count, taps, order);
    else
        DSP_LEVEL_COPY(DspIirBlockFirFromComplexFloat, level)
    (src, dst, static_cast<int32_t>(count), taps, order);
}

// The feedback pass for an output part type; double means the complex-double pass (out unused).
template <class Part>
void runIir(int level, const double* w, double* y, int64_t count,
            const DspIirComplexFeedbackRecord* table, int order, Part* out, int scale)
{
    if constexpr (std::is_same_v<Part, double>)
        DSP_LEVEL_COPY(DspIirBlockIirComplexDouble, level)(w, y, count, table, order);
    else if constexpr (std::is_same_v<Part, int32_t>)
        DSP_LEVEL_COPY(DspIirBlockIirToComplexInt32, level)(w, y, count, table, order, out, scale);
    else if constexpr (std::is_same_v<Part, int16_t>)
        DSP_LEVEL_COPY(DspIirBlockIirToComplexInt16, level)(w, y, count, table, order, out, scale);
    else
        DSP_LEVEL_COPY(DspIirBlockIirToComplexFloat, level)
    (w, y, static_cast<int32_t>(count), table, order, out);
}

// The feedback records of c_1 .. c_N: g0[k] = c_k, g1[k] = c_1 c_k + c_(k+1); the free bytes
// hold a pattern.
inline void fillFeedbackTable(const std::vector<Cd>& c, DspIirComplexFeedbackRecord* table)
{
    std::vector<Cd> padded(c); // c_(N+1) = 0
    padded.push_back(Cd(0));
    for (size_t k = 0; k < c.size(); ++k)
    {
        std::memset(table[k].unused, 0xEE, sizeof table[k].unused);
        table[k].lookAhead0 = tapOf(c[k]);
        table[k].lookAhead1 = tapOf(c[0] * c[k] + padded[k + 1]);
    }
}

// Numerator taps B_0..B_N and negated, normalised denominator taps A_1..A_N of a direct form.
struct ComplexDirect
{
    std::vector<Cd> b, a; // a holds A_1 .. A_N
    int order() const { return static_cast<int>(a.size()); }
};

// A complex direct form or cascade state over memory of its own (64-byte aligned, guarded): the
// fields the steps read.
class ComplexState
{
public:
    static std::unique_ptr<ComplexState> direct(const ComplexDirect& f)
    {
        std::vector<DspIirComplexTap> taps{tapOf(f.b[0])};
        for (int k = 1; k <= f.order(); ++k)
        {
            taps.push_back(tapOf(f.b[k]));
            taps.push_back(tapOf(f.a[k - 1]));
        }
        return std::unique_ptr<ComplexState>(new ComplexState(taps, f.order() + 1, f.order(), 0));
    }
    // Five taps a section: B_0, B_1, B_2, A_1, A_2.
    static std::unique_ptr<ComplexState> cascade(const std::vector<Cd>& sectionTaps)
    {
        std::vector<DspIirComplexTap> taps;
        for (const Cd& t : sectionTaps) taps.push_back(tapOf(t));
        const int sections = static_cast<int>(sectionTaps.size() / 5);
        return std::unique_ptr<ComplexState>(
            new ComplexState(taps, 2 * sections, 2 * sections, sections));
    }

    DspIirState* state() { return &state_; }
    int delayCount() const { return static_cast<int>(delay_.size() / 2); }
    Cd delayAt(int i) const { return {delay_.data()[2 * i], delay_.data()[2 * i + 1]}; }
    void setDelay(int i, Cd v)
    {
        delay_[2 * i] = v.real();
        delay_[2 * i + 1] = v.imag();
    }
    std::vector<double> delayBits() const { return {delay_.data(), delay_.data() + delay_.size()}; }
    bool guardsIntact() const { return taps_.guardsIntact() && delay_.guardsIntact(); }

private:
    ComplexState(const std::vector<DspIirComplexTap>& taps, int delayValues, int delayLength,
                 int sections)
        : taps_(taps.size()), delay_(2 * static_cast<size_t>(delayValues))
    {
        std::memcpy(taps_.data(), taps.data(), taps.size() * sizeof(DspIirComplexTap));
        state_.delayLength = delayLength;
        state_.numSections = sections;
        state_.sectionTaps = reinterpret_cast<double*>(taps_.data());
        state_.delayLine = delay_.data();
    }
    vtest::GuardedBuffer<DspIirComplexTap> taps_;
    vtest::GuardedBuffer<double> delay_;
    DspIirState state_{};
};

inline Cd randomComplex(std::mt19937& rng, double magnitude = 1.0)
{
    std::uniform_real_distribution<double> u(-magnitude, magnitude);
    const double re = u(rng);
    return {re, u(rng)};
}

// Negated denominator taps -a_1 .. -a_N of prod (1 - p_j z^-1) over random poles inside the
// circle of radius 0.85: a stable recursion for long runs.
inline std::vector<Cd> stableFeedback(int order, std::mt19937& rng)
{
    std::uniform_real_distribution<double> radius(0.2, 0.85), angle(-3.14159, 3.14159);
    std::vector<Cd> poly{Cd(1)};
    for (int j = 0; j < order; ++j)
    {
        const Cd p = std::polar(radius(rng), angle(rng));
        std::vector<Cd> next(poly.size() + 1, Cd(0));
        for (size_t i = 0; i < poly.size(); ++i)
        {
            next[i] += poly[i];
            next[i + 1] -= p * poly[i];
        }
        poly = next;
    }
    std::vector<Cd> c;
    for (int k = 1; k <= order; ++k) c.push_back(-poly[k]);
    return c;
}

// The integer nearest v * 2^-scale under the current rounding mode, in the type's range; a NaN
// gives the upper bound.
template <class Int> Int scaledPart(double v, int scale)
{
    const double upper = std::numeric_limits<Int>::max(), lower = std::numeric_limits<Int>::min();
    double z = v * std::ldexp(1.0, -scale);
    if (!(z <= upper)) z = upper;
    if (z < lower) z = lower;
    return static_cast<Int>(std::nearbyint(z));
}

// A complex value read from a part array at any address.
template <class Part> Cd partsAt(const Part* p)
{
    Part re, im;
    std::memcpy(&re, p, sizeof re);
    std::memcpy(&im, p + 1, sizeof im);
    return {static_cast<double>(re), static_cast<double>(im)};
}

inline bool sameBits(const void* a, const void* b, size_t bytes)
{
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

// An error bound for a sum of products: a few roundings of the sum of the terms' magnitudes.
inline long double sumTolerance(long double magnitudes, int terms)
{
    return magnitudes * std::ldexp(4.0L * (terms + 2), -53);
}
} // namespace complextest
