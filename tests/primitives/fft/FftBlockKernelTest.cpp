// The SSE4.2 level's block kernels and their relatives: a block given in bit-reversed order must
// give the bits of the medium transform of the same points in natural order (both run the same
// operations in the same order), in either output layout and at any float alignment; the
// separate-array kernel must give the inverse block kernel's bits, and each decimated transform
// the medium transform's bits of its sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "fft/FftBlockKernels.h"
#include "fft/FftMedium.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"

namespace
{
using ffttest::MediumTables;
using vtest::bitsOf;
using vtest::GuardedBuffer;

using Medium = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
using Block = void (*)(float*, int64_t, const float*, float*, int32_t);
// Direction pairs the medium transform and the block kernel of one direction. Its sigma is the
// exponent sign that naiveDft gets: -1 for forward, +1 for inverse.
struct Direction
{
    Medium medium;
    Block block;
    int sigma;
    const char* name;
};
// The order matters. Index 0 is forward and index 1 is inverse. BlockKernelReIm takes
// kDirections[1] as its reference, and kQuads binds references to both entries.
const Direction kDirections[] = {{dsp::sse42::DspFftForwardMedium_Sse42,
                                  dsp::sse42::DspFftForwardBlockKernel_Sse42, -1, "forward"},
                                 {dsp::sse42::DspFftInverseMedium_Sse42,
                                  dsp::sse42::DspFftInverseBlockKernel_Sse42, 1, "inverse"}};

// Reverses the low `order` bits of i and drops any higher bits. With order 3, i = 1 (001) gives 4
// (100) and i = 6 (110) gives 3 (011).
int64_t reversed(int64_t i, int order)
{
    int64_t r = 0;
    for (int b = 0; b < order; ++b) r |= ((i >> b) & 1) << (order - 1 - b);
    return r;
}

// Point i of the result holds point rev(i) of x.
std::vector<float> bitReversed(const std::vector<float>& x, int order)
{
    // Only the first 2^order pairs are written, so x is expected to hold exactly 2^order complex
    // points.
    std::vector<float> out(x.size());
    for (int64_t i = 0; i < (int64_t{1} << order); ++i)
    {
        out[2 * i] = x[2 * reversed(i, order)];
        out[2 * i + 1] = x[2 * reversed(i, order) + 1];
    }
    return out;
}

// Interleaved pairs into blocks of four real parts then four imaginary parts.
std::vector<float> grouped(const std::vector<float>& x)
{
    // Each run of four points becomes eight floats. Point p = 5 falls in block 1 (floats 8..15),
    // with its real part at float 9 and its imaginary part at float 13.
    std::vector<float> out(x.size());
    for (std::size_t p = 0; p < x.size() / 2; ++p)
    {
        out[(p / 4) * 8 + p % 4] = x[2 * p];
        out[(p / 4) * 8 + 4 + p % 4] = x[2 * p + 1];
    }
    return out;
}

std::vector<float> mediumOf(const Direction& d, const MediumTables& tables,
                            const std::vector<float>& x)
{
    // n counts complex points, so the scratch buffer holds 2n floats. The tables give the medium
    // its twiddles and its bit-reverse permutation.
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    std::vector<float> out(x.size());
    GuardedBuffer<float> buffer(2 * n);
    d.medium(x.data(), out.data(), n, tables.twiddles(), tables.bitReverse(), buffer.data());
    return out;
}

// Holds the block kernel's in-place output, whether it wrote into its scratch buffer, and whether
// the guards of both buffers survived the call.
struct BlockRun
{
    std::vector<float> out;
    bool bufferTouched = false;
    bool guardsIntact = true;
};
BlockRun runBlock(const Direction& d, const MediumTables& tables, const std::vector<float>& block,
                  int32_t layout, std::size_t misalign)
{
    const int64_t n = static_cast<int64_t>(block.size() / 2);
    // The kernel works in place on data, which is set at the requested byte offset. The scratch
    // buffer is left at its default placement.
    GuardedBuffer<float> data(block.size(), misalign), buffer(2 * n);
    std::memcpy(data.data(), block.data(), block.size() * sizeof(float));
    // Every scratch float is set to a sentinel so that any write shows. A kernel that happened to
    // store exactly 1234.5 would go unnoticed.
    for (int64_t i = 0; i < 2 * n; ++i) buffer[i] = 1234.5f;
    d.block(data.data(), n, tables.twiddles(), buffer.data(), layout);
    BlockRun run;
    run.out.assign(data.data(), data.data() + block.size());
    for (int64_t i = 0; i < 2 * n; ++i) run.bufferTouched |= buffer[i] != 1234.5f;
    run.guardsIntact = data.guardsIntact() && buffer.guardsIntact();
    return run;
}

// Compares bit patterns rather than values, so +0 against -0, or NaNs with different payloads,
// count as mismatches. ASSERT_EQ returns only from this helper, at the first differing float.
void expectSameBits(const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i])) << what << ", float " << i;
}

class BlockKernel : public ::testing::TestWithParam<int>
{
};

// Layout 1 gives the medium transform's bits, layout 0 the same values grouped; at 16-byte
// alignment the block is its own work area, at 8 bytes off (and 4: a complex array needs only
// float alignment) the buffer is, with the same bits.
TEST_P(BlockKernel, GivesTheMediumTransformsBitsInEitherLayout)
{
    // Range(6, 18) stops before 18, so the orders run from 6 to 17 and n from 64 to 131072.
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables(order);
    const std::vector<float> x = ffttest::randomFloats(2 * n, 300 + order);
    // The kernel takes the points in bit-reversed order and must give the medium's natural-order
    // result for x itself.
    const std::vector<float> block = bitReversed(x, order);
    for (const Direction& d : kDirections)
    {
        const std::vector<float> expected = mediumOf(d, tables, x);
        // Offsets 0 and 16 keep 16-byte alignment; 4 and 8 break it. So the checks below expect
        // the scratch buffer to be written only at 4 and 8 bytes off.
        for (std::size_t misalign : {0u, 4u, 8u, 16u})
        {
            SCOPED_TRACE(::testing::Message()
                         << d.name << ", order " << order << ", " << misalign << " bytes off");
            const BlockRun interleaved =
                runBlock(d, tables, block, dsp::sse42::kFftBlockInterleavedLayout, misalign);
            expectSameBits(interleaved.out, expected, "interleaved");
            const BlockRun split =
                runBlock(d, tables, block, dsp::sse42::kFftBlockSplitLayout, misalign);
            // The split layout is checked against the interleaved reference regrouped into blocks
            // of four real parts and then four imaginary parts.
            expectSameBits(split.out, grouped(expected), "split");
            EXPECT_EQ(interleaved.bufferTouched, misalign % 16 != 0);
            EXPECT_EQ(split.bufferTouched, misalign % 16 != 0);
            EXPECT_TRUE(interleaved.guardsIntact && split.guardsIntact);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, BlockKernel, ::testing::Range(6, 18));

// The transform of an impulse at point 0 is all ones in both directions. The vector == used below
// compares values, so a -0 imaginary part would pass here even though expectSameBits would reject
// it.
TEST(BlockKernel, ImpulseAtPositionZeroGivesOnesInEitherLayout)
{
    const int order = 12;
    const int64_t n = int64_t{1} << order;
    const MediumTables tables(order);
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> ones = [&]
    {
        std::vector<float> v(2 * n, 0.0f);
        for (int64_t k = 0; k < n; ++k) v[2 * k] = 1.0f;
        return v;
    }();
    for (const Direction& d : kDirections)
    {
        // Layout 1 is run aligned and layout 0 at 8 bytes off, which covers both the in-place path
        // and the buffered path.
        EXPECT_EQ(runBlock(d, tables, impulse, 1, 0).out, ones) << d.name;
        EXPECT_EQ(runBlock(d, tables, impulse, 0, 8).out, grouped(ones)) << d.name;
    }
}

// ---- the block kernel over separate real and imaginary arrays -----------------------------------

class BlockKernelReIm : public ::testing::TestWithParam<int>
{
};

// The random block goes in without bit reversal. Only agreement with the inverse block kernel
// (interleaved, aligned) is checked, not the transform's values.
TEST_P(BlockKernelReIm, GivesTheInverseBlockKernelsBits)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const MediumTables tables(order);
    const std::vector<float> block = ffttest::randomFloats(2 * n, 400 + order);
    const BlockRun reference = runBlock(kDirections[1], tables, block, 1, 0);
    for (std::size_t misalign : {0u, 4u})
    {
        // re and im hold n floats each, at the same offset. Offset 4 gives arrays that are only
        // float-aligned.
        GuardedBuffer<float> re(n, misalign), im(n, misalign), buffer(2 * n);
        for (int64_t i = 0; i < n; ++i)
        {
            re[i] = block[2 * i];
            im[i] = block[2 * i + 1];
        }
        dsp::sse42::DspFftInverseBlockKernelReIm_Sse42(re.data(), im.data(), n, tables.twiddles(),
                                                       buffer.data());
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(bitsOf(re[k]), bitsOf(reference.out[2 * k])) << "order " << order << " " << k;
            ASSERT_EQ(bitsOf(im[k]), bitsOf(reference.out[2 * k + 1]))
                << "order " << order << " " << k;
        }
        EXPECT_TRUE(re.guardsIntact() && im.guardsIntact() && buffer.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, BlockKernelReIm, ::testing::Values(6, 7, 9, 12, 17));

// ---- four decimated transforms ------------------------------------------------------------------

using Quad = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
// single refers to an element of the static kDirections array. Its medium, sigma and name give
// each sequence its reference transform.
struct QuadDirection
{
    Quad quad;
    const Direction& single;
};
const QuadDirection kQuads[] = {{dsp::sse42::DspFftForwardDecimatedQuad_Sse42, kDirections[0]},
                                {dsp::sse42::DspFftInverseDecimatedQuad_Sse42, kDirections[1]}};

// Runs the kernel on src (8 m points) out of place at a misalignment, or in place.
std::vector<float> runQuad(const QuadDirection& q, const MediumTables& tables,
                           const std::vector<float>& src, bool inPlace, std::size_t misalign)
{
    // src holds 8m complex points (16m floats). The output is 8m floats: four sequences of m
    // points each.
    const int64_t m = static_cast<int64_t>(src.size() / 16);
    GuardedBuffer<float> in(src.size(), misalign), out(8 * m, misalign), buffer(8 * m);
    std::memcpy(in.data(), src.data(), src.size() * sizeof(float));
    float* dst = inPlace ? in.data() : out.data();
    q.quad(in.data(), dst, m, tables.twiddles(), tables.bitReverse(), buffer.data());
    EXPECT_TRUE(in.guardsIntact() && out.guardsIntact() && buffer.guardsIntact());
    // Out of place, the source must come back unchanged. In place it is overwritten, so the check
    // is skipped. The byte count assumes 4-byte floats.
    const bool sourceKept = inPlace || std::memcmp(in.data(), src.data(), src.size() * 4) == 0;
    EXPECT_TRUE(sourceKept);
    return std::vector<float>(dst, dst + 8 * m);
}

class DecimatedQuad : public ::testing::TestWithParam<int>
{
};

TEST_P(DecimatedQuad, EachSequenceGivesTheMediumTransformsBits)
{
    const int order = GetParam();
    const int64_t m = int64_t{1} << order;
    const MediumTables tables(order);
    // Sequence seq takes point 8p + seq of src. Points 4..7 of each group of eight belong to no
    // sequence.
    std::vector<float> src = ffttest::randomFloats(16 * m, 500 + order);
    for (const QuadDirection& q : kQuads)
    {
        const std::vector<float> out = runQuad(q, tables, src, false, 0);
        for (int seq = 0; seq < 4; ++seq)
        {
            std::vector<float> x(2 * m);
            for (int64_t p = 0; p < m; ++p)
            {
                // For seq = 2 and p = 3 this reads point 26, which is floats 52 and 53.
                x[2 * p] = src[2 * (8 * p + seq)];
                x[2 * p + 1] = src[2 * (8 * p + seq) + 1];
            }
            const std::vector<float> expected = grouped(mediumOf(q.single, tables, x));
            // Sequence seq fills floats 2 seq m up to 2 (seq + 1) m of the output, in the grouped
            // layout.
            const std::vector<float> got(out.begin() + 2 * seq * m,
                                         out.begin() + 2 * (seq + 1) * m);
            expectSameBits(got, expected, q.single.name);
            // The naive DFT costs m^2 operations, so it runs only up to order 10 (m = 1024). The
            // error bound grows with sqrt(m), about 3.2e-4 at m = 1024.
            if (order <= 10)
            {
                // And against the definition, read back from the grouped layout.
                const auto ref = vtest::naiveDft(x.data(), static_cast<int>(m), q.single.sigma);
                for (int64_t k = 0; k < m; ++k)
                {
                    // In the grouped layout, point k has its real part at (k / 4) 8 + k % 4 and
                    // its imaginary part four floats later. For k = 6 these are floats 10 and 14.
                    const std::complex<double> z(got[(k / 4) * 8 + k % 4],
                                                 got[(k / 4) * 8 + 4 + k % 4]);
                    ASSERT_LE(std::abs(z - ref[k]), 1e-5 * std::sqrt(double(m))) << k;
                }
            }
        }
        // In place and at 4 or 8 bytes off, the same bits (through the buffer).
        expectSameBits(runQuad(q, tables, src, true, 0), out, "in place");
        // The offsets 4 and 8 apply to both the input and the output, so neither is 16-byte
        // aligned.
        expectSameBits(runQuad(q, tables, src, false, 4), out, "4 bytes off");
        expectSameBits(runQuad(q, tables, src, false, 8), out, "8 bytes off");
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, DecimatedQuad, ::testing::Values(6, 7, 8, 9, 10, 13, 17));

TEST(DecimatedQuad, PointsItNeverReadsChangeNothing)
{
    const int order = 8;
    const int64_t m = int64_t{1} << order;
    const MediumTables tables(order);
    std::vector<float> zeros = ffttest::randomFloats(16 * m, 600);
    std::vector<float> nans = zeros;
    for (int64_t p = 0; p < m; ++p)
        for (int skipped = 4; skipped < 8; ++skipped)
        {
            // Each skipped point covers two floats, 2 (8p + skipped) and the one after it.
            zeros[2 * (8 * p + skipped)] = zeros[2 * (8 * p + skipped) + 1] = 0.0f;
            nans[2 * (8 * p + skipped)] = nans[2 * (8 * p + skipped) + 1] =
                std::numeric_limits<float>::quiet_NaN();
        }
    for (const QuadDirection& q : kQuads)
        expectSameBits(runQuad(q, tables, nans, false, 0), runQuad(q, tables, zeros, false, 0),
                       q.single.name);
}

// Float 0 is point 0 of sequence 0. So sequence 0 should transform to all ones with zero imaginary
// parts, and sequences 1..3 to zeros.
TEST(DecimatedQuad, ImpulseOfTheFirstSequenceAtSixtyFourPoints)
{
    const int64_t m = 64;
    const MediumTables tables(6);
    std::vector<float> src(16 * m, 0.0f);
    src[0] = 1.0f;
    for (const QuadDirection& q : kQuads)
    {
        const std::vector<float> out = runQuad(q, tables, src, false, 0);
        for (int64_t k = 0; k < m; ++k)
        {
            // Reads sequence 0's output through the grouped indexing: four real parts, then four
            // imaginary parts per block.
            EXPECT_EQ(out[(k / 4) * 8 + k % 4], 1.0f) << k;
            EXPECT_EQ(out[(k / 4) * 8 + 4 + k % 4], 0.0f) << k;
        }
        // Floats 2m up to 8m are the outputs of sequences 1..3, whose inputs are all zero.
        for (int64_t i = 2 * m; i < 8 * m; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    }
}
} // namespace
