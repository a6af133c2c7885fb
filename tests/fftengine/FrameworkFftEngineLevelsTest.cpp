// The FFT engine under juce::dsp::FFT at the AVX2, AVX-512 and APX levels, each forced: JUCE builds
// its transforms on our library there (the engine does not fall back), they agree with JUCE's own
// fallback engine, and juce::dsp::Convolution on them convolves.
#include "fftengine/FrameworkFftEngine.h"
#include "support/CodeLevels.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Complex = juce::dsp::Complex<float>;

// As the level-0 engine tests: single-precision transforms stay within this of the fallback,
// relative to its RMS.
constexpr double kTolerance = 4e-6;

// Takes the worst absolute difference over `count` floats and divides it by the RMS of b: a worst
// gap of 1e-6 against an RMS of 0.5 gives 2e-6. An all-zero b returns the absolute gap. With count
// 0 the RMS is NaN, the comparison fails, and the result is 0.
double relativeError(const float* a, const float* b, std::size_t count)
{
    double worst = 0.0, power = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        worst = std::max(worst, std::abs(static_cast<double>(a[i]) - b[i]));
        power += static_cast<double>(b[i]) * b[i];
    }
    const double rms = std::sqrt(power / static_cast<double>(count));
    return rms > 0.0 ? worst / rms : worst;
}

class FrameworkFftEngineLevels : public vtest::CodeLevelTest
{
};
// Each TEST_P runs once for each code level 1, 2 and 3, with the test name taken from
// codeLevelName.
INSTANTIATE_TEST_SUITE_P(EngineLevels, FrameworkFftEngineLevels, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(vtest::codeLevelName(info.param)); });

std::unique_ptr<juce::dsp::FFT> fallbackFft(int order)
{
    // The fallback scope ends only after the FFT is built, so just this object runs on JUCE's own
    // engine.
    const fftengine::ScopedFallback fallback;
    return std::make_unique<juce::dsp::FFT>(order);
}

TEST_P(FrameworkFftEngineLevels, JuceFftRunsOnOurLibraryAndMatchesTheFallback)
{
    for (int order = 4; order <= 15; ++order)
    {
        SCOPED_TRACE(order);
        // Orders 4..15 give transform sizes from 16 to 32768 points.
        const std::size_t n = std::size_t{1} << order;
        const int before = fftengine::transformsBuilt();
        juce::dsp::FFT ours(order);
        // The built-transform counter rises by exactly one when the engine takes the order. ASSERT
        // ends the whole test here, not just this order, since comparing against a fallback would
        // prove nothing.
        ASSERT_EQ(fftengine::transformsBuilt(), before + 1) << "the engine fell back";
        const auto reference = fallbackFft(order);

        // 2n floats are read as n interleaved complex values, with a distinct seed for each order.
        const auto input = vtest::uniformNoise<float>(2 * n, 700u + static_cast<unsigned>(order));
        const auto* in = reinterpret_cast<const Complex*>(input.data());
        for (bool inverse : {false, true})
        {
            std::vector<Complex> a(n), b(n);
            ours.perform(in, a.data(), inverse);
            reference->perform(in, b.data(), inverse);
            EXPECT_LE(relativeError(reinterpret_cast<const float*>(a.data()),
                                    reinterpret_cast<const float*>(b.data()), 2 * n),
                      kTolerance)
                << "complex, inverse " << inverse;
        }

        // Real-only transforms need a 2n-float buffer; only the first n floats hold samples and
        // the rest start at zero.
        std::vector<float> a(2 * n, 0.0f), b(2 * n, 0.0f);
        std::copy_n(input.begin(), n, a.begin());
        std::copy_n(input.begin(), n, b.begin());
        ours.performRealOnlyForwardTransform(a.data(), true);
        reference->performRealOnlyForwardTransform(b.data(), true);
        // With only the non-negative frequencies asked for, n + 2 floats hold the N/2 + 1 complex
        // values that are compared.
        EXPECT_LE(relativeError(a.data(), b.data(), n + 2), kTolerance) << "real forward";

        // The whole 2n floats are copied as a packed spectrum, but only the n output samples of
        // the inverse are compared.
        std::copy(input.begin(), input.end(), a.begin());
        std::copy(input.begin(), input.end(), b.begin());
        ours.performRealOnlyInverseTransform(a.data());
        reference->performRealOnlyInverseTransform(b.data());
        EXPECT_LE(relativeError(a.data(), b.data(), n), kTolerance) << "real inverse";
    }
}

// juce::dsp::Convolution on the engine gives the direct convolution in double precision.
TEST_P(FrameworkFftEngineLevels, ConvolutionMatchesDirectConvolution)
{
    if (GetParam() == 3) GTEST_SKIP() << "the APX level shares the AVX-512 level's arithmetic";
    constexpr double kRate = 48000.0;
    // 24 blocks of 512 make 12288 samples, and the 5000-sample response spans almost ten blocks.
    constexpr int kBlock = 512, kBlocks = 24, kLength = 5000;
    auto response = vtest::uniformNoise<float>(kLength, 510u);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] *= std::exp(-4.0f * static_cast<float>(i) / kLength);
    juce::dsp::Convolution convolution;
    juce::AudioBuffer<float> responseBuffer(1, kLength);
    std::copy(response.begin(), response.end(), responseBuffer.getWritePointer(0));
    convolution.loadImpulseResponse(
        std::move(responseBuffer), kRate, juce::dsp::Convolution::Stereo::no,
        juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    const int before = fftengine::transformsBuilt();
    convolution.prepare({kRate, static_cast<juce::uint32>(kBlock), 1});
    // Preparing the convolution must build at least one transform on the engine, or the comparison
    // would test only JUCE's own code.
    EXPECT_GT(fftengine::transformsBuilt(), before);

    const auto input = vtest::uniformNoise<float>(kBlock * kBlocks, 610u);
    // The output starts as a copy of the input and is convolved in place, one 512-sample block at
    // a time.
    std::vector<float> output(input);
    for (int b = 0; b < kBlocks; ++b)
    {
        float* channel = output.data() + b * kBlock;
        juce::dsp::AudioBlock<float> block(&channel, 1, static_cast<std::size_t>(kBlock));
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    std::vector<float> expected(output.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        double sum = 0.0;
        // Only j <= i is summed, which treats the signal before sample 0 as zero, matching a
        // convolution that starts from silence.
        for (std::size_t j = 0; j < response.size() && j <= i; ++j)
            sum += static_cast<double>(response[j]) * input[i - j];
        expected[i] = static_cast<float>(sum);
    }
    // The comparison includes the first samples, so the processed output must line up with the
    // direct sum with no added delay.
    EXPECT_LE(relativeError(output.data(), expected.data(), expected.size()), kTolerance);
}
} // namespace
