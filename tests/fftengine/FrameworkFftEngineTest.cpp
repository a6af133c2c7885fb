// The FFT engine under juce::dsp::FFT: JUCE picks it for every order the library builds records
// for, its transforms agree with JUCE's own fallback engine (also at the large orders, at code
// level 0), and juce::dsp::Convolution on it convolves.
#include "fftengine/FrameworkFftEngine.h"
#include "core/DspTestSeams.h"
#include "support/AllocationCounter.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Complex = juce::dsp::Complex<float>;

// Highest order for which the library builds both a complex and a real record.
constexpr int kTopLibraryOrder = 17;

// Largest difference from a reference (JUCE's fallback engine, FFTW in double precision, the input
// of a round trip, a direct convolution), relative to the reference's RMS. Single-precision
// transforms up to order 18 stay within about 1.5e-6 of any of them.
constexpr double kTolerance = 4e-6;

std::unique_ptr<juce::dsp::FFT> makeFft(int order, bool onFallback)
{
    if (!onFallback) return std::make_unique<juce::dsp::FFT>(order);
    const fftengine::ScopedFallback fallback;
    return std::make_unique<juce::dsp::FFT>(order);
}

std::vector<float> noise(std::size_t count, unsigned seed)
{
    return vtest::uniformNoise<float>(count, seed);
}

// Largest |a[i] - b[i]| over the first `count` floats, relative to the RMS of b there.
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

// A real-only transform's buffer: the 2N floats JUCE asks for, starting with `values` and zero
// after them, then guard floats that no transform may touch.
struct RealBuffer
{
    static constexpr float kGuard = -12345.0f;
    static constexpr std::size_t kGuardCount = 16;

    RealBuffer(int order, const std::vector<float>& values)
        : n(std::size_t{1} << order), data(2 * n + kGuardCount, kGuard)
    {
        std::fill(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(2 * n), 0.0f);
        std::copy_n(values.begin(), std::min(values.size(), 2 * n), data.begin());
    }
    bool guardsIntact() const
    {
        return std::all_of(data.begin() + static_cast<std::ptrdiff_t>(2 * n), data.end(),
                           [](float x) { return x == kGuard; });
    }

    std::size_t n;
    std::vector<float> data;
};

TEST(FrameworkFftEngine, JuceFftRunsOnItForEveryOrderTheLibraryBuilds)
{
    for (int order = 0; order <= kTopLibraryOrder; ++order)
    {
        SCOPED_TRACE(order);
        const int before = fftengine::transformsBuilt();
        juce::dsp::FFT ours(order);
        EXPECT_EQ(fftengine::transformsBuilt(), before + 1);
        // Declining leaves the order to JUCE's fallback.
        const auto fallback = makeFft(order, true);
        EXPECT_EQ(fftengine::transformsBuilt(), before + 1);
    }
}

TEST(FrameworkFftEngine, RealForwardMatchesFallback)
{
    for (int order = 4; order <= 15; ++order)
        for (bool nonNegativeOnly : {false, true})
        {
            SCOPED_TRACE(::testing::Message()
                         << "order " << order << ", non-negative only " << nonNegativeOnly);
            const auto input = noise(std::size_t{1} << order, 100u + static_cast<unsigned>(order));
            RealBuffer ours(order, input), reference(order, input);
            makeFft(order, false)
                ->performRealOnlyForwardTransform(ours.data.data(), nonNegativeOnly);
            makeFft(order, true)
                ->performRealOnlyForwardTransform(reference.data.data(), nonNegativeOnly);
            // All N complex values, or the N/2 + 1 of the non-negative frequencies.
            const std::size_t checked = nonNegativeOnly ? ours.n + 2 : 2 * ours.n;
            EXPECT_LE(relativeError(ours.data.data(), reference.data.data(), checked), kTolerance);
            // The imaginary parts of the DC and N/2 terms are exactly zero.
            EXPECT_EQ(ours.data[1], 0.0f);
            EXPECT_EQ(ours.data[ours.n + 1], 0.0f);
            EXPECT_TRUE(ours.guardsIntact());
        }
}

TEST(FrameworkFftEngine, RealInverseMatchesFallback)
{
    for (int order = 4; order <= 15; ++order)
    {
        SCOPED_TRACE(order);
        const std::size_t n = std::size_t{1} << order;
        // The N/2 + 1 values of the non-negative frequencies come first; the imaginary parts of
        // the DC and N/2 terms are not zero, and like the floats after those values neither
        // engine may read them.
        const auto spectrum = noise(2 * n, 200u + static_cast<unsigned>(order));
        RealBuffer ours(order, spectrum), reference(order, spectrum);
        makeFft(order, false)->performRealOnlyInverseTransform(ours.data.data());
        makeFft(order, true)->performRealOnlyInverseTransform(reference.data.data());
        // The N samples come back in the first half.
        EXPECT_LE(relativeError(ours.data.data(), reference.data.data(), n), kTolerance);
        EXPECT_TRUE(ours.guardsIntact());
    }
}

TEST(FrameworkFftEngine, ComplexTransformsMatchFallback)
{
    for (int order = 4; order <= 15; ++order)
        for (bool inverse : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << ", inverse " << inverse);
            const std::size_t n = std::size_t{1} << order;
            const auto input = noise(2 * n, 300u + static_cast<unsigned>(order));
            const auto* in = reinterpret_cast<const Complex*>(input.data());
            std::vector<Complex> ours(n), reference(n), inPlace(in, in + n);
            const auto fft = makeFft(order, false);
            fft->perform(in, ours.data(), inverse);
            makeFft(order, true)->perform(in, reference.data(), inverse);
            EXPECT_LE(relativeError(reinterpret_cast<const float*>(ours.data()),
                                    reinterpret_cast<const float*>(reference.data()), 2 * n),
                      kTolerance);
            // In place gives the same bits as out of place.
            fft->perform(inPlace.data(), inPlace.data(), inverse);
            EXPECT_EQ(std::memcmp(inPlace.data(), ours.data(), n * sizeof(Complex)), 0);
        }
}

// A forward then an inverse transform returns the input (the inverse divides by N), at every
// order the engine takes, including the smallest, whose buffers are shortest.
TEST(FrameworkFftEngine, RoundTripsReturnTheInput)
{
    for (int order = 0; order <= kTopLibraryOrder; ++order)
    {
        SCOPED_TRACE(order);
        const std::size_t n = std::size_t{1} << order;
        const auto fft = makeFft(order, false);
        const auto input = noise(2 * n, 400u + static_cast<unsigned>(order));

        RealBuffer real(order, input);
        fft->performRealOnlyForwardTransform(real.data.data(), true);
        EXPECT_TRUE(real.guardsIntact());
        fft->performRealOnlyInverseTransform(real.data.data());
        EXPECT_LE(relativeError(real.data.data(), input.data(), n), kTolerance);
        EXPECT_TRUE(real.guardsIntact());

        const auto* in = reinterpret_cast<const Complex*>(input.data());
        std::vector<Complex> spectrum(n), back(n);
        fft->perform(in, spectrum.data(), false);
        fft->perform(spectrum.data(), back.data(), true);
        EXPECT_LE(relativeError(reinterpret_cast<const float*>(back.data()), input.data(), 2 * n),
                  kTolerance);
    }
}

// A single point is its own transform; JUCE's buffer then holds just that one complex value.
TEST(FrameworkFftEngine, OrderZeroRealForwardStaysInsideJucesBuffer)
{
    RealBuffer buffer(0, {0.75f});
    buffer.data[1] = 9.0f;
    makeFft(0, false)->performRealOnlyForwardTransform(buffer.data.data(), false);
    EXPECT_EQ(buffer.data[0], 0.75f);
    EXPECT_EQ(buffer.data[1], 0.0f);
    EXPECT_TRUE(buffer.guardsIntact());
}

// The library's heap on the thread that builds the FFTs: the allocation numbered
// `failingAllocation` (from 1) fails, and `liveBlocks` counts the others until they are freed.
std::atomic<std::thread::id> countedThread{};
std::atomic<int> attempts{0}, liveBlocks{0}, failingAllocation{0};
void* countingMalloc(std::size_t size)
{
    if (std::this_thread::get_id() != countedThread.load()) return std::malloc(size);
    if (++attempts == failingAllocation.load()) return nullptr;
    ++liveBlocks;
    return std::malloc(size);
}
void countingFree(void* block)
{
    if (std::this_thread::get_id() == countedThread.load()) --liveBlocks;
    std::free(block);
}

// An engine that cannot allocate one of its blocks frees the others and declines, so the order
// runs on JUCE's fallback; one that can holds four blocks (a record and a work buffer for each
// kind, the initialisation buffers freed at once) until the FFT object goes, and allocates nothing
// in its transforms.
TEST(FrameworkFftEngine, AllocatesOnlyWhenBuiltAndDeclinesWhenAnAllocationFails)
{
    // Six blocks at this order: for each kind the record memory, an initialisation buffer and a
    // work buffer.
    constexpr int order = 11;
    constexpr int kBlocks = 6;
    const auto input = noise(2 << order, 11u);
    std::vector<Complex> expected(1 << order);
    makeFft(order, true)
        ->perform(reinterpret_cast<const Complex*>(input.data()), expected.data(), false);

    countedThread = std::this_thread::get_id();
    dsp::test::setAllocator(countingMalloc, countingFree);
    for (int failing = 1; failing <= kBlocks + 1; ++failing)
    {
        SCOPED_TRACE(failing);
        attempts = 0;
        liveBlocks = 0;
        failingAllocation = failing;
        const int before = fftengine::transformsBuilt();
        const bool built = failing > kBlocks;
        {
            juce::dsp::FFT fft(order);
            EXPECT_EQ(fftengine::transformsBuilt(), before + (built ? 1 : 0));
            EXPECT_EQ(liveBlocks, built ? 4 : 0);
            std::vector<Complex> actual(1 << order);
            std::vector<float> real(input);
            const int attemptsBefore = attempts;
            {
                // The transforms allocate nothing (on either engine at this order): they run on
                // the audio thread.
                const vtest::ScopedAllocationCounter counter;
                fft.perform(reinterpret_cast<const Complex*>(input.data()), actual.data(), false);
                fft.performRealOnlyForwardTransform(real.data());
                fft.performRealOnlyInverseTransform(real.data());
                EXPECT_EQ(counter.allocations(), 0u);
            }
            EXPECT_EQ(attempts, attemptsBefore);
            EXPECT_LE(relativeError(reinterpret_cast<const float*>(actual.data()),
                                    reinterpret_cast<const float*>(expected.data()), 2 << order),
                      kTolerance);
        }
        EXPECT_EQ(liveBlocks, 0);
    }
    dsp::test::setAllocator(nullptr, nullptr);
}

// Orders 18 and 19 run on the library at code level 0 (its large-order transform: order 18 takes
// the whole-array bit reversal, 19 the tiled one) and agree with JUCE's fallback.
TEST(FrameworkFftEngine, OrdersEighteenAndNineteenRunOnTheLibraryAndMatchTheFallback)
{
    const vtest::ScopedCodeLevel level(0);
    for (int order : {18, 19})
    {
        SCOPED_TRACE(order);
        const std::size_t n = std::size_t{1} << order;
        const int before = fftengine::transformsBuilt();
        const auto fft = makeFft(order, false);
        EXPECT_EQ(fftengine::transformsBuilt(), before + 1);
        const auto reference = makeFft(order, true);

        const auto input = noise(2 * n, 18u + static_cast<unsigned>(order));
        const auto* in = reinterpret_cast<const Complex*>(input.data());
        for (bool inverse : {false, true})
        {
            std::vector<Complex> ours(n), theirs(n);
            fft->perform(in, ours.data(), inverse);
            reference->perform(in, theirs.data(), inverse);
            EXPECT_LE(relativeError(reinterpret_cast<const float*>(ours.data()),
                                    reinterpret_cast<const float*>(theirs.data()), 2 * n),
                      kTolerance)
                << "inverse " << inverse;
        }

        RealBuffer ours(order, input), theirs(order, input);
        fft->performRealOnlyForwardTransform(ours.data.data(), true);
        reference->performRealOnlyForwardTransform(theirs.data.data(), true);
        EXPECT_LE(relativeError(ours.data.data(), theirs.data.data(), n + 2), kTolerance);
        fft->performRealOnlyInverseTransform(ours.data.data());
        reference->performRealOnlyInverseTransform(theirs.data.data());
        EXPECT_LE(relativeError(ours.data.data(), theirs.data.data(), n), kTolerance);
        EXPECT_TRUE(ours.guardsIntact());
    }
}

// juce::dsp::Convolution on the engine gives the direct convolution, computed in double precision,
// for a response shorter than one block, and for longer ones with the default uniform partition
// and with a non-uniform head and tail (two FFT sizes).
TEST(FrameworkFftEngine, ConvolutionMatchesDirectConvolution)
{
    struct Case
    {
        int responseLength;
        int headSize; // 0: the default, uniform partition
    };
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr int kBlocks = 40;
    for (const Case c : {Case{300, 0}, Case{5000, 0}, Case{12000, 256}})
    {
        SCOPED_TRACE(::testing::Message()
                     << "response " << c.responseLength << ", head " << c.headSize);
        auto response = noise(static_cast<std::size_t>(c.responseLength), 500u);
        for (std::size_t i = 0; i < response.size(); ++i)
            response[i] *=
                std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(response.size()));

        auto convolution = c.headSize == 0 ? std::make_unique<juce::dsp::Convolution>()
                                           : std::make_unique<juce::dsp::Convolution>(
                                                 juce::dsp::Convolution::NonUniform{c.headSize});
        juce::AudioBuffer<float> responseBuffer(1, c.responseLength);
        std::copy(response.begin(), response.end(), responseBuffer.getWritePointer(0));
        // Loaded before prepare, the response is in place for the first block.
        convolution->loadImpulseResponse(
            std::move(responseBuffer), kRate, juce::dsp::Convolution::Stereo::no,
            juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        const int before = fftengine::transformsBuilt();
        convolution->prepare({kRate, static_cast<juce::uint32>(kBlock), 1});
        EXPECT_GT(fftengine::transformsBuilt(), before);
        ASSERT_EQ(convolution->getCurrentIRSize(), c.responseLength);

        const auto input = noise(static_cast<std::size_t>(kBlock * kBlocks), 600u);
        std::vector<float> output(input);
        for (int b = 0; b < kBlocks; ++b)
        {
            float* channel = output.data() + b * kBlock;
            juce::dsp::AudioBlock<float> block(&channel, 1, static_cast<std::size_t>(kBlock));
            convolution->process(juce::dsp::ProcessContextReplacing<float>(block));
        }

        std::vector<float> expected(output.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            double sum = 0.0;
            for (std::size_t j = 0; j < response.size() && j <= i; ++j)
                sum += static_cast<double>(response[j]) * input[i - j];
            expected[i] = static_cast<float>(sum);
        }
        EXPECT_LE(relativeError(output.data(), expected.data(), expected.size()), kTolerance);
    }
}
} // namespace
