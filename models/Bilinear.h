#pragma once

#include <array>
#include <cstddef>

// Maps an analogue transfer function H(s) = (b0 + b1 s + ... + bN s^N) / (a0 + a1 s + ... + aN s^N)
// to digital taps by the bilinear transform s = (2/T)(1 - z^-1)/(1 + z^-1), without prewarping.
// Multiplied through by T^N (1 + z^-1)^N, tap k is the sum over i of b_i 2^i T^(N-i) c(i, k), where
// c(i, k) is the z^-k coefficient of (1 - z^-1)^i (1 + z^-1)^(N-i). The result is numerator z^0 ..
// z^-N, then denominator z^0 .. z^-N, not normalised: the filter divides by the z^0 denominator
// tap.
template <std::size_t M>
std::array<double, 2 * M> bilinearTaps(const std::array<double, M>& b,
                                       const std::array<double, M>& a, double T)
{
    static_assert(M >= 2, "order 1 or more");
    constexpr std::size_t N = M - 1;
    std::array<double, 2 * M> taps{};
    for (std::size_t i = 0; i <= N; ++i)
    {
        // c(i, .): (1 - z^-1)^i (1 + z^-1)^(N-i), built one factor at a time.
        std::array<double, M> c{};
        c[0] = 1.0;
        for (std::size_t f = 0; f < N; ++f)
        {
            const double sign = f < i ? -1.0 : 1.0;
            for (std::size_t k = f + 1; k > 0; --k) c[k] += sign * c[k - 1];
        }
        double scale = 1.0; // 2^i T^(N-i)
        for (std::size_t p = 0; p < i; ++p) scale *= 2.0;
        for (std::size_t p = i; p < N; ++p) scale *= T;
        const double bs = b[i] * scale;
        const double as = a[i] * scale;
        for (std::size_t k = 0; k <= N; ++k)
        {
            taps[k] += bs * c[k];
            taps[M + k] += as * c[k];
        }
    }
    return taps;
}
