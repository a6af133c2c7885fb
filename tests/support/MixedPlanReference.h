// What a mixed-radix plan must hold, rebuilt from its formulas with none of the planner's code:
// the stage records, the input permutation, every level's twiddle arrangements and the generic
// tables. Stage twiddles and generic roots are taken from the full-circle table they are defined
// over; the generic tables' DFT matrix is computed in double. Slots of a block that no butterfly
// reads hold kUnread (a NaN), so a comparison of bits also shows that the planner left them alone
// (the tests fill the memory with the same NaN first).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vtest
{
// A quiet NaN with a payload no arithmetic produces.
inline float unreadSlot()
{
    const uint32_t bits = 0x7FC0BEEFu;
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

struct ReferenceStage
{
    int32_t radix;
    int32_t subLength;
    int32_t stride;
    int32_t blockCount;
};

// A plan after fold and swap: radices of records 0 .. last + 1, last = L.
struct ReferencePlan
{
    int32_t length;
    std::vector<int32_t> radices;
    bool oddReal = false;
    bool wide = false; // levels 2 and 3

    int32_t last() const { return static_cast<int32_t>(radices.size()) - 2; }

    std::vector<ReferenceStage> stages() const
    {
        std::vector<ReferenceStage> out;
        int32_t product = 1;
        for (int32_t i = 0; i <= last(); ++i)
        {
            const int32_t c = radices[i];
            ReferenceStage s{c, length / (product * c), product, 1};
            if (i > 0)
            {
                const ReferenceStage& parent = out.back();
                s.blockCount =
                    parent.radix * parent.subLength > 2000 ? 1 : parent.blockCount * parent.radix;
            }
            out.push_back(s);
            product *= c;
        }
        return out;
    }

    // Entry e: the offset of first-stage block e's first input. Over the stages r .. L-1 whose
    // blocks run breadth-first, e's digits (stage r's the most significant) reversed: stage r's
    // digit weighs 1 in the offset, stage r+1's c(r), and so on; the stages above r scale it.
    std::vector<int32_t> permutation() const
    {
        const std::vector<ReferenceStage> s = stages();
        const int32_t count = s.back().blockCount;
        int32_t r = last();
        for (int32_t span = 1; span < count;) span *= s[--r].radix;
        std::vector<int32_t> out(count);
        for (int32_t e = 0; e < count; ++e)
        {
            int32_t span = count;
            int32_t rest = e;
            int32_t offset = 0;
            int32_t weight = 1;
            for (int32_t i = r; i < last(); ++i)
            {
                span /= s[i].radix;
                offset += rest / span * weight;
                rest %= span;
                weight *= s[i].radix;
            }
            for (int32_t i = 0; i < r; ++i) offset *= s[i].radix;
            out[e] = offset;
        }
        return out;
    }

    static bool generic(int32_t radix) { return radix >= 15 && radix % 2 != 0; }

    int32_t workSize() const
    {
        int32_t widest = 0;
        const std::vector<ReferenceStage> s = stages();
        for (const ReferenceStage& stage : s)
        {
            if (generic(stage.radix)) widest = std::max(widest, stage.radix);
            if (!wide && stage.radix >= 14 && stage.subLength % 4 == 0)
                widest = std::max(widest, 4 * stage.radix);
        }
        if (generic(radices.back())) widest = std::max(widest, radices.back());
        return 8 * (widest + length) + 128;
    }

    // The twiddle block of stage i as floats, from the full-circle table of tableLength values.
    std::vector<float> twiddles(int32_t i, const float* table, int32_t tableLength) const
    {
        const ReferenceStage st = stages()[i];
        const int32_t c = st.radix;
        const int32_t d = st.subLength;
        const int64_t step = static_cast<int64_t>(st.stride) * (tableLength / length);
        const auto w = [&](int32_t m, int32_t k, int part)
        { return table[2 * (step * m * k) + part]; };
        const int32_t up8 = (d + 7) / 8 * 8;
        const bool padded = wide && (c == 3 || c == 5 || (c <= 16 && !oddReal));
        std::vector<float> out(2 * static_cast<size_t>(padded ? c * up8 : c * d),
                               padded ? 0.0f : unreadSlot());
        const auto put = [&](int64_t slot, int32_t m, int32_t k)
        {
            out[2 * slot] = w(m, k, 0);
            out[2 * slot + 1] = w(m, k, 1);
        };
        if (padded)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 1; m < c; ++m)
                    put(8 * (c - 1) * (k / 8) + 8 * (m - 1) + k % 8, m, k);
        }
        else if (wide)
        {
            const bool allLegs = c >= 14;
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = allLegs ? 0 : 1; m < c; ++m)
                    put(allLegs ? k * c + m : k * (c - 1) + m - 1, m, k);
        }
        else if (c >= 14 && d % 4 == 0)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 0; m < c; ++m)
                {
                    const int32_t base = 8 * ((k / 4) * c + m) + k % 4;
                    out[base] = w(m, k, 0);
                    out[base + 4] = w(m, k, 1);
                }
        }
        else if (c >= 14)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 0; m < c; ++m) put(k * c + m, m, k);
        }
        else if (d % 4 == 0)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 1; m < c; ++m)
                {
                    const int32_t base = 8 * ((k / 4) * (c - 1) + m - 1) + k % 4;
                    out[base] = w(m, k, 0);
                    out[base + 4] = w(m, k, 1);
                }
        }
        else if (d % 2 == 0)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 1; m < c; ++m) put(2 * ((k / 2) * (c - 1) + m - 1) + k % 2, m, k);
        }
        else if (oddReal)
        {
            for (int32_t k = 0; k < d; ++k)
                for (int32_t m = 1; m < c; ++m) put(k * (c - 1) + m - 1, m, k);
        }
        else if (d > 1)
        {
            // Butterfly 0 (all twiddles 1) keeps its c - 1 slots; pairs (1, 2), (3, 4), ... follow.
            for (int32_t k = 1; k < d; ++k)
                for (int32_t m = 1; m < c; ++m)
                    put((c - 1) + 2 * (((k - 1) / 2) * (c - 1) + m - 1) + (k - 1) % 2, m, k);
        }
        return out;
    }

    // Bytes of stage i's block before rounding to 64.
    int64_t twiddleBytes(int32_t i) const { return 4 * static_cast<int64_t>(twiddleFloats(i)); }
    size_t twiddleFloats(int32_t i) const
    {
        const ReferenceStage st = stages()[i];
        const int32_t c = st.radix;
        const bool padded = wide && (c == 3 || c == 5 || (c <= 16 && !oddReal));
        return 2 *
               static_cast<size_t>(padded ? c * ((st.subLength + 7) / 8 * 8) : c * st.subLength);
    }
};

// The generic table of n points as floats: n roots from the full-circle table at stride
// tableLength / n, the doubled indices twice (as their bits), and, wide, the n x n DFT matrix in
// double narrowed to float.
inline std::vector<float> referenceGenericTable(int32_t n, const float* table, int32_t tableLength,
                                                bool wide)
{
    std::vector<float> out;
    const int32_t stride = tableLength / n;
    for (int32_t j = 0; j < n; ++j)
    {
        out.push_back(table[2 * static_cast<int64_t>(j) * stride]);
        out.push_back(table[2 * static_cast<int64_t>(j) * stride + 1]);
    }
    for (int32_t e = 0; e < 2 * n; ++e)
    {
        const int32_t index = 2 * (e % n);
        float bits;
        std::memcpy(&bits, &index, sizeof bits);
        out.push_back(bits);
    }
    if (wide)
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j)
            {
                const double angle =
                    (6.283185307179586 * static_cast<double>(static_cast<uint32_t>(i * j))) *
                    (1.0 / n);
                out.push_back(static_cast<float>(std::cos(angle)));
                out.push_back(-static_cast<float>(std::sin(angle)));
            }
    return out;
}
} // namespace vtest
