// The codelets of the level-1 small power-of-two path, each against the double-precision DFT by
// definition of its four columns: the strides and counts the path uses and others, both directions,
// with the path's twiddles and all-ones twiddles; the fixed-stride copies against the general loop.
#include <cfloat>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "DftTestSupport.h"
#include "dft/DftSmallPow2.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

namespace
{
using namespace dsp;
using Complex = std::complex<double>;
using vtest::GuardedBuffer;

VTEST_LEVEL_COPY_SUITE(DftCodelets, DspDftCodeletTableSet);

constexpr int kForward = -1, kInverse = 1;

const char* directionName(int sigma)
{
    return sigma == kForward ? "forward" : "inverse";
}

// Single-precision rounding of an L-point network on inputs of magnitude up to 1 (sqrt 2 for a
// complex value), with room for the twiddle products.
double tolerance(int length)
{
    return 8.0 * FLT_EPSILON * std::log2(double(length)) * std::sqrt(2.0 * length);
}

// The largest distance between n results at out (interleaved floats) and expected.
double maxError(const float* out, const std::vector<Complex>& expected)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k)
        worst = std::max(worst, std::abs(Complex(out[2 * k], out[2 * k + 1]) - expected[k]));
    return worst;
}

// ---- column members ----------------------------------------------------------------------------

struct ColumnCall
{
    int length;
    int64_t inRowStride, count, outColumnStride; // floats, columns, floats
};

std::string describe(const ColumnCall& c, int sigma)
{
    return std::to_string(c.length) + "-point " + directionName(sigma) + ", input stride " +
           std::to_string(c.inRowStride) + ", count " + std::to_string(c.count) +
           ", output stride " + std::to_string(c.outColumnStride);
}

DspDftColumnFn columnMember(const DspDftCodeletTables& tables, int length, int sigma)
{
    for (int i = 0; i < kDftColumnCodeletCount; ++i)
        if (tables.column[i].length == length)
            return sigma == kForward ? tables.column[i].forward : tables.column[i].inverse;
    return nullptr;
}

// The rows of a column call: length rows of inRowStride floats, count columns used in each.
struct ColumnRun
{
    std::vector<float> in;
    GuardedBuffer<float> out;

    explicit ColumnRun(const ColumnCall& c)
        : in(vtest::uniformNoise<float>(std::size_t(c.length * c.inRowStride), 43)),
          out(std::size_t(std::max<int64_t>(c.count, 1) * c.outColumnStride))
    {
    }
    // Column j's input as contiguous complex values.
    std::vector<float> column(const ColumnCall& c, int64_t j) const
    {
        std::vector<float> x(2 * c.length);
        for (int s = 0; s < c.length; ++s)
        {
            x[2 * s] = in[s * c.inRowStride + 2 * j];
            x[2 * s + 1] = in[s * c.inRowStride + 2 * j + 1];
        }
        return x;
    }
};

TEST_P(DftCodelets, TablesNameTheirLengths)
{
    const DspDftCodeletTables tables = copy();
    const int64_t columns[] = {8, 16, 32, 64}, twiddled[] = {16, 32};
    for (int i = 0; i < kDftColumnCodeletCount; ++i)
    {
        EXPECT_EQ(tables.column[i].length, columns[i]);
        EXPECT_NE(tables.column[i].forward, nullptr);
        EXPECT_NE(tables.column[i].inverse, tables.column[i].forward);
    }
    for (int i = 0; i < kDftTwiddledCodeletCount; ++i)
    {
        EXPECT_EQ(tables.twiddled[i].length, twiddled[i]);
        EXPECT_NE(tables.twiddled[i].forward, nullptr);
        EXPECT_NE(tables.twiddled[i].inverse, tables.twiddled[i].forward);
    }
}

TEST_P(DftCodelets, ColumnMembersComputeTheDftOfEachColumn)
{
    const ColumnCall calls[] = {
        // The path's calls: input stride 2 N2, count N2, output stride 2 N1.
        {8, 32, 16, 16},   // N = 128
        {16, 32, 16, 32},  // N = 256
        {32, 32, 16, 64},  // N = 512
        {32, 64, 32, 64},  // N = 1024, the fixed-stride copy of the forward member
        {64, 64, 32, 128}, // N = 2048
        // Others: one group, padded rows and columns, 64 columns.
        {8, 8, 4, 16},
        {16, 40, 12, 38},
        {32, 32, 16, 64},
        {32, 130, 64, 70},
        {64, 10, 4, 132},
    };
    const DspDftCodeletTables tables = copy();
    for (const ColumnCall& c : calls)
        for (int sigma : {kForward, kInverse})
        {
            SCOPED_TRACE(describe(c, sigma));
            ColumnRun run(c);
            columnMember(tables, c.length, sigma)(run.in.data(), run.out.data(), c.inRowStride,
                                                  c.count, c.outColumnStride);
            for (int64_t j = 0; j < c.count; ++j)
            {
                const std::vector<float> x = run.column(c, j);
                EXPECT_LE(maxError(run.out.data() + j * c.outColumnStride,
                                   vtest::naiveDft(x.data(), c.length, sigma)),
                          tolerance(c.length))
                    << "column " << j;
            }
            EXPECT_TRUE(run.out.guardsIntact());
        }
}

TEST_P(DftCodelets, ColumnMembersWriteNothingForNoColumns)
{
    const DspDftCodeletTables tables = copy();
    for (int length : {8, 16, 32, 64})
        for (int sigma : {kForward, kInverse})
            for (int64_t count : {int64_t{0}, int64_t{-4}})
            {
                const ColumnCall c{length, 2 * length, count, 2 * length};
                ColumnRun run(c);
                for (std::size_t i = 0; i < run.out.size(); ++i) run.out[i] = 7.0f;
                columnMember(tables, length, sigma)(run.in.data(), run.out.data(), c.inRowStride,
                                                    count, c.outColumnStride);
                for (std::size_t i = 0; i < run.out.size(); ++i) ASSERT_EQ(run.out[i], 7.0f);
                EXPECT_TRUE(run.out.guardsIntact());
            }
}

// An impulse in row 0 gives all ones; small integers give exact sums, so result 2 of the 8-point
// member is exactly (x0 + x4 - x2 - x6) -+ i (x1 + x5 - x3 - x7).
TEST_P(DftCodelets, ColumnMembersGiveExactResultsOnSmallIntegers)
{
    const DspDftCodeletTables tables = copy();
    for (int length : {8, 16, 32, 64})
        for (int sigma : {kForward, kInverse})
        {
            SCOPED_TRACE(std::to_string(length) + "-point " + directionName(sigma));
            std::vector<float> in(2 * length * 4, 0.0f), out(2 * length * 4, -1.0f);
            for (int j = 0; j < 4; ++j) in[2 * j] = 1.0f; // row 0 of every column
            columnMember(tables, length, sigma)(in.data(), out.data(), 8, 4, 2 * length);
            for (int i = 0; i < 2 * length * 4; i += 2)
            {
                ASSERT_EQ(out[i], 1.0f) << "value " << i / 2;
                ASSERT_EQ(out[i + 1], 0.0f) << "value " << i / 2;
            }
        }

    // Column j holds x_s = (s + 1 + j) + i (3 s - 2 j).
    for (int sigma : {kForward, kInverse})
    {
        SCOPED_TRACE(directionName(sigma));
        std::vector<float> in(8 * 8), out(4 * 16);
        auto x = [](int s, int j) { return Complex(s + 1 + j, 3 * s - 2 * j); };
        for (int s = 0; s < 8; ++s)
            for (int j = 0; j < 4; ++j)
                in[8 * s + 2 * j] = float(x(s, j).real()),
                               in[8 * s + 2 * j + 1] = float(x(s, j).imag());
        columnMember(tables, 8, sigma)(in.data(), out.data(), 8, 4, 16);
        for (int j = 0; j < 4; ++j)
        {
            const Complex even = x(0, j) + x(4, j) - x(2, j) - x(6, j);
            const Complex odd = x(1, j) + x(5, j) - x(3, j) - x(7, j);
            const Complex expected = even + Complex(0, sigma) * odd;
            EXPECT_EQ(out[16 * j + 4], float(expected.real())) << "column " << j;
            EXPECT_EQ(out[16 * j + 5], float(expected.imag())) << "column " << j;
        }
    }
}

// ---- twiddled members --------------------------------------------------------------------------

DspDftTwiddledFn twiddledMember(const DspDftCodeletTables& tables, int length, int sigma)
{
    for (int i = 0; i < kDftTwiddledCodeletCount; ++i)
        if (tables.twiddled[i].length == length)
            return sigma == kForward ? tables.twiddled[i].forward : tables.twiddled[i].inverse;
    return nullptr;
}

enum class Twiddles
{
    exact,   // cos and sin in double, narrowed to floats
    path,    // the table a commit of the small power-of-two path builds
    allOnes, // c = 1, s = 0: plain DFTs of each column
};

// The table of a descriptor of n points committed by the small power-of-two path at a level.
std::vector<float> pathTable(int level, int64_t n)
{
    auto b = std::make_unique<vtest::BuiltDescriptor<40960>>(level, kDftComplex, n);
    EXPECT_EQ(b->d->methods->commit(b->d), 0);
    const auto* r = static_cast<const DspDftSmallPow2Record*>(b->d->record);
    EXPECT_EQ(r->length, n);
    return std::vector<float>(r->twiddles,
                              r->twiddles + dftSmallPow2TwiddleBytes(r->n1, r->n2) / 4);
}

// A twiddle table for `columns` columns and `length` rows in the path's block layout: c + i s =
// exp(-2 pi i column r / (columns length)) narrowed to floats, the path's own, or all ones.
std::vector<float> twiddleTable(int level, int64_t columns, int length, Twiddles kind)
{
    if (kind == Twiddles::path) return pathTable(level, columns * length);
    const bool allOnes = kind == Twiddles::allOnes;
    std::vector<float> table(std::size_t(16 * (length - 1) * columns / 4));
    const double n = double(columns * length);
    for (int64_t g = 0; g < columns / 4; ++g)
        for (int r = 1; r < length; ++r)
            for (int q = 0; q < 4; ++q)
            {
                const double angle = -2.0 * M_PI * double((4 * g + q) * r) / n;
                const float c = allOnes ? 1.0f : float(std::cos(angle));
                const float s = allOnes ? 0.0f : float(std::sin(angle));
                float* block = &table[std::size_t(16 * (g * (length - 1) + r - 1))];
                block[2 * q] = block[2 * q + 1] = c;
                block[8 + 2 * q] = s;
                block[9 + 2 * q] = -s;
            }
    return table;
}

struct TwiddledCall
{
    int length;
    int64_t inRowStride, outRowStride, start, count;
    Twiddles twiddles;
};

std::string describe(const TwiddledCall& c, int sigma)
{
    return std::to_string(c.length) + "-point " + directionName(sigma) + ", strides " +
           std::to_string(c.inRowStride) + "/" + std::to_string(c.outRowStride) + ", start " +
           std::to_string(c.start) + ", count " + std::to_string(c.count) +
           (c.twiddles == Twiddles::allOnes ? ", all-ones twiddles"
            : c.twiddles == Twiddles::path  ? ", the path's twiddles"
                                            : "");
}

// Column j (0 = the start column) of a twiddled call, each row times the table's twiddle of the
// global column start + j (its conjugate for the inverse), as contiguous complex values.
std::vector<float> twiddledColumn(const TwiddledCall& c, const std::vector<float>& in,
                                  const std::vector<float>& table, int64_t j, int sigma)
{
    const int64_t column = c.start + j, g = column / 4, q = column % 4;
    std::vector<Complex> z(std::size_t(c.length));
    for (int r = 0; r < c.length; ++r)
    {
        z[r] = Complex(in[r * c.inRowStride + 2 * j], in[r * c.inRowStride + 2 * j + 1]);
        if (r == 0) continue;
        const float* block = &table[std::size_t(16 * (g * (c.length - 1) + r - 1))];
        z[r] *= Complex(block[2 * q], -sigma * block[8 + 2 * q]);
    }
    // Products are formed in double and rounded to floats only for the naive DFT's input: check
    // against a slightly wider bound.
    std::vector<float> x(2 * c.length);
    for (int r = 0; r < c.length; ++r)
        x[2 * r] = float(z[r].real()), x[2 * r + 1] = float(z[r].imag());
    return x;
}

TEST_P(DftCodelets, TwiddledMembersComputeTheTwiddledDftOfEachColumn)
{
    const TwiddledCall calls[] = {
        // The path's calls with its own tables: strides 2 N1, start 0, count N1.
        {16, 16, 16, 0, 8, Twiddles::path},    // N = 128
        {16, 32, 32, 0, 16, Twiddles::path},   // N = 256, the fixed-stride copies
        {16, 64, 64, 0, 32, Twiddles::path},   // N = 512
        {32, 64, 64, 0, 32, Twiddles::path},   // N = 1024, the fixed-stride copy (forward)
        {32, 128, 128, 0, 64, Twiddles::path}, // N = 2048
        // All-ones twiddles: plain DFTs of each column.
        {16, 32, 32, 0, 16, Twiddles::allOnes},
        {32, 24, 40, 0, 12, Twiddles::allOnes},
        // Other strides; a start of 4 takes its twiddles from group 1.
        {16, 40, 36, 0, 16, Twiddles::exact},
        {32, 66, 72, 0, 32, Twiddles::exact},
        {16, 32, 32, 4, 8, Twiddles::exact},
        {32, 64, 64, 4, 32, Twiddles::exact},
    };
    const DspDftCodeletTables tables = copy();
    for (const TwiddledCall& c : calls)
        for (int sigma : {kForward, kInverse})
        {
            SCOPED_TRACE(describe(c, sigma));
            const std::vector<float> table = twiddleTable(level(), c.count, c.length, c.twiddles);
            const int64_t columns = c.count - c.start;
            const std::vector<float> in =
                vtest::uniformNoise<float>(std::size_t(c.length * c.inRowStride), 7);
            GuardedBuffer<float> out(std::size_t(c.length * c.outRowStride));
            twiddledMember(tables, c.length, sigma)(in.data(), out.data(), table.data(),
                                                    c.inRowStride, c.outRowStride, c.start,
                                                    c.count);
            for (int64_t j = 0; j < columns; ++j)
            {
                const std::vector<float> x = twiddledColumn(c, in, table, j, sigma);
                const std::vector<Complex> expected = vtest::naiveDft(x.data(), c.length, sigma);
                std::vector<float> got(2 * c.length);
                for (int k = 0; k < c.length; ++k)
                {
                    got[2 * k] = out[std::size_t(k * c.outRowStride + 2 * j)];
                    got[2 * k + 1] = out[std::size_t(k * c.outRowStride + 2 * j + 1)];
                }
                EXPECT_LE(maxError(got.data(), expected), 2.0 * tolerance(c.length))
                    << "column " << c.start + j;
            }
            EXPECT_TRUE(out.guardsIntact());
        }
}

TEST_P(DftCodelets, TwiddledMembersWriteNothingForNoColumns)
{
    const DspDftCodeletTables tables = copy();
    for (int length : {16, 32})
        for (int sigma : {kForward, kInverse})
            for (int64_t count : {int64_t{0}, int64_t{-4}})
            {
                const std::vector<float> table = twiddleTable(level(), 4, length, Twiddles::exact);
                const std::vector<float> in(std::size_t(8 * length), 1.0f);
                GuardedBuffer<float> out(std::size_t(8 * length));
                for (std::size_t i = 0; i < out.size(); ++i) out[i] = 7.0f;
                twiddledMember(tables, length, sigma)(in.data(), out.data(), table.data(), 8, 8, 0,
                                                      count);
                for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 7.0f);
                EXPECT_TRUE(out.guardsIntact());
            }
}

// ---- fixed-stride copies against the general loop ----------------------------------------------

// The same columns laid out with other strides run the general loop: every lane computes the same
// operations, so the bits agree.
TEST_P(DftCodelets, FixedStrideCopiesMatchTheGeneralLoopBitForBit)
{
    const DspDftCodeletTables tables = copy();
    {
        SCOPED_TRACE("32-point forward column member, strides 64 and 64, count 32");
        const std::vector<float> in = vtest::uniformNoise<float>(32 * 64, 3);
        std::vector<float> padded(32 * 70), fixed(32 * 64), general(32 * 72);
        for (int s = 0; s < 32; ++s)
            std::copy(in.begin() + 64 * s, in.begin() + 64 * s + 64, padded.begin() + 70 * s);
        columnMember(tables, 32, kForward)(in.data(), fixed.data(), 64, 32, 64);
        columnMember(tables, 32, kForward)(padded.data(), general.data(), 70, 32, 72);
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 64; ++k)
                ASSERT_EQ(vtest::bitsOf(fixed[64 * j + k]), vtest::bitsOf(general[72 * j + k]))
                    << "column " << j << ", float " << k;
    }
    const struct
    {
        int length, sigma;
        int64_t stride, count;
    } twiddled[] = {{16, kForward, 32, 16}, {16, kInverse, 32, 16}, {32, kForward, 64, 32}};
    for (const auto& t : twiddled)
    {
        SCOPED_TRACE(std::to_string(t.length) + "-point " + directionName(t.sigma) +
                     " twiddled member");
        const std::vector<float> table = twiddleTable(level(), t.count, t.length, Twiddles::exact);
        const std::vector<float> in =
            vtest::uniformNoise<float>(std::size_t(t.length * t.stride), 5);
        const int64_t wide = t.stride + 6;
        std::vector<float> padded(std::size_t(t.length * wide));
        std::vector<float> fixed(std::size_t(t.length * t.stride)),
            general(std::size_t(t.length * wide));
        for (int r = 0; r < t.length; ++r)
            std::copy(in.begin() + t.stride * r, in.begin() + t.stride * (r + 1),
                      padded.begin() + wide * r);
        twiddledMember(tables, t.length, t.sigma)(in.data(), fixed.data(), table.data(), t.stride,
                                                  t.stride, 0, t.count);
        twiddledMember(tables, t.length, t.sigma)(padded.data(), general.data(), table.data(), wide,
                                                  wide, 0, t.count);
        for (int k = 0; k < t.length; ++k)
            for (int64_t i = 0; i < t.stride; ++i)
                ASSERT_EQ(vtest::bitsOf(fixed[std::size_t(t.stride * k + i)]),
                          vtest::bitsOf(general[std::size_t(wide * k + i)]))
                    << "row " << k << ", float " << i;
    }
}
} // namespace
