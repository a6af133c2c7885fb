// Accuracy of every kernel of every exponential record against the double-precision exp of the C
// library, over random floats spread both by value and by bit pattern across the whole range of
// finite results (the special elements included).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "ExpTestSupport.h"
#include "support/CodeLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;

#ifdef VANTORIX_SANITIZED
constexpr size_t kSamples = 1'000'000;
#else
constexpr size_t kSamples = 10'000'000;
#endif

constexpr float kLargestFinite = 0x1.62e42ep+6f;    // 88.7228317
constexpr float kSmallestNonzero = -0x1.9fe368p+6f; // -103.972076
constexpr float kNormalBound = 0x1.5d589ep+6f;      // |x| below this is never special

// One input set and its reference results, shared by every level and slot.
struct Sweep
{
    std::vector<float> inputs;
    std::vector<double> reference;
};

const Sweep& sweep()
{
    static const Sweep s = []
    {
        Sweep out;
        out.inputs.reserve(kSamples + 8);
        std::mt19937_64 random(20261212);
        // Half uniform in value, half uniform in bit pattern (which favours small magnitudes).
        std::uniform_real_distribution<float> byValue(kSmallestNonzero, kLargestFinite);
        std::uniform_int_distribution<uint32_t> positive(0, bitsOf(kLargestFinite));
        std::uniform_int_distribution<uint32_t> negative(0x80000000u, bitsOf(kSmallestNonzero));
        for (size_t i = 0; i < kSamples / 2; ++i) out.inputs.push_back(byValue(random));
        for (size_t i = 0; i < kSamples / 4; ++i)
        {
            out.inputs.push_back(floatOf(positive(random)));
            out.inputs.push_back(floatOf(negative(random)));
        }
        // The range ends themselves.
        for (uint32_t b : {0x42B17217u, 0x42B17216u, 0xC2AEAC4Fu, 0x42AEAC4Fu, 0xC2AEAC50u,
                           0x42AEAC50u, 0xC2CFF1B4u, 0x00000001u})
            out.inputs.push_back(floatOf(b));
        out.reference.resize(out.inputs.size());
        for (size_t i = 0; i < out.inputs.size(); ++i)
            out.reference[i] = std::exp(static_cast<double>(out.inputs[i]));
        return out;
    }();
    return s;
}

// The float unit in the last place at the exact value y > 0 (denormal spacing below 2^-126).
double ulpAt(double y)
{
    int e = 0;
    std::frexp(y, &e); // y = m 2^e, m in [0.5, 1)
    return std::ldexp(1.0, std::max(e - 24, -149));
}

struct Errors
{
    double maxUlp = 0.0; // over every input
    float worstUlpInput = 0.0f;
    double maxFastUlp = 0.0; // over the inputs no level treats as special
    float worstFastUlpInput = 0.0f;
    double maxRelative = 0.0; // over the inputs no level treats as special
    float worstRelativeInput = 0.0f;
};

Errors measure(const dsp::DspVecMathRecord& record, int slot)
{
    const Sweep& s = sweep();
    std::vector<float> out(s.inputs.size());
    // Kernel calls of audio-block size, so the block and remainder paths both run.
    constexpr size_t kChunk = 6151;
    for (size_t at = 0; at < s.inputs.size(); at += kChunk)
    {
        const auto len = static_cast<int32_t>(std::min(kChunk, s.inputs.size() - at));
        const DspStatus status = record.slot[slot](s.inputs.data() + at, out.data() + at, len);
        EXPECT_TRUE(status == DspOk || status == DspWarnExpOverflow ||
                    status == DspWarnExpUnderflow);
    }
    Errors e;
    for (size_t i = 0; i < s.inputs.size(); ++i)
    {
        const double ref = s.reference[i];
        const double diff = std::fabs(static_cast<double>(out[i]) - ref);
        const double ulps = diff / ulpAt(ref);
        if (!(ulps <= e.maxUlp)) // NaN counts as worst
        {
            e.maxUlp = ulps;
            e.worstUlpInput = s.inputs[i];
        }
        if (std::fabs(s.inputs[i]) < kNormalBound)
        {
            if (!(ulps <= e.maxFastUlp))
            {
                e.maxFastUlp = ulps;
                e.worstFastUlpInput = s.inputs[i];
            }
            const double rel = diff / ref;
            if (!(rel <= e.maxRelative))
            {
                e.maxRelative = rel;
                e.worstRelativeInput = s.inputs[i];
            }
        }
    }
    return e;
}

using ExpAccuracy = vtest::CodeLevelTest;

// Within 3 ulp everywhere; the table path of levels 2 and 3 within 1.5 ulp. (Their special
// elements come from the same special-element function as at levels 0 and 1, whose degree-5
// polynomial is the 3 ulp case.)
TEST_P(ExpAccuracy, StandardKernelWithinItsUlpBounds)
{
    const Errors e = measure(vtest::expRecord(level()), 0);
    EXPECT_LE(e.maxUlp, 3.0) << "worst input " << e.worstUlpInput;
    if (level() >= 2)
    {
        EXPECT_LE(e.maxFastUlp, 1.5) << "worst input " << e.worstFastUlpInput;
    }
    RecordProperty("MaxUlp", std::to_string(e.maxUlp));
    RecordProperty("MaxFastPathUlp", std::to_string(e.maxFastUlp));
}

TEST_P(ExpAccuracy, TableCorrectedKernelWithinOneUlp)
{
    const Errors e = measure(vtest::expRecord(level()), 1);
    EXPECT_LE(e.maxUlp, 1.0) << "worst input " << e.worstUlpInput;
    RecordProperty("MaxUlp", std::to_string(e.maxUlp));
}

TEST_P(ExpAccuracy, ShortPolynomialKernelWithinItsRelativeBound)
{
    const Errors e = measure(vtest::expRecord(level()), 2);
    EXPECT_LE(e.maxRelative, 2.5e-4) << "worst input " << e.worstRelativeInput;
    // Its special elements come from the standard special-element function.
    EXPECT_LE(e.maxUlp, std::max(3.0, 2.5e-4 * 0x1p24)) << "worst input " << e.worstUlpInput;
    RecordProperty("MaxRelative", std::to_string(e.maxRelative));
}

// Every float with a finite, nonzero exponential (about 2.2 * 10^9 inputs) through all three
// kernels: a minute or so on a few cores, so it runs on request only
// (--gtest_also_run_disabled_tests --gtest_filter='*Exhaustive*').
TEST_P(ExpAccuracy, DISABLED_ExhaustiveOverEveryFiniteResult)
{
    const dsp::DspVecMathRecord& record = vtest::expRecord(level());
    struct Range
    {
        uint32_t first, last;
    };
    const Range ranges[] = {{0u, bitsOf(kLargestFinite)}, {0x80000000u, bitsOf(kSmallestNonzero)}};
    constexpr uint32_t kChunk = 1u << 16;
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    for (const Range& r : ranges)
        for (uint64_t at = r.first; at <= r.last; at += kChunk)
            chunks.emplace_back(static_cast<uint32_t>(at),
                                static_cast<uint32_t>(std::min<uint64_t>(at + kChunk - 1, r.last)));

    std::atomic<size_t> next{0};
    std::mutex merge;
    Errors total[3];
    auto worker = [&]
    {
        std::vector<float> in(kChunk), out(kChunk);
        std::vector<double> ref(kChunk);
        Errors mine[3];
        for (size_t c = next++; c < chunks.size(); c = next++)
        {
            const uint32_t n = chunks[c].second - chunks[c].first + 1;
            for (uint32_t i = 0; i < n; ++i)
            {
                in[i] = floatOf(chunks[c].first + i);
                ref[i] = std::exp(static_cast<double>(in[i]));
            }
            for (int slot = 0; slot < 3; ++slot)
            {
                record.slot[slot](in.data(), out.data(), static_cast<int32_t>(n));
                Errors& e = mine[slot];
                for (uint32_t i = 0; i < n; ++i)
                {
                    const double diff = std::fabs(static_cast<double>(out[i]) - ref[i]);
                    const double ulps = diff / ulpAt(ref[i]);
                    if (!(ulps <= e.maxUlp)) e.maxUlp = ulps, e.worstUlpInput = in[i];
                    if (std::fabs(in[i]) < kNormalBound)
                    {
                        if (!(ulps <= e.maxFastUlp))
                            e.maxFastUlp = ulps, e.worstFastUlpInput = in[i];
                        const double rel = diff / ref[i];
                        if (!(rel <= e.maxRelative))
                            e.maxRelative = rel, e.worstRelativeInput = in[i];
                    }
                }
            }
        }
        std::lock_guard<std::mutex> lock(merge);
        for (int slot = 0; slot < 3; ++slot)
        {
            Errors& t = total[slot];
            const Errors& m = mine[slot];
            if (m.maxUlp > t.maxUlp) t.maxUlp = m.maxUlp, t.worstUlpInput = m.worstUlpInput;
            if (m.maxFastUlp > t.maxFastUlp)
                t.maxFastUlp = m.maxFastUlp, t.worstFastUlpInput = m.worstFastUlpInput;
            if (m.maxRelative > t.maxRelative)
                t.maxRelative = m.maxRelative, t.worstRelativeInput = m.worstRelativeInput;
        }
    };
    std::vector<std::thread> threads;
    const unsigned count = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();

    EXPECT_LE(total[0].maxUlp, 3.0) << "worst input " << total[0].worstUlpInput;
    if (level() >= 2)
    {
        EXPECT_LE(total[0].maxFastUlp, 1.5) << "worst input " << total[0].worstFastUlpInput;
    }
    EXPECT_LE(total[1].maxUlp, 1.0) << "worst input " << total[1].worstUlpInput;
    EXPECT_LE(total[2].maxRelative, 2.5e-4) << "worst input " << total[2].worstRelativeInput;
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string prefix = "Slot" + std::to_string(slot);
        RecordProperty(prefix + "MaxUlp", std::to_string(total[slot].maxUlp));
        RecordProperty(prefix + "MaxFastPathUlp", std::to_string(total[slot].maxFastUlp));
        RecordProperty(prefix + "MaxRelative", std::to_string(total[slot].maxRelative));
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ExpAccuracy);
} // namespace
