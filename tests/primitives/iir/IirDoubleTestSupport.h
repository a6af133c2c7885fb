// Shared pieces of the double-precision IIR tests: well-conditioned direct forms of orders 1 to
// 12, double states in guarded caller memory run in calls of chosen lengths, scalar models of the
// one-sample steps (separately rounded and fused) and a long-double transposed direct form II as
// the reference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "IirTestSupport.h"
#include "support/RandomSignal.h"

namespace iirtest
{
// Orders 1 to 12: biquads with poles spread around the circle at moderate radii multiplied out,
// times a one-pole section for odd orders. (Poles crowded near z = 1, as a low bass corner gives,
// make a high-order direct form amplify its own rounding by orders of magnitude.)
inline DirectDesign wellConditionedDirect(int order)
{
    const std::vector<Section> pool{lowpass(3000, 0.7),  peaking(8000, 1.0, 6),
                                    highpass(1500, 0.8), peaking(14000, 1.5, -4),
                                    lowpass(18000, 0.6), peaking(5000, 0.9, 3)};
    DirectDesign d{{1.0}, {1.0}};
    for (int i = 0; i < order / 2; ++i)
    {
        const Section& s = pool[static_cast<size_t>(i) % pool.size()];
        d.b = polyMul(d.b, {s.b0, s.b1, s.b2});
        d.a = polyMul(d.a, {s.a0, s.a1, s.a2});
    }
    if (order % 2)
    {
        d.b = polyMul(d.b, {0.25, 0.15});
        d.a = polyMul(d.a, {1.25, -0.85});
    }
    return d;
}

inline std::vector<double> noiseDouble(size_t n, unsigned seed)
{
    return vtest::uniformNoise<double>(n, seed);
}

inline uint64_t bitsOfDouble(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return b;
}

inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 8) == 0;
}

// How a run passes its samples.
enum class Placement
{
    OutOfPlace,     // DspIirFilterDouble(src, dst)
    InPlace,        // DspIirFilterInPlaceDouble(buffer)
    SameBufferCall, // DspIirFilterDouble(buffer, buffer)
};

// A double state with its guarded buffer, sized and initialised at the current code level.
struct DoubleFilter
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;

    static DoubleFilter direct(const DirectDesign& design, const double* delay = nullptr,
                               size_t misalign = 0)
    {
        DoubleFilter f;
        int32_t size = 0;
        EXPECT_EQ(DspIirGetStateSizeDirectDouble(design.order(), &size), 0);
        f.buffer = std::make_unique<StateBuffer>(size, misalign);
        EXPECT_EQ(DspIirInitDirectDouble(&f.state, design.taps().data(), design.order(), delay,
                                         f.buffer->data()),
                  0);
        return f;
    }
    static DoubleFilter cascade(const std::vector<Section>& sections, const double* delay = nullptr,
                                size_t misalign = 0)
    {
        DoubleFilter f;
        const int n = static_cast<int>(sections.size());
        int32_t size = 0;
        EXPECT_EQ(DspIirGetStateSizeBiquadDouble(n, &size), 0);
        f.buffer = std::make_unique<StateBuffer>(size, misalign);
        EXPECT_EQ(DspIirInitBiquadDouble(&f.state, cascadeTaps(sections).data(), n, delay,
                                         f.buffer->data()),
                  0);
        return f;
    }

    // Runs x in calls of the given lengths (the last one repeated); after each call, afterCall
    // gets the number of samples filtered so far.
    template <class AfterCall>
    std::vector<double> run(const std::vector<double>& x, const std::vector<int>& calls,
                            Placement placement, AfterCall afterCall)
    {
        std::vector<double> y(x.size(), -7.0);
        if (placement != Placement::OutOfPlace) y = x;
        size_t pos = 0;
        for (size_t c = 0; pos < x.size(); ++c)
        {
            const int len = std::min<int>(calls[std::min(c, calls.size() - 1)],
                                          static_cast<int>(x.size() - pos));
            DspStatus status = 0;
            switch (placement)
            {
            case Placement::OutOfPlace:
                status = DspIirFilterDouble(x.data() + pos, y.data() + pos, len, state);
                break;
            case Placement::InPlace:
                status = DspIirFilterInPlaceDouble(y.data() + pos, len, state);
                break;
            case Placement::SameBufferCall:
                status = DspIirFilterDouble(y.data() + pos, y.data() + pos, len, state);
                break;
            }
            EXPECT_EQ(status, 0);
            pos += static_cast<size_t>(len);
            afterCall(pos);
        }
        EXPECT_TRUE(buffer->guardsIntact());
        return y;
    }
    std::vector<double> run(const std::vector<double>& x, const std::vector<int>& calls,
                            Placement placement = Placement::OutOfPlace)
    {
        return run(x, calls, placement, [](size_t) {});
    }

    std::vector<double> delayLine() const
    {
        std::vector<double> d(static_cast<size_t>(state->delayLength));
        EXPECT_EQ(DspIirGetDelayLineDouble(state, d.data()), 0);
        return d;
    }
};

// The one-sample steps from their definition, with the taps normalised as the initialisation
// does. Fused: levels 1 to 3; otherwise level 0.
class DirectStepModel
{
public:
    DirectStepModel(const DirectDesign& design, bool fused, const double* delay = nullptr)
        : n_(design.order()), fused_(fused), beta_(n_ + 1), alpha_(n_ + 1), d_(n_ + 1, 0.0)
    {
        const double f = 1.0 / design.a[0];
        for (int i = 0; i <= n_; ++i) beta_[i] = design.b[i] * f, alpha_[i] = design.a[i] * f;
        if (delay) std::copy(delay, delay + n_, d_.begin());
    }
    double step(double x)
    {
        const double y = beta_[0] * x + d_[0];
        for (int k = 0; k < n_; ++k)
        {
            const double ya = y * alpha_[k + 1];
            d_[k] = (fused_ ? std::fma(x, beta_[k + 1], -ya) : x * beta_[k + 1] - ya) + d_[k + 1];
        }
        return y;
    }
    std::vector<double> delay() const { return {d_.begin(), d_.end() - 1}; }

private:
    int n_;
    bool fused_;
    std::vector<double> beta_, alpha_, d_;
};

class BiquadStepModel
{
public:
    BiquadStepModel(const std::vector<Section>& sections, bool fused)
        : fused_(fused), d_(2 * sections.size(), 0.0)
    {
        for (const Section& s : sections)
        {
            const double f = 1.0 / s.a0;
            t_.push_back({s.b0 * f, s.b1 * f, s.b2 * f, s.a1 * -f, s.a2 * -f});
        }
    }
    double step(double v)
    {
        for (size_t s = 0; s < t_.size(); ++s)
        {
            const Taps& t = t_[s];
            double& d0 = d_[2 * s];
            double& d1 = d_[2 * s + 1];
            double y;
            if (fused_)
            {
                y = std::fma(t.b0, v, d0);
                d0 = std::fma(t.c1, y, std::fma(t.b1, v, d1));
                d1 = std::fma(t.c2, y, t.b2 * v);
            }
            else
            {
                y = t.b0 * v + d0;
                d0 = t.b1 * v + (t.c1 * y + d1);
                d1 = t.b2 * v + t.c2 * y;
            }
            v = y;
        }
        return v;
    }
    const std::vector<double>& delay() const { return d_; }

private:
    struct Taps
    {
        double b0, b1, b2, c1, c2;
    };
    bool fused_;
    std::vector<Taps> t_;
    std::vector<double> d_;
};

// The transposed direct form II in long double, from the taps normalised in double as the
// initialisation does (so that the reference filters the same coefficients, which matters for
// the sensitive poles of high orders): outputs and the delay line after each sample.
class Tdf2Reference
{
public:
    Tdf2Reference(const std::vector<double>& b, const std::vector<double>& a,
                  const double* delay = nullptr)
        : n_(b.size() - 1), b_(n_ + 1), a_(n_ + 1), z_(n_ + 1, 0.0L)
    {
        const double f = 1.0 / a[0];
        for (size_t i = 0; i <= n_; ++i) b_[i] = b[i] * f, a_[i] = a[i] * f;
        if (delay) std::copy(delay, delay + n_, z_.begin());
    }
    long double step(long double x)
    {
        const long double y = b_[0] * x + z_[0];
        for (size_t k = 0; k < n_; ++k) z_[k] = b_[k + 1] * x - a_[k + 1] * y + z_[k + 1];
        return y;
    }
    std::vector<long double> delay() const { return {z_.begin(), z_.end() - 1}; }

private:
    size_t n_;
    std::vector<long double> b_, a_, z_;
};

// A cascade of long-double sections, or one direct form, behind one interface.
class Reference
{
public:
    explicit Reference(const DirectDesign& d) : stages_{Tdf2Reference(d.b, d.a)} {}
    explicit Reference(const std::vector<Section>& sections)
    {
        for (const Section& s : sections)
            stages_.emplace_back(std::vector<double>{s.b0, s.b1, s.b2},
                                 std::vector<double>{s.a0, s.a1, s.a2});
    }
    long double step(long double x)
    {
        for (Tdf2Reference& s : stages_) x = s.step(x);
        return x;
    }
    std::vector<long double> delay() const
    {
        std::vector<long double> d;
        for (const Tdf2Reference& s : stages_)
        {
            const std::vector<long double> z = s.delay();
            d.insert(d.end(), z.begin(), z.end());
        }
        return d;
    }

private:
    std::vector<Tdf2Reference> stages_;
};

// Outputs and delay values within `tolerance` of the reference.
inline ::testing::AssertionResult closeToReference(const std::vector<double>& got,
                                                   const std::vector<long double>& ref,
                                                   long double tolerance, const char* what)
{
    for (size_t i = 0; i < got.size(); ++i)
    {
        const long double err = std::fabs((long double)got[i] - ref[i]);
        if (!(err <= tolerance))
            return ::testing::AssertionFailure()
                   << what << " " << i << ": " << got[i] << " vs " << (double)ref[i] << " (error "
                   << (double)err << ", tolerance " << (double)tolerance << ")";
    }
    return ::testing::AssertionSuccess();
}

// The sum of the magnitudes of the normalised taps: the size of the terms that every output and
// delay value sums, relative to the signal.
inline long double tapMagnitude(const DirectDesign& d)
{
    long double sum = 0;
    for (double v : d.b) sum += std::fabs((long double)v / d.a[0]);
    for (double v : d.a) sum += std::fabs((long double)v / d.a[0]);
    return sum;
}
inline long double tapMagnitude(const std::vector<Section>& sections)
{
    long double sum = 0;
    for (const Section& s : sections)
        sum += tapMagnitude(DirectDesign{{s.b0, s.b1, s.b2}, {s.a0, s.a1, s.a2}});
    return sum;
}

inline long double peakOf(const std::vector<long double>& v)
{
    long double p = 0;
    for (long double x : v) p = std::max(p, std::fabs(x));
    return p;
}
} // namespace iirtest
