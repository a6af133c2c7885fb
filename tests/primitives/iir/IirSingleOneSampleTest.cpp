// The one-sample steps on single-precision states, at every code level: every routine on both
// paths bit for bit against scalar float models of its order of operations (so every level gives
// the same bits), against a long-double complex recursion within a float tolerance, the table
// paths against the tap paths, the edge cases of the forms and one table of 16-bit conversions
// over every routine and path.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "iir/IirSingleState.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

// The float steps exist at level 0 only.
namespace dsp::sse42
{
void DspIirDirectOneSampleSingleFloat_Sse42(const float* src, float* dst, DspIirSingleState* state);
void DspIirBiquadOneSampleSingleFloat_Sse42(const float* src, float* dst, DspIirSingleState* state);
} // namespace dsp::sse42

DSP_LEVEL_IMPORT(DspIirDirectOneSampleSingleInt16,
                 void(const int16_t*, int16_t*, DspIirSingleState*, int32_t));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleSingleInt16WithFloat,
                 void(const int16_t*, int16_t*, float*, DspIirSingleState*, int32_t));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleSingleInt16,
                 void(const int16_t*, int16_t*, DspIirSingleState*, int32_t));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleSingleComplexFloat,
                 void(const float*, float*, DspIirSingleState*));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleSingleComplexFloat,
                 void(const float*, float*, DspIirSingleState*));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleSingleComplexInt16,
                 void(const int16_t*, int16_t*, DspIirSingleState*, int32_t));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleSingleComplexInt16WithFloat,
                 void(const int16_t*, int16_t*, float*, DspIirSingleState*, int32_t));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleSingleComplexInt16,
                 void(const int16_t*, int16_t*, DspIirSingleState*, int32_t));

namespace
{
using Cf = std::complex<float>;
using Cl = std::complex<long double>;
using vtest::bitsOf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool sameBits(float a, float b)
{
    return bitsOf(a) == bitsOf(b);
}

// ---- filters: taps, the state over them, and scalar models of the steps ----------------------

enum class Form
{
    RealDirect,
    RealCascade,
    ComplexDirect,
    ComplexCascade
};

bool isComplex(Form form)
{
    return form == Form::ComplexDirect || form == Form::ComplexCascade;
}
bool isCascade(Form form)
{
    return form == Form::RealCascade || form == Form::ComplexCascade;
}

// Normalised taps. A direct form: b0..bN and a0..aN (a0 unused); a cascade: b0 b1 b2 a1 a2 per
// section. Real forms use the real parts only.
struct Design
{
    Form form;
    std::vector<Cf> b, a;
    std::vector<std::array<Cf, 5>> sections;
    int size() const { return isCascade(form) ? int(sections.size()) : int(b.size()) - 1; }
    // The complex forms take their table from order 4 and from 5 sections.
    bool tablePath() const
    {
        if (form == Form::RealCascade) return true;
        if (form == Form::RealDirect) return false;
        return size() >= (form == Form::ComplexDirect ? 4 : 5);
    }
};

// A single-precision state over guarded taps, table and delay line, built as the steps expect:
// only the arrays of the state's path are given (the other pointer is null), a real cascade's
// unread lanes hold NaN.
class Filter
{
public:
    explicit Filter(const Design& design)
    {
        const int n = design.size();
        const int parts = isComplex(design.form) ? 2 : 1;
        state_.delayLength = isCascade(design.form) ? 2 * n : n;
        state_.numSections = isCascade(design.form) ? n : 0;
        delay_ = std::make_unique<vtest::GuardedBuffer<float>>(
            size_t(parts * (isCascade(design.form) ? 2 * n : n + 1)));
        state_.delayLine = delay_->data();
        std::vector<float> taps, table;
        const auto put = [parts](std::vector<float>& v, Cf z)
        {
            v.push_back(z.real());
            if (parts == 2) v.push_back(z.imag());
        };
        switch (design.form)
        {
        case Form::RealDirect:
        case Form::ComplexDirect:
            if (!design.tablePath())
            {
                for (const Cf& z : design.b) put(taps, z);
                for (int k = 1; k <= n; ++k) put(taps, design.a[k]);
                break;
            }
            table = {design.b[0].real(), design.b[0].real(), -design.b[0].imag(),
                     design.b[0].imag()};
            for (int k = 0; k < n; k += 2)
            {
                // Entries k and k+1; past the order a NaN, which the odd last block must leave
                // unread.
                const Cf b1 = design.b[k + 1], a1 = design.a[k + 1];
                const Cf b2 = k + 2 <= n ? design.b[k + 2] : Cf(kNaN, kNaN);
                const Cf a2 = k + 2 <= n ? design.a[k + 2] : Cf(kNaN, kNaN);
                table.insert(table.end(), {b1.real(), b1.real(), b2.real(), b2.real(),     //
                                           -b1.imag(), b1.imag(), -b2.imag(), b2.imag(),   //
                                           -a1.real(), -a1.imag(), -a2.real(), -a2.imag(), //
                                           a1.imag(), -a1.real(), a2.imag(), -a2.real()});
            }
            EXPECT_EQ(table.size(), size_t(dsp::iirSingleComplexDirectTableFloats(n)));
            break;
        case Form::RealCascade:
            for (const auto& s : design.sections)
                table.insert(table.end(), {s[0].real(), s[1].real(), s[2].real(), kNaN,
                                           -s[3].real(), -s[4].real(), kNaN, kNaN});
            break;
        case Form::ComplexCascade:
            for (const auto& s : design.sections)
            {
                if (!design.tablePath())
                {
                    for (const Cf& z : s) put(taps, z);
                    continue;
                }
                const Cf b0 = s[0], b1 = s[1], b2 = s[2], a1 = s[3], a2 = s[4];
                table.insert(table.end(), {b0.real(),  b0.imag(),  -b0.imag(), b0.real(),  //
                                           b1.real(),  b1.imag(),  b2.real(),  b2.imag(),  //
                                           -b1.imag(), b1.real(),  -b2.imag(), b2.real(),  //
                                           -a1.real(), -a1.imag(), -a2.real(), -a2.imag(), //
                                           a1.imag(),  -a1.real(), a2.imag(),  -a2.real()});
            }
            break;
        }
        state_.taps = copyOut(taps, taps_);
        state_.sectionTaps = copyOut(table, table_);
    }

    DspIirSingleState* state() { return &state_; }
    float* delay() { return delay_->data(); }
    std::vector<float> delayValues() const
    {
        return {delay_->data(), delay_->data() + delay_->size()};
    }
    bool guardsIntact() const
    {
        return delay_->guardsIntact() && (!taps_ || taps_->guardsIntact()) &&
               (!table_ || table_->guardsIntact());
    }

private:
    static float* copyOut(const std::vector<float>& v,
                          std::unique_ptr<vtest::GuardedBuffer<float>>& buffer)
    {
        if (v.empty()) return nullptr;
        buffer = std::make_unique<vtest::GuardedBuffer<float>>(v.size());
        std::copy(v.begin(), v.end(), buffer->data());
        return buffer->data();
    }

    DspIirSingleState state_{};
    std::unique_ptr<vtest::GuardedBuffer<float>> taps_, delay_, table_;
};

// The steps written from their definitions, one scalar float operation at a time, on their own
// copy of the delay line (the layout of the state's).
class Model
{
public:
    explicit Model(const Design& design) : design_(design)
    {
        const int n = design.size();
        d_.assign(isCascade(design.form) ? 2 * n : n + 1, Cf(0, 0));
    }
    void setDelay(const std::vector<float>& values)
    {
        const bool complex = isComplex(design_.form);
        for (size_t i = 0; i < d_.size(); ++i)
            d_[i] = complex ? Cf(values[2 * i], values[2 * i + 1]) : Cf(values[i], 0);
    }
    std::vector<float> delayValues() const
    {
        std::vector<float> v;
        for (const Cf& z : d_)
        {
            v.push_back(z.real());
            if (isComplex(design_.form)) v.push_back(z.imag());
        }
        return v;
    }

    Cf step(Cf x)
    {
        switch (design_.form)
        {
        case Form::RealDirect:
            return {realDirect(x.real()), 0};
        case Form::RealCascade:
            return {realCascade(x.real()), 0};
        case Form::ComplexDirect:
            return design_.tablePath() ? complexDirectTable(x) : complexDirectTaps(x);
        case Form::ComplexCascade:
            return design_.tablePath() ? complexCascadeTable(x) : complexCascadeTaps(x);
        }
        return {};
    }

private:
    float realDirect(float x)
    {
        const int n = design_.size();
        const float b0 = design_.b[0].real();
        if (n == 0) return b0 * x;
        const float y = b0 * x + d_[0].real();
        for (int k = 0; k < n; ++k)
            d_[k] = {(design_.b[k + 1].real() * x - design_.a[k + 1].real() * y) + d_[k + 1].real(),
                     0};
        return y;
    }
    float realCascade(float u)
    {
        for (size_t s = 0; s < design_.sections.size(); ++s)
        {
            const auto& t = design_.sections[s];
            const float t0 = t[0].real(), t1 = t[1].real(), t2 = t[2].real();
            const float f1 = -t[3].real(), f2 = -t[4].real();
            const float d0 = d_[2 * s].real(), d1 = d_[2 * s + 1].real();
            const float y = t0 * u + d0;
            d_[2 * s] = {(t1 * u + d1) + f1 * y, 0};
            d_[2 * s + 1] = {t2 * u + f2 * y, 0};
            u = y;
        }
        return u;
    }
    Cf complexDirectTaps(Cf x)
    {
        const int n = design_.size();
        const float xr = x.real(), xi = x.imag();
        const float b0r = design_.b[0].real(), b0i = design_.b[0].imag();
        float yr = b0r * xr + b0i * (-xi), yi = b0r * xi + b0i * xr;
        if (n == 0) return {yr, yi};
        yr = yr + d_[0].real();
        yi = yi + d_[0].imag();
        for (int k = 0; k < n; ++k)
        {
            const float br = design_.b[k + 1].real(), bi = design_.b[k + 1].imag();
            const float ar = design_.a[k + 1].real(), ai = design_.a[k + 1].imag();
            d_[k] = {((br * xr + bi * (-xi)) - (ar * yr + ai * (-yi))) + d_[k + 1].real(),
                     ((br * xi + bi * xr) - (ar * yi + ai * yr)) + d_[k + 1].imag()};
        }
        return {yr, yi};
    }
    Cf complexDirectTable(Cf x)
    {
        const int n = design_.size();
        const float xr = x.real(), xi = x.imag();
        const float b0r = design_.b[0].real(), b0i = design_.b[0].imag();
        const float yr = (d_[0].real() + b0r * xr) + (-b0i) * xi;
        const float yi = (d_[0].imag() + b0r * xi) + b0i * xr;
        for (int k = 0; k < n; ++k)
        {
            const float br = design_.b[k + 1].real(), bi = design_.b[k + 1].imag();
            const float ar = design_.a[k + 1].real(), ai = design_.a[k + 1].imag();
            Cf v{(br * xr + (-bi) * xi) + ((-ar) * yr + ai * yi),
                 (br * xi + bi * xr) + ((-ai) * yr + (-ar) * yi)};
            // The odd last entry alone adds no zero d[N].
            if (!(n % 2 == 1 && k == n - 1))
                v = {v.real() + d_[k + 1].real(), v.imag() + d_[k + 1].imag()};
            d_[k] = v;
        }
        return {yr, yi};
    }
    Cf complexCascadeTaps(Cf u)
    {
        for (size_t s = 0; s < design_.sections.size(); ++s)
        {
            const auto& t = design_.sections[s];
            const float ur = u.real(), ui = u.imag();
            const float b0r = t[0].real(), b0i = t[0].imag(), b1r = t[1].real(), b1i = t[1].imag();
            const float b2r = t[2].real(), b2i = t[2].imag(), a1r = t[3].real(), a1i = t[3].imag();
            const float a2r = t[4].real(), a2i = t[4].imag();
            const Cf d0 = d_[2 * s], d1 = d_[2 * s + 1];
            const float yr = (b0r * ur + d0.real()) + b0i * (-ui);
            const float yi = (b0r * ui + d0.imag()) + b0i * ur;
            d_[2 * s] = {((b1r * ur + d1.real()) + b1i * (-ui)) - (a1r * yr - a1i * yi),
                         ((b1r * ui + d1.imag()) + b1i * ur) - (a1i * yr + a1r * yi)};
            d_[2 * s + 1] = {(b2r * ur + b2i * (-ui)) - (a2r * yr - a2i * yi),
                             (b2r * ui + b2i * ur) - (a2i * yr + a2r * yi)};
            u = {yr, yi};
        }
        return u;
    }
    Cf complexCascadeTable(Cf u)
    {
        for (size_t s = 0; s < design_.sections.size(); ++s)
        {
            const auto& t = design_.sections[s];
            const float ur = u.real(), ui = u.imag();
            const Cf d0 = d_[2 * s], d1 = d_[2 * s + 1];
            const float yr = (t[0].real() * ur + (-t[0].imag()) * ui) + d0.real();
            const float yi = (t[0].imag() * ur + t[0].real() * ui) + d0.imag();
            // Lanes (d0r, d0i, d1r, d1i) of ((d1, 0) + feed-forward) + feedback.
            const auto lane = [&](float delay, const Cf& b, const Cf& a, bool imag)
            {
                const float ff =
                    imag ? b.imag() * ur + b.real() * ui : b.real() * ur + (-b.imag()) * ui;
                const float fb =
                    imag ? (-a.imag()) * yr + (-a.real()) * yi : (-a.real()) * yr + a.imag() * yi;
                return (delay + ff) + fb;
            };
            d_[2 * s] = {lane(d1.real(), t[1], t[3], false), lane(d1.imag(), t[1], t[3], true)};
            d_[2 * s + 1] = {lane(0.0f, t[2], t[4], false), lane(0.0f, t[2], t[4], true)};
            u = {yr, yi};
        }
        return u;
    }

    Design design_;
    std::vector<Cf> d_;
};

// ---- designs ---------------------------------------------------------------------------------

// The polynomial prod (1 - r_k z^-1), scaled by gain.
std::vector<Cf> fromRoots(const std::vector<Cf>& roots, Cf gain)
{
    std::vector<std::complex<double>> p{1.0};
    for (const Cf& r : roots)
    {
        p.push_back(0.0);
        for (size_t i = p.size() - 1; i > 0; --i) p[i] -= std::complex<double>(r) * p[i - 1];
    }
    std::vector<Cf> out;
    for (const auto& c : p) out.push_back(Cf(c * std::complex<double>(gain)));
    return out;
}

// A stable direct form of order N: poles of radius 0.6 spread around the circle (complex), or in
// conjugate pairs with one real pole for odd N (real); zeros of radius 0.9.
Design directDesign(Form form, int order)
{
    std::vector<Cf> poles, zeros;
    const bool complex = form == Form::ComplexDirect;
    for (int k = 0; k < order; ++k)
    {
        if (complex)
        {
            poles.push_back(std::polar(0.6f, 0.3f + 2.4f * k));
            zeros.push_back(std::polar(0.9f, 1.1f + 1.7f * k));
        }
        else if (k % 2 == 0 && k + 1 < order)
        {
            poles.push_back(std::polar(0.6f, 0.5f + 0.7f * k));
            poles.push_back(std::conj(poles.back()));
            zeros.push_back(std::polar(0.9f, 1.3f + 0.4f * k));
            zeros.push_back(std::conj(zeros.back()));
        }
        else if (k % 2 == 0)
        {
            poles.push_back(0.5f);
            zeros.push_back(-0.8f);
        }
    }
    return {
        form, fromRoots(zeros, complex ? Cf(0.4f, 0.2f) : Cf(0.4f)), fromRoots(poles, 1.0f), {}};
}

// A cascade of S sections: low- and high-pass-like real sections, rotated in frequency for the
// complex forms (tap k times e^(ik theta)), so that every complex tap has both parts.
Design cascadeDesign(Form form, int sections)
{
    Design d{form, {}, {}, {}};
    for (int s = 0; s < sections; ++s)
    {
        const float r = 0.55f + 0.05f * float(s % 4), w = 0.4f + 0.5f * float(s);
        const float a1 = -2 * r * std::cos(w), a2 = r * r;
        const float g = 0.3f + 0.1f * float(s % 3);
        std::array<Cf, 5> t{Cf(g), Cf(s % 2 ? -g : g), Cf(g * 0.5f), Cf(a1), Cf(a2)};
        if (form == Form::ComplexCascade)
        {
            const Cf e1 = std::polar(1.0f, 0.7f + 0.9f * float(s)), e2 = e1 * e1;
            t = {t[0] * Cf(1.0f, 0.25f), t[1] * e1, t[2] * e2, t[3] * e1, t[4] * e2};
        }
        d.sections.push_back(t);
    }
    return d;
}

Design designOf(Form form, int size)
{
    return isCascade(form) ? cascadeDesign(form, size) : directDesign(form, size);
}

// ---- running a routine -----------------------------------------------------------------------

// Every routine: its form, its sample type, and whether it stores y as well.
enum class Routine
{
    RealFloat, // level 0 only
    RealInt16,
    RealInt16WithFloat,
    ComplexFloat,
    ComplexInt16,
    ComplexInt16WithFloat
};

struct RoutineCase
{
    Form form;
    Routine routine;
};
constexpr RoutineCase kRoutines[] = {
    {Form::RealDirect, Routine::RealFloat},
    {Form::RealDirect, Routine::RealInt16},
    {Form::RealDirect, Routine::RealInt16WithFloat},
    {Form::RealCascade, Routine::RealFloat},
    {Form::RealCascade, Routine::RealInt16},
    {Form::ComplexDirect, Routine::ComplexFloat},
    {Form::ComplexDirect, Routine::ComplexInt16},
    {Form::ComplexDirect, Routine::ComplexInt16WithFloat},
    {Form::ComplexCascade, Routine::ComplexFloat},
    {Form::ComplexCascade, Routine::ComplexInt16},
};

bool isInt16(Routine r)
{
    return r != Routine::RealFloat && r != Routine::ComplexFloat;
}
bool storesY(Routine r)
{
    return r == Routine::RealInt16WithFloat || r == Routine::ComplexInt16WithFloat;
}

// What one step gave: the output (floats, or 16-bit values as floats) and the stored y.
struct Outcome
{
    Cf out;
    Cf stored;
};

// One step of the routine at a level on x (16-bit routines take x's parts as integers). With
// inPlace the output goes to the input's own address.
Outcome runStep(int level, RoutineCase rc, DspIirSingleState* state, Cf x, int scale,
                bool inPlace = false)
{
    float fin[2] = {x.real(), x.imag()}, fout[2] = {-7.0f, -7.0f}, y[2] = {-9.0f, -9.0f};
    int16_t iin[2] = {int16_t(x.real()), int16_t(x.imag())}, iout[2] = {-7, -7};
    float* fdst = inPlace ? fin : fout;
    int16_t* idst = inPlace ? iin : iout;
    const bool direct = rc.form == Form::RealDirect || rc.form == Form::ComplexDirect;
    switch (rc.routine)
    {
    case Routine::RealFloat:
        if (direct)
            dsp::sse42::DspIirDirectOneSampleSingleFloat_Sse42(fin, fdst, state);
        else
            dsp::sse42::DspIirBiquadOneSampleSingleFloat_Sse42(fin, fdst, state);
        break;
    case Routine::RealInt16:
        (direct ? DSP_LEVEL_COPY(DspIirDirectOneSampleSingleInt16, level)
                : DSP_LEVEL_COPY(DspIirBiquadOneSampleSingleInt16, level))(iin, idst, state, scale);
        break;
    case Routine::RealInt16WithFloat:
        DSP_LEVEL_COPY(DspIirDirectOneSampleSingleInt16WithFloat, level)
        (iin, idst, y, state, scale);
        break;
    case Routine::ComplexFloat:
        (direct ? DSP_LEVEL_COPY(DspIirDirectOneSampleSingleComplexFloat, level)
                : DSP_LEVEL_COPY(DspIirBiquadOneSampleSingleComplexFloat, level))(fin, fdst, state);
        break;
    case Routine::ComplexInt16:
        (direct ? DSP_LEVEL_COPY(DspIirDirectOneSampleSingleComplexInt16, level)
                : DSP_LEVEL_COPY(DspIirBiquadOneSampleSingleComplexInt16, level))(iin, idst, state,
                                                                                  scale);
        break;
    case Routine::ComplexInt16WithFloat:
        DSP_LEVEL_COPY(DspIirDirectOneSampleSingleComplexInt16WithFloat, level)
        (iin, idst, y, state, scale);
        break;
    }
    const bool complex = isComplex(rc.form);
    const Cf stored(y[0], complex ? y[1] : 0.0f);
    if (isInt16(rc.routine)) return {Cf(idst[0], complex ? idst[1] : 0), stored};
    return {Cf(fdst[0], complex ? fdst[1] : 0.0f), stored};
}

// The 16-bit output of a result part: v = y * 2^-scale; above 32767 (infinity too) 32767, a NaN
// -32768, otherwise the integer nearest v under the current rounding mode, saturated.
float model16(float y, int scale)
{
    const float v = y * std::ldexp(1.0f, -scale);
    if (std::isnan(v)) return -32768;
    if (v >= 32767.0f) return 32767;
    const float r = std::nearbyint(v);
    return r < -32768.0f ? -32768.0f : r;
}

std::string describe(RoutineCase rc, int size)
{
    return "form " + std::to_string(int(rc.form)) + ", routine " + std::to_string(int(rc.routine)) +
           ", size " + std::to_string(size);
}

class IirSingleOneSample : public vtest::CodeLevelTest
{
protected:
    // The level-0-only float steps run in the level-0 instance.
    bool runs(Routine r) const { return r != Routine::RealFloat || level() == 0; }
};

// Sizes that reach every path: orders 0 to 9 (every four/two/one remainder of the real update,
// both table parities of the complex one), 1 to 7 sections.
std::vector<int> sizesOf(Form form)
{
    if (isCascade(form)) return {1, 2, 3, 4, 5, 6, 7};
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// Under round-to-nearest, the mode the library is compiled for: a negated operand and a
// subtraction give the same bits only there. The conversions, which follow the caller's mode, are
// checked under another mode below.
TEST_P(IirSingleOneSample, EveryRoutineRunsItsScalarModelBitForBit)
{
    std::mt19937 rng(26);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> any16(-32768, 32767), scales(-3, 16);
    for (const RoutineCase rc : kRoutines)
    {
        if (!runs(rc.routine)) continue;
        for (const int size : sizesOf(rc.form))
        {
            SCOPED_TRACE(describe(rc, size));
            const Design design = designOf(rc.form, size);
            Filter filter(design);
            Model model(design);
            const int parts = isComplex(rc.form) ? 2 : 1;
            for (int n = 0; n < 48; ++n)
            {
                const int scale = scales(rng);
                Cf x = isInt16(rc.routine) ? Cf(float(any16(rng)), float(any16(rng)))
                                           : Cf(unit(rng), unit(rng));
                if (parts == 1) x.imag(0);
                const Outcome got = runStep(level(), rc, filter.state(), x, scale);
                const Cf y = model.step(x);
                for (int p = 0; p < parts; ++p)
                {
                    const float want = p ? y.imag() : y.real();
                    const float out = p ? got.out.imag() : got.out.real();
                    if (isInt16(rc.routine))
                        ASSERT_EQ(out, model16(want, scale)) << "sample " << n << " part " << p;
                    else
                        ASSERT_TRUE(sameBits(out, want))
                            << "sample " << n << ": " << out << " vs " << want;
                    if (storesY(rc.routine))
                    {
                        ASSERT_TRUE(sameBits(p ? got.stored.imag() : got.stored.real(), want));
                    }
                }
                const std::vector<float> d = filter.delayValues(), dModel = model.delayValues();
                for (size_t i = 0; i < d.size(); ++i)
                    ASSERT_TRUE(sameBits(d[i], dModel[i])) << "sample " << n << " delay " << i;
            }
            // d[N] of a direct form is still the zero it started as.
            if (!isCascade(rc.form))
            {
                const std::vector<float> d = filter.delayValues();
                for (size_t i = d.size() - size_t(parts); i < d.size(); ++i)
                    EXPECT_EQ(bitsOf(d[i]), 0u);
            }
            EXPECT_TRUE(filter.guardsIntact());
        }
    }
}

// The textbook recursion of the same (float) taps in long double: a direct form from its
// difference equation, a cascade section by section.
std::vector<Cl> reference(const Design& design, const std::vector<Cf>& x)
{
    const auto direct =
        [](const std::vector<Cf>& b, const std::vector<Cf>& a, const std::vector<Cl>& in)
    {
        std::vector<Cl> y(in.size());
        for (size_t m = 0; m < in.size(); ++m)
        {
            Cl acc = 0;
            for (size_t i = 0; i < b.size() && i <= m; ++i) acc += Cl(b[i]) * in[m - i];
            for (size_t k = 1; k < a.size() && k <= m; ++k) acc -= Cl(a[k]) * y[m - k];
            y[m] = acc;
        }
        return y;
    };
    std::vector<Cl> v(x.begin(), x.end());
    if (!isCascade(design.form)) return direct(design.b, design.a, v);
    for (const auto& s : design.sections) v = direct({s[0], s[1], s[2]}, {1.0f, s[3], s[4]}, v);
    return v;
}

TEST_P(IirSingleOneSample, FloatStepsFollowALongDoubleRecursion)
{
    // Within 2^-16 of the output's peak: float taps and delay values, rounded at every step, in
    // filters whose poles lie at radius 0.6 or less.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const RoutineCase rc : kRoutines)
    {
        if (isInt16(rc.routine) || !runs(rc.routine)) continue;
        for (const int size : sizesOf(rc.form))
        {
            SCOPED_TRACE(describe(rc, size));
            const Design design = designOf(rc.form, size);
            Filter filter(design);
            std::vector<Cf> x(300), y;
            for (Cf& v : x) v = isComplex(rc.form) ? Cf(unit(rng), unit(rng)) : Cf(unit(rng), 0);
            for (const Cf& v : x) y.push_back(runStep(level(), rc, filter.state(), v, 0).out);
            const std::vector<Cl> ref = reference(design, x);
            long double peak = 0;
            for (const Cl& r : ref) peak = std::max(peak, std::abs(r));
            for (size_t i = 0; i < x.size(); ++i)
            {
                const Cl got(y[i].real(), isComplex(rc.form) ? y[i].imag() : 0.0f);
                ASSERT_LE(double(std::abs(got - ref[i])), double(peak) * 0x1p-16) << "sample " << i;
            }
        }
    }
}

TEST_P(IirSingleOneSample, TablePathsGiveTheTapPathsResults)
{
    // An order-4 complex direct form with b4 = a4 = 0 (table) against the order-3 form (taps); a
    // 5-section cascade whose fifth section passes its input against its first four sections.
    Design order3 = designOf(Form::ComplexDirect, 3), order4 = order3;
    order4.b.push_back(0);
    order4.a.push_back(0);
    Design four = designOf(Form::ComplexCascade, 4), five = four;
    five.sections.push_back({Cf(1), Cf(0), Cf(0), Cf(0), Cf(0)});
    ASSERT_FALSE(order3.tablePath() || four.tablePath());
    ASSERT_TRUE(order4.tablePath() && five.tablePath());

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Form form : {Form::ComplexDirect, Form::ComplexCascade})
    {
        const bool direct = form == Form::ComplexDirect;
        Filter taps(direct ? order3 : four), table(direct ? order4 : five);
        const RoutineCase rc{form, Routine::ComplexFloat};
        for (int n = 0; n < 200; ++n)
        {
            const Cf x(unit(rng), unit(rng));
            const Cf a = runStep(level(), rc, taps.state(), x, 0).out;
            const Cf b = runStep(level(), rc, table.state(), x, 0).out;
            ASSERT_LE(std::abs(a - b), 1e-5f * (1.0f + std::abs(a)))
                << "form " << int(form) << ", sample " << n;
        }
    }
}

TEST_P(IirSingleOneSample, OddOrderTableNeverReadsTheZeroSlot)
{
    // Order 5: the last entry runs alone on two lanes; a NaN in d[5] reaches no result.
    const Design design = designOf(Form::ComplexDirect, 5);
    Filter filter(design);
    filter.delay()[10] = kNaN;
    filter.delay()[11] = kNaN;
    for (int n = 0; n < 20; ++n)
    {
        const Cf y = runStep(level(), {Form::ComplexDirect, Routine::ComplexFloat}, filter.state(),
                             Cf(n == 0 ? 1.0f : 0.0f, 0.5f), 0)
                         .out;
        ASSERT_TRUE(std::isfinite(y.real()) && std::isfinite(y.imag())) << "sample " << n;
        const std::vector<float> d = filter.delayValues();
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(std::isfinite(d[i])) << "delay " << i;
    }
    EXPECT_TRUE(std::isnan(filter.delay()[10]) && std::isnan(filter.delay()[11]));
}

TEST_P(IirSingleOneSample, EdgeCasesOfTheForms)
{
    // Order 0: b0 x, delay line untouched; WithFloat stores b0 x.
    for (const RoutineCase rc : kRoutines)
    {
        if (isCascade(rc.form) || !runs(rc.routine)) continue;
        SCOPED_TRACE(describe(rc, 0));
        Design design{rc.form, {Cf(1.5f, isComplex(rc.form) ? -0.5f : 0.0f)}, {Cf(1)}, {}};
        Filter filter(design);
        filter.delay()[0] = 123.0f; // the one slot: never read or written at order 0
        const Cf x(6, isComplex(rc.form) ? 2 : 0);
        const Cf want = isComplex(rc.form) ? design.b[0] * x : Cf(9, 0);
        const Outcome got = runStep(level(), rc, filter.state(), x, 0);
        EXPECT_EQ(got.out, want);
        if (storesY(rc.routine))
        {
            EXPECT_EQ(got.stored, want);
        }
        EXPECT_EQ(filter.delay()[0], 123.0f);
    }

    // A one-section real cascade with t0 = 1, all else 0, passes its input; its pair stays 0,
    // with the signs of the zero products: b2 u enters d1 without an added zero.
    for (const Routine r : {Routine::RealFloat, Routine::RealInt16})
    {
        if (!runs(r)) continue;
        const Design design{Form::RealCascade, {}, {}, {{Cf(1), Cf(0), Cf(0), Cf(0), Cf(0)}}};
        Filter filter(design);
        Model model(design);
        for (const float x : {5.0f, -3.0f, 1000.0f, -2.0f})
        {
            EXPECT_EQ(runStep(level(), {Form::RealCascade, r}, filter.state(), Cf(x), 0).out.real(),
                      x);
            model.step(x);
            const std::vector<float> d = filter.delayValues(), dModel = model.delayValues();
            EXPECT_EQ(d, (std::vector<float>{0, 0}));
            EXPECT_TRUE(sameBits(d[0], dModel[0]) && sameBits(d[1], dModel[1])) << "x " << x;
        }
    }

    // b0 = (0, 1), all else 0: a quarter turn, (3, 4) into (-4, 3), on every complex path.
    const std::array<Cf, 5> turn{Cf(0, 1), Cf(0), Cf(0), Cf(0), Cf(0)};
    const std::array<Cf, 5> pass{Cf(1), Cf(0), Cf(0), Cf(0), Cf(0)};
    const Design turns[] = {
        {Form::ComplexDirect, {Cf(0, 1)}, {Cf(1)}, {}},
        {Form::ComplexDirect, {Cf(0, 1), 0, 0}, {Cf(1), 0, 0}, {}},
        {Form::ComplexDirect, {Cf(0, 1), 0, 0, 0, 0, 0}, {Cf(1), 0, 0, 0, 0, 0}, {}},
        {Form::ComplexCascade, {}, {}, {turn}},
        {Form::ComplexCascade, {}, {}, {pass, pass, turn, pass, pass}},
    };
    for (const Design& design : turns)
        for (const Routine r : {Routine::ComplexFloat, Routine::ComplexInt16})
        {
            SCOPED_TRACE(describe({design.form, r}, design.size()));
            Filter filter(design);
            EXPECT_EQ(runStep(level(), {design.form, r}, filter.state(), Cf(3, 4), 0).out,
                      Cf(-4, 3));
        }

    // The output may be the input's own address: the same results as a separate output.
    for (const RoutineCase rc : kRoutines)
    {
        if (!runs(rc.routine)) continue;
        for (const int size : {2, 5})
        {
            SCOPED_TRACE(describe(rc, size));
            const Design design = designOf(rc.form, size);
            Filter apart(design), inPlace(design);
            for (const Cf x : {Cf(100, -50), Cf(-20, 7), Cf(3, 0)})
            {
                const Outcome a = runStep(level(), rc, apart.state(), x, 1);
                const Outcome b = runStep(level(), rc, inPlace.state(), x, 1, true);
                EXPECT_EQ(a.out, b.out);
                EXPECT_EQ(apart.delayValues(), inPlace.delayValues());
            }
        }
    }
}

// ---- one conversion table --------------------------------------------------------------------

struct Conversion
{
    int scale;
    float y;
    int16_t re; // y's output
    int16_t im; // -y's output (complex routines take (y, -y))
};
constexpr Conversion kConversions[] = {
    {0, 2.5f, 2, -2},
    {0, 3.5f, 4, -4},
    {0, -2.5f, -2, 2},
    {1, 3.0f, 2, -2},
    {-1, 3.0f, 6, -6},
    {3, 1000.0f, 125, -125},
    {0, 40000.0f, 32767, -32768},
    {0, 3.0e9f, 32767, -32768},
    {0, kInf, 32767, -32768},
    {0, -40000.0f, -32768, 32767},
    {0, -3.0e9f, -32768, 32767},
    {0, -kInf, -32768, 32767},
    {-1, 20000.0f, 32767, -32768},
    {0, 32767.5f, 32767, -32768},
    {0, kNaN, -32768, -32768},
    {3, kNaN, -32768, -32768},
};

// A state of every 16-bit routine and path whose next result is exactly y: zero taps and a
// zero input, with y in the first delay entry of the last stage (the size picks the path).
struct ConversionPath
{
    RoutineCase rc;
    int size;
};
constexpr ConversionPath kConversionPaths[] = {
    {{Form::RealDirect, Routine::RealInt16}, 1},
    {{Form::RealDirect, Routine::RealInt16WithFloat}, 1},
    {{Form::RealDirect, Routine::RealInt16}, 6},
    {{Form::RealCascade, Routine::RealInt16}, 1},
    {{Form::RealCascade, Routine::RealInt16}, 3},
    {{Form::ComplexDirect, Routine::ComplexInt16}, 1},
    {{Form::ComplexDirect, Routine::ComplexInt16}, 4},
    {{Form::ComplexDirect, Routine::ComplexInt16WithFloat}, 2},
    {{Form::ComplexDirect, Routine::ComplexInt16WithFloat}, 5},
    {{Form::ComplexCascade, Routine::ComplexInt16}, 2},
    {{Form::ComplexCascade, Routine::ComplexInt16}, 5},
};

Outcome withResult(int level, ConversionPath path, Cf y, int scale)
{
    Design design{path.rc.form, {}, {}, {}};
    if (isCascade(path.rc.form))
        design.sections.assign(size_t(path.size), {Cf(0), Cf(0), Cf(0), Cf(0), Cf(0)});
    else
        design.b.assign(size_t(path.size) + 1, 0), design.a.assign(size_t(path.size) + 1, 0);
    Filter filter(design);
    const int parts = isComplex(path.rc.form) ? 2 : 1;
    const int at = isCascade(path.rc.form) ? 2 * (path.size - 1) : 0;
    filter.delay()[parts * at] = y.real();
    if (parts == 2) filter.delay()[parts * at + 1] = y.imag();
    return runStep(level, path.rc, filter.state(), Cf(0, 0), scale);
}

TEST_P(IirSingleOneSample, EverySixteenBitOutputIsLimitedFromAboveThenConverted)
{
    const int before = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD})
    {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const ConversionPath path : kConversionPaths)
            for (const Conversion& c : kConversions)
            {
                SCOPED_TRACE(describe(path.rc, path.size) + ", y " + std::to_string(c.y) +
                             ", scale " + std::to_string(c.scale) + ", mode " +
                             std::to_string(mode));
                const Outcome got = withResult(level(), path, Cf(c.y, -c.y), c.scale);
                EXPECT_EQ(got.out.real(), model16(c.y, c.scale));
                if (mode == FE_TONEAREST)
                {
                    EXPECT_EQ(got.out.real(), c.re);
                }
                if (isComplex(path.rc.form))
                {
                    EXPECT_EQ(got.out.imag(), model16(-c.y, c.scale));
                    if (mode == FE_TONEAREST)
                    {
                        EXPECT_EQ(got.out.imag(), c.im);
                    }
                }
                if (storesY(path.rc.routine))
                {
                    EXPECT_TRUE(sameBits(got.stored.real(), c.y) ||
                                (std::isnan(got.stored.real()) && std::isnan(c.y)));
                }
            }
        // Upward rounding really took part: 2.5 becomes 3 on every path.
        if (mode == FE_UPWARD)
        {
            for (const ConversionPath path : kConversionPaths)
            {
                EXPECT_EQ(withResult(level(), path, Cf(2.5f, 2.5f), 0).out,
                          Cf(3, isComplex(path.rc.form) ? 3 : 0));
            }
        }
        std::fesetround(before);
    }

    // WithFloat stores 100000 while its output saturates.
    for (const ConversionPath path : kConversionPaths)
        if (storesY(path.rc.routine))
        {
            const Outcome got = withResult(level(), path, Cf(100000.0f, -100000.0f), 0);
            EXPECT_EQ(got.out.real(), 32767);
            EXPECT_EQ(got.stored.real(), 100000.0f);
            if (isComplex(path.rc.form))
            {
                EXPECT_EQ(got.out.imag(), -32768);
                EXPECT_EQ(got.stored.imag(), -100000.0f);
            }
        }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirSingleOneSample);
} // namespace
