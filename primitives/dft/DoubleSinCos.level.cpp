// The double-precision sine and cosine of levels 1 to 3: one body, the same bits at every level
// (every fused step is an explicit scalar FMA, every other step rounds on its own).
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include <cstring>

#include "dft/DoubleSinCos.h"
#include "dft/DoubleSinCosTables.h"
#include "dsp/Dsp.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
namespace tables = double_sincos_tables;

constexpr uint64_t kSignBit = 0x8000000000000000u;
constexpr uint64_t kExponentBits = 0x7FF0000000000000u;
// The exponent and the top three fraction bits: compared with those of 90112 = 1.375 2^16, they
// decide |x| < 90112 exactly.
constexpr uint64_t kRangeBits = 0x7FFE000000000000u;
constexpr uint64_t kBits90112 = 0x40F6000000000000u;
// Top 16 bits of |x|: below 2^-32 the kernel returns x or 1; from 2^20 on it does not reduce.
constexpr uint32_t kTinyTop = 0x3DF0;
constexpr uint32_t kLargeTop = 0x4130;

constexpr double kInvPi = 0.3183098861837907;
// 1.5 2^46: adding it rounds x/pi to a multiple of 1/64, which lands in the low fraction bits.
constexpr double kShifter = 105553116266496.0;
constexpr double kPi1 = 3.141592653589793;
constexpr double kPi2 = 1.224646798818428e-16;
constexpr double kPi3 = 3.2892513872648515e-26;
constexpr double kS1 = -0.16666666666666652;
constexpr double kS2 = 0.008333333332083356;
constexpr double kS3 = -0.00019840937837243923;
constexpr double kC1 = -0.49999999999999867;
constexpr double kC2 = 0.0416666666554169;
constexpr double kC3 = -0.001388859008578828;
constexpr double kTwoToMinus64 = 0x1p-64;

// The x87 precision control: 64-bit significands; the caller's word comes back under the exception
// masks, precision and rounding controls.
constexpr int32_t kPrecisionField = 0x300;
constexpr int32_t kRestoreMask = 0xF3F;
constexpr int32_t kWantCos = 1;
constexpr int32_t kWantSin = 2;
constexpr long double kSigns[2] = {1.0L, -1.0L};

inline uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double fromBits(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline double fusedMulAdd(double a, double b, double c)
{
    return __builtin_fma(a, b, c);
}

// x = i pi/64 + r + rl (modulo 2 pi), |r| <= pi/128, rl the reduction's error term.
struct Reduced
{
    uint32_t i;
    double r;
    double rl;
};

inline Reduced reduce(double x)
{
    const double t = fusedMulAdd(x, kInvPi, kShifter);
    const auto i = static_cast<uint32_t>(bitsOf(t)) & 127u;
    const double q = t - kShifter;
    const double r1 = fusedMulAdd(-q, kPi1, x);
    const double r2 = r1 - q * kPi2;
    const double r = r2 - q * kPi3;
    const double rl = ((r1 - r2) - q * kPi2) + ((r2 - r) - q * kPi3);
    return {i, r, rl};
}

// sin r = r + r z Ps(z), cos r = 1 + z Pc(z), z = r^2.
inline double sinPolynomial(double z)
{
    return fusedMulAdd(fusedMulAdd(kS3, z, kS2), z, kS1);
}
inline double cosPolynomial(double z)
{
    return fusedMulAdd(fusedMulAdd(kC3, z, kC2), z, kC1);
}

// Arguments the kernel does not reduce: infinities and NaN give NaN, the rest the extended path.
double outsideKernel(double x, int32_t mode)
{
    if ((bitsOf(x) & kExponentBits) == kExponentBits) return x * -0.0;
    double out[2];
    DSP_LEVEL_FN(DspFpuControlGuard)(x, out, mode);
    return mode == kWantCos ? out[0] : out[1];
}

inline uint32_t topBits(double x)
{
    return static_cast<uint32_t>((bitsOf(x) & ~kSignBit) >> 48);
}

// floor(4/pi 2^shift) modulo 2^192, least significant word first.
struct Window
{
    uint64_t w[3];
};

inline Window fourOverPiWindow(int32_t shift)
{
    constexpr int32_t kWords = sizeof tables::kFourOverPiBits / sizeof tables::kFourOverPiBits[0];
    const int32_t drop = 64 * (kWords - 1) - shift; // bits below the window
    const int32_t word = drop / 64;
    const int32_t bit = drop % 64;
    auto at = [](int32_t k) { return k < kWords ? tables::kFourOverPiBits[k] : uint64_t{0}; };
    Window window{};
    for (int32_t j = 0; j < 3; ++j)
        window.w[j] =
            bit == 0 ? at(word + j) : (at(word + j) >> bit) | (at(word + j + 1) << (64 - bit));
    return window;
}
} // namespace

double DSP_LEVEL_FN(DspCosDoubleKernel)(double x)
{
    const uint32_t top = topBits(x);
    if (top < kTinyTop) return fusedMulAdd(-x, x, 1.0);
    if (top >= kLargeTop) return outsideKernel(x, kWantCos);
    const Reduced a = reduce(x);
    const double* entry = tables::kAngles[a.i];
    const double c = entry[0], s = entry[1], sl = entry[2], cl = entry[3];
    const double r = a.r;
    const double z = r * r;
    const double h = fusedMulAdd(-s, r, c);
    double correction = cl;
    correction = fusedMulAdd(-fusedMulAdd(c, r, s), a.rl, correction);
    correction = fusedMulAdd(-r, sl, correction);
    correction = correction - fusedMulAdd(s, r, h - c);
    correction =
        fusedMulAdd(-z, fusedMulAdd(r * s, sinPolynomial(z), -(c * cosPolynomial(z))), correction);
    return h + correction;
}

double DSP_LEVEL_FN(DspSinDoubleKernel)(double x)
{
    const uint32_t top = topBits(x);
    if (top < kTinyTop)
        return fromBits(bitsOf(fusedMulAdd(-x, kTwoToMinus64, x)) | (bitsOf(x) & kSignBit));
    if (top >= kLargeTop) return outsideKernel(x, kWantSin);
    const Reduced a = reduce(x);
    const double* entry = tables::kAngles[a.i];
    const double c = entry[0], s = entry[1], sl = entry[2], cl = entry[3];
    const double r = a.r;
    const double z = r * r;
    const double h = fusedMulAdd(c, r, s);
    double correction = sl;
    correction = fusedMulAdd(fusedMulAdd(-s, r, c), a.rl, correction);
    correction = fusedMulAdd(r, cl, correction);
    correction = correction + fusedMulAdd(c, r, s - h);
    correction =
        fusedMulAdd(z, fusedMulAdd(s, cosPolynomial(z), (c * r) * sinPolynomial(z)), correction);
    return h + correction;
}

double DSP_LEVEL_FN(DspCosDouble)(double x)
{
    if ((bitsOf(x) & kRangeBits) < kBits90112) return DSP_LEVEL_FN(DspCosDoubleKernel)(x);
    return outsideKernel(x, kWantCos);
}

double DSP_LEVEL_FN(DspSinDouble)(double x)
{
    if ((bitsOf(x) & kRangeBits) < kBits90112) return DSP_LEVEL_FN(DspSinDoubleKernel)(x);
    return outsideKernel(x, kWantSin);
}

// a = m 2^k with m a 53-bit integer. Bits of 4/pi worth 8 2^-k and more add multiples of 8 to
// a 4/pi and drop out; the 192 bits below them, times m, give a 4/pi modulo 8 with 189 fraction
// bits, wrong by less than 2^-136. Its top 128 bits leave y - j within 2^-124 of the truth, and
// the smallest |a 4/pi - j| of any double is near 2^-60: the reduced argument keeps at least 64
// correct bits. The table holds the bits that a from 2^16 up to the largest double needs.
__attribute__((noinline)) int32_t DSP_LEVEL_FN(DspFpuReduceLarge)(long double a, int32_t offset,
                                                                  double* out)
{
    const uint64_t bits = bitsOf(static_cast<double>(a));
    const int32_t k = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1075;
    const uint64_t m = (bits & 0x000FFFFFFFFFFFFFu) | 0x0010000000000000u;
    const Window window = fourOverPiWindow(189 + k);
    using U128 = unsigned __int128;
    const U128 p0 = static_cast<U128>(m) * window.w[0];
    const U128 p1 = static_cast<U128>(m) * window.w[1] + static_cast<uint64_t>(p0 >> 64);
    const uint64_t r2 = m * window.w[2] + static_cast<uint64_t>(p1 >> 64);
    const auto r1 = static_cast<uint64_t>(p1);
    // y = a 4/pi modulo 8 = (r2:r1) 2^-125, the lowest word dropped.
    const auto e = static_cast<int32_t>(r2 >> 61);
    const uint64_t j = static_cast<uint64_t>((e + 1) & ~1);
    const U128 y = (static_cast<U128>(r2) << 64) | r1;
    const U128 t = y - (static_cast<U128>(j) << 125); // y - j in [-1, 1), two's complement
    const auto high = static_cast<int64_t>(static_cast<uint64_t>(t >> 64));
    const auto low = static_cast<uint64_t>(t);
    const long double reduced =
        static_cast<long double>(high) * 0x1p-61L + static_cast<long double>(low) * 0x1p-125L;
    const long double g = reduced * tables::kPiOver4;
    out[0] = static_cast<double>(g);
    out[1] = static_cast<double>(g - static_cast<long double>(out[0]));
    return (e + offset) & 7;
}

void DSP_LEVEL_FN(DspFpuControlGuard)(double x, double* out, int32_t mode)
{
    const int32_t saved = DspGetX87ControlWord();
    DspSetX87ControlWord(kPrecisionField, kPrecisionField);
    const uint64_t bits = bitsOf(x);
    double parts[2];
    const int32_t e = DSP_LEVEL_FN(DspFpuReduceLarge)(fromBits(bits & ~kSignBit), 0, parts);
    const long double g = static_cast<long double>(parts[0]) + parts[1];
    const long double gg = g * g;
    long double qs = tables::kSinSeries[6];
    long double qc = tables::kCosSeries[6];
    for (int32_t n = 5; n >= 0; --n)
    {
        qs = qs * gg + tables::kSinSeries[n];
        qc = qc * gg + tables::kCosSeries[n];
    }
    const long double sinG = g + g * gg * (tables::kSinLead + gg * qs);
    const long double cosG = 1.0L + gg * (tables::kCosLead + gg * qc);
    // Octants e and e + 1 share j = e + 1 rounded down to even: x = j pi/4 + g.
    const bool exchanged = ((e + 1) & 2) != 0;
    const int32_t sinSign = (((e + 1) >> 2) & 1) ^ static_cast<int32_t>(bits >> 63);
    const int32_t cosSign = ((e + 3) >> 2) & 1;
    if (mode & kWantCos) out[0] = static_cast<double>((exchanged ? sinG : cosG) * kSigns[cosSign]);
    if (mode & kWantSin) out[1] = static_cast<double>((exchanged ? cosG : sinG) * kSigns[sinSign]);
    DspSetX87ControlWord(saved, kRestoreMask);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_MAP(DspSinDouble, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspCosDouble, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspSinDoubleKernel, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspCosDoubleKernel, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFpuControlGuard, N, 1, 2, 3);
DSP_LEVEL_EXPORT_MAP(DspFpuReduceLarge, N, 1, 2, 3);
