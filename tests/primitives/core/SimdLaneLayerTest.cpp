// The SIMD layer's integer lanes, conversions and byte moves at every level and width against
// scalar models, bit for bit: saturation bounds of the packs, signed and unsigned bounds,
// conversions in every rounding mode with NaN, infinities and out-of-range values.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/core/SimdLaneProbe.h"
#include "support/CodeLevels.h"

// Each level's copy of the probe, SimdLaneProbe.level.cpp.
DSP_LEVEL_IMPORT(simdLaneProbe, bool(dsp::test::SimdLaneOp op, int bytes, const void* a,
                                     const void* b, const void* c, void* out));

namespace
{
using dsp::test::SimdLaneOp;
using Bytes = std::vector<unsigned char>;
// This is the widest vector. Every buffer has this size, and the model leaves zeros past the bytes
// an op writes.
constexpr int kMaxBytes = 64;

template <class T> T laneOf(const Bytes& v, int k)
{
    T x;
    // memcpy reads a lane of type T at index k with no alignment or aliasing demands on the byte
    // buffer.
    std::memcpy(&x, v.data() + k * sizeof(T), sizeof x);
    return x;
}
template <class T> void setLane(Bytes& v, int k, T x)
{
    std::memcpy(v.data() + k * sizeof(T), &x, sizeof x);
}
template <class T, class F> Bytes lanewise(int bytes, F f)
{
    Bytes out(kMaxBytes, 0);
    // Only the lanes covering `bytes` are filled, and the rest stay zero. For example, bytes 32
    // with uint16_t gives 16 lanes, and bytes 32 to 63 stay zero.
    const int lanes = std::min(bytes, kMaxBytes) / static_cast<int>(sizeof(T));
    for (int k = 0; k < lanes; ++k) setLane<T>(out, k, f(k));
    return out;
}
template <class T> T saturate(int64_t x)
{
    // The value is clamped in int64_t before the cast. For example, 70000 becomes 32767 as
    // int16_t, and -5 becomes 0 as uint16_t.
    return static_cast<T>(std::min<int64_t>(std::max<int64_t>(x, std::numeric_limits<T>::min()),
                                            std::numeric_limits<T>::max()));
}
// The conversion instructions' rule: round in the current mode; NaN and results outside int32
// give 0x80000000.
template <class T> int32_t convertInt32(T x)
{
    // nearbyint follows the current rounding mode. With double input, 2147483647.5 rounds to
    // 2147483648 to nearest, which gives INT32_MIN, but it rounds to 2147483647 downward.
    const T r = std::nearbyint(x);
    if (std::isnan(r) || r < T(-2147483648.0) || r >= T(2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}
// Float to double exactly, NaN payloads moved up and quieted as the conversion instructions do.
uint64_t widenedBits(uint32_t f)
{
    const uint64_t sign = uint64_t(f >> 31) << 63;
    // For a NaN, the sign is kept, the quiet bit is set, and the 23-bit payload moves to the top
    // of the 52-bit fraction (52 - 23 = 29). A signalling NaN therefore comes out quiet.
    if ((f & 0x7F800000u) == 0x7F800000u && (f & 0x7FFFFFu) != 0)
        return sign | 0x7FF8000000000000ull | (uint64_t(f & 0x7FFFFFu) << 29);
    double d = 0;
    float x;
    std::memcpy(&x, &f, sizeof x);
    // Every other float, subnormals and infinities included, converts to double exactly.
    d = static_cast<double>(x);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}
uint32_t floatBits(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Lists the widths at which the probe implements each op. It must agree with the probe's return
// value, or the assertion in checkEveryOperation fails.
bool available(SimdLaneOp op, int bytes)
{
    using O = SimdLaneOp;
    const int o = static_cast<int>(op);
    // The range tests rely on the declaration order of SimdLaneOp. Inserting an enumerator changes
    // which ops these ranges cover.
    if (o <= static_cast<int>(O::CmpGt16s) || op == O::FirstInt32) return bytes <= 32;
    if (op == O::MulLo32 || (op >= O::ZeroI && op <= O::StreamBytes) || op == O::ToIntF ||
        op == O::IntsToDoubles || op == O::FloatsToDoubles)
        return true;
    if (op == O::Widen16sTo8 || op == O::LowHalfI8 || op == O::PermuteInLanesF8 ||
        op == O::BroadcastLanesF8)
        return bytes == 32;
    if (op == O::FmaddTowardZeroF16) return bytes == 64;
    return bytes == 16;
}

// The scalar model of op on inputs a, b, c (as the probe sees them) at `bytes` bytes.
Bytes model(SimdLaneOp op, int bytes, const Bytes& a, const Bytes& b, const Bytes& c)
{
    using O = SimdLaneOp;
    const auto i16 = [&](const Bytes& v, int k) { return laneOf<int16_t>(v, k); };
    const auto u16 = [&](const Bytes& v, int k) { return laneOf<uint16_t>(v, k); };
    const auto i32 = [&](const Bytes& v, int k) { return laneOf<int32_t>(v, k); };
    // Lane k of an unpack within each 128-bit block: alternately from a and b, low or high half.
    const auto unpack = [&](auto lane, bool high)
    {
        using T = decltype(lane);
        constexpr int n = 16 / sizeof(T);
        return lanewise<T>(bytes,
                           [&](int k)
                           {
                               // n is the number of lanes per 128-bit block. Even lanes come from
                               // a and odd lanes from b. The source index is (k % n) / 2, plus n /
                               // 2 for the high half, plus the block base. For example, uint16_t
                               // high with k = 9 gives 0 + 4 + 8 = 12, read from b.
                               const int j = (k % n) / 2 + (high ? n / 2 : 0) + k / n * n;
                               return laneOf<T>(k % 2 ? b : a, j);
                           });
    };
    switch (op)
    {
    case O::Add16:
        // The sum wraps modulo 2^16, as the lane add does.
        return lanewise<uint16_t>(bytes, [&](int k) { return uint16_t(u16(a, k) + u16(b, k)); });
    case O::Add64:
        return lanewise<uint64_t>(bytes, [&](int k)
                                  { return laneOf<uint64_t>(a, k) + laneOf<uint64_t>(b, k); });
    case O::XorI:
        return lanewise<uint8_t>(bytes, [&](int k) { return uint8_t(a[k] ^ b[k]); });
    case O::Min16s:
        return lanewise<int16_t>(bytes, [&](int k) { return std::min(i16(a, k), i16(b, k)); });
    case O::Max16s:
        return lanewise<int16_t>(bytes, [&](int k) { return std::max(i16(a, k), i16(b, k)); });
    case O::Min16u:
        return lanewise<uint16_t>(bytes, [&](int k) { return std::min(u16(a, k), u16(b, k)); });
    case O::Max16u:
        return lanewise<uint16_t>(bytes, [&](int k) { return std::max(u16(a, k), u16(b, k)); });
    case O::Min32s:
        return lanewise<int32_t>(bytes, [&](int k) { return std::min(i32(a, k), i32(b, k)); });
    case O::Max32s:
        return lanewise<int32_t>(bytes, [&](int k) { return std::max(i32(a, k), i32(b, k)); });
    case O::CmpEq8:
        // Comparisons give all-ones lanes for true and zero lanes for false.
        return lanewise<uint8_t>(bytes, [&](int k) { return uint8_t(a[k] == b[k] ? 0xFF : 0); });
    case O::CmpEq16:
        return lanewise<int16_t>(bytes,
                                 [&](int k) { return int16_t(i16(a, k) == i16(b, k) ? -1 : 0); });
    case O::CmpGt16s:
        return lanewise<int16_t>(bytes,
                                 [&](int k) { return int16_t(i16(a, k) > i16(b, k) ? -1 : 0); });
    case O::CmpLt16s:
        return lanewise<int16_t>(bytes,
                                 [&](int k) { return int16_t(i16(a, k) < i16(b, k) ? -1 : 0); });
    case O::CmpLt32s:
        return lanewise<int32_t>(bytes, [&](int k) { return i32(a, k) < i32(b, k) ? -1 : 0; });
    case O::MulLo32:
        return lanewise<uint32_t>(
            bytes,
            [&](int k) { return uint32_t(laneOf<uint32_t>(a, k) * laneOf<uint32_t>(b, k)); });
    case O::UnpackLo16:
        return unpack(uint16_t{}, false);
    case O::UnpackHi16:
        return unpack(uint16_t{}, true);
    case O::UnpackLo32:
        return unpack(uint32_t{}, false);
    case O::UnpackHi32:
        return unpack(uint32_t{}, true);
    case O::UnpackLo64:
        return unpack(uint64_t{}, false);
    case O::UnpackHi64:
        return unpack(uint64_t{}, true);
    case O::Narrow32To16s:
        // The output is always 16 bytes. Lanes 0 to 3 come from a and lanes 4 to 7 from b, each
        // saturated. For example, 0x10000 becomes 32767.
        return lanewise<int16_t>(16, [&](int k)
                                 { return saturate<int16_t>(i32(k < 4 ? a : b, k % 4)); });
    case O::Narrow32To16u:
        return lanewise<uint16_t>(16, [&](int k)
                                  { return saturate<uint16_t>(i32(k < 4 ? a : b, k % 4)); });
    case O::Narrow16To8u:
        return lanewise<uint8_t>(16, [&](int k)
                                 { return saturate<uint8_t>(i16(k < 8 ? a : b, k % 8)); });
    case O::ShuffleBytes:
        return lanewise<uint8_t>(16,
                                 [&](int k) { return b[k] & 0x80 ? uint8_t(0) : a[b[k] & 15]; });
    case O::AlignBytes7:
        // b forms the low 16 bytes and a the high 16, shifted down by 7. So out[0..8] = b[7..15]
        // and out[9..15] = a[0..6].
        return lanewise<uint8_t>(16, [&](int k) { return k + 7 < 16 ? b[k + 7] : a[k + 7 - 16]; });
    case O::Shuffle32:
        // k ^ 2 swaps the two 64-bit halves, giving lanes 2, 3, 0, 1.
        return lanewise<int32_t>(16, [&](int k) { return i32(a, k ^ 2); });
    case O::ShiftBytesDown5:
        return lanewise<uint8_t>(16, [&](int k) { return k + 5 < 16 ? a[k + 5] : uint8_t(0); });
    case O::ShiftRight16By3:
        return lanewise<uint16_t>(16, [&](int k) { return uint16_t(u16(a, k) >> 3); });
    case O::ShiftLeftBy:
        return lanewise<uint32_t>(16, [&](int k)
                                  { return laneOf<uint32_t>(a, k) << (i32(b, 0) & 31); });
    case O::Widen16s:
        return lanewise<int32_t>(16, [&](int k) { return int32_t(i16(a, k)); });
    case O::Widen16u:
        return lanewise<int32_t>(16, [&](int k) { return int32_t(u16(a, k)); });
    case O::Widen8u:
        return lanewise<int32_t>(16, [&](int k) { return int32_t(a[k]); });
    case O::Widen16sTo8:
        // The eight int16 lanes of a 16-byte input become eight int32 lanes, 32 bytes out.
        return lanewise<int32_t>(32, [&](int k) { return int32_t(i16(a, k)); });
    case O::SelectBytes:
        // Where a byte of a has its top bit set, the result takes b, and otherwise c.
        return lanewise<uint8_t>(16, [&](int k) { return a[k] & 0x80 ? b[k] : c[k]; });
    case O::ByteMaskBits:
        // The top bit of each of the 16 bytes goes to bit k of one word. With 4 bytes, lanewise
        // writes only that single word.
        return lanewise<uint32_t>(4,
                                  [&](int)
                                  {
                                      uint32_t m = 0;
                                      for (int k = 0; k < 16; ++k) m |= uint32_t(a[k] >> 7) << k;
                                      return m;
                                  });
    case O::FirstInt32:
        return lanewise<int32_t>(4, [&](int) { return i32(a, 0); });
    case O::FirstInt16u:
        return lanewise<int32_t>(4, [&](int) { return int32_t(u16(a, 0)); });
    case O::FirstLaneI:
        return lanewise<int32_t>(16, [&](int k) { return k == 0 ? i32(a, 0) : 0; });
    case O::SetLanesI32:
    case O::SetLanesI16:
    case O::SetLanesI8:
    case O::SetLanesF4:
    case O::SetLanesD2:
        // The setLanes forms must reproduce the first 16 bytes of a exactly.
        return lanewise<uint8_t>(16, [&](int k) { return a[k]; });
    case O::ZeroI:
        // The result is zero at every width, so the whole buffer is zero.
        return Bytes(kMaxBytes, 0);
    case O::LowHalfI8:
        return lanewise<uint8_t>(16, [&](int k) { return a[k]; });
    case O::Set1I8:
        return lanewise<uint8_t>(bytes, [&](int) { return a[0]; });
    case O::Set1I16:
        return lanewise<uint16_t>(bytes, [&](int) { return u16(a, 0); });
    case O::Set1I64:
        return lanewise<uint64_t>(bytes, [&](int) { return laneOf<uint64_t>(a, 0); });
    case O::CopyBytes:
    case O::CopyBytesAligned:
    case O::StreamBytes:
        return lanewise<uint8_t>(bytes, [&](int k) { return a[k]; });
    case O::CopyBytes8:
        // The 8 bytes from offset 3 stored, and the loaded vector (upper half zero) after them.
        return lanewise<uint8_t>(
            32,
            [&](int k) { return k < 8               ? a[k + 3]
                                : k >= 16 && k < 24 ? a[k - 13]
                                                    : uint8_t(0); });
    case O::ToIntF:
        // Each float lane converts under the current rounding mode. Out-of-range values and NaN
        // give INT32_MIN.
        return lanewise<int32_t>(bytes, [&](int k) { return convertInt32(laneOf<float>(a, k)); });
    case O::ToIntD2:
        return lanewise<int32_t>(16, [&](int k)
                                 { return k < 2 ? convertInt32(laneOf<double>(a, k)) : 0; });
    case O::FirstToIntD2:
        return lanewise<int32_t>(4, [&](int) { return convertInt32(laneOf<double>(a, 0)); });
    case O::IntsToDoubles:
        // Every int32 converts to double exactly, so the rounding mode does not matter here.
        return lanewise<double>(bytes, [&](int k) { return double(i32(a, k)); });
    case O::FloatsToDoubles:
        return lanewise<uint64_t>(bytes,
                                  [&](int k) { return widenedBits(laneOf<uint32_t>(a, k)); });
    case O::MinFirstD2:
    case O::MaxFirstD2:
    case O::SqrtFirstD2:
        // Lane 0 gets the result and lane 1 passes a through. Sqrt takes lane 0 of b. When values
        // are equal, or either one is NaN, min and max return the second operand y.
        return lanewise<double>(16,
                                [&](int k)
                                {
                                    const double x = laneOf<double>(a, k), y = laneOf<double>(b, k);
                                    if (k == 1) return x;
                                    if (op == O::SqrtFirstD2) return std::sqrt(y);
                                    return op == O::MinFirstD2 ? (x < y ? x : y) : (x > y ? x : y);
                                });
    case O::CmpNleF4:
        // !(a <= b) is true when either lane is NaN, so unordered lanes give all-ones.
        return lanewise<int32_t>(
            16, [&](int k) { return !(laneOf<float>(a, k) <= laneOf<float>(b, k)) ? -1 : 0; });
    case O::CmpNleD2:
        return lanewise<int64_t>(
            16, [&](int k) { return !(laneOf<double>(a, k) <= laneOf<double>(b, k)) ? -1 : 0; });
    case O::SetFirstF4:
        return lanewise<uint32_t>(16, [&](int k) { return k == 0 ? laneOf<uint32_t>(a, 0) : 0u; });
    case O::SetFirstD2:
        return lanewise<uint64_t>(16,
                                  [&](int k) { return k == 0 ? laneOf<uint64_t>(a, 0) : 0ull; });
    case O::ShuffleTwo:
    {
        // a[0], a[2], b[1], b[3]: two picks from each operand.
        const int pick[4] = {0, 2, 1, 3};
        return lanewise<uint32_t>(16,
                                  [&](int k) { return laneOf<uint32_t>(k < 2 ? a : b, pick[k]); });
    }
    case O::HighPairToLow:
        // Lanes 0 and 1 take lanes 2 and 3 of b, and lanes 2 and 3 keep a's own.
        return lanewise<uint32_t>(16, [&](int k)
                                  { return laneOf<uint32_t>(k < 2 ? b : a, k < 2 ? k + 2 : k); });
    case O::LowPairs:
        return lanewise<uint32_t>(16,
                                  [&](int k) { return laneOf<uint32_t>(k < 2 ? a : b, k % 2); });
    case O::PermuteInLanesF8:
        // The low two bits of b's lane pick among the four lanes of a's same 128-bit half. For
        // example, k = 5 with b lane 5 = 7 reads a lane 4 + 3 = 7.
        return lanewise<uint32_t>(32, [&](int k)
                                  { return laneOf<uint32_t>(a, k / 4 * 4 + (i32(b, k) & 3)); });
    case O::BroadcastLanesF8:
        // The first four lanes of a repeat in both 128-bit halves.
        return lanewise<uint32_t>(32, [&](int k) { return laneOf<uint32_t>(a, k % 4); });
    case O::FmaddTowardZeroF16:
    {
        // The fused result is rounded once toward zero. The caller's mode is restored so that
        // later ops in the loop run in the mode under test.
        const int mode = std::fegetround();
        std::fesetround(FE_TOWARDZERO);
        Bytes out = lanewise<float>(
            64, [&](int k)
            { return std::fma(laneOf<float>(a, k), laneOf<float>(b, k), laneOf<float>(c, k)); });
        std::fesetround(mode);
        return out;
    }
    // These two produce no model. Rsqrt has its own tolerance test, and checkEveryOperation skips
    // it.
    case O::RsqrtEstimateFirstF4: // checked with a tolerance below
    case O::Count:
        break;
    }
    return Bytes(kMaxBytes, 0);
}

// Integer lanes: bounds and their neighbours in every width (the packs' saturation points among
// them), mixed with random bits.
void fillIntegers(std::mt19937& rng, Bytes& v)
{
    // These are boundary values of every lane width and their neighbours, including the saturation
    // points of the narrowing packs.
    static const int32_t pool[] = {0,
                                   1,
                                   -1,
                                   127,
                                   128,
                                   255,
                                   256,
                                   -128,
                                   -129,
                                   0x7FFF,
                                   0x8000,
                                   -0x8000,
                                   -0x8001,
                                   0xFFFF,
                                   0x10000,
                                   INT32_MAX,
                                   INT32_MIN,
                                   0x7FFF8000,
                                   static_cast<int32_t>(0x80007FFF)};
    // Indices from 0 to twice the pool size minus one. About half the draws take a pool value, and
    // the rest take random bits.
    std::uniform_int_distribution<int> pick(0, 2 * int(std::size(pool)) - 1);
    std::uniform_int_distribution<uint32_t> any;
    // All 64 bytes are filled as 16 int32 words, whatever lane width the op uses.
    for (int k = 0; k < kMaxBytes / 4; ++k)
    {
        const int p = pick(rng);
        setLane<int32_t>(v, k, p < int(std::size(pool)) ? pool[p] : static_cast<int32_t>(any(rng)));
    }
}
// Float or double lanes: NaNs with payloads, infinities, signed zeros, subnormals, ties, the
// int32 bounds and their neighbours, and ordinary values.
template <class T> void fillReals(std::mt19937& rng, Bytes& v)
{
    using L = std::numeric_limits<T>;
    // The int32 bounds, their neighbours and the ties make the result depend on the rounding mode.
    // Signed zeros, subnormals, infinities and NaNs cover the special cases.
    const T pool[] = {L::quiet_NaN(),
                      -L::quiet_NaN(),
                      L::infinity(),
                      -L::infinity(),
                      T(0),
                      -T(0),
                      L::denorm_min(),
                      T(0.5),
                      T(-0.5),
                      T(1.5),
                      T(-2.5),
                      T(2.5),
                      T(-1.5),
                      T(2147483648.0),
                      T(-2147483648.0),
                      std::nextafter(T(2147483648.0), T(0)),
                      std::nextafter(T(-2147483648.0), -L::infinity()),
                      T(2147483647.5),
                      T(-2147483648.5),
                      T(1e30),
                      T(-7.75)};
    std::uniform_int_distribution<int> pick(0, 2 * int(std::size(pool)) - 1);
    std::uniform_real_distribution<T> finite(T(-1e6), T(1e6));
    for (int k = 0; k < kMaxBytes / static_cast<int>(sizeof(T)); ++k)
    {
        const int p = pick(rng);
        // Indices at or above the pool size draw a finite value in plus or minus 1e6.
        setLane<T>(v, k, p < int(std::size(pool)) ? pool[p] : finite(rng));
    }
}

bool takesDoubles(SimdLaneOp op)
{
    using O = SimdLaneOp;
    // These ops read double lanes, so their inputs are filled as doubles.
    return op == O::ToIntD2 || op == O::FirstToIntD2 || op == O::MinFirstD2 ||
           op == O::MaxFirstD2 || op == O::SqrtFirstD2 || op == O::CmpNleD2 ||
           op == O::SetLanesD2 || op == O::SetFirstD2;
}
bool takesFloats(SimdLaneOp op)
{
    // This relies on enum order: every op from ToIntF onward reads floats, except the double ops
    // and IntsToDoubles.
    return op >= SimdLaneOp::ToIntF && !takesDoubles(op) && op != SimdLaneOp::IntsToDoubles;
}
bool isNanFloat(uint32_t bits)
{
    // A NaN has all exponent bits set and a nonzero fraction.
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x7FFFFFu) != 0;
}

class SimdLaneLayer : public vtest::CodeLevelTest
{
protected:
    // Level 0 goes to 16 bytes, level 1 to 32, and higher levels to 64.
    int widest() const { return level() == 0 ? 16 : level() == 1 ? 32 : 64; }

    // Runs every operation at every width of the level on fresh inputs, in the given rounding
    // mode (fesetround sets the SSE mode the conversions use and the model's std::nearbyint).
    void checkEveryOperation(int roundingMode, uint32_t seed)
    {
        std::mt19937 rng(seed);
        const int saved = std::fegetround();
        std::fesetround(roundingMode);
        for (int o = 0; o < static_cast<int>(SimdLaneOp::Count); ++o)
        {
            const auto op = static_cast<SimdLaneOp>(o);
            if (op == SimdLaneOp::RsqrtEstimateFirstF4) continue;
            for (int bytes = 16; bytes <= kMaxBytes; bytes *= 2)
                for (int round = 0; round < 16; ++round)
                {
                    // out is prefilled with 0xEE, so a byte the probe fails to write cannot match
                    // the model's zero by chance.
                    Bytes a(kMaxBytes), b(kMaxBytes), c(kMaxBytes), out(kMaxBytes, 0xEE);
                    for (Bytes* v : {&a, &b, &c})
                        takesDoubles(op)  ? fillReals<double>(rng, *v)
                        : takesFloats(op) ? fillReals<float>(rng, *v)
                                          : fillIntegers(rng, *v);
                    // Every fourth round, b equals a.
                    if (round % 4 == 3) b = a; // equal operands: ties of min, max, compares
                    const bool ran = DSP_LEVEL_COPY(simdLaneProbe, level())(
                        op, bytes, a.data(), b.data(), c.data(), out.data());
                    // The probe must run exactly at the widths the level has and the op supports.
                    // Break leaves only the round loop, so a wider width is still probed and must
                    // also report false.
                    ASSERT_EQ(ran, bytes <= widest() && available(op, bytes))
                        << "op " << o << " bytes " << bytes;
                    if (!ran) break;
                    const Bytes expected = model(op, bytes, a, b, c);
                    // These ops write a different width from the one requested: 32 bytes for
                    // Widen16sTo8 and CopyBytes8, and 16 for LowHalfI8.
                    const int outBytes = op == SimdLaneOp::Widen16sTo8  ? 32
                                         : op == SimdLaneOp::CopyBytes8 ? 32
                                         : op == SimdLaneOp::LowHalfI8  ? 16
                                                                        : bytes;
                    // Scalar results occupy only the first 32-bit word of out.
                    const int scalarBytes =
                        (op == SimdLaneOp::ByteMaskBits || op == SimdLaneOp::FirstInt32 ||
                         op == SimdLaneOp::FirstInt16u || op == SimdLaneOp::FirstToIntD2)
                            ? 4
                            : outBytes;
                    for (int k = 0; k < scalarBytes; k += 4)
                    {
                        // The comparison is bit for bit in 32-bit words, so NaN payloads and
                        // signed zeros must match too.
                        const uint32_t got = laneOf<uint32_t>(out, k / 4),
                                       want = laneOf<uint32_t>(expected, k / 4);
                        // Fused NaN results are checked as NaNs: which operand's payload an FMA
                        // passes on depends on the instruction form the compiler picks.
                        if (op == SimdLaneOp::FmaddTowardZeroF16 && isNanFloat(want))
                            EXPECT_TRUE(isNanFloat(got)) << "lane " << k / 4;
                        else
                            ASSERT_EQ(got, want) << "op " << o << " bytes " << bytes << " word "
                                                 << k / 4 << " round " << round;
                    }
                }
        }
        std::fesetround(saved);
    }
};

TEST_P(SimdLaneLayer, EveryOperationMatchesItsScalarModelInEveryRoundingMode)
{
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    for (size_t m = 0; m < std::size(modes); ++m)
    {
        SCOPED_TRACE(testing::Message() << "rounding mode " << m);
        // Each mode has its own seed, so a failure replays with the same inputs.
        checkEveryOperation(modes[m], 77 + static_cast<uint32_t>(m));
    }
}

TEST_P(SimdLaneLayer, ReciprocalSquareRootEstimateOfLaneZeroIsWithinItsBound)
{
    // Lane 0 within 1.5 x 2^-12 relative of 1 / sqrt(x); the specials as the instruction
    // defines them; lanes 1 to 3 pass through.
    const float inputs[] = {1.0f, 2.0f,  0.25f,    3.0f,  1e-30f,    1e30f, 12345.678f,
                            0.0f, -0.0f, INFINITY, -1.0f, -INFINITY, NAN};
    for (float x : inputs)
    {
        Bytes a(kMaxBytes, 0), out(kMaxBytes, 0);
        setLane<float>(a, 0, x);
        // Lanes 1 to 3 hold negative values that would turn into NaN if processed, so passing them
        // through is detectable.
        for (int k = 1; k < 4; ++k) setLane<float>(a, k, -3.25f * float(k));
        ASSERT_TRUE(DSP_LEVEL_COPY(simdLaneProbe, level())(
            SimdLaneOp::RsqrtEstimateFirstF4, 16, a.data(), a.data(), a.data(), out.data()));
        const float r = laneOf<float>(out, 0);
        // NaN and negative inputs give NaN, -INFINITY among them. A zero gives an infinity of the
        // same sign, and +infinity gives +0.
        if (std::isnan(x) || x < 0)
            EXPECT_TRUE(std::isnan(r)) << x;
        else if (x == 0)
            EXPECT_EQ(floatBits(r), floatBits(std::copysign(INFINITY, x))) << x;
        else if (std::isinf(x))
            EXPECT_EQ(floatBits(r), 0u);
        else
            EXPECT_LE(std::fabs(double(r) * std::sqrt(double(x)) - 1.0), 1.5 * 0x1p-12) << x;
        for (int k = 1; k < 4; ++k) EXPECT_EQ(laneOf<uint32_t>(out, k), laneOf<uint32_t>(a, k));
    }
}

// Instantiates both tests once per code level, so level() covers every variant of the probe.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(SimdLaneLayer);
} // namespace
