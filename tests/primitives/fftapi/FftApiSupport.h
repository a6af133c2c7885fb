// Helpers of the FFT entry-point tests: records built through the public size queries and
// initialisations in caller memory at a chosen misalignment, test signals, and the two oracles
// (the naive double DFT and FFTW in double precision).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/Dsp.h"
#include "primitives/fft/FftTestTables.h"
#include "support/NaiveDft.h"

namespace ffttest
{
enum class Kind
{
    Complex,
    Real
};

constexpr int kFlags[] = {1, 2, 4, 8};
constexpr int kForward = -1;
constexpr int kInverse = 1;

// Orders up to this one are checked against the naive DFT, larger ones against FFTW.
constexpr int kNaiveMaxOrder = 10;

inline const char* kindName(Kind kind)
{
    return kind == Kind::Complex ? "complex" : "real";
}

// The three byte counts of a size query.
struct Sizes
{
    int32_t spec = -1, init = -1, work = -1;
    bool operator==(const Sizes& o) const
    {
        return spec == o.spec && init == o.init && work == o.work;
    }
};

inline DspStatus querySizes(Kind kind, int order, int flag, Sizes& sizes, int hint = 1)
{
    return kind == Kind::Complex
               ? DspFftGetSizeComplex(order, flag, hint, &sizes.spec, &sizes.init, &sizes.work)
               : DspFftGetSizeReal(order, flag, hint, &sizes.spec, &sizes.init, &sizes.work);
}

inline DspStatus initRecord(Kind kind, DspFftSpec** spec, int order, int flag, uint8_t* memory,
                            uint8_t* init, int hint = 1)
{
    return kind == Kind::Complex ? DspFftInitComplex(spec, order, flag, hint, memory, init)
                                 : DspFftInitReal(spec, order, flag, hint, memory, init);
}

// Memory of exactly `bytes` bytes starting `misalign` bytes past a 64-byte boundary (null for 0
// bytes, as the library's allocator gives).
class Block
{
public:
    Block() = default;
    Block(int32_t bytes, int misalign)
    {
        if (bytes <= 0) return;
        storage_.assign(static_cast<size_t>(bytes) + 128, 0);
        const auto base = reinterpret_cast<uintptr_t>(storage_.data());
        offset_ = ((base + 63) & ~uintptr_t{63}) - base + misalign;
    }
    uint8_t* data() { return storage_.empty() ? nullptr : storage_.data() + offset_; }

private:
    std::vector<uint8_t> storage_;
    size_t offset_ = 0;
};

// A record of one kind, order and flag in blocks of the queried sizes, with its work buffer.
struct Record
{
    Sizes sizes;
    Block spec, init, work;
    DspFftSpec* record = nullptr;
    DspStatus status = -1;

    Record(Kind kind, int order, int flag, int misalign = 0)
    {
        status = querySizes(kind, order, flag, sizes);
        if (status != DspOk) return;
        spec = Block(sizes.spec, misalign);
        init = Block(sizes.init, misalign);
        work = Block(sizes.work, misalign);
        status = initRecord(kind, &record, order, flag, spec.data(), init.data());
    }
};

// Runs body(order, flag) for every order from 0 to maxOrder and every flag, traced.
template <typename Body> void forEachOrderAndFlag(int maxOrder, Body body)
{
    for (int order = 0; order <= maxOrder; ++order)
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            body(order, flag);
        }
}

// The DFT of N complex values (interleaved floats) in double precision, by definition for small
// orders and by FFTW above.
inline std::vector<std::complex<double>> referenceDft(const float* x, int order, int sigma,
                                                      double scale)
{
    const int n = 1 << order;
    if (order <= kNaiveMaxOrder) return vtest::naiveDft(x, n, sigma, scale);
    auto out = fftwDouble(std::vector<float>(x, x + 2 * n), sigma);
    for (auto& v : out) v *= scale;
    return out;
}

// The largest error of `got` (interleaved floats) against the reference, relative to the
// reference's largest magnitude.
inline double relativeError(const float* got, const std::vector<std::complex<double>>& want)
{
    double worst = 0.0, peak = 0.0;
    for (size_t k = 0; k < want.size(); ++k)
    {
        worst =
            std::max(worst, std::abs(std::complex<double>(got[2 * k], got[2 * k + 1]) - want[k]));
        peak = std::max(peak, std::abs(want[k]));
    }
    return peak > 0.0 ? worst / peak : worst;
}

// What single-precision rounding allows over log2 N passes, with room for the twiddles.
inline double tolerance(int order)
{
    return 4e-7 * (order + 2);
}

// The scale a direction applies under a flag, for N points.
inline double flagScale(int flag, int sigma, int order)
{
    const double n = std::ldexp(1.0, order);
    switch (flag)
    {
    case 1:
        return sigma < 0 ? 1.0 / n : 1.0;
    case 2:
        return sigma < 0 ? 1.0 : 1.0 / n;
    case 4:
        return 1.0 / std::sqrt(n);
    default:
        return 1.0;
    }
}
} // namespace ffttest
