// A test tone with an overload laid over it, and the measure of how the tone comes out: the level
// of its first five harmonics over a window that starts a second after the overload ends.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace vtest
{
constexpr double kRecoveryRate = 48000.0;

enum class OverloadKind
{
    none,
    sample, // one sample of the given size
    sine,   // half a second of a 1 kHz sine of the given amplitude
};

// Harmonic 1 to 5 of the test tone, dB re 1.
using Harmonics = std::array<double, 5>;

class RecoveryTimeline
{
public:
    static constexpr int kToneCycle = 96; // 500 Hz
    static constexpr float kToneAmplitude = 0.25f;
    static constexpr int kWindow = 50 * kToneCycle; // 0.1 s, whole cycles
    static constexpr int kOverloadStart = 2400;     // 50 ms in
    static constexpr int kSineLength = 24000;       // 0.5 s
    static constexpr int kRecovery = 48000;         // 1 s after the overload ends

    RecoveryTimeline(OverloadKind kind, float size) : kind(kind), size(size) {}

    int overloadEnd() const
    {
        return kOverloadStart +
               (kind == OverloadKind::sine ? kSineLength : 1); // none: as one sample
    }
    int windowStart() const { return overloadEnd() + kRecovery; }

    // The tone throughout, the overload added to it, up to the end of the window.
    std::vector<float> input() const
    {
        const double pi = 3.14159265358979323846;
        std::vector<float> x(static_cast<size_t>(windowStart() + kWindow));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = kToneAmplitude *
                   static_cast<float>(
                       std::sin(2.0 * pi * static_cast<double>(i % kToneCycle) / kToneCycle));
        if (kind == OverloadKind::sample) x[kOverloadStart] = size;
        if (kind == OverloadKind::sine)
            for (int i = 0; i < kSineLength; ++i)
                x[kOverloadStart + i] =
                    size * static_cast<float>(std::sin(2.0 * pi * (i % 48) / 48.0));
        return x;
    }

private:
    OverloadKind kind;
    float size;
};

// Harmonic levels of the tone over the window starting at y: the window holds whole cycles, so
// each harmonic is one bin of its discrete Fourier transform, evaluated directly in double.
inline Harmonics toneHarmonics(const float* y)
{
    const double pi = 3.14159265358979323846;
    const int n = RecoveryTimeline::kWindow;
    Harmonics levels{};
    for (int h = 1; h <= 5; ++h)
    {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const int phase = (h * i) % RecoveryTimeline::kToneCycle;
            sum += static_cast<double>(y[i]) *
                   std::polar(1.0, -2.0 * pi * phase / RecoveryTimeline::kToneCycle);
        }
        levels[h - 1] = 20.0 * std::log10(2.0 * std::abs(sum) / n + 1e-30);
    }
    return levels;
}

// Harmonics this far below the fundamental are left unchecked: no model's tone has one there
// that a listener, or a 1 dB tolerance, could tell apart.
constexpr double kHarmonicFloorDb = 80.0;
constexpr double kToleranceDb = 1.0;

inline void expectHarmonicsMatch(const Harmonics& heard, const Harmonics& fresh)
{
    for (int h = 0; h < 5; ++h)
    {
        if (h > 0 && fresh[h] < fresh[0] - kHarmonicFloorDb) continue;
        EXPECT_NEAR(heard[h], fresh[h], kToleranceDb) << "harmonic " << h + 1;
    }
}
} // namespace vtest
