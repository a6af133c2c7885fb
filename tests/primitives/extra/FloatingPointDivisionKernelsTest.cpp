// The double, complex-float and complex-double division kernels: bits against a scalar model of
// each kernel's steps (random operands of every sign and magnitude, every count and alignment,
// every level), worked values, zero, NaN and infinite divisors, and the caller's modes.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/extra/DivisionTestSupport.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

// The complex kernels are imported for every level; the double kernel exists only as the two level
// functions declared below.
DSP_LEVEL_IMPORT(DspDivComplexKernel, int(const float*, const float*, float*, int32_t));
DSP_LEVEL_IMPORT(DspDivComplexDoubleKernel, int(const double*, const double*, double*, int32_t));

namespace dsp::sse42
{
int DspDivDoubleKernel_Sse42(const double*, const double*, double*, int32_t);
}
namespace dsp::avx2
{
int DspDivDoubleKernel_Avx2(const double*, const double*, double*, int32_t);
}

namespace
{
using vtest::elementAt;
using vtest::GuardedBuffer;
using vtest::rcpEstimate;

using DivDouble = int (*)(const double*, const double*, double*, int32_t);

// The double kernel for a level, or nullptr at levels 2 and 3; callers either check for null or
// call it only at levels 0 and 1.
DivDouble divDoubleAt(int level)
{
    return level == 0   ? dsp::sse42::DspDivDoubleKernel_Sse42
           : level == 1 ? dsp::avx2::DspDivDoubleKernel_Avx2
                        : nullptr;
}

uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
double doubleOf(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
const double kNan = doubleOf(0x7FF8000000000000);
const float kNanF = vtest::floatOf(0x7FC00000u);

// ---- scalar models
// -------------------------------------------------------------------------------

double elementRule(double d, double x, bool& flag)
{
    // A zero divisor of either sign: the result's sign follows the dividend alone (1 / -0 gives
    // +inf), a zero or NaN dividend gives NaN, and the flag is raised.
    if (d == 0)
    {
        flag = true;
        return x > 0 ? INFINITY : x < 0 ? -INFINITY : kNan;
    }
    return x / d;
}
// True only for normal finite magnitudes; zero, subnormals, infinities and NaN are all false.
bool normal(double p)
{
    return std::fabs(p) >= DBL_MIN && std::fabs(p) <= DBL_MAX;
}

// Whether element i of a call with n elements at dst lies in a group of kGroup elements that
// starts once dst has reached a multiple of 16 bytes; the group's first element in first.
template <class T> bool inGroup(const T* dst, int n, int i, int kGroup, int& first)
{
    // head counts the elements stored before dst reaches a 16-byte boundary, e.g. 1 when dst sits
    // 8 bytes past one; the elements after the last full group form an ungrouped tail.
    int head = 0;
    while (head < n && reinterpret_cast<std::uintptr_t>(dst + head) % 16 != 0) ++head;
    const int groups = (n - head) / kGroup;
    // E.g. with head 1 and kGroup 8, element 5 gives first = 1 + 4 / 8 · 8 = 1.
    first = head + (i - head) / kGroup * kGroup;
    return i >= head && i < head + groups * kGroup;
}

// The double kernel's element i.
double modelDouble(const double* d, const double* x, const double* dst, int n, int i, bool& flag)
{
    int b = 0;
    if (!inGroup(dst, n, i, 8, b)) return elementRule(d[i], x[i], flag);
    // A group takes the shared-reciprocal path only when all 8 divisors lie in [2^-255, 2^255]; a
    // product of four then stays within 2^±1020, so neither it nor its reciprocal overflows or
    // underflows.
    bool inRange = true;
    for (int k = 0; k < 8; ++k)
        inRange &= std::fabs(d[b + k]) >= 0x1p-255 && std::fabs(d[b + k]) <= 0x1p255;
    if (!inRange) return elementRule(d[i], x[i], flag);
    // Even and odd positions in the group are two separate sets of four divisors.
    const int parity = (i - b) % 2;
    const double* e = d + b + parity; // e[0], e[2], e[4], e[6]: this parity's divisors
    const double p04 = e[0] * e[4], p26 = e[2] * e[6];
    // One division serves four divisors: r04 ≈ 1/(e0·e4) and r26 ≈ 1/(e2·e6), and multiplying by
    // the partner recovers each inverse, e.g. e4 · r04 ≈ 1/e0.
    const double r = 1.0 / (p04 * p26);
    const double r04 = p26 * r, r26 = p04 * r;
    const double inverses[4] = {e[4] * r04, e[6] * r26, e[0] * r04, e[2] * r26};
    const double q = x[i] * inverses[(i - b) / 2];
    // Adding 2 to the bit pattern and clearing the low two bits rounds the significand to a
    // multiple of 4 units in the last place; a NaN dividend skips the addition.
    const uint64_t rounded = (bitsOf(q) + (std::isnan(x[i]) ? 0 : 2)) & ~uint64_t{3};
    // If that rounding carries a finite q up to infinity, the unrounded q is kept.
    return std::isinf(doubleOf(rounded)) && !std::isinf(q) ? q : doubleOf(rounded);
}

std::complex<float> modelComplex(std::complex<float> dv, std::complex<float> x, bool& flag)
{
    // Divisor a + bi and dividend c + di: the quotient is ((ac + bd) + (ad − bc)i) / (a² + b²).
    const float a = dv.real(), b = dv.imag(), c = x.real(), d = x.imag();
    // Compared as the kernel does, so that a subnormal part is zero under denormals-are-zero.
    volatile float zero = 0.0f;
    if (a == zero && b == zero)
    {
        flag = true;
        return {kNanF, kNanF};
    }
    const float m = a * a + b * b, nr = a * c + b * d, ni = a * d - b * c;
    // Fast path when the squared magnitude lies in [2^-125, 2^125] and both numerators are finite:
    // the processor's reciprocal estimate refined by one Newton step r(2 − m·r). Otherwise the
    // quotient is computed in double and rounded to float.
    if (m >= 0x1p-125f && m <= 0x1p125f && std::fabs(nr) < INFINITY && std::fabs(ni) < INFINITY)
    {
        const float r = rcpEstimate(m), refined = r * (2.0f - m * r);
        return {nr * refined, ni * refined};
    }
    const double md = double(a) * a + double(b) * b;
    return {float((double(a) * c + double(b) * d) / md),
            float((double(a) * d - double(b) * c) / md)};
}

using CD = std::complex<double>;
bool finite(double v)
{
    return std::fabs(v) <= DBL_MAX;
}
CD quotientFromInverse(CD dv, CD x, double inverse, bool& flag)
{
    const double a = dv.real(), b = dv.imag(), c = x.real(), d = x.imag();
    // A zero divisor gives NaN in both parts and raises the flag, whatever the dividend.
    if (a == 0 && b == 0)
    {
        flag = true;
        return {kNan, kNan};
    }
    const double m = a * a + b * b, nr = a * c + b * d, ni = a * d - b * c;
    const bool inRange = m >= 0x1p-1022 && m <= 0x1p1022 && finite(nr) && finite(ni);
    // Out of range but with every part finite: both operands are scaled by powers of two from
    // ilogb so their largest part is near 1, divided, and scaled back by 2^(j − k). A zero
    // dividend keeps j at 0.
    if (!inRange && finite(a) && finite(b) && finite(c) && finite(d))
    {
        const int k = std::ilogb(std::fmax(std::fabs(a), std::fabs(b)));
        const int j = c == 0 && d == 0 ? 0 : std::ilogb(std::fmax(std::fabs(c), std::fabs(d)));
        const double as = std::ldexp(a, -k), bs = std::ldexp(b, -k), cs = std::ldexp(c, -j),
                     ds = std::ldexp(d, -j);
        const double ms = as * as + bs * bs;
        return {std::ldexp((as * cs + bs * ds) / ms, j - k),
                std::ldexp((as * ds - bs * cs) / ms, j - k)};
    }
    // In range, or with an infinite or NaN part: the two numerators times the inverse the caller
    // worked out.
    return {nr * inverse, ni * inverse};
}
double squaredMagnitude(CD v)
{
    return v.real() * v.real() + v.imag() * v.imag();
}
CD modelComplexDouble(const CD* dv, const CD* x, int n, int i, bool& flag)
{
    // Elements pair up from even indices; an unpaired last element uses its own reciprocal.
    const int first = i - i % 2;
    if (first + 1 >= n)
        return quotientFromInverse(dv[i], x[i], 1.0 / squaredMagnitude(dv[i]), flag);
    const double m0 = squaredMagnitude(dv[first]), m1 = squaredMagnitude(dv[first + 1]);
    const double p = m0 * m1;
    double inverse = 1.0 / squaredMagnitude(dv[i]);
    // One reciprocal of m0 · m1 serves both elements of the pair when that product is normal;
    // otherwise each keeps its own 1/m. E.g. m0 = 1e300 and m1 = 1e10 overflow to infinity and
    // fall back.
    if (normal(p))
    {
        const double r = 1.0 / p;
        inverse = i == first ? m1 * r : m0 * r;
    }
    return quotientFromInverse(dv[i], x[i], inverse, flag);
}

// ---- operands of every sign and magnitude
// --------------------------------------------------------

template <class T> std::vector<T> randomValues(std::mt19937& rng, size_t n, int maxExponent)
{
    std::vector<T> v(n);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (T& x : v)
    {
        // Of 64 kinds: zero, negative zero, infinity, NaN, small subnormals, 35 of ordinary
        // magnitude in [2^-10, 2^11), and 24 anywhere in ±maxExponent.
        const int kind = int(rng() % 64);
        if (kind == 0)
            x = 0;
        else if (kind == 1)
            x = -T(0);
        else if (kind == 2)
            x = std::numeric_limits<T>::infinity();
        else if (kind == 3)
            x = std::numeric_limits<T>::quiet_NaN();
        else if (kind == 4)
            x = std::numeric_limits<T>::denorm_min() * T(rng() % 1000 + 1);
        else if (kind < 40)
            x = T(std::ldexp(mantissa(rng), int(rng() % 21) - 10)); // ordinary magnitudes
        else
            x = T(std::ldexp(mantissa(rng),
                             int(rng() % unsigned(2 * maxExponent + 1)) - maxExponent));
        // Every kind gets a random sign, zeros, infinities and NaNs included.
        if (rng() % 2) x = -x;
    }
    return v;
}

constexpr int kLong = 1000;

struct Operands
{
    // A fixed seed gives every run and level the same operands; each array holds 2 · kLong values,
    // enough for kLong complex elements.
    std::mt19937 rng{115};
    std::vector<double> d = randomValues<double>(rng, 2 * kLong, 1023);
    std::vector<double> x = randomValues<double>(rng, 2 * kLong, 1023);
    std::vector<float> df = randomValues<float>(rng, 2 * kLong, 127);
    std::vector<float> xf = randomValues<float>(rng, 2 * kLong, 127);
};

// Equal bits; NaNs only need to be NaNs (the sign of a NaN an operation creates depends on
// operand order, which the model does not reproduce).
template <class T> bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

class FloatDivision : public vtest::CodeLevelTest
{
};

std::vector<int> counts()
{
    std::vector<int> c;
    // Counts 1 to 70 cover every mix of head, groups and tail at each alignment; kLong adds long
    // runs of groups.
    for (int n = 1; n <= 70; ++n) c.push_back(n);
    c.push_back(kLong);
    return c;
}

// Every count and destination offset (0-15 bytes), optionally in place (dst = the dividends).
void expectComplexModel(int level, const Operands& o, bool inPlace)
{
    // Out of place, every byte offset from 0 to 15; in place, only offsets that are multiples of
    // 4, since the dividends are then read from dst.
    for (int n : counts())
        for (size_t offset = 0; offset < 16; offset += inPlace ? 4 : 1)
        {
            GuardedBuffer<float> dst(size_t(2 * n), offset);
            // In place the dividends are copied into dst; the model still reads o.xf, because dst
            // is overwritten while the kernel runs.
            if (inPlace) std::memcpy(dst.data(), o.xf.data(), size_t(n) * 8);
            const float* dividend = inPlace ? dst.data() : o.xf.data();
            const int flag =
                DSP_LEVEL_COPY(DspDivComplexKernel, level)(o.df.data(), dividend, dst.data(), n);
            // want gathers the model's flag over all elements; the kernel must return non-zero
            // exactly when some element raised it.
            bool want = false;
            for (int i = 0; i < n; ++i)
            {
                const auto q = modelComplex({o.df[2 * i], o.df[2 * i + 1]},
                                            {o.xf[2 * i], o.xf[2 * i + 1]}, want);
                ASSERT_TRUE(sameBits(q.real(), elementAt(dst, size_t(2 * i))) &&
                            sameBits(q.imag(), elementAt(dst, size_t(2 * i + 1))))
                    << "n " << n << " offset " << offset << " element " << i << ": " << q << " vs "
                    << elementAt(dst, size_t(2 * i)) << ", " << elementAt(dst, size_t(2 * i + 1));
            }
            ASSERT_EQ(want, flag != 0);
            ASSERT_TRUE(dst.guardsIntact());
        }
}

void expectComplexDoubleModel(int level, const Operands& o, bool inPlace)
{
    // The double arrays viewed as complex pairs for the model.
    const auto* dv = reinterpret_cast<const CD*>(o.d.data());
    const auto* xv = reinterpret_cast<const CD*>(o.x.data());
    // Destination offsets 0 and 8 bytes: aligned and half-aligned to 16.
    for (int n : counts())
        for (size_t offset = 0; offset < 16; offset += 8)
        {
            GuardedBuffer<double> dst(size_t(2 * n), offset);
            if (inPlace) std::memcpy(dst.data(), o.x.data(), size_t(n) * 16);
            const double* dividend = inPlace ? dst.data() : o.x.data();
            const int flag = DSP_LEVEL_COPY(DspDivComplexDoubleKernel, level)(o.d.data(), dividend,
                                                                              dst.data(), n);
            bool want = false;
            for (int i = 0; i < n; ++i)
            {
                const CD q = modelComplexDouble(dv, xv, n, i, want);
                ASSERT_TRUE(sameBits(q.real(), elementAt(dst, size_t(2 * i))) &&
                            sameBits(q.imag(), elementAt(dst, size_t(2 * i + 1))))
                    << "n " << n << " element " << i << ": " << q << " vs "
                    << elementAt(dst, size_t(2 * i)) << ", " << elementAt(dst, size_t(2 * i + 1));
            }
            ASSERT_EQ(want, flag != 0);
            ASSERT_TRUE(dst.guardsIntact());
        }
}

void expectDoubleModel(int level, const Operands& o, bool inPlace)
{
    for (int n : counts())
        for (size_t offset = 0; offset < 16; offset += inPlace ? 8 : 1)
        {
            GuardedBuffer<double> dst(size_t(n), offset);
            if (inPlace) std::memcpy(dst.data(), o.x.data(), size_t(n) * 8);
            const double* dividend = inPlace ? dst.data() : o.x.data();
            const int flag = divDoubleAt(level)(o.d.data(), dividend, dst.data(), n);
            bool want = false;
            for (int i = 0; i < n; ++i)
            {
                // The model takes the destination address because which elements form groups
                // depends on it.
                const double q = modelDouble(o.d.data(), o.x.data(), dst.data(), n, i, want);
                ASSERT_TRUE(sameBits(q, elementAt(dst, size_t(i))))
                    << "n " << n << " offset " << offset << " element " << i << ": " << q << " vs "
                    << elementAt(dst, size_t(i));
            }
            ASSERT_EQ(want, flag != 0);
            ASSERT_TRUE(dst.guardsIntact());
        }
}

void expectAllModels(int level)
{
    const Operands o;
    for (bool inPlace : {false, true})
    {
        expectComplexModel(level, o, inPlace);
        expectComplexDoubleModel(level, o, inPlace);
        if (level <= 1) expectDoubleModel(level, o, inPlace);
    }
}

TEST_P(FloatDivision, EstimateBitsEqualTheModel)
{
    expectAllModels(level());
}

TEST_P(FloatDivision, EstimateBitsEqualTheModelUnderDenormalsAreZero)
{
    // The model runs under the same mode, so subnormal inputs are treated as zero by both.
    vtest::ScopedDenormalsAreZero daz;
    expectAllModels(level());
}

TEST_P(FloatDivision, EstimateBitsFollowUpwardRoundingAndLeaveItSet)
{
    const int mode = std::fegetround();
    // The model's own arithmetic runs under the same upward rounding, so the two must still agree
    // bit for bit.
    std::fesetround(FE_UPWARD);
    // MXCSR without its six status flags: the kernels may raise exceptions but must leave rounding
    // and masks as the caller set them.
    const unsigned control = _mm_getcsr() & ~0x3Fu;
    expectAllModels(level());
    EXPECT_EQ(control, _mm_getcsr() & ~0x3Fu);
    std::fesetround(mode);
}

// ---- worked values
// -------------------------------------------------------------------------------

constexpr int kCount = 21;

TEST_P(FloatDivision, DoubleBlocksAndElements)
{
    const auto kernel = divDoubleAt(level());
    if (!kernel) GTEST_SKIP() << "the double kernel exists at levels 0 and 1";
    const auto run = [&](std::vector<double> d, std::vector<double> x, size_t offset, int& flag)
    {
        GuardedBuffer<double> dst(d.size(), offset);
        flag = kernel(d.data(), x.data(), dst.data(), int(d.size()));
        EXPECT_TRUE(dst.guardsIntact());
        std::vector<double> q(d.size());
        std::memcpy(q.data(), dst.data(), d.size() * sizeof(double));
        return q;
    };
    int flag = 0;
    // 6 / 3 is 2 everywhere; 2985 / 199 is 15 by the element rule and four units above in a block.
    for (size_t offset : {0u, 8u})
    {
        for (double q :
             run(std::vector<double>(kCount, 3.0), std::vector<double>(kCount, 6.0), offset, flag))
            EXPECT_EQ(2.0, q);
        const auto q =
            run(std::vector<double>(9, 199.0), std::vector<double>(9, 2985.0), offset, flag);
        for (int i = 0; i < 9; ++i)
        {
            // With dst aligned, elements 0 to 7 form a group and 8 is the tail; 8 bytes off,
            // element 0 is the head and 1 to 8 the group.
            const bool block = offset == 0 ? i < 8 : i >= 1;
            EXPECT_EQ(block ? 15.000000000000007 : 15.0, q[i]) << offset << " " << i;
            if (block)
            {
                EXPECT_EQ(0u, bitsOf(q[i]) & 3);
            }
        }
        EXPECT_EQ(0, flag);
    }
    struct Case
    {
        double d, x, want;
        bool flag;
    };
    // Each case fills all 21 elements, so groups and tail both meet it; divisors 0, inf and NaN
    // fail the group range check and take the element rule, and only zero divisors raise the flag.
    const Case cases[] = {
        {0.0, 1.0, INFINITY, true},       {-0.0, 1.0, INFINITY, true},
        {0.0, -1.0, -INFINITY, true},     {0.0, 0.0, kNan, true},
        {0.0, kNan, kNan, true},          {kNan, 1.0, kNan, false},
        {INFINITY, 1.0, 0.0, false},      {1.0, DBL_MAX, DBL_MAX, false},
        {-1.0, DBL_MAX, -DBL_MAX, false},
    };
    for (const Case& c : cases)
        for (size_t offset = 0; offset < 16; offset += 8)
        {
            const auto q = run(std::vector<double>(kCount, c.d), std::vector<double>(kCount, c.x),
                               offset, flag);
            for (int i = 0; i < kCount; ++i)
                EXPECT_TRUE(std::isnan(c.want) ? std::isnan(q[i]) : q[i] == c.want)
                    << c.d << " " << c.x << " " << i;
            EXPECT_EQ(c.flag, flag != 0);
        }
    // Divisors 1e153 (elements 0, 4) and 1e-155 (2, 6): every reciprocal is computed exactly.
    std::vector<double> d(8, 1.0), x(8, 1.0);
    // 1e153 exceeds 2^255, so this group fails the range check and every element takes the plain
    // division.
    d[0] = d[4] = 1e153, d[2] = d[6] = 1e-155;
    const auto q = run(d, x, 0, flag);
    EXPECT_EQ(1e155, q[2]);
    EXPECT_EQ(1e155, q[6]);
    EXPECT_EQ(1e-153, q[0]);
}

TEST_P(FloatDivision, ComplexWorkedValues)
{
    struct Case
    {
        std::complex<float> d, x, want;
        bool flag;
    };
    // A zero divisor; squared magnitudes 2e-46 and 2e40, both outside [2^-125, 2^125]; a numerator
    // of 3e58, beyond float range; a NaN divisor, which is not flagged; and 2 into 4 + 6i.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {kNanF, kNanF}, true},
        {{1e-23f, 1e-23f}, {1e-23f, 1e-23f}, {1, 0}, false},
        {{1e20f, 1e20f}, {1e20f, 1e20f}, {1, 0}, false},
        {{1e20f, 0}, {3e38f, 3e38f}, {3e18f, 3e18f}, false},
        {{kNanF, 0}, {1, 1}, {kNanF, kNanF}, false},
        {{2, 0}, {4, 6}, {2, 3}, false},
    };
    for (const Case& c : cases)
        for (size_t offset : {0u, 8u})
        {
            const std::vector<std::complex<float>> d(kCount, c.d), x(kCount, c.x);
            GuardedBuffer<std::complex<float>> dst(kCount, offset);
            const int flag = DSP_LEVEL_COPY(DspDivComplexKernel, level())(
                reinterpret_cast<const float*>(d.data()), reinterpret_cast<const float*>(x.data()),
                reinterpret_cast<float*>(dst.data()), kCount);
            for (int i = 0; i < kCount; ++i)
            {
                const auto q = elementAt(dst, size_t(i));
                // Expected values here are the exact quotients, not the kernel's steps, so they
                // are checked to a relative 1e-6 instead of by bits.
                if (std::isnan(c.want.real()))
                    EXPECT_TRUE(std::isnan(q.real()) && std::isnan(q.imag())) << c.d << " " << i;
                else
                    EXPECT_LE(std::abs(q - c.want), 1e-6f * std::abs(c.want)) << c.d << " " << q;
            }
            EXPECT_EQ(c.flag, flag != 0) << c.d;
            EXPECT_TRUE(dst.guardsIntact());
        }
    // Subnormal parts are zero under denormals-are-zero: NaN and the flag.
    vtest::ScopedDenormalsAreZero daz;
    const float tiny = 1e-40f;
    const std::vector<float> d = {tiny, tiny}, x = {1, 1};
    float q[2];
    // 1e-40 is subnormal, so under denormals-are-zero the divisor counts as zero.
    EXPECT_NE(0, DSP_LEVEL_COPY(DspDivComplexKernel, level())(d.data(), x.data(), q, 1));
    EXPECT_TRUE(std::isnan(q[0]) && std::isnan(q[1]));
}

TEST_P(FloatDivision, ComplexDoubleWorkedValues)
{
    const auto run = [&](std::vector<CD> d, std::vector<CD> x, int& flag)
    {
        std::vector<CD> q(d.size());
        flag = DSP_LEVEL_COPY(DspDivComplexDoubleKernel, level())(
            reinterpret_cast<const double*>(d.data()), reinterpret_cast<const double*>(x.data()),
            reinterpret_cast<double*>(q.data()), int(d.size()));
        return q;
    };
    int flag = 0;
    // (3 + 4i) / (1 + 2i) = (11 − 2i) / 5 = 2.2 − 0.4i; five elements give two pairs and an
    // unpaired last one.
    for (const CD& q : run(std::vector<CD>(5, {1, 2}), std::vector<CD>(5, {3, 4}), flag))
        EXPECT_LE(std::abs(q - CD(2.2, -0.4)), 1e-15);
    EXPECT_EQ(0, flag);
    // Squared magnitudes 1e300 and 1e10 in one pair: both quotients hold.
    const auto q = run({{1e150, 0}, {0, 1e5}}, {{3e150, 1e150}, {2e5, 0}}, flag);
    EXPECT_LE(std::abs(q[0] - CD(3, 1)), 1e-15);
    EXPECT_LE(std::abs(q[1] - CD(0, -2)), 1e-15);
    // A finite non-zero divisor gets its quotient however small or large its parts.
    for (double s : {1e-200, 1e-170, 1e170, 1e300})
    {
        // The squared magnitude 2s² falls outside [2^-1022, 2^1022] for each s, e.g. 2e-400 or
        // 2e600, so the scaled path must give r[0] = 1 and r[2] = 2s / (s − si) = 1 + i.
        const auto r = run({{s, s}, {1, 1}, {s, -s}}, {{s, s}, {1, 1}, {2 * s, 0}}, flag);
        EXPECT_LE(std::abs(r[0] - CD(1, 0)), 1e-15) << s;
        EXPECT_LE(std::abs(r[2] - CD(1, 1)), 1e-15) << s;
        EXPECT_EQ(0, flag);
    }
    // A zero divisor gives NaN and raises the flag, a NaN divisor gives NaN, and the third element
    // is ordinary.
    const auto z = run({{0, 0}, {kNan, 0}, {1, 0}}, {{1, 1}, {1, 1}, {1, 1}}, flag);
    EXPECT_TRUE(std::isnan(z[0].real()) && std::isnan(z[0].imag()) && std::isnan(z[1].real()));
    EXPECT_NE(0, flag);
}

TEST_P(FloatDivision, ZeroCountStoresNothing)
{
    const Operands o;
    // A buffer of no elements between guards, so guardsIntact catches any store; a count of -2
    // must also store nothing and return 0.
    GuardedBuffer<double> dst(0, 8);
    EXPECT_EQ(0, DSP_LEVEL_COPY(DspDivComplexKernel, level())(
                     o.df.data(), o.xf.data(), reinterpret_cast<float*>(dst.data()), 0));
    EXPECT_EQ(0, DSP_LEVEL_COPY(DspDivComplexDoubleKernel, level())(o.d.data(), o.x.data(),
                                                                    dst.data(), -2));
    if (divDoubleAt(level()))
    {
        EXPECT_EQ(0, divDoubleAt(level())(o.d.data(), o.x.data(), dst.data(), 0));
    }
    EXPECT_TRUE(dst.guardsIntact());
}

// The same operations in the same order at every level: equal bits, NaNs included.
TEST(FloatDivisionLevels, EveryLevelGivesTheSameBits)
{
    const Operands o;
    const auto results = [&](int level)
    {
        // Holds the forced code level while this level's results are gathered.
        vtest::ScopedCodeLevel forced(level);
        std::vector<float> qf(2 * kLong);
        std::vector<double> qd(2 * kLong), q(kLong);
        std::vector<int> flags;
        // The float and double-kernel outputs start one element in (qf + 2, q + 1), shifting their
        // alignment by 8 bytes against the unshifted complex-double output.
        flags.push_back(DSP_LEVEL_COPY(DspDivComplexKernel, level)(o.df.data(), o.xf.data(),
                                                                   qf.data() + 2, kLong - 1));
        flags.push_back(DSP_LEVEL_COPY(DspDivComplexDoubleKernel, level)(o.d.data(), o.x.data(),
                                                                         qd.data(), kLong));
        if (level <= 1)
            flags.push_back(divDoubleAt(level)(o.d.data(), o.x.data(), q.data() + 1, kLong - 1));
        // Record layout: float quotients, complex-double quotients, one byte per flag in an
        // int-sized slot, then at levels 0 and 1 the double kernel's quotients.
        std::vector<unsigned char> out(flags.size() * sizeof(int) + qf.size() * 4 + qd.size() * 8);
        std::memcpy(out.data(), qf.data(), qf.size() * 4);
        std::memcpy(out.data() + qf.size() * 4, qd.data(), qd.size() * 8);
        for (size_t k = 0; k < flags.size(); ++k)
            out[qf.size() * 4 + qd.size() * 8 + k * sizeof(int)] = flags[k] != 0;
        if (level <= 1)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(q.data());
            out.insert(out.end(), p, p + q.size() * 8);
        }
        return out;
    };
    auto reference = results(0);
    for (int level = 1; level < vtest::kCodeLevels; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        const auto got = results(level);
        // Levels 2 and 3 have no double kernel: compare what they have.
        const auto common = std::min(reference.size(), got.size()) - (level > 1 ? sizeof(int) : 0);
        // Levels above 1 record two flags and no double quotients, so the comparison covers the
        // shorter record less one flag slot.
        const auto diff = std::mismatch(got.begin(), got.begin() + long(common), reference.begin());
        EXPECT_TRUE(diff.first == got.begin() + long(common))
            << vtest::codeLevelName(level) << " byte " << (diff.first - got.begin());
        if (level == 1)
        {
            // Level 1 has every kernel, so its whole record must equal level 0's.
            EXPECT_TRUE(got == reference);
        }
    }
}

// Runs every FloatDivision test once for each code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(FloatDivision);
} // namespace
