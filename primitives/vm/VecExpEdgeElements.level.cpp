// The exponential's special-element functions: the one element at a time that a kernel's fast
// path leaves out (overflow, results below the normal range, infinities, at some levels NaN).
// Both round the denormal results once, which is why the kernels run them with flush-to-zero off.
#include "core/DspLevel.h"

#include <cstring>

#include "vm/VecExp.h"
#include "vm/VecExpLanes.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Levels 1 and 3 fuse the special polynomials; levels 0 and 2 round every step.
constexpr bool kFusedSpecialPolynomial = kLevel == 1 || kLevel == 3;

inline uint32_t floatBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^e for e in -126 .. 127.
inline float pow2f(int32_t e)
{
    return floatFromBits(static_cast<uint32_t>(e + 127) << 23);
}

// 2^e for e in -1022 .. 1023.
inline double pow2d(int32_t e)
{
    const uint64_t bits = static_cast<uint64_t>(e + 1023) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline float mulAddF(float a, float b, float c)
{
    if constexpr (kFusedSpecialPolynomial)
        return __builtin_fmaf(a, b, c);
    else
        return a * b + c; // rounded twice: contraction is off
}

inline double mulAddD(double a, double b, double c)
{
    if constexpr (kFusedSpecialPolynomial)
        return __builtin_fma(a, b, c);
    else
        return a * b + c;
}

constexpr float kPlusInfinity = __builtin_inff();

// The steps both functions share: infinities and NaNs, overflow, and results that round to zero.
// Returns true with *result and *status set when x is one of them.
inline bool boundaryElement(float x, float* result, int32_t* status)
{
    const uint32_t bits = floatBits(x);
    if ((bits & 0x7F800000u) == 0x7F800000u)
    {
        *result = bits == 0xFF800000u ? 0.0f : x * x; // -inf -> +0; +inf, NaN (made quiet)
        *status = DspOk;
        return true;
    }
    if (x > vecexp::kOverflowBound)
    {
        *result = kPlusInfinity;
        *status = DspWarnExpOverflow;
        return true;
    }
    if (x < vecexp::kZeroBound)
    {
        *result = 0.0f;
        *status = DspWarnExpUnderflow;
        return true;
    }
    return false;
}
} // namespace

int32_t DSP_LEVEL_FN(DspVecExpSpecialCase)(const float* px, float* result) noexcept
{
    const float x = *px;
    int32_t status = DspOk;
    if (boundaryElement(x, result, &status)) return status;

    // x = n ln 2 + r, |r| <= ln 2 / 2, with the products rounded separately at every level.
    float t = x * vecexp::kLog2e;
    t = t + vecexp::kShifter;
    const float n = t - vecexp::kShifter;
    const int32_t ni = static_cast<int32_t>(floatBits(t) - floatBits(vecexp::kShifter));
    const float r = (x - n * vecexp::kLn2Hi15) - n * vecexp::kLn2Lo15;

    constexpr float e5 = 0x1.12a1dep-7f; // 0x3C0950EF
    constexpr float e4 = 0x1.57636cp-5f; // 0x3D2BB1B6
    constexpr float e3 = 0x1.55538cp-3f; // 0x3E2AA9C6
    constexpr float e2 = 0x1.fffd0ap-2f; // 0x3EFFFE85
    constexpr float e1 = 0x1.000002p+0f; // 0x3F800001, e0 too
    float p = mulAddF(r, e5, e4);
    p = mulAddF(r, p, e3);
    p = mulAddF(r, p, e2);
    p = mulAddF(r, p, e1);
    p = mulAddF(r, p, e1);

    if (x >= -vecexp::kNormalBound)
    {
        // n is -126 .. 128 here; 2^128 is not a float, so the last doubling is a second product.
        *result = ni <= 127 ? p * pow2f(ni) : (p * pow2f(127)) * 2.0f;
        return DspOk;
    }
    // Below the normal range: lift by 2^60 so that only the last product rounds the denormal.
    *result = (p * pow2f(ni + 60)) * 0x1p-60f;
    return DspWarnExpUnderflow;
}

int32_t DSP_LEVEL_FN(DspVecExpSpecialCaseDouble)(const float* px, float* result) noexcept
{
    const float x = *px;
    int32_t status = DspOk;
    if (boundaryElement(x, result, &status)) return status;

    // X = (64 m + j) ln 2 / 64 + r in double precision.
    constexpr double kShifterD = 6755399441055744.0; // 1.5 * 2^52
    constexpr double kSixtyFourOverLn2 = 92.33248261689366;
    constexpr double kLn2Over64Hi = 0x1.62e42fefa0000p-7;  // 0x3F862E42FEFA0000
    constexpr double kLn2Over64Lo = 0x1.cf79abc9e3b3ap-46; // 0x3D1CF79ABC9E3B3A
    const double X = x;
    double k = X * kSixtyFourOverLn2;
    k = k + kShifterD;
    k = k - kShifterD;
    const auto ki = static_cast<int32_t>(k);
    const int32_t j = ki & 63;
    const int32_t m = ki >> 6; // floor(k / 64)
    const double r = (X - k * kLn2Over64Hi) - k * kLn2Over64Lo;

    constexpr double a3 = 0x1.55555555548f8p-3;
    constexpr double a4 = 0x1.5555555558fccp-5;
    constexpr double a5 = 0x1.111123aaf20d3p-7;
    constexpr double a6 = 0x1.6c16a1c2a3ffdp-10;
    double q = mulAddD(r, a6, a5);
    q = mulAddD(r, q, a4);
    q = mulAddD(r, q, a3);
    q = mulAddD(r, q, 0.5);
    const double p = mulAddD(r * r, q, r);

    const double hi = exp_tables::kSixtyFourthsDouble[j][0];
    const double v = (p + exp_tables::kSixtyFourthsDouble[j][1]) * hi;
    if (x >= -vecexp::kNormalBound)
    {
        *result = static_cast<float>((hi + v) * pow2d(m));
        return DspOk;
    }
    // Below the normal range: add the two parts at a lifted scale, cut the sum to the bits the
    // denormal keeps, and let one final rounding to float decide.
    const double lift = pow2d(m + 60);
    const double h = hi * lift;
    const double w = v * lift;
    const double sum = h + w;
    const double error = (h - sum) + w;
    const double cut = sum * 6442450944.0; // 1.5 * 2^32
    const double sumHi = (sum + cut) - cut;
    *result = static_cast<float>(sumHi * 0x1p-60 + (error + (sum - sumHi)) * 0x1p-60);
    return DspWarnExpUnderflow;
}
} // namespace dsp::DSP_LEVEL_NS
