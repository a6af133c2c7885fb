// The conjugation kernels of every level that has them, against the element rule written out
// value by value: complex floats (the sign of the imaginary part flipped, NaN payloads and zeros
// included) and 16-bit complex values (the imaginary part negated with saturation), in place and
// as a copy, for every count up to 17 from every byte offset of a 16-byte line; the checked copy
// of complex floats, its statuses and the bytes it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/DspStatus.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

DSP_LEVEL_IMPORT(DspXorMaskCopy64, void(const void* src, void* dst, uint32_t n));
DSP_LEVEL_IMPORT(DspXorMaskInPlace64, void(void* data, uint32_t n));
DSP_LEVEL_IMPORT(DspConjComplexInt16InPlace, void(void* data, uint32_t n));
DSP_LEVEL_IMPORT(DspConjComplexInt16Copy, void(const void* src, void* dst, uint32_t n));
DSP_LEVEL_IMPORT(DspConjCopy, DspStatus(const float* src, float* dst, int32_t n));

namespace
{
using vtest::GuardedBuffer;

// The element rules, on the bytes of one element.
void conjugateFloatElement(uint8_t* e)
{
    e[7] ^= 0x80; // the sign bit of the imaginary part, the element's last byte
}
void conjugateInt16Element(uint8_t* e)
{
    int16_t im;
    std::memcpy(&im, e + 2, sizeof im);
    const int16_t negated = im == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-im);
    std::memcpy(e + 2, &negated, sizeof negated);
}

struct ElementKind
{
    const char* name;
    int bytes;
    void (*rule)(uint8_t* element);
};
const ElementKind kComplexFloat{"complex float", 8, conjugateFloatElement};
const ElementKind kComplexInt16{"complex int16", 4, conjugateInt16Element};

// Random bytes, with the values that show a fault salted in: for complex floats NaNs with payloads
// and signed zeros in either part, for 16-bit values the extremes of the imaginary part.
std::vector<uint8_t> randomElements(const ElementKind& kind, uint32_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * kind.bytes);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    for (uint32_t i = 0; i < n; ++i)
    {
        uint8_t* e = bytes.data() + static_cast<size_t>(i) * kind.bytes;
        if (kind.bytes == 8)
        {
            const uint32_t specials[] = {0x7FC00123u, 0xFFA00001u, 0x00000000u, 0x80000000u};
            std::memcpy(e + 4 * (random() & 1), &specials[random() % 4], 4);
        }
        else
        {
            const int16_t specials[] = {INT16_MIN, -1, 0, 1, INT16_MAX};
            std::memcpy(e + 2 * (random() & 1), &specials[random() % 5], 2);
        }
    }
    return bytes;
}

std::vector<uint8_t> byRule(const ElementKind& kind, std::vector<uint8_t> bytes)
{
    for (size_t at = 0; at < bytes.size(); at += kind.bytes) kind.rule(bytes.data() + at);
    return bytes;
}

class ComplexConjugate : public vtest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        if (IsSkipped()) return;
        if (!DSP_LEVEL_COPY(DspXorMaskCopy64, level()))
            GTEST_SKIP() << "the " << vtest::codeLevelName(level()) << " level has no conjugation";
    }
    using InPlaceFn = void (*)(void*, uint32_t);
    using CopyFn = void (*)(const void*, void*, uint32_t);

    void checkInPlace(const ElementKind& kind, InPlaceFn inPlace)
    {
        for (uint32_t n = 0; n <= 17; ++n)
            for (int offset = 0; offset < 16; ++offset)
            {
                const auto input = randomElements(kind, n, 100 * n + offset);
                GuardedBuffer<uint8_t> data(input.size(), offset);
                std::copy(input.begin(), input.end(), data.data());
                inPlace(data.data(), n);
                const std::vector<uint8_t> got(data.data(), data.data() + input.size());
                EXPECT_EQ(got, byRule(kind, input)) << kind.name << " n " << n << " at " << offset;
                EXPECT_TRUE(data.guardsIntact()) << kind.name << " n " << n << " at " << offset;
            }
    }

    // The copy from every source offset into every destination offset; the source is not written.
    void checkCopy(const ElementKind& kind, CopyFn copy)
    {
        for (uint32_t n = 0; n <= 17; ++n)
            for (int dstOffset = 0; dstOffset < 16; ++dstOffset)
                for (int srcOffset : {0, 2, 4, 8, 12, dstOffset})
                {
                    const auto input =
                        randomElements(kind, n, 1000 * n + 16 * dstOffset + srcOffset);
                    GuardedBuffer<uint8_t> src(input.size(), srcOffset),
                        dst(input.size(), dstOffset);
                    std::copy(input.begin(), input.end(), src.data());
                    copy(src.data(), dst.data(), n);
                    const std::vector<uint8_t> got(dst.data(), dst.data() + input.size());
                    const std::vector<uint8_t> source(src.data(), src.data() + input.size());
                    EXPECT_EQ(got, byRule(kind, input))
                        << kind.name << " n " << n << " from " << srcOffset << " to " << dstOffset;
                    EXPECT_EQ(source, input) << kind.name << " n " << n;
                    EXPECT_TRUE(dst.guardsIntact() && src.guardsIntact())
                        << kind.name << " n " << n << " from " << srcOffset << " to " << dstOffset;
                }
    }
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexConjugate);

TEST_P(ComplexConjugate, ComplexFloatsInPlaceFollowTheElementRule)
{
    checkInPlace(kComplexFloat, DSP_LEVEL_COPY(DspXorMaskInPlace64, level()));
}

TEST_P(ComplexConjugate, ComplexFloatCopyFollowsTheElementRule)
{
    checkCopy(kComplexFloat, DSP_LEVEL_COPY(DspXorMaskCopy64, level()));
}

TEST_P(ComplexConjugate, ComplexInt16InPlaceFollowsTheElementRule)
{
    checkInPlace(kComplexInt16, DSP_LEVEL_COPY(DspConjComplexInt16InPlace, level()));
}

TEST_P(ComplexConjugate, ComplexInt16CopyFollowsTheElementRule)
{
    checkCopy(kComplexInt16, DSP_LEVEL_COPY(DspConjComplexInt16Copy, level()));
}

// The values the rules name, one by one: an imaginary NaN keeps its payload, the zeros swap, the
// 16-bit extremes saturate, real parts never change.
TEST_P(ComplexConjugate, NamedValues)
{
    struct FloatCase
    {
        uint32_t re, im, wantIm;
    };
    const FloatCase floats[] = {
        {0x7FC00001u, 0x7FC00123u, 0xFFC00123u}, {0xFF800001u, 0xFFA00005u, 0x7FA00005u},
        {0x80000000u, 0x00000000u, 0x80000000u}, {0x00000000u, 0x80000000u, 0x00000000u},
        {0x3F800000u, 0x40000000u, 0xC0000000u},
    };
    for (const FloatCase& c : floats)
    {
        uint32_t e[2] = {c.re, c.im};
        DSP_LEVEL_COPY(DspXorMaskInPlace64, level())(e, 1);
        EXPECT_EQ(e[0], c.re);
        EXPECT_EQ(e[1], c.wantIm) << std::hex << c.im;
    }
    const int16_t ims[] = {INT16_MIN, -1, 0, 1, INT16_MAX};
    const int16_t wanted[] = {INT16_MAX, 1, 0, -1, -INT16_MAX};
    for (int i = 0; i < 5; ++i)
    {
        int16_t e[2] = {INT16_MIN, ims[i]};
        DSP_LEVEL_COPY(DspConjComplexInt16InPlace, level())(e, 1);
        EXPECT_EQ(e[0], INT16_MIN);
        EXPECT_EQ(e[1], wanted[i]) << ims[i];
    }
}

// The conjugating copy of complex floats gives the bytes of the in-place kernel, on long arrays
// that run the vector loop from every start.
TEST_P(ComplexConjugate, ComplexFloatCopyEqualsInPlace)
{
    constexpr uint32_t n = 1000;
    constexpr size_t kBytes = 8 * n;
    for (size_t offset = 0; offset < 16; offset += 2)
    {
        const auto input = randomElements(kComplexFloat, n, 7 + static_cast<unsigned>(offset));
        GuardedBuffer<uint8_t> inPlace(kBytes, offset), copied(kBytes, offset);
        std::copy(input.begin(), input.end(), inPlace.data());
        DSP_LEVEL_COPY(DspXorMaskInPlace64, level())(inPlace.data(), n);
        DSP_LEVEL_COPY(DspXorMaskCopy64, level())(input.data(), copied.data(), n);
        EXPECT_EQ(0, std::memcmp(inPlace.data(), copied.data(), kBytes)) << offset;
        EXPECT_TRUE(inPlace.guardsIntact() && copied.guardsIntact()) << offset;
    }
}

// The checked copy flips exactly the sign bit of every imaginary part, through each of the walk's
// paths: destinations from 0 to 12 bytes past a 16-byte boundary, counts that end in every
// remainder of the 64-byte steps.
TEST_P(ComplexConjugate, CheckedCopyFlipsOnlyTheImaginarySigns)
{
    const auto conjCopy = DSP_LEVEL_COPY(DspConjCopy, level());
    for (int32_t n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 100})
        for (int dstOffset = 0; dstOffset <= 12; ++dstOffset)
        {
            const auto input = randomElements(kComplexFloat, n, 31 * n + dstOffset);
            GuardedBuffer<uint8_t> src(input.size(), 4 * (n % 4)), dst(input.size(), dstOffset);
            std::copy(input.begin(), input.end(), src.data());
            EXPECT_EQ(conjCopy(reinterpret_cast<const float*>(src.data()),
                               reinterpret_cast<float*>(dst.data()), n),
                      DspOk);
            const std::vector<uint8_t> got(dst.data(), dst.data() + input.size());
            EXPECT_EQ(got, byRule(kComplexFloat, input)) << "n " << n << " to " << dstOffset;
            EXPECT_TRUE(dst.guardsIntact() && src.guardsIntact()) << "n " << n;
        }
}

// A null pointer gives -8 before a count below 1 gives -6; the destination keeps its bytes.
TEST_P(ComplexConjugate, CheckedCopyRefusesBadArgumentsWritingNothing)
{
    const auto conjCopy = DSP_LEVEL_COPY(DspConjCopy, level());
    const float src[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    float dst[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    for (int32_t n : {1, 0, -1, INT32_MIN})
    {
        EXPECT_EQ(conjCopy(nullptr, dst, n), DspErrNullPointer) << n;
        EXPECT_EQ(conjCopy(src, nullptr, n), DspErrNullPointer) << n;
    }
    for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(conjCopy(src, dst, n), DspErrSize) << n;
    const float unchanged[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    EXPECT_EQ(0, std::memcmp(dst, unchanged, sizeof dst));
}
} // namespace
