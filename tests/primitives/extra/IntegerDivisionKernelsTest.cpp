// The scaled integer division kernels: worked values at every position, bits against a scalar
// model of each kernel's steps (random operands, every count, alignment and level, in place),
// quotients against exact rational arithmetic, zero divisors, and the caller's floating-point
// modes (denormals-are-zero, upward rounding) used and left as found.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/extra/DivisionTestSupport.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

// Operands draws fixed-seed random operands once, and each factory (div32s, div16sc, div16s and
// the others) wraps one kernel in a KernelUnderTest: a run callback calls the kernel at a given
// code level, and an expected callback evaluates the matching scalar model for one element.
// expectModelBits drives these pairs over counts, destination offsets and random sf.
// expectEverywhere fills a 21-element array with one worked case and checks every position.
// matchesExact compares quotients with Int128 fractions built by scaledFraction, and allResults
// joins every kernel's output bytes so that levels can be compared. Models whose kernels switch
// arithmetic between a head, aligned groups and a tail take inGroup's answer, so their expected
// value depends on where dst lies.
DSP_LEVEL_IMPORT(DspDiv32sScaledKernel,
                 int(const int32_t*, const int32_t*, int32_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspDiv32s16sScaledKernel,
                 int(const int16_t*, const int32_t*, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspDiv16scScaledKernel,
                 int(const int16_t*, const int16_t*, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspDiv16scElement, int(const int16_t*, const int16_t*, int16_t*, int32_t));
DSP_LEVEL_IMPORT(DspDiv16scElementClamped, int(const int16_t*, const int16_t*, int16_t*, int32_t));
DSP_LEVEL_IMPORT(DspDivScalar16scScaledKernel,
                 void(const int16_t*, uint32_t, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspDivScalar16sScaledKernel,
                 void(const int16_t*, int16_t, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspScalarDiv16uKernel, int(const uint16_t*, uint16_t, uint16_t*, int32_t));

namespace dsp::sse42
{
// Called by name rather than through the level table; every call site runs it only when level() is
// 0.
void DspDivScalar8uScaledKernel_Sse42(const uint8_t* src, uint8_t constant, uint8_t* dst, int32_t n,
                                      int32_t sf);
}
// The narrow kernels exist at levels 0 and 1 only.
#define DECLARE_NARROW(ns, suffix)                                                                 \
    namespace dsp::ns                                                                              \
    {                                                                                              \
    int DspDiv16sScaledKernel##suffix(const int16_t*, const int16_t*, int16_t*, int32_t, int32_t); \
    int DspDiv8uScaledKernel##suffix(const uint8_t*, const uint8_t*, uint8_t*, int32_t, int32_t);  \
    }
// Each expansion declares the 16s and 8u narrow kernels in one namespace; div16sAt and div8uAt
// pick between the two.
DECLARE_NARROW(sse42, _Sse42)
DECLARE_NARROW(avx2, _Avx2)
#undef DECLARE_NARROW

namespace
{
using vtest::elementAt;
using vtest::GuardedBuffer;
using vtest::rcpEstimate;

// ---- the scalar model of each kernel's steps (IEEE operations in the caller's mode) -------------

double powerOfTwo(int sf)
{
    // ldexp gives 2^-sf exactly, e.g. sf 3 gives 0.125 and sf -1023 gives 2^1023, so the scaling
    // adds no rounding of its own.
    return std::ldexp(1.0, -sf);
}

// nearbyint rounds in the current mode, so the model follows the caller's rounding: 2.5 gives 2 to
// nearest-even but 3 under FE_UPWARD.
template <class T> T saturate(double q, double lo, double hi)
{
    // Clamp first: the same integer as rounding and saturating, in every rounding mode.
    return static_cast<T>(std::nearbyint(std::fmin(std::fmax(q, lo), hi)));
}

// Stands in for a quotient by zero: ±1e300 clamps to the type's bound in saturate, and 0 / 0 gives
// 0, e.g. 5 / 0 gives INT32_MAX and -5 / 0 gives INT32_MIN.
double zeroDivisorQuotient(double x)
{
    return x > 0 ? 1e300 : x < 0 ? -1e300 : 0.0;
}

// Scales the dividend first and divides once, both in double; the power-of-two product is exact.
// Example 7 / 2 at sf 1: 7 * 0.5 = 3.5, / 2 = 1.75, rounds to 2; at sf 0, 3.5 rounds half to even
// to 4.
int32_t model32s(int32_t d, int32_t x, int sf)
{
    const double q = d == 0 ? zeroDivisorQuotient(x) : (double(x) * powerOfTwo(sf)) / double(d);
    return saturate<int32_t>(q, -2147483648.0, 2147483647.0);
}
// Divides first and scales afterwards, the reverse of model32s, so rounding matches this kernel's
// order. Example -100000 / 7 at sf 2: -14285.71 * 0.25 = -3571.43, giving -3571.
int16_t model32s16s(int16_t d, int32_t x, int sf)
{
    const double q = d == 0 ? zeroDivisorQuotient(x) : (double(x) / double(d)) * powerOfTwo(sf);
    return saturate<int16_t>(q, -32768.0, 32767.0);
}
// re then im with no padding, so vectors of C16 are reinterpreted as interleaved int16 buffers
// throughout.
struct C16
{
    int16_t re, im;
    bool operator==(const C16& o) const { return re == o.re && im == o.im; }
};
// Computes x / dv as x times the conjugate of dv over |dv|^2, then times 2^-sf. A zero divisor
// leaves m as 1 and both numerators 0, so the result is (0, 0). Example x (100, 0) over dv (0, 3):
// m 9, re 0, im -300 / 9 = -33.3, giving (0, -33).
C16 model16sc(C16 dv, C16 x, int sf)
{
    const double a = dv.re, b = dv.im, c = x.re, d = x.im;
    const double m = a * a + b * b;
    const double f = powerOfTwo(sf) / (m == 0 ? 1.0 : m);
    return {saturate<int16_t>((a * c + b * d) * f, -32768, 32767),
            saturate<int16_t>((a * d - b * c) * f, -32768, 32767)};
}
// Float counterpart of powerOfTwo; for sf in -126..126 the result is a normal float.
float powerOfTwoF(int sf)
{
    return std::ldexp(1.0f, -sf);
}
// Folds 2^-sf / c into one rounded float factor, then multiplies. The product is clamped to ±2^31
// first (2147483520 is the largest float below 2^31) and then saturated to int16. Example 1000 / 3
// at sf 0 gives 333.33, so 333.
int16_t model16sConst(int16_t x, int16_t c, int sf)
{
    const float f = powerOfTwoF(sf) / float(c);
    const float y = float(x) * f;
    return saturate<int16_t>(std::fmin(std::fmax(y, -2147483648.0f), 2147483520.0f), -32768, 32767);
}
// Same single-factor form as model16sConst with 0..255 saturation. Example 200 / 3 at sf -1: 200 *
// 2/3 = 133.3, giving 133.
uint8_t model8uConst(uint8_t x, uint8_t c, int sf)
{
    const float f = powerOfTwoF(sf) / float(c);
    return saturate<uint8_t>(float(x) * f, 0, 255);
}
// The signed 16-bit kernel: double precision for sf <= -6, else the Newton-refined estimate with
// the exponent raised by -sf, one unit added and the two lowest bits cleared.
int16_t model16s(int16_t dv, int16_t x, int sf)
{
    // From sf -6 down the model divides exactly in double: x / (dv * 2^sf). Example 1000 / 7 at sf
    // -6: 1000 / (7/64) = 9142.86, giving 9143.
    if (sf <= -6)
    {
        const double q =
            dv == 0 ? zeroDivisorQuotient(x) : double(x) / (double(dv) * powerOfTwo(-sf));
        return saturate<int16_t>(q, -32768, 32767);
    }
    // Both operands carry the factor 65536, so the ratio is unchanged. A zero divisor becomes
    // 2^-sf, so after the exponent raise below, q is x * 65536 and saturates to the int16 bound of
    // x's sign, while x 0 stays 0.
    const float d = dv == 0 ? powerOfTwoF(sf) : float(dv) * 65536.0f, r = rcpEstimate(d);
    // One Newton step, r(2 - d r), refines the reciprocal estimate before the multiply.
    float q = (float(x) * 65536.0f) * (r * (2.0f - d * r));
    // Zero is skipped because adding to its bit pattern would produce a non-zero value.
    if (q != 0)
    {
        // Adding -sf << 23 to the float bits adds -sf to the exponent field, which multiplies by
        // 2^-sf; the extra 1 adds one unit in the last place. For sf 2 the exponent drops by 2,
        // which divides by 4.
        uint32_t bits = vtest::bitsOf(q) + uint32_t(-sf * (1 << 23) + 1);
        // Clearing the two lowest mantissa bits after the added unit gives the value the kernel
        // stores.
        q = vtest::floatOf(bits & ~3u);
    }
    // Clamped to the float range below 2^31 before the int16 saturation, as in model16sConst.
    return saturate<int16_t>(std::fmin(std::fmax(q, -2147483648.0f), 2147483520.0f), -32768, 32767);
}
// The unsigned 8-bit kernel: one element correctly rounded, blocks from the third-order
// correction; 0 for every non-zero divisor from sf 9 on.
uint8_t model8u(uint8_t dv, uint8_t x, int sf, bool inBlock)
{
    // A lone element divided by zero gives 255 for any non-zero dividend, whatever sf is.
    if (dv == 0 && !inBlock) return x != 0 ? 255 : 0;
    // 255 * 2^-9 is about 0.498, below one half, so every non-zero divisor yields 0 from sf 9 on.
    // The model returns that 0 directly, without rounding in the caller's mode.
    if (sf >= 9) return dv == 0 && x != 0 ? 255 : 0;
    // sf is applied as an integer shift: the divisor shifts up for positive sf and the dividend
    // for negative sf. Both stay exact in float (255 << 23 < 2^31). Example 200 / 3 at sf 1: 200 /
    // 6 = 33.3, giving 33.
    const float d = sf >= 0 ? float(dv << sf) : float(dv), xx = sf < 0 ? float(x << -sf) : float(x);
    // Elements outside a group use correctly rounded float division.
    if (!inBlock) return saturate<uint8_t>(xx / d, 0, 255);
    // In a group, a zero divisor becomes 2^-15, or 2^-(15 + sf) for negative sf, so any non-zero
    // dividend saturates to 255 and zero stays 0. Example: x 7 at sf -5 gives 224 * 2^10.
    const float dd = d == 0 ? powerOfTwoF(15 - (sf < 0 ? -sf : 0)) : d, r = rcpEstimate(dd);
    // e is the residual of the estimate, and t = q0(1 + e).
    const float e = 1.0f - dd * r, q0 = xx * r, t = q0 + e * q0;
    // t(1 + e^2) equals q0(1 + e + e^2 + e^3), the third-order correction, clamped like the other
    // float paths.
    return saturate<uint8_t>(std::fmin(std::fmax(t + (e * e) * t, -2147483648.0f), 2147483520.0f),
                             0, 255);
}
// The fixed v is divided by each element d. A zero divisor gives 65535 in either path, 0 / 0
// included.
uint16_t model16uOverElement(uint16_t v, uint16_t d, bool inBlock)
{
    if (d == 0) return 65535;
    // Out of a group the division is correctly rounded: 65535 / 2 = 32767.5 goes to the even
    // 32768.
    if (!inBlock) return saturate<uint16_t>(float(v) / float(d), 0, 65535);
    // Inside a group it uses the same estimate and third-order correction as model8u's block path.
    const float df = d, r = rcpEstimate(df);
    const float e = 1.0f - df * r;
    const float q0 = float(v) * r;
    const float t = q0 + e * q0;
    return saturate<uint16_t>(t + (e * e) * t, 0, 65535);
}
// Whether element i of a call with n elements at dst lies in a group of kGroup elements that
// starts once dst has reached a multiple of kAlign bytes.
template <class T> bool inGroup(const T* dst, int n, int i, int kAlign, int kGroup)
{
    // head counts the elements before dst + head reaches a multiple of kAlign. If none does, head
    // reaches n and no element is in a group.
    int head = 0;
    while (head < n && reinterpret_cast<std::uintptr_t>(dst + head) % kAlign != 0) ++head;
    // Only whole groups count; the remainder after head forms the tail. Example: uint16 dst 6
    // bytes past a 16-byte boundary with n 21 gives head 5 and (21 - 5) / 8 = 2 groups, covering
    // elements 5..20.
    const int groups = (n - head) / kGroup;
    return i >= head && i < head + groups * kGroup;
}

// ---- exact quotients
// -----------------------------------------------------------------------------

using Int128 = __int128;
// Whether got is the exact num / den rounded half to even and saturated to lo..hi, or, where the
// quotient lies within |q| 2^-20 of a half, its other neighbour.
::testing::AssertionResult matchesExact(int64_t got, Int128 num, Int128 den, int64_t lo, int64_t hi)
{
    // A positive denominator lets the floor and remainder logic below assume den > 0.
    if (den < 0) num = -num, den = -den;
    // C++ division truncates toward zero; the next line turns that into floor with rem in
    // 0..den-1. Example -7 / 2: -3 rem -1 becomes -4 rem 1.
    Int128 fl = num / den, rem = num % den;
    if (rem < 0) fl -= 1, rem += den;
    Int128 rounded = fl;
    // Round half to even. For 7 / 2, fl 3 and rem 1 give 2 rem == den with fl odd, so 4; for 5 /
    // 2, fl 2 is even, so 2.
    if (2 * rem > den || (2 * rem == den && (fl & 1))) rounded = fl + 1;
    // Clamps an Int128 to lo..hi, matching the kernels' saturation.
    const auto sat = [&](Int128 v) { return v < lo ? lo : v > hi ? hi : int64_t(v); };
    if (got == sat(rounded)) return ::testing::AssertionSuccess();
    // fromHalf / (2 den) is the quotient's signed distance from fl + 1/2.
    const Int128 fromHalf = 2 * rem - den;
    const Int128 absNum = num < 0 ? -num : num;
    // Dividing both sides by 2 den turns this into |q - (fl + 1/2)| <= |q| 2^-20. Near such a
    // half, either neighbour is accepted after saturation.
    if ((fromHalf < 0 ? -fromHalf : fromHalf) * (Int128{1} << 20) <= 2 * absNum &&
        (got == sat(fl) || got == sat(fl + 1)))
        return ::testing::AssertionSuccess();
    // Values are printed as doubles because the stream has no Int128 overload.
    return ::testing::AssertionFailure()
           << "got " << got << " for " << double(num) << " / " << double(den);
}
// x 2^-sf / d as a fraction.
void scaledFraction(Int128 x, Int128 d, int sf, Int128& num, Int128& den)
{
    // Negative sf multiplies the numerator and positive sf the denominator, so both stay integers.
    // Example 7 / 2 at sf -1 gives 14 / 2 = 7. Within |sf| <= 40 and 32-bit operands the products
    // stay far inside Int128.
    num = sf < 0 ? x * (Int128{1} << -sf) : x;
    den = sf > 0 ? d * (Int128{1} << sf) : d;
}

// ---- operands
// ------------------------------------------------------------------------------------

// Integers of every magnitude up to `bits` bits (sign included when signed), zero and the bounds
// now and then.
template <class T> std::vector<T> randomIntegers(std::mt19937& rng, size_t n)
{
    // Width of T in bits, which caps the random lengths below.
    constexpr int kBits = sizeof(T) * 8;
    std::vector<T> v(n);
    for (T& x : v)
    {
        // One draw in 16 each gives zero, the minimum and the maximum; the other 13 take a random
        // length.
        const int kind = int(rng() % 16);
        if (kind == 0)
            x = 0;
        else if (kind == 1)
            x = std::numeric_limits<T>::min();
        else if (kind == 2)
            x = std::numeric_limits<T>::max();
        else
        {
            // length runs 1..kBits, so small and large magnitudes are about equally likely, not
            // dominated by full-width values.
            const int length = 1 + int(rng() % kBits);
            // Two 32-bit draws form 64 bits, and the shift keeps the top length bits. For signed T
            // at full length, a set top bit becomes a negative value in the cast.
            const uint64_t bitsValue = (uint64_t(rng()) << 32 | rng()) >> (64 - length);
            x = static_cast<T>(bitsValue);
        }
    }
    return v;
}

// ---- the kernels as one shape: inputs prepared once, a call writes n results at dst
// ---------------

// One kernel under test: run(level, dst, n, sf) divides the first n elements of the prepared
// inputs into dst and returns the flag (0 for kernels without one); expected(dst, n, i, sf) is the
// model's result for element i.
template <class Out> struct KernelUnderTest
{
    // Writes the first n results at dst and returns the kernel's flag, or 0 when the kernel
    // returns nothing.
    std::function<int(int level, Out* dst, int n, int sf)> run;
    // Receives dst and n so that alignment-dependent models can call inGroup for element i.
    std::function<Out(const Out* dst, int n, int i, int sf)> expected;
    // When false, expectModelBits does not check the flag.
    bool hasFlag;
    // Inclusive range that expectModelBits draws sf from; 0..0 for the kernel without an sf.
    int sfLo, sfHi;
};

// Also sizes Operands, so every count and index used here stays within the operand vectors.
constexpr int kLongCount = 1000;

// Parameterised through vtest::CodeLevelTest; level() gives the code level each test runs at.
class IntegerDivision : public vtest::CodeLevelTest
{
};

// Every count 1-70 and a long one, every destination offset 0-15 bytes, random sf in the domain:
// the kernel's bits equal the model's, guards intact, flag as the model's zero divisors say.
template <class Out>
void expectModelBits(int level, const KernelUnderTest<Out>& k,
                     const std::function<bool(int)>& zeroAt, std::mt19937& rng)
{
    std::vector<int> counts;
    for (int n = 1; n <= 70; ++n) counts.push_back(n);
    counts.push_back(kLongCount);
    for (int n : counts)
        for (size_t offset = 0; offset < 16; ++offset)
        {
            // Uniform over sfLo..sfHi, drawn anew for each count and offset from the caller's
            // seeded rng.
            const int sf = k.sfLo + int(rng() % unsigned(k.sfHi - k.sfLo + 1));
            // Each of the 16 offsets places dst differently, moving elements between the head,
            // groups and tail.
            GuardedBuffer<Out> dst(size_t(n), offset);
            const int flag = k.run(level, dst.data(), n, sf);
            bool anyZero = false;
            for (int i = 0; i < n; ++i)
            {
                // anyZero covers all n elements, so the flag must be non-zero exactly when any
                // divisor among them is zero.
                anyZero |= zeroAt(i);
                const Out want = k.expected(dst.data(), n, i, sf);
                // memcmp compares bits, so any Out, C16 included, must match exactly.
                ASSERT_EQ(0, std::memcmp(&want, dst.data() + i, sizeof(Out)))
                    << "n " << n << " offset " << offset << " sf " << sf << " element " << i;
            }
            ASSERT_TRUE(dst.guardsIntact()) << "n " << n << " offset " << offset;
            if (k.hasFlag)
            {
                // Only kernels that report zero divisors are checked; the others' run returns 0.
                ASSERT_EQ(anyZero, flag != 0) << "n " << n << " offset " << offset;
            }
        }
}

struct Operands
{
    // The fixed seed gives every test and level the same operands. The vectors draw from rng in
    // declaration order, so reordering the members changes all of them.
    std::mt19937 rng{2028};
    std::vector<int32_t> d32 = randomIntegers<int32_t>(rng, kLongCount);
    std::vector<int32_t> x32 = randomIntegers<int32_t>(rng, kLongCount);
    // Twice kLongCount so the same vectors hold kLongCount complex pairs.
    std::vector<int16_t> d16 = randomIntegers<int16_t>(rng, 2 * kLongCount);
    std::vector<int16_t> x16 = randomIntegers<int16_t>(rng, 2 * kLongCount);
    std::vector<uint16_t> u16 = randomIntegers<uint16_t>(rng, kLongCount);
    // One extra element because div8u takes dividends from u8[i + 1].
    std::vector<uint8_t> u8 = randomIntegers<uint8_t>(rng, kLongCount + 1);
};

// Divisors come from d32 and dividends from x32. sf -1023..1022 keeps 2^-sf a normal double.
KernelUnderTest<int32_t> div32s(const Operands& o)
{
    return {[&o](int level, int32_t* dst, int n, int sf) {
                return DSP_LEVEL_COPY(DspDiv32sScaledKernel, level)(o.d32.data(), o.x32.data(), dst,
                                                                    n, sf);
            },
            [&o](const int32_t*, int, int i, int sf) { return model32s(o.d32[i], o.x32[i], sf); },
            true, -1023, 1022};
}
// int16 divisors from d16 with int32 dividends from x32.
KernelUnderTest<int16_t> div32s16s(const Operands& o)
{
    return {[&o](int level, int16_t* dst, int n, int sf) {
                return DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, level)(o.d16.data(), o.x32.data(),
                                                                       dst, n, sf);
            },
            [&o](const int16_t*, int, int i, int sf)
            { return model32s16s(o.d16[i], o.x32[i], sf); },
            true, -1023, 1023};
}
// Pair i sits at 2i and 2i + 1 of the interleaved vector.
C16 complexAt(const std::vector<int16_t>& v, int i)
{
    return {v[2 * i], v[2 * i + 1]};
}
// The flag is expected only where both parts of a divisor are zero.
KernelUnderTest<C16> div16sc(const Operands& o)
{
    return {[&o](int level, C16* dst, int n, int sf)
            {
                return DSP_LEVEL_COPY(DspDiv16scScaledKernel, level)(
                    o.d16.data(), o.x16.data(), reinterpret_cast<int16_t*>(dst), n, sf);
            },
            [&o](const C16*, int, int i, int sf)
            { return model16sc(complexAt(o.d16, i), complexAt(o.x16, i), sf); },
            true, -1023, 1022};
}
// The packed constant holds re in its low 16 bits and im in its high 16 bits; 0x00030000 is (0,
// 3).
KernelUnderTest<C16> divScalar16sc(const Operands& o, uint32_t constant)
{
    const C16 c{int16_t(constant & 0xFFFF), int16_t(constant >> 16)};
    return {[&o, constant](int level, C16* dst, int n, int sf)
            {
                DSP_LEVEL_COPY(DspDivScalar16scScaledKernel, level)
                (o.x16.data(), constant, reinterpret_cast<int16_t*>(dst), n, sf);
                // The kernel returns nothing, so 0 is reported and hasFlag is false.
                return 0;
            },
            [&o, c](const C16*, int, int i, int sf)
            { return model16sc(c, complexAt(o.x16, i), sf); },
            false, -1023, 1022};
}
// sf -126..126 keeps powerOfTwoF in the normal float range.
KernelUnderTest<int16_t> divScalar16s(const Operands& o, int16_t constant)
{
    return {[&o, constant](int level, int16_t* dst, int n, int sf)
            {
                DSP_LEVEL_COPY(DspDivScalar16sScaledKernel, level)
                (o.x16.data(), constant, dst, n, sf);
                return 0;
            },
            [&o, constant](const int16_t*, int, int i, int sf)
            { return model16sConst(o.x16[i], constant, sf); },
            false, -126, 126};
}
// The constant is the dividend and each element of u16 a divisor. The kernel takes no sf, so run
// ignores it and the range is 0..0.
KernelUnderTest<uint16_t> scalarDiv16u(const Operands& o, uint16_t constant)
{
    // The flag comes from the kernel and marks a zero element.
    return {[&o, constant](int level, uint16_t* dst, int n, int) {
                return DSP_LEVEL_COPY(DspScalarDiv16uKernel, level)(o.u16.data(), constant, dst, n);
            },
            [&o, constant](const uint16_t* dst, int n, int i, int)
            { return model16uOverElement(constant, o.u16[i], inGroup(dst, n, i, 16, 8)); },
            true, 0, 0};
}
// The kernel exists only at level 0; any other level returns -1 and writes nothing.
KernelUnderTest<uint8_t> divScalar8u(const Operands& o, uint8_t constant)
{
    return {[&o, constant](int level, uint8_t* dst, int n, int sf)
            {
                if (level != 0) return -1;
                dsp::sse42::DspDivScalar8uScaledKernel_Sse42(o.u8.data(), constant, dst, n, sf);
                return 0;
            },
            [&o, constant](const uint8_t*, int, int i, int sf)
            { return model8uConst(o.u8[i], constant, sf); },
            false, -23, 126};
}

// Runs every IntegerDivision kernel through expectModelBits, one rng shared so that each call
// draws different sf values.
TEST_P(IntegerDivision, BitsEqualTheModelAtEveryCountAndAlignment)
{
    const Operands o;
    std::mt19937 rng(7);
    const auto zero32 = [&](int i) { return o.d32[i] == 0; };
    const auto zero16 = [&](int i) { return o.d16[i] == 0; };
    const auto zeroC = [&](int i) { return o.d16[2 * i] == 0 && o.d16[2 * i + 1] == 0; };
    const auto none = [](int) { return false; };
    const auto zeroU = [&](int i) { return o.u16[i] == 0; };
    expectModelBits(level(), div32s(o), zero32, rng);
    expectModelBits(level(), div32s16s(o), zero16, rng);
    expectModelBits(level(), div16sc(o), zeroC, rng);
    // Constants include (1, 1), (-32768, -32768), (-1, -32768), (0, 3) and a mixed pair.
    for (uint32_t c : {0x00010001u, 0x80008000u, 0x8000FFFFu, 0x00030000u, 0x12345678u})
        expectModelBits(level(), divScalar16sc(o, c), none, rng);
    for (int16_t c : {int16_t(1), int16_t(-1), int16_t(3), int16_t(-32768), int16_t(32767)})
        expectModelBits(level(), divScalar16s(o, c), none, rng);
    // Dividend 0 and 65535 reach both ends of the 16u range.
    for (uint16_t c : {uint16_t(0), uint16_t(1), uint16_t(100), uint16_t(40000), uint16_t(65535)})
        expectModelBits(level(), scalarDiv16u(o, c), zeroU, rng);
    // The 8u by-constant kernel is only called at level 0.
    if (level() == 0)
        for (uint8_t c : {uint8_t(1), uint8_t(3), uint8_t(7), uint8_t(255)})
            expectModelBits(level(), divScalar8u(o, c), none, rng);
}

// ---- worked values: one table per kernel, each case filling a whole array
// ------------------------- An array of 21 elements at destination offsets 0-15 bytes puts the case
// in the head, in groups and in the tail.

constexpr int kCaseCount = 21;

// Every element gets the same operands, so every position must hold want at all 16 offsets, with
// the flag compared as a bool.
template <class Out, class Run>
void expectEverywhere(int level, Out want, bool wantFlag, Run run, const char* what)
{
    for (size_t offset = 0; offset < 16; ++offset)
    {
        GuardedBuffer<Out> dst(kCaseCount, offset);
        const int flag = run(level, dst.data());
        for (int i = 0; i < kCaseCount; ++i)
            ASSERT_EQ(0, std::memcmp(&want, dst.data() + i, sizeof(Out)))
                << what << ": element " << i << " offset " << offset;
        ASSERT_TRUE(dst.guardsIntact()) << what;
        ASSERT_EQ(wantFlag, flag != 0) << what;
    }
}

// x is the dividend and d the divisor; want is int64 so one struct serves both result widths.
struct Case32
{
    int32_t x, d;
    int sf;
    int64_t want;
    bool flag;
};

TEST_P(IntegerDivision, WorkedValuesOf32BitKernels)
{
    // 7 / 2 = 3.5 goes to the even 4. INT32_MIN / -1 is 2^31 and saturates to INT32_MAX. INT32_MAX
    // / -1 at sf -1 doubles to about -2^32 and saturates to INT32_MIN. 1 at sf -1023 is 2^1023 and
    // saturates. INT32_MAX at sf 1022 rounds to 0.
    const Case32 div32[] = {
        {7, 2, 0, 4, false},
        {5, 2, 0, 2, false},
        {7, 2, 1, 2, false},
        {7, 2, -1, 7, false},
        {INT32_MIN, -1, 0, INT32_MAX, false},
        {INT32_MAX, -1, -1, INT32_MIN, false},
        {5, 0, 0, INT32_MAX, true},
        {-5, 0, 0, INT32_MIN, true},
        {0, 0, 0, 0, true},
        {5, 0, -1023, INT32_MAX, true},
        {1, 1, -1023, INT32_MAX, false},
        {INT32_MAX, 1, 1022, 0, false},
    };
    for (const Case32& c : div32)
    {
        // Vectors are filled with the one case so expectEverywhere can demand it at each position.
        const std::vector<int32_t> d(kCaseCount, c.d), x(kCaseCount, c.x);
        expectEverywhere(
            level(), int32_t(c.want), c.flag,
            [&](int lv, int32_t* dst) {
                return DSP_LEVEL_COPY(DspDiv32sScaledKernel, lv)(d.data(), x.data(), dst,
                                                                 kCaseCount, c.sf);
            },
            "32s");
    }
    // The group partner of 7 / 2 makes no difference: every element divides exactly.
    const Case32 div32s16s[] = {
        {100000, 3, 0, 32767, false},
        {-100000, 7, 2, -3571, false},
        {1, 0, 0, 32767, true},
        {-1, 0, 0, -32768, true},
        {0, 0, 5, 0, true},
        {7, 2, 0, 4, false},
        {5, 2, 0, 2, false},
        {INT32_MAX, 1, 1023, 0, false},
        {-7, 1, -1023, -32768, false},
    };
    for (const Case32& c : div32s16s)
    {
        // The divisor is narrowed to int16 because this kernel reads 16-bit divisors.
        std::vector<int16_t> d(kCaseCount, int16_t(c.d));
        std::vector<int32_t> x(kCaseCount, c.x);
        expectEverywhere(
            level(), int16_t(c.want), c.flag,
            [&](int lv, int16_t* dst) {
                return DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, lv)(d.data(), x.data(), dst,
                                                                    kCaseCount, c.sf);
            },
            "32s16s");
    }
    // 7 / 2 between partners 49 / 7 in every other lane still gives 4.
    std::vector<int16_t> d(kCaseCount);
    std::vector<int32_t> x(kCaseCount);
    // Even lanes compute 49 / 7 = 7 and odd lanes 7 / 2 = 3.5, so a lane whose rounding borrowed
    // its neighbour's quotient would show.
    for (int i = 0; i < kCaseCount; ++i) d[i] = i % 2 ? 2 : 7, x[i] = i % 2 ? 7 : 49;
    // No offset here, so this checks one fixed placement only.
    GuardedBuffer<int16_t> dst(kCaseCount);
    DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, level())
    (d.data(), x.data(), dst.data(), kCaseCount, 0);
    // Odd lanes expect 4, even lanes 7.
    for (int i = 0; i < kCaseCount; ++i) EXPECT_EQ(i % 2 ? 4 : 7, elementAt(dst, size_t(i)));
}

// x is the dividend and d the divisor, both complex.
struct CaseComplex
{
    C16 x, d;
    int sf;
    C16 want;
    bool flag;
};

TEST_P(IntegerDivision, WorkedValuesOfComplexKernels)
{
    // (-32768, 0) over (-32768, -32768) at sf -1: m = 2^31, re 2^30 * 2 / 2^31 = 1, im -2^30 * 2 /
    // 2^31 = -1. (0, 32767) over (0, -32768): -32768 * 32767 / 2^30 is about -0.99997, so -1.
    const CaseComplex cases[] = {
        {{1, 1}, {1, 1}, 0, {1, 0}, false},
        {{100, 0}, {0, 3}, 0, {0, -33}, false},
        {{5, 0}, {1, 0}, 1, {2, 0}, false},
        {{-32768, -32768}, {-32768, -32768}, 0, {1, 0}, false},
        {{-32768, 0}, {-1, 0}, 0, {32767, 0}, false},
        {{-32768, 0}, {-1, 0}, -16, {32767, 0}, false},
        {{-32768, 0}, {-1, 0}, -20, {32767, 0}, false},
        {{7, 0}, {0, 0}, 0, {0, 0}, true},
        {{-32768, 0}, {-32768, -32768}, -1, {1, -1}, false},
        {{0, 32767}, {0, -32768}, 0, {-1, 0}, false},
        {{20000, 0}, {1, 0}, -17, {32767, 0}, false},
    };
    // Each case runs the array kernel, the by-constant kernel and both one-element functions.
    for (const CaseComplex& c : cases)
    {
        const std::vector<C16> d(kCaseCount, c.d), x(kCaseCount, c.x);
        const auto* dp = reinterpret_cast<const int16_t*>(d.data());
        const auto* xp = reinterpret_cast<const int16_t*>(x.data());
        expectEverywhere(
            level(), c.want, c.flag,
            [&](int lv, C16* dst)
            {
                return DSP_LEVEL_COPY(DspDiv16scScaledKernel, lv)(
                    dp, xp, reinterpret_cast<int16_t*>(dst), kCaseCount, c.sf);
            },
            "16sc");
        if (c.flag) continue; // a zero constant is outside the by-constant kernel's domain
        // Packs the divisor as the by-constant kernel expects: re low, im high, each as unsigned
        // 16 bits.
        const uint32_t constant = uint16_t(c.d.re) | uint32_t(uint16_t(c.d.im)) << 16;
        expectEverywhere(
            level(), c.want, false,
            [&](int lv, C16* dst)
            {
                DSP_LEVEL_COPY(DspDivScalar16scScaledKernel, lv)
                (xp, constant, reinterpret_cast<int16_t*>(dst), kCaseCount, c.sf);
                return 0;
            },
            "16sc by a constant");
        // The one-element companions agree with the kernel.
        for (auto element : {DSP_LEVEL_COPY(DspDiv16scElement, level()),
                             DSP_LEVEL_COPY(DspDiv16scElementClamped, level())})
        {
            C16 out{};
            EXPECT_EQ(0, element(dp, xp, &out.re, c.sf));
            EXPECT_TRUE(out == c.want);
        }
    }
}

// Fields are int to serve every width. flag defaults to false, so most rows leave it out.
struct CaseConstant
{
    int x, c, sf, want;
    bool flag = false;
};

TEST_P(IntegerDivision, WorkedValuesOfConstantKernels)
{
    // 1000 / 3 / 4 = 83.3 gives 83; 100 / -7 / 2 = -7.14 gives -7; 1000 at sf -10 is 1024000,
    // which saturates. 169 / 26 is exactly 6.5, and the row pins 7 rather than the half-to-even 6.
    const CaseConstant div16s[] = {
        {1000, 3, 0, 333},
        {1000, 3, 2, 83},
        {-1000, 3, 0, -333},
        {32767, -1, 0, -32767},
        {-32768, -1, 0, 32767},
        {1000, 1, -10, 32767},
        {7, 2, 0, 4},
        {5, 2, 0, 2},
        {100, -7, 1, -7},
        {169, 26, 0, 7},
        {-32768, -1, -16, 32767},
        {-32768, 1, -126, -32768},
    };
    for (const CaseConstant& c : div16s)
    {
        const std::vector<int16_t> x(kCaseCount, int16_t(c.x));
        expectEverywhere(
            level(), int16_t(c.want), false,
            [&](int lv, int16_t* dst)
            {
                DSP_LEVEL_COPY(DspDivScalar16sScaledKernel, lv)
                (x.data(), int16_t(c.c), dst, kCaseCount, c.sf);
                return 0;
            },
            "16s by a constant");
    }
    // v / element; 65535 / 2 (exactly 32767.5) gives 32768 in blocks too.
    const CaseConstant div16u[] = {
        {100, 7, 0, 14, false},      {40000, 3, 0, 13333, false}, {65535, 1, 0, 65535, false},
        {65535, 0, 0, 65535, true},  {0, 0, 0, 65535, true},      {65535, 2, 0, 32768, false},
        {40000, 1, 0, 40000, false}, {1, 65535, 0, 0, false},
    };
    for (const CaseConstant& c : div16u)
    {
        // Here x is the constant dividend and c fills the divisor array.
        const std::vector<uint16_t> d(kCaseCount, uint16_t(c.c));
        expectEverywhere(
            level(), uint16_t(c.want), c.flag,
            [&](int lv, uint16_t* dst) {
                return DSP_LEVEL_COPY(DspScalarDiv16uKernel, lv)(d.data(), uint16_t(c.x), dst,
                                                                 kCaseCount);
            },
            "16u over elements");
    }
    // Only level 0 has the 8u by-constant kernel.
    if (level() != 0) return;
    // 100 / 7 at sf -2 is 400 / 7 = 57.1, giving 57; 255 / 255 at sf 9 is 2^-9, giving 0.
    const CaseConstant div8u[] = {
        {200, 3, 0, 67},  {200, 3, 1, 33},    {200, 3, -1, 133}, {255, 1, -1, 255},
        {100, 7, -2, 57}, {255, 1, -23, 255}, {255, 255, 9, 0},
    };
    for (const CaseConstant& c : div8u)
    {
        const std::vector<uint8_t> x(kCaseCount, uint8_t(c.x));
        expectEverywhere(
            0, uint8_t(c.want), false,
            [&](int, uint8_t* dst)
            {
                dsp::sse42::DspDivScalar8uScaledKernel_Sse42(x.data(), uint8_t(c.c), dst,
                                                             kCaseCount, c.sf);
                return 0;
            },
            "8u by a constant");
    }
}

// ---- exact quotients over each kernel's useful sf range
// -------------------------------------------

TEST_P(IntegerDivision, QuotientsMatchExactArithmetic)
{
    // Same seeded operands as the other tests, so the quotients are compared over known inputs.
    const Operands o;
    constexpr int n = kLongCount;
    // Covers sf -40..40, where scaledFraction stays exact and the kernels' results are not all
    // saturated.
    for (int sf = -40; sf <= 40; ++sf)
    {
        std::vector<int32_t> q32(n);
        DSP_LEVEL_COPY(DspDiv32sScaledKernel, level())
        (o.d32.data(), o.x32.data(), q32.data(), n, sf);
        std::vector<int16_t> q16(n), qc(2 * n), qs(n);
        DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, level())
        (o.d16.data(), o.x32.data(), q16.data(), n, sf);
        DSP_LEVEL_COPY(DspDiv16scScaledKernel, level())
        (o.d16.data(), o.x16.data(), qc.data(), n, sf);
        for (int i = 0; i < n; ++i)
        {
            Int128 num, den;
            // A zero divisor has no exact quotient and is left to the model tests.
            if (o.d32[i] != 0)
            {
                scaledFraction(o.x32[i], o.d32[i], sf, num, den);
                ASSERT_TRUE(matchesExact(q32[i], num, den, INT32_MIN, INT32_MAX))
                    << "32s sf " << sf;
            }
            if (o.d16[i] != 0)
            {
                scaledFraction(o.x32[i], o.d16[i], sf, num, den);
                ASSERT_TRUE(matchesExact(q16[i], num, den, -32768, 32767)) << "32s16s sf " << sf;
            }
            // Real and imaginary numerators and |d|^2 are formed in Int128 as in model16sc, all
            // exact.
            const Int128 a = o.d16[2 * i], b = o.d16[2 * i + 1], c = o.x16[2 * i],
                         d = o.x16[2 * i + 1];
            const Int128 m = a * a + b * b;
            // A zero complex divisor is skipped, as with the scalar ones.
            if (m == 0) continue;
            scaledFraction(a * c + b * d, m, sf, num, den);
            ASSERT_TRUE(matchesExact(qc[2 * i], num, den, -32768, 32767)) << "16sc re sf " << sf;
            scaledFraction(a * d - b * c, m, sf, num, den);
            ASSERT_TRUE(matchesExact(qc[2 * i + 1], num, den, -32768, 32767))
                << "16sc im sf " << sf;
        }
        for (int16_t c : {int16_t(3), int16_t(-7), int16_t(26), int16_t(-32768), int16_t(32767)})
        {
            DSP_LEVEL_COPY(DspDivScalar16sScaledKernel, level())(o.x16.data(), c, qs.data(), n, sf);
            for (int i = 0; i < n; ++i)
            {
                Int128 num, den;
                scaledFraction(o.x16[i], c, sf, num, den);
                ASSERT_TRUE(matchesExact(qs[i], num, den, -32768, 32767))
                    << "16s by " << c << " sf " << sf;
            }
        }
        // The 8u kernel runs only at level 0, and only for sf >= -23, the bottom of its tested
        // range.
        if (level() == 0 && sf >= -23)
            for (uint8_t c : {uint8_t(1), uint8_t(3), uint8_t(26), uint8_t(255)})
            {
                std::vector<uint8_t> q8(n);
                dsp::sse42::DspDivScalar8uScaledKernel_Sse42(o.u8.data(), c, q8.data(), n, sf);
                for (int i = 0; i < n; ++i)
                {
                    Int128 num, den;
                    scaledFraction(o.u8[i], c, sf, num, den);
                    ASSERT_TRUE(matchesExact(q8[i], num, den, 0, 255))
                        << "8u by " << int(c) << " sf " << sf;
                }
            }
    }
    for (uint16_t v : {uint16_t(1), uint16_t(999), uint16_t(32768), uint16_t(65535)})
    {
        std::vector<uint16_t> q(n);
        DSP_LEVEL_COPY(DspScalarDiv16uKernel, level())(o.u16.data(), v, q.data(), n);
        for (int i = 0; i < n; ++i)
        {
            // Zero divisors give 65535 by rule, not by a quotient, so they are skipped.
            if (o.u16[i] == 0) continue;
            EXPECT_TRUE(matchesExact(q[i], v, o.u16[i], 0, 65535)) << v;
        }
    }
}

// ---- all levels give the same bits; floating-point modes ---------------------------------------

// Every kernel once over the prepared operands at a misaligned destination, results as bytes.
std::vector<unsigned char> allResults(int level, const Operands& o)
{
    // Flags and result bytes are appended in a fixed order, so two levels agree only if every flag
    // and every bit agrees.
    std::vector<unsigned char> out;
    const auto append = [&](const auto& buffer)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
        out.insert(out.end(), p, p + buffer.size() * sizeof(buffer[0]));
    };
    // One element short, so the +1 or +2 destination offsets below stay inside each vector and
    // misalign dst.
    constexpr int n = kLongCount - 1;
    // sf values span both ends of the double range and the -6 boundary of the narrow model.
    for (int sf : {-1023, -40, -16, -6, -1, 0, 3, 17, 40, 1022})
    {
        std::vector<int32_t> q32(n + 1);
        // Each flag is stored as one byte ahead of the results.
        out.push_back(uint8_t(DSP_LEVEL_COPY(DspDiv32sScaledKernel, level)(
            o.d32.data(), o.x32.data(), q32.data() + 1, n, sf)));
        std::vector<int16_t> q16(n + 1), qc(2 * n + 2), qs(n + 1), qsc(2 * n + 2);
        out.push_back(uint8_t(DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, level)(
            o.d16.data(), o.x32.data(), q16.data() + 1, n, sf)));
        out.push_back(uint8_t(DSP_LEVEL_COPY(DspDiv16scScaledKernel, level)(
            o.d16.data(), o.x16.data(), qc.data() + 2, n, sf)));
        DSP_LEVEL_COPY(DspDivScalar16scScaledKernel, level)
        (o.x16.data(), 0x8001FFFFu, qsc.data() + 2, n, sf);
        // Outside -126..126 this kernel is not called and qs stays zero at every level, so the
        // bytes still match.
        if (sf > -127 && sf < 127) DSP_LEVEL_COPY(DspDivScalar16sScaledKernel, level)
        (o.x16.data(), -3, qs.data() + 1, n, sf);
        append(q32), append(q16), append(qc), append(qs), append(qsc);
    }
    std::vector<uint16_t> qu(n + 1);
    out.push_back(uint8_t(
        DSP_LEVEL_COPY(DspScalarDiv16uKernel, level)(o.u16.data(), 65535, qu.data() + 1, n)));
    append(qu);
    return out;
}

TEST(IntegerDivisionLevels, EveryLevelGivesTheSameBits)
{
    const Operands o;
    std::vector<unsigned char> reference;
    {
        // Level 0's output becomes the reference every other runnable level must reproduce byte
        // for byte.
        vtest::ScopedCodeLevel forced(0);
        reference = allResults(0, o);
    }
    for (int level = 1; level < vtest::kCodeLevels; ++level)
    {
        // Levels this machine cannot run are skipped.
        if (!vtest::codeLevelRunnable(level)) continue;
        vtest::ScopedCodeLevel forced(level);
        EXPECT_TRUE(reference == allResults(level, o)) << vtest::codeLevelName(level);
    }
}

TEST_P(IntegerDivision, DenormalsAreZeroAndUpwardRoundingFollowTheModel)
{
    const Operands o;
    {
        // Denormals-are-zero holds only within this block.
        vtest::ScopedDenormalsAreZero daz;
        std::mt19937 rng(11);
        expectModelBits(
            level(), div16sc(o), [&](int i) { return o.d16[2 * i] == 0 && o.d16[2 * i + 1] == 0; },
            rng);
        expectModelBits(
            level(), div32s16s(o), [&](int i) { return o.d16[i] == 0; }, rng);
    }
    // The caller's rounding mode is saved here and restored on the last line.
    const int mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    // The control bits (rounding, masks, denormal modes), without the sticky exception flags.
    const unsigned control = _mm_getcsr() & ~0x3Fu;
    std::mt19937 rng(12);
    expectModelBits(
        level(), div32s(o), [&](int i) { return o.d32[i] == 0; }, rng);
    expectModelBits(
        level(), div16sc(o), [&](int i) { return o.d16[2 * i] == 0 && o.d16[2 * i + 1] == 0; },
        rng);
    expectModelBits(
        level(), divScalar16s(o, -7), [](int) { return false; }, rng);
    expectModelBits(
        level(), scalarDiv16u(o, 12345), [&](int i) { return o.u16[i] == 0; }, rng);
    // Every kernel run under FE_UPWARD must leave the control bits as they were.
    EXPECT_EQ(control, _mm_getcsr() & ~0x3Fu) << "the kernels left the caller's mode as found";
    std::fesetround(mode);
}

TEST_P(IntegerDivision, ZeroCountStoresNothing)
{
    const Operands o;
    // Zero elements at a 3-byte offset, so any store would hit a guard.
    GuardedBuffer<int32_t> dst(0, 3);
    auto* d16 = reinterpret_cast<int16_t*>(dst.data());
    EXPECT_EQ(0, DSP_LEVEL_COPY(DspDiv32sScaledKernel, level())(o.d32.data(), o.x32.data(),
                                                                dst.data(), 0, 0));
    // A count of -1 must also return 0 and store nothing.
    EXPECT_EQ(0, DSP_LEVEL_COPY(DspDiv32s16sScaledKernel, level())(o.d16.data(), o.x32.data(), d16,
                                                                   -1, 0));
    EXPECT_EQ(
        0, DSP_LEVEL_COPY(DspDiv16scScaledKernel, level())(o.d16.data(), o.x16.data(), d16, 0, 0));
    DSP_LEVEL_COPY(DspDivScalar16scScaledKernel, level())(o.x16.data(), 1u, d16, 0, 0);
    DSP_LEVEL_COPY(DspDivScalar16sScaledKernel, level())(o.x16.data(), 1, d16, 0, 0);
    EXPECT_EQ(0, DSP_LEVEL_COPY(DspScalarDiv16uKernel,
                                level())(o.u16.data(), 1, reinterpret_cast<uint16_t*>(d16), 0));
    // The 8u by-constant kernel is called only at level 0.
    if (level() == 0)
        dsp::sse42::DspDivScalar8uScaledKernel_Sse42(o.u8.data(), 1,
                                                     reinterpret_cast<uint8_t*>(d16), 0, 0);
    EXPECT_TRUE(dst.guardsIntact());
}

// In place: the destination is a source; the model reads the original operands.
TEST_P(IntegerDivision, InPlaceGivesTheSameBits)
{
    const Operands o;
    // Counts and offsets mix single elements, a partial group and several groups at differing
    // alignments.
    for (int n : {1, 7, 33, 70})
        for (size_t offset : {0u, 2u, 6u, 10u})
        {
            GuardedBuffer<int32_t> x32(size_t(n), offset);
            // The dividend buffer is also the destination.
            std::memcpy(x32.data(), o.x32.data(), size_t(n) * 4);
            DSP_LEVEL_COPY(DspDiv32sScaledKernel, level())
            (o.d32.data(), x32.data(), x32.data(), n, -3);
            GuardedBuffer<int16_t> d16(size_t(2 * n), offset);
            // n complex divisors, 4 bytes each, are copied in, and that divisor buffer is also the
            // destination.
            std::memcpy(d16.data(), o.d16.data(), size_t(n) * 4);
            DSP_LEVEL_COPY(DspDiv16scScaledKernel, level())
            (d16.data(), o.x16.data(), d16.data(), n, -5);
            GuardedBuffer<uint16_t> u16(size_t(n), offset);
            std::memcpy(u16.data(), o.u16.data(), size_t(n) * 2);
            // The element divisors are overwritten by their own quotients.
            DSP_LEVEL_COPY(DspScalarDiv16uKernel, level())(u16.data(), 777, u16.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(model32s(o.d32[i], o.x32[i], -3), elementAt(x32, size_t(i)));
                const C16 want = model16sc(complexAt(o.d16, i), complexAt(o.x16, i), -5);
                ASSERT_EQ(want.re, elementAt(d16, size_t(2 * i)));
                ASSERT_EQ(want.im, elementAt(d16, size_t(2 * i + 1)));
                // The group test uses the in-place buffer's address, since its alignment decides
                // which path each element took.
                ASSERT_EQ(model16uOverElement(777, o.u16[i], inGroup(u16.data(), n, i, 16, 8)),
                          elementAt(u16, size_t(i)));
            }
            // All three guard checks must pass together.
            ASSERT_TRUE(x32.guardsIntact() && d16.guardsIntact() && u16.guardsIntact());
        }
}

// ---- the narrow kernels (levels 0 and 1)
// -----------------------------------------------------------

using Div16s = int (*)(const int16_t*, const int16_t*, int16_t*, int32_t, int32_t);
using Div8u = int (*)(const uint8_t*, const uint8_t*, uint8_t*, int32_t, int32_t);
Div16s div16sAt(int level)
{
    // Level 0 is the Sse42 kernel; any other level gets the Avx2 one.
    return level == 0 ? dsp::sse42::DspDiv16sScaledKernel_Sse42
                      : dsp::avx2::DspDiv16sScaledKernel_Avx2;
}
Div8u div8uAt(int level)
{
    return level == 0 ? dsp::sse42::DspDiv8uScaledKernel_Sse42
                      : dsp::avx2::DspDiv8uScaledKernel_Avx2;
}

// sf -1022..111 covers both of model16s's paths and the float exponent raise.
KernelUnderTest<int16_t> div16s(const Operands& o)
{
    return {[&o](int level, int16_t* dst, int n, int sf)
            { return div16sAt(level)(o.d16.data(), o.x16.data(), dst, n, sf); },
            [&o](const int16_t*, int, int i, int sf) { return model16s(o.d16[i], o.x16[i], sf); },
            true, -1022, 111};
}
KernelUnderTest<uint8_t> div8u(const Operands& o)
{
    // Divisors are u8[0..n-1] and dividends u8[1..n], so each element's operands differ. Groups
    // are 8 elements starting at 8-byte alignment.
    return {[&o](int level, uint8_t* dst, int n, int sf)
            { return div8uAt(level)(o.u8.data(), o.u8.data() + 1, dst, n, sf); },
            [&o](const uint8_t* dst, int n, int i, int sf)
            { return model8u(o.u8[i], o.u8[i + 1], sf, inGroup(dst, n, i, 8, 8)); },
            true, -23, 40};
}

// Shares IntegerDivision's parameterisation but runs only at levels 0 and 1.
class NarrowDivision : public IntegerDivision
{
protected:
    void SetUp() override
    {
        IntegerDivision::SetUp();
        // IsSkipped avoids adding a second skip when the base SetUp already skipped the level.
        if (!IsSkipped() && level() > 1)
            GTEST_SKIP() << "the narrow kernels exist at levels 0 and 1";
    }
};

// The narrow kernels against their models, then the 16s kernel again under denormals-are-zero.
TEST_P(NarrowDivision, EstimateBitsEqualTheModel)
{
    const Operands o;
    std::mt19937 rng(5);
    expectModelBits(
        level(), div16s(o), [&](int i) { return o.d16[i] == 0; }, rng);
    expectModelBits(
        level(), div8u(o), [&](int i) { return o.u8[i] == 0; }, rng);
    // The scope lasts until the end of the test, so only the last call runs under it.
    vtest::ScopedDenormalsAreZero daz;
    expectModelBits(
        level(), div16s(o), [&](int i) { return o.d16[i] == 0; }, rng);
}

TEST_P(NarrowDivision, EstimateBitsFollowUpwardRounding)
{
    const Operands o;
    // The caller's rounding mode is restored after both kernels have run under FE_UPWARD.
    const int mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    std::mt19937 rng(6);
    expectModelBits(
        level(), div16s(o), [&](int i) { return o.d16[i] == 0; }, rng);
    expectModelBits(
        level(), div8u(o), [&](int i) { return o.u8[i] == 0; }, rng);
    std::fesetround(mode);
}

TEST_P(NarrowDivision, WorkedValues)
{
    // 1 / -32768 at sf -15 is 32768 / -32768 = -1. 1000 / 7 at sf -5 is 4571.4 through the
    // estimate path, and at sf -6 9142.9 through the double path. 100 / 3 / 4 = 8.3 gives 8.
    const Case32 div16[] = {
        {-32768, -1, 0, 32767, false},
        {1, -32768, -15, -1, false},
        {100, 3, 0, 33, false},
        {100, 3, 2, 8, false},
        {1000, 7, -5, 4571, false},
        {1000, 7, -6, 9143, false},
        {0, 0, 0, 0, true},
        {0, 0, -40, 0, true},
        {-7, 1, -1022, -32768, false},
    };
    for (const Case32& c : div16)
    {
        const std::vector<int16_t> d(kCaseCount, int16_t(c.d)), x(kCaseCount, int16_t(c.x));
        expectEverywhere(
            level(), int16_t(c.want), c.flag,
            [&](int lv, int16_t* dst)
            { return div16sAt(lv)(d.data(), x.data(), dst, kCaseCount, c.sf); },
            "16s");
    }
    // A zero divisor at sf values on both sides of -6 must saturate to the sign of x and raise the
    // flag.
    for (int sf : {-1022, -100, -6, -5, 0, 1, 50, 111})
        for (int x : {3, -3})
        {
            const std::vector<int16_t> d(kCaseCount, 0), xs(kCaseCount, int16_t(x));
            expectEverywhere(
                level(), int16_t(x > 0 ? 32767 : -32768), true,
                [&](int lv, int16_t* dst)
                { return div16sAt(lv)(d.data(), xs.data(), dst, kCaseCount, sf); },
                "16s by zero");
        }
    // 200 / 1 at sf -1 is 400 and saturates to 255. A zero divisor gives 255 for 7 and 0 for 0 at
    // every sf.
    const CaseConstant div8[] = {
        {200, 3, 0, 67},      {200, 3, 1, 33},    {200, 3, -1, 133},     {200, 1, -1, 255},
        {7, 0, 0, 255, true}, {0, 0, 0, 0, true}, {7, 0, -5, 255, true}, {255, 1, -23, 255},
    };
    for (const CaseConstant& c : div8)
    {
        const std::vector<uint8_t> d(kCaseCount, uint8_t(c.c)), x(kCaseCount, uint8_t(c.x));
        expectEverywhere(
            level(), uint8_t(c.want), c.flag,
            [&](int lv, uint8_t* dst)
            { return div8uAt(lv)(d.data(), x.data(), dst, kCaseCount, c.sf); },
            "8u");
    }
    // From sf 9 on every non-zero divisor gives 0; the shifted divisor would overflow from sf 24.
    for (int sf = 9; sf <= 31; ++sf)
    {
        // 255 / 1, the largest quotient, must still be 0 at every sf from 9 to 31.
        const std::vector<uint8_t> d(kCaseCount, 1), x(kCaseCount, 255);
        expectEverywhere(
            level(), uint8_t(0), false,
            [&](int lv, uint8_t* dst)
            { return div8uAt(lv)(d.data(), x.data(), dst, kCaseCount, sf); },
            "8u large sf");
    }
}

TEST_P(NarrowDivision, QuotientsMatchExactArithmetic)
{
    const Operands o;
    // One short of kLongCount because q8 reads dividends from u8[i + 1].
    constexpr int n = kLongCount - 1;
    for (int sf = -40; sf <= 40; ++sf)
    {
        std::vector<int16_t> q16(n);
        // The shared operands hold a zero divisor among the first n, so the flag is expected to be
        // 1 at every sf.
        EXPECT_EQ(1, div16sAt(level())(o.d16.data(), o.x16.data(), q16.data(), n, sf));
        std::vector<uint8_t> q8(n);
        // Below sf -23 the 8u kernel is not called, and the loop below skips its check.
        if (sf >= -23) div8uAt(level())(o.u8.data(), o.u8.data() + 1, q8.data(), n, sf);
        for (int i = 0; i < n; ++i)
        {
            Int128 num, den;
            if (o.d16[i] != 0)
            {
                scaledFraction(o.x16[i], o.d16[i], sf, num, den);
                ASSERT_TRUE(matchesExact(q16[i], num, den, -32768, 32767)) << "16s sf " << sf;
            }
            // Zero divisors and sf below -23 have no exact comparison for 8u.
            if (sf < -23 || o.u8[i] == 0) continue;
            scaledFraction(o.u8[i + 1], o.u8[i], sf, num, den);
            ASSERT_TRUE(matchesExact(q8[i], num, den, 0, 255)) << "8u sf " << sf;
        }
    }
}

TEST(NarrowDivisionLevels, LevelsZeroAndOneGiveTheSameBits)
{
    // Level 1 is the Avx2 kernel; without it there is nothing to compare.
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "needs the Avx2 level";
    const Operands o;
    // Three short, so the +3 offset stays inside each vector.
    constexpr int n = kLongCount - 3;
    for (int sf : {-1022, -40, -6, -5, -1, 0, 7, 40, 111})
    {
        std::vector<int16_t> a(n + 3), b(n + 3);
        // Flags from both levels must match, as well as the results.
        EXPECT_EQ(div16sAt(0)(o.d16.data(), o.x16.data(), a.data() + 3, n, sf),
                  div16sAt(1)(o.d16.data(), o.x16.data(), b.data() + 3, n, sf));
        EXPECT_TRUE(a == b) << sf;
        // The 8u kernel is compared only for sf from -23 up.
        if (sf < -23) continue;
        std::vector<uint8_t> c(n + 3), d(n + 3);
        EXPECT_EQ(div8uAt(0)(o.u8.data(), o.u8.data() + 1, c.data() + 3, n, sf),
                  div8uAt(1)(o.u8.data(), o.u8.data() + 1, d.data() + 3, n, sf));
        EXPECT_TRUE(c == d) << sf;
    }
}

// Instantiates each IntegerDivision test once per code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(IntegerDivision);
// NarrowDivision is instantiated for every level; SetUp skips those above 1.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(NarrowDivision);
} // namespace
