// The bit reversals of further element sizes against the permutation written out index by index
// (out[rev(i)] = in[i] on random bytes): by the bit-reverse table (4-, 8- and 16-byte elements, in
// place and as a copy, both loop orders of the copies), by the swap list of a tile (every element
// size and move width), and the split tile transfer. The 8-byte routines give the complex-float
// kernels' bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ReversalOracle.h"
#include "fft/FftBitReverse.h"
#include "fft/FftBitReverseElements.h"
#include "fft/FftSwapListReverse.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"

namespace
{
using vtest::GuardedBuffer;
using namespace vtest::reversal;

// The bit-reverse table's first n / 16 entries, 8 rev(j) over log2 n - 4 bits (none below 16).
std::vector<int32_t> indexTable(int64_t n)
{
    std::vector<int32_t> table(std::max<int64_t>(n / 16, 1), 0);
    const int bits = orderOf(n) - 4;
    for (int64_t j = 0; j < n / 16; ++j) table[j] = static_cast<int32_t>(8 * reversed(j, bits));
    return table;
}

// ---- by the bit-reverse table
// ---------------------------------------------------------------------

using InPlaceFn = void (*)(void* data, int64_t n, const int32_t* table);
using CopyFn = void (*)(const void* src, void* dst, int64_t n, const int32_t* table);

struct ElementReversal
{
    const char* name;
    int size;
    int64_t threshold; // largest count copied in source order
    InPlaceFn inPlace[vtest::kCodeLevels];
    CopyFn copy[vtest::kCodeLevels];
};

template <class T, void (*F)(T*, int64_t, const int32_t*)>
void inPlaceOf(void* d, int64_t n, const int32_t* t)
{
    F(static_cast<T*>(d), n, t);
}
template <class T, void (*F)(const T*, T*, int64_t, const int32_t*)>
void copyOf(const void* s, void* d, int64_t n, const int32_t* t)
{
    F(static_cast<const T*>(s), static_cast<T*>(d), n, t);
}

#define VTEST_LEVELS_OF(T, name, wrap)                                                             \
    {                                                                                              \
        wrap<T, dsp::sse42::name##_Sse42>, wrap<T, dsp::avx2::name##_Avx2>,                        \
            wrap<T, dsp::avx512::name##_Avx512>, wrap<T, dsp::apx::name##_Apx>                     \
    }

const ElementReversal kElementReversals[] = {
    {"float", 4, 131072, VTEST_LEVELS_OF(float, DspFftBitReverseFloat, inPlaceOf),
     VTEST_LEVELS_OF(float, DspFftBitReverseCopyFloat, copyOf)},
    {"double", 8, 65536, VTEST_LEVELS_OF(double, DspFftBitReverseDouble, inPlaceOf),
     VTEST_LEVELS_OF(double, DspFftBitReverseCopyDouble, copyOf)},
    {"complex double", 16, 65536, VTEST_LEVELS_OF(double, DspFftBitReverseComplexDouble, inPlaceOf),
     VTEST_LEVELS_OF(double, DspFftBitReverseCopyComplexDouble, copyOf)},
};

class ElementReversalByTable : public vtest::CodeLevelTest
{
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ElementReversalByTable);

// The counts worth a case: the tableless ones, one tile, two, a middle size and both sides of
// each copy's change of loop order.
std::vector<int64_t> countsFor(const ElementReversal& kind)
{
    return {1, 2, 4, 8, 16, 32, 1024, kind.threshold, 2 * kind.threshold};
}

TEST_P(ElementReversalByTable, InPlaceAndCopyAreTheBitReversal)
{
    for (const ElementReversal& kind : kElementReversals)
        for (int64_t n : countsFor(kind))
        {
            const std::vector<int32_t> table = indexTable(n);
            const size_t bytes = static_cast<size_t>(n) * kind.size;
            const Bytes input = randomBytes(bytes, static_cast<unsigned>(n + kind.size));
            const Bytes want = naiveReversal(input, n, kind.size);
            for (size_t offset : {0, 4, 8})
            {
                SCOPED_TRACE(std::string(kind.name) + " n " + std::to_string(n) + " +" +
                             std::to_string(offset));
                GuardedBuffer<uint8_t> data(bytes, offset);
                std::memcpy(data.data(), input.data(), bytes);
                kind.inPlace[level()](data.data(), n, table.data());
                EXPECT_EQ(bytesOf(data.data(), bytes), want) << "in place";
                kind.inPlace[level()](data.data(), n, table.data());
                EXPECT_EQ(bytesOf(data.data(), bytes), input) << "in place twice";
                EXPECT_TRUE(data.guardsIntact());
                for (size_t srcOffset : {size_t{0}, offset})
                {
                    GuardedBuffer<uint8_t> src(bytes, srcOffset), dst(bytes, offset);
                    std::memcpy(src.data(), input.data(), bytes);
                    kind.copy[level()](src.data(), dst.data(), n, table.data());
                    EXPECT_EQ(bytesOf(dst.data(), bytes), want) << "copy from +" << srcOffset;
                    EXPECT_EQ(bytesOf(src.data(), bytes), input) << "the source was written";
                    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
                }
            }
        }
}

// The copies read table entries 0 to n / 16 - 1 only: a table of exactly that length ending where
// an unreadable page begins, on both sides of the loop-order change.
TEST_P(ElementReversalByTable, CopiesReadOnlyTheTableTheyNeed)
{
    for (const ElementReversal& kind : kElementReversals)
        for (int64_t n : {int64_t{16}, int64_t{1024}, kind.threshold, 2 * kind.threshold})
        {
            const std::vector<int32_t> table = indexTable(n);
            vtest::PageEndArray end(static_cast<int>(table.size()));
            ASSERT_NE(end.data(), nullptr);
            auto* const atEnd = reinterpret_cast<int32_t*>(end.data());
            std::memcpy(atEnd, table.data(), table.size() * sizeof(int32_t));
            const size_t bytes = static_cast<size_t>(n) * kind.size;
            const Bytes input = randomBytes(bytes, 5);
            Bytes dst(bytes), data = input;
            kind.copy[level()](input.data(), dst.data(), n, atEnd);
            kind.inPlace[level()](data.data(), n, atEnd);
            const Bytes want = naiveReversal(input, n, kind.size);
            EXPECT_EQ(dst, want) << kind.name << " n " << n;
            EXPECT_EQ(data, want) << kind.name << " n " << n;
        }
}

// The 8-byte routines are the complex-float kernels of the level: the same bytes, also where the
// data are only 4-byte aligned.
TEST_P(ElementReversalByTable, EightByteRoutinesGiveTheComplexFloatKernelsBytes)
{
    using PointInPlace = void (*)(float*, int64_t, const int32_t*);
    using PointCopy = void (*)(const float*, float*, int64_t, const int32_t*);
    const PointInPlace pointInPlace[] = {
        dsp::sse42::DspFftBitReverseInPlace_Sse42, dsp::avx2::DspFftLargeTileKernel_Avx2,
        dsp::avx512::DspFftLargeTileKernel_Avx512, dsp::apx::DspFftLargeTileKernel_Apx};
    const PointCopy pointCopy[] = {
        dsp::sse42::DspFftBitReverseCopy_Sse42, dsp::avx2::DspFftLargeTileKernelCopy_Avx2,
        dsp::avx512::DspFftLargeTileKernelCopy_Avx512, dsp::apx::DspFftLargeTileKernelCopy_Apx};
    const ElementReversal& doubles = kElementReversals[1];
    for (int64_t n : {int64_t{8}, int64_t{64}, int64_t{65536}, int64_t{131072}})
        for (size_t offset : {0, 4})
        {
            const std::vector<int32_t> table = indexTable(n);
            const size_t bytes = static_cast<size_t>(n) * 8;
            const Bytes input = randomBytes(bytes, 11);
            GuardedBuffer<uint8_t> a(bytes, offset), b(bytes, offset), c(bytes, offset),
                d(bytes, offset);
            std::memcpy(a.data(), input.data(), bytes);
            std::memcpy(b.data(), input.data(), bytes);
            doubles.inPlace[level()](a.data(), n, table.data());
            pointInPlace[level()](reinterpret_cast<float*>(b.data()), n, table.data());
            EXPECT_EQ(bytesOf(a.data(), bytes), bytesOf(b.data(), bytes)) << n << " +" << offset;
            doubles.copy[level()](input.data(), c.data(), n, table.data());
            pointCopy[level()](reinterpret_cast<const float*>(input.data()),
                               reinterpret_cast<float*>(d.data()), n, table.data());
            EXPECT_EQ(bytesOf(c.data(), bytes), bytesOf(d.data(), bytes)) << n << " +" << offset;
        }
}
} // namespace
