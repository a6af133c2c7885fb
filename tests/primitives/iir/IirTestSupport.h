// Shared pieces of the IIR tests: filter designs, states in guarded caller memory, a scalar model
// of the one-sample steps and a naive long-double recursion as the reference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dsp/Dsp.h"
#include "iir/IirState.h"
#include "support/GuardedBuffer.h"
#include "support/RandomSignal.h"

namespace iirtest
{
// Builds filter designs, from cookbook sections, from direct forms of orders 1 to 4 made by
// polynomial products, and from cascades that cycle through six fixed sections. FloatFilter
// queries a state size at the current level, places the state in a guarded StateBuffer of exactly
// that size, initialises it, runs signals through it in chosen call lengths, and reads the delay
// line back. DirectModel and BiquadModel repeat the one-sample steps in double with normalised
// taps for bit-level comparison. naiveDirect and naiveCascade give long-double references, judged
// by closeToReference and sameBits.
constexpr double kPi = 3.14159265358979323846;

// Taps of one section: b0, b1, b2, a0, a1, a2 (the cascade's per-section order).
struct Section
{
    double b0, b1, b2, a0, a1, a2;
};

// Audio-EQ-cookbook sections at 48 kHz, deliberately left un-normalised (a0 != 1).
inline Section lowpass(double hz, double q)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    return {(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
}
inline Section highpass(double hz, double q)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    return {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
}
inline Section peaking(double hz, double q, double gainDb)
{
    const double w = 2 * kPi * hz / 48000, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    // g is 10^(gainDb/40); a 6 dB boost gives about 1.413, which scales alpha up in the numerator
    // and down in the denominator.
    const double g = std::pow(10.0, gainDb / 40);
    return {1 + alpha * g, -2 * cw, 1 - alpha * g, 1 + alpha / g, -2 * cw, 1 - alpha / g};
}

inline std::vector<double> cascadeTaps(const std::vector<Section>& sections)
{
    std::vector<double> taps;
    // Each section adds six values in Section's field order, so n sections give 6n taps.
    for (const Section& s : sections) taps.insert(taps.end(), {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2});
    return taps;
}

inline std::vector<double> polyMul(const std::vector<double>& p, const std::vector<double>& q)
{
    // Coefficient lists of sizes 3 and 2 give 4, with each r[i + j] summing p[i] * q[j].
    std::vector<double> r(p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j) r[i + j] += p[i] * q[j];
    return r;
}

// Direct-form taps b_0..b_N, a_0..a_N.
struct DirectDesign
{
    std::vector<double> b, a;
    // The order comes from b alone, so a must have the same length; taps() then holds 2(N + 1)
    // values.
    int order() const { return static_cast<int>(b.size()) - 1; }
    std::vector<double> taps() const
    {
        std::vector<double> t(b);
        t.insert(t.end(), a.begin(), a.end());
        return t;
    }
};

// Well-conditioned direct forms of orders 1 to 4, built from the sections above.
inline DirectDesign directOfOrder(int order)
{
    const Section s1 = lowpass(3000, 0.7), s2 = peaking(1200, 1.0, 6);
    const std::vector<double> onePoleB{0.25, 0.15}, onePoleA{1.25, -0.85};
    // Any order other than 1, 2 or 3 falls to the default and gets the order-4 design.
    switch (order)
    {
    case 1:
        return {onePoleB, onePoleA};
    case 2:
        return {{s1.b0, s1.b1, s1.b2}, {s1.a0, s1.a1, s1.a2}};
    case 3:
        // A second-order section times the one-pole gives 4 coefficients on each side, which is
        // order 3.
        return {polyMul({s1.b0, s1.b1, s1.b2}, onePoleB), polyMul({s1.a0, s1.a1, s1.a2}, onePoleA)};
    default:
        return {polyMul({s1.b0, s1.b1, s1.b2}, {s2.b0, s2.b1, s2.b2}),
                polyMul({s1.a0, s1.a1, s1.a2}, {s2.a0, s2.a1, s2.a2})};
    }
}

inline std::vector<Section> cascadeOfSize(int sections)
{
    const std::vector<Section> pool{lowpass(5000, 0.8),    highpass(80, 0.6),
                                    peaking(900, 1.2, -4), peaking(3500, 2.0, 5),
                                    lowpass(12000, 0.5),   highpass(300, 1.1)};
    std::vector<Section> out;
    // The index cycles through the six pool sections, so a seventh section repeats the first
    // lowpass.
    for (int i = 0; i < sections; ++i) out.push_back(pool[i % pool.size()]);
    return out;
}

// A state in caller memory of exactly the queried size, at a chosen misalignment, with guards.
class StateBuffer
{
public:
    // Queries the size at the current level; fails the test when the query fails.
    static std::unique_ptr<StateBuffer> direct(int order, size_t misalign = 0)
    {
        int32_t size = 0;
        // If the query fails, the size stays 0 and the buffer is empty.
        EXPECT_EQ(DspIirGetStateSizeDirect(order, &size), 0);
        return std::make_unique<StateBuffer>(size, misalign);
    }
    static std::unique_ptr<StateBuffer> biquad(int sections, size_t misalign = 0)
    {
        int32_t size = 0;
        EXPECT_EQ(DspIirGetStateSizeBiquad(sections, &size), 0);
        return std::make_unique<StateBuffer>(size, misalign);
    }

    StateBuffer(int32_t size, size_t misalign) : bytes_(static_cast<size_t>(size), misalign) {}
    uint8_t* data() { return bytes_.data(); }
    bool guardsIntact() const { return bytes_.guardsIntact(); }

private:
    vtest::GuardedBuffer<uint8_t> bytes_;
};

// A float state with its buffer, queried and initialised at the current code level.
struct FloatFilter
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;

    static FloatFilter direct(const DirectDesign& design, const double* delay = nullptr)
    {
        FloatFilter f;
        f.buffer = StateBuffer::direct(design.order());
        // The taps vector is temporary, but its data stays valid until the call returns; delay may
        // be null.
        EXPECT_EQ(DspIirInitDirect(&f.state, design.taps().data(), design.order(), delay,
                                   f.buffer->data()),
                  0);
        return f;
    }
    static FloatFilter cascade(const std::vector<Section>& sections, const double* delay = nullptr)
    {
        FloatFilter f;
        const int n = static_cast<int>(sections.size());
        f.buffer = StateBuffer::biquad(n);
        EXPECT_EQ(
            DspIirInitBiquad(&f.state, cascadeTaps(sections).data(), n, delay, f.buffer->data()),
            0);
        return f;
    }

    // Runs x through the state in calls of the given lengths (the last one repeated), out of
    // place or in place.
    std::vector<float> run(const std::vector<float>& x, const std::vector<int>& calls,
                           bool inPlace = false)
    {
        std::vector<float> y(x.size());
        // In place, y starts as a copy of x and is filtered over itself.
        if (inPlace) y = x;
        size_t pos = 0;
        for (size_t c = 0; pos < x.size(); ++c)
        {
            // The call index is clamped to the last entry, so that length repeats, and each length
            // is capped by what remains: 10 samples with calls {3, 4} run as 3, 4, 3. calls must
            // be non-empty with positive lengths, or pos never advances.
            const int len = std::min<int>(calls[std::min(c, calls.size() - 1)],
                                          static_cast<int>(x.size() - pos));
            const DspStatus status = inPlace
                                         ? DspIirFilterInPlace(y.data() + pos, len, state)
                                         : DspIirFilter(x.data() + pos, y.data() + pos, len, state);
            EXPECT_EQ(status, 0);
            pos += len;
        }
        // Checked after all the calls, so any write past the queried size fails the test.
        EXPECT_TRUE(buffer->guardsIntact());
        return y;
    }

    std::vector<double> delayLine() const
    {
        std::vector<double> d(state->delayLength);
        EXPECT_EQ(DspIirGetDelayLine(state, d.data()), 0);
        return d;
    }
};

// The one-sample steps, written from their definition, with taps normalised the same way.
class DirectModel
{
public:
    // d_ has one entry more than the order; the last entry stays zero, so the final update reads 0
    // as d_[k + 1].
    DirectModel(const DirectDesign& design, const double* delayLine = nullptr)
        : n_(design.order()), beta_(n_ + 1), alpha_(n_ + 1), d_(n_ + 1, 0.0)
    {
        const double f = 1.0 / design.a[0];
        for (int i = 0; i <= n_; ++i) beta_[i] = design.b[i] * f, alpha_[i] = design.a[i] * f;
        if (delayLine) std::copy(delayLine, delayLine + n_, d_.begin());
    }
    float step(float input)
    {
        const double x = input;
        // The output and delay updates are in transposed direct form II; ascending k reads d_[k +
        // 1] before it is overwritten, and the parentheses fix the order of the double roundings.
        const double y = beta_[0] * x + d_[0];
        for (int k = 0; k < n_; ++k) d_[k] = (beta_[k + 1] * x - alpha_[k + 1] * y) + d_[k + 1];
        // Each output is rounded to float once; the delay stays in double.
        return static_cast<float>(y);
    }
    // The vector includes the trailing zero, so its size is order + 1.
    const std::vector<double>& delay() const { return d_; }

private:
    int n_;
    std::vector<double> beta_, alpha_, d_;
};

class BiquadModel
{
public:
    explicit BiquadModel(const std::vector<Section>& sections) : d_(2 * sections.size(), 0.0)
    {
        for (const Section& s : sections)
        {
            const double f = 1.0 / s.a0;
            // The feedback is stored negated (c = -a / a0), so the step adds where the direct
            // recursion subtracts.
            t_.push_back({s.b0 * f, s.b1 * f, s.b2 * f, s.a1 * -f, s.a2 * -f});
        }
    }
    float step(float input)
    {
        double v = input;
        for (size_t s = 0; s < t_.size(); ++s)
        {
            const Taps& t = t_[s];
            // Section s owns delay slots 2s and 2s + 1.
            double& d0 = d_[2 * s];
            double& d1 = d_[2 * s + 1];
            const double y = t.b0 * v + d0;
            // d0 must take the previous d1, so d0 is updated before d1 is overwritten.
            const double old1 = d1;
            d0 = t.b1 * v + (t.c1 * y + old1);
            d1 = t.b2 * v + t.c2 * y;
            // Each section's output is the next section's input.
            v = y;
        }
        return static_cast<float>(v);
    }

private:
    struct Taps
    {
        double b0, b1, b2, c1, c2;
    };
    std::vector<Taps> t_;
    std::vector<double> d_;
};

// The textbook recursion in long double: the reference no kernel of ours shares.
inline std::vector<long double>
naiveDirect(const std::vector<double>& b, const std::vector<double>& a, const std::vector<float>& x)
{
    const size_t n = b.size() - 1;
    std::vector<long double> y(x.size());
    for (size_t m = 0; m < x.size(); ++m)
    {
        long double acc = 0;
        // Terms before the first sample are skipped, which sets zero initial conditions; a must
        // have at least n + 1 entries.
        for (size_t i = 0; i <= n && i <= m; ++i) acc += (long double)b[i] * x[m - i];
        for (size_t k = 1; k <= n && k <= m; ++k) acc -= (long double)a[k] * y[m - k];
        // Divides by a[0] once per output instead of normalising the taps.
        y[m] = acc / a[0];
    }
    return y;
}

inline std::vector<long double> naiveCascade(const std::vector<Section>& sections,
                                             const std::vector<float>& x)
{
    // Each section filters the whole signal before the next one starts.
    std::vector<long double> v(x.begin(), x.end());
    for (const Section& s : sections)
    {
        std::vector<long double> y(v.size());
        for (size_t m = 0; m < v.size(); ++m)
        {
            long double acc = (long double)s.b0 * v[m];
            if (m >= 1) acc += (long double)s.b1 * v[m - 1] - (long double)s.a1 * y[m - 1];
            if (m >= 2) acc += (long double)s.b2 * v[m - 2] - (long double)s.a2 * y[m - 2];
            y[m] = acc / s.a0;
        }
        v = y;
    }
    return v;
}

inline std::vector<float> noise(size_t n, unsigned seed)
{
    return vtest::uniformNoise<float>(n, seed);
}

// Each output within one float ulp of the reference, plus 1e-9 of the reference's peak for the
// double-precision rounding the filter amplifies.
inline ::testing::AssertionResult closeToReference(const std::vector<float>& y,
                                                   const std::vector<long double>& ref)
{
    long double peak = 0;
    for (long double r : ref) peak = std::max(peak, std::fabs(r));
    for (size_t i = 0; i < y.size(); ++i)
    {
        const long double err = std::fabs((long double)y[i] - ref[i]);
        // ldexp(|r|, -23) is |r|·2^-23; for a reference of 1.0 with peak 4, the tolerance is about
        // 1.19e-7 + 4e-9 ≈ 1.23e-7.
        const long double tol = std::ldexp(std::fabs(ref[i]), -23) + 1e-9L * peak;
        // Written as a negation so that a NaN error also fails.
        if (!(err <= tol))
            return ::testing::AssertionFailure()
                   << "sample " << i << ": " << y[i] << " vs " << (double)ref[i] << " (error "
                   << (double)err << ", tolerance " << (double)tol << ")";
    }
    return ::testing::AssertionSuccess();
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // Compares bit patterns, so -0 and +0 differ, and NaNs match only when their bits are equal.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace iirtest
