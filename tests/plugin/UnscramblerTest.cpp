/*
 * Checks that unscrambleBytes XORs each byte with a SplitMix64 keystream: byte i is combined with
 * the low byte of z ^ (z >> 32), where z is splitMix64Mix(key + (i + 2) * kSplitMix64Increment).
 * The parameterised suite runs every case once per path forced through setUnscramblePathForTests
 * (automatic, byte at a time and four at a time), so all paths must give identical bytes. SetUp
 * skips the four-at-a-time run where fourAtATimeUnscrambleAvailable reports no support. TearDown
 * puts the automatic path back, so later tests, including the unparameterised in-place one, run
 * with the default.
 */
#include "plugin/Unscrambler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{

// Runs the body with the unscrambler forced to one path; the four-byte path needs AVX-512.
class UnscramblePaths : public ::testing::TestWithParam<UnscramblePath>
{
protected:
    // GTEST_SKIP in SetUp ends the test before its body runs, and the path is forced only once the
    // skip check has passed.
    void SetUp() override
    {
        if (GetParam() == UnscramblePath::fourAtATime && !fourAtATimeUnscrambleAvailable())
            GTEST_SKIP() << "this processor lacks AVX-512";
        setUnscramblePathForTests(GetParam());
    }
    void TearDown() override { setUnscramblePathForTests(UnscramblePath::automatic); }
};

// Only bits 0 to 7 and 32 to 39 of an output reach the keystream byte, because the cast keeps just
// the low byte of the XOR.
uint8_t publishedKeystreamByte(uint64_t output)
{
    return static_cast<uint8_t>(output ^ (output >> 32));
}

TEST_P(UnscramblePaths, KeystreamIsThePublishedSplitMix64SequenceFromItsSecondOutput)
{
    // The generator seeded with 1234567 gives these outputs (the widely published reference);
    // byte i of a text uses output i + 2.
    const uint64_t published[] = {6457827717110365317ull, 3203168211198807973ull,
                                  9817491932198370423ull, 4593380528125082431ull,
                                  16408922859458223821ull};
    std::array<uint8_t, 4> zeros{}, keystream{};
    // XOR with zeros leaves the keystream itself, so each keystream byte can be compared directly
    // with the reference outputs, starting from the table's second entry.
    unscrambleBytes(zeros.data(), keystream.data(), keystream.size(), 1234567);
    for (size_t i = 0; i < keystream.size(); ++i)
        EXPECT_EQ(keystream[i], publishedKeystreamByte(published[i + 1])) << i;
}

TEST_P(UnscramblePaths, GivesTheOneByteFormForEveryLengthAndKey)
{
    // The all-ones key makes key + (i + 2) * increment wrap around, which is well defined for
    // uint64_t.
    const uint64_t keys[] = {0, 1234567, 0xFFFFFFFFFFFFFFFFull, 0x6F1B4D8A2E9C0375ull};
    for (uint64_t key : keys)
        for (uint64_t length : {1, 3, 4, 5, 7, 8, 13, 64})
        {
            SCOPED_TRACE(testing::Message() << "key " << key << " length " << length);
            std::vector<uint8_t> source(length);
            // A nonzero, varying source: 37 * i + 11 truncated to a byte gives 11, 48 and 85 for
            // the first three bytes, and 270 - 256 = 14 at i = 7.
            for (size_t i = 0; i < length; ++i) source[i] = static_cast<uint8_t>(37 * i + 11);

            std::vector<uint8_t> expected(length);
            for (size_t i = 0; i < length; ++i)
            {
                const uint64_t z = splitMix64Mix(key + (i + 2) * kSplitMix64Increment);
                expected[i] = static_cast<uint8_t>(source[i] ^ (z ^ (z >> 32)));
            }

            // Guard bytes after the destination must stay untouched.
            std::vector<uint8_t> destination(length + 8, 0xA5);
            unscrambleBytes(source.data(), destination.data(), length, key);
            EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + length),
                      expected);
            for (size_t i = length; i < destination.size(); ++i) EXPECT_EQ(destination[i], 0xA5);

            // XOR is its own inverse: the same call gives the text back.
            std::vector<uint8_t> back(length);
            unscrambleText(destination.data(), back.data(), length, key);
            EXPECT_EQ(back, source);
        }
}

TEST_P(UnscramblePaths, LengthZeroWritesNothing)
{
    uint8_t source = 0x12, destination = 0x34;
    unscrambleBytes(&source, &destination, 0, 99);
    EXPECT_EQ(destination, 0x34);
}

TEST_P(UnscramblePaths, KeyZeroStillScrambles)
{
    const uint8_t zeros[8] = {};
    uint8_t out[8] = {};
    unscrambleBytes(zeros, out, sizeof(out), 0);
    EXPECT_NE(std::memcmp(zeros, out, sizeof(out)), 0);
    // With key 0 the first byte's counter is still 2 * increment rather than 0, so the output
    // differs from the zero input.
    const uint64_t z = splitMix64Mix(2 * kSplitMix64Increment);
    EXPECT_EQ(out[0], static_cast<uint8_t>(z ^ (z >> 32)));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnscramblePaths,
                         ::testing::Values(UnscramblePath::automatic, UnscramblePath::byteAtATime,
                                           UnscramblePath::fourAtATime),
                         [](const ::testing::TestParamInfo<UnscramblePath>& info)
                         {
                             switch (info.param)
                             {
                             case UnscramblePath::byteAtATime:
                                 return "ByteAtATime";
                             case UnscramblePath::fourAtATime:
                                 return "FourAtATime";
                             default:
                                 return "Automatic";
                             }
                         });

// Not parameterised, so it runs on the automatic path restored by TearDown; the second call reads
// and writes the same bytes and must match the separate-buffer result.
TEST(Unscrambler, OverlappingRangesInPlaceGiveTheSameBytes)
{
    uint8_t text[7] = {'V', 'a', 'n', 't', 'o', 'r', 'x'};
    uint8_t copy[7];
    unscrambleBytes(text, copy, sizeof(text), 42);
    unscrambleBytes(text, text, sizeof(text), 42); // in place: the automatic path goes bytewise
    EXPECT_EQ(std::memcmp(text, copy, sizeof(text)), 0);
}

} // namespace
