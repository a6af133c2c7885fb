// What the tests of the level-1 mixed-radix stage kernels share: the interleaved and grouped
// layouts, a double DFT, an error meter, the generic table and stage twiddles as the planner lays
// them out (slots no kernel reads hold NaN), and a scratch of exactly the promised size.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "MixedPlanTestSupport.h"
#include "support/RandomSignal.h"

namespace kerneltest
{
using Complex = std::complex<double>;
using mixedtest::bitsOf;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int kLevel = 1;

// ---- layouts and the double evaluation ----------------------------------------------------------

// Float index of value i: interleaved, or in groups of four (four real parts, four imaginary).
inline size_t reIndex(size_t i, bool groups)
{
    return groups ? 8 * (i / 4) + i % 4 : 2 * i;
}
inline size_t imIndex(size_t i, bool groups)
{
    return groups ? 8 * (i / 4) + i % 4 + 4 : 2 * i + 1;
}
inline Complex valueAt(const float* x, size_t i, bool groups)
{
    return {x[reIndex(i, groups)], x[imIndex(i, groups)]};
}

inline std::vector<Complex> dft(const std::vector<Complex>& x, int sigma)
{
    const size_t n = x.size();
    std::vector<Complex> y(n);
    for (size_t q = 0; q < n; ++q)
        for (size_t m = 0; m < n; ++m)
            y[q] += x[m] * std::polar(1.0, sigma * kTwoPi * double((m * q) % n) / double(n));
    return y;
}

// Relative RMS error and largest error against the largest magnitude.
struct ErrorMeter
{
    double err2 = 0, ref2 = 0, worst = 0, largest = 0;
    void add(Complex got, Complex want)
    {
        err2 += std::norm(got - want);
        ref2 += std::norm(want);
        worst = std::max(worst, std::abs(got - want));
        largest = std::max(largest, std::abs(want));
    }
    void expectClose() const
    {
        EXPECT_LE(std::sqrt(err2 / ref2), 1e-6);
        EXPECT_LE(worst, 2e-6 * largest);
    }
};

inline std::vector<float> noise(size_t floats, unsigned seed)
{
    return vtest::uniformNoise<float>(floats, seed);
}

inline bool sameBits(const float* a, const float* b, size_t floats)
{
    for (size_t i = 0; i < floats; ++i)
        if (bitsOf(a[i]) != bitsOf(b[i])) return false;
    return true;
}

// The generic table of R points as the planner builds it, 64-byte aligned between guards.
class GenericTable
{
public:
    explicit GenericTable(int32_t r)
        : bytes_(static_cast<size_t>(DSP_LEVEL_COPY(DspDftGenericTableSize, kLevel)(r)))
    {
        const FullCircle circle(kLevel, r);
        DSP_LEVEL_COPY(DspDftMakeGenericTable, kLevel)(r, circle.data(), r, bytes_.data());
    }
    const void* data() const { return bytes_.data(); }
    bool guardsIntact() const { return bytes_.guardsIntact(); }

private:
    GuardedBuffer<uint8_t> bytes_;
};

// The pair records of an odd length r: (r - 1) / 2.
inline size_t pairsOf(int r)
{
    return static_cast<size_t>(std::max(r - 1, 0) / 2);
}

// Scratch of exactly `floats` floats on 16 bytes, filled with NaN.
inline GuardedBuffer<float> scratchOf(size_t floats)
{
    GuardedBuffer<float> scratch(floats);
    std::fill(scratch.data(), scratch.data() + floats, vtest::unreadSlot());
    return scratch;
}

inline bool groupsOf(int d)
{
    return d % 4 == 0;
}

// Stage twiddles t(m, k) = exp(-2 pi i m k / (R d)) in the kernel's arrangement, each rounded
// to float from double; the slots it must not read hold NaN.
struct StageTwiddles
{
    int r, d;
    GuardedBuffer<float> floats;

    StageTwiddles(int radix, int subLength)
        : r(radix), d(subLength), floats(2 * size_t(radix) * subLength)
    {
        std::fill(floats.data(), floats.data() + floats.size(), vtest::unreadSlot());
        for (int k = 0; k < d; ++k)
            for (int m = 0; m < r; ++m)
            {
                const bool unread = groupsOf(d) ? m == 0 : m == 0 || k == 0;
                if (unread) continue;
                const Complex w = std::polar(
                    1.0, -kTwoPi * double((int64_t(m) * k) % (int64_t(r) * d)) / double(r * d));
                floats[reOf(m, k)] = static_cast<float>(w.real());
                floats[reOf(m, k) + (groupsOf(d) ? 4 : 1)] = static_cast<float>(w.imag());
            }
    }
    size_t reOf(int m, int k) const
    {
        return groupsOf(d) ? 8 * (size_t(k / 4) * r + m) + k % 4 : 2 * (size_t(k) * r + m);
    }
    // The value the kernel multiplies by (1 where it reads nothing).
    Complex at(int m, int k) const
    {
        if (m == 0 || (!groupsOf(d) && k == 0)) return 1.0;
        const float* f = floats.data();
        return {f[reOf(m, k)], f[reOf(m, k) + (groupsOf(d) ? 4 : 1)]};
    }
};

// Input m of column k at m d + k; output q at q d + k, in groups of four when 4 | d.
inline std::vector<Complex> twiddleExpected(const StageTwiddles& tw, const float* src, int sigma)
{
    std::vector<Complex> out(size_t(tw.r) * tw.d);
    for (int k = 0; k < tw.d; ++k)
    {
        std::vector<Complex> y(tw.r);
        for (int m = 0; m < tw.r; ++m)
        {
            const Complex w = tw.at(m, k);
            y[m] =
                valueAt(src, size_t(m) * tw.d + k, groupsOf(tw.d)) * (sigma < 0 ? w : std::conj(w));
        }
        const std::vector<Complex> x = dft(y, sigma);
        for (int q = 0; q < tw.r; ++q) out[size_t(q) * tw.d + k] = x[q];
    }
    return out;
}

// W^k = exp(-i pi k / d) for k < d in groups of four, on 16 bytes.
inline GuardedBuffer<float> radix2Twiddles(int d, bool conjugate = false)
{
    GuardedBuffer<float> tw(2 * size_t(d));
    for (int k = 0; k < d; ++k)
    {
        const Complex w = std::polar(1.0, -kTwoPi * k / (2.0 * d));
        tw[reIndex(k, true)] = static_cast<float>(w.real());
        tw[imIndex(k, true)] = static_cast<float>(conjugate ? -w.imag() : w.imag());
    }
    return tw;
}

} // namespace kerneltest
