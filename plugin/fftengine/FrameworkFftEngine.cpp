// JUCE's dsp module and, beside it, the FFT engine that runs juce::dsp::FFT on the primitives
// library. The engine derives from classes that only the module's source defines, so the two share
// this translation unit; the module's source has to come first in it.
#include <juce_dsp/juce_dsp.cpp>

#include "dsp/Dsp.h"
#include "fftengine/FrameworkFftEngine.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace
{
std::atomic<bool> engineDeclines{false};
std::atomic<int> transformCount{0};

// Every record divides its inverse transforms by N, as JUCE's transforms do, so that a forward and
// an inverse transform in turn give back the input. The hint changes nothing.
constexpr int32_t kInverseDividesByN = 2;
constexpr int32_t kHint = 1;

// The byte counts of the three blocks of one record, as its size query reports them.
struct RecordSizes
{
    int32_t spec = 0, init = 0, work = 0;
};

using SizeQuery = DspStatus (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
using RecordInit = DspStatus (*)(DspFftSpec**, int32_t, int32_t, int32_t, uint8_t*, uint8_t*);

// False when the query refuses the order: it then may have left the counts unset.
bool querySizes(SizeQuery query, int order, RecordSizes& sizes)
{
    return query(order, kInverseDividesByN, kHint, &sizes.spec, &sizes.init, &sizes.work) == DspOk;
}

// One record of the library, a complex or a real transform of one order, with the work buffer its
// transforms use; both blocks come from the library's allocator and belong to this object.
class FftRecord
{
public:
    FftRecord() = default;
    FftRecord(FftRecord&& other) noexcept
        : record(std::exchange(other.record, nullptr)),
          specMemory(std::exchange(other.specMemory, nullptr)),
          workBuffer(std::exchange(other.workBuffer, nullptr))
    {
    }
    FftRecord& operator=(FftRecord&&) = delete;
    ~FftRecord()
    {
        DspFree(workBuffer);
        DspFree(specMemory);
    }

    // Builds the record in blocks of the sizes its query reported (a size of 0 is a null block):
    // the initialisation buffer lives for the initialisation only, the work buffer is allocated
    // once the record stands. False, holding nothing, when an allocation or the initialisation
    // fails.
    bool build(RecordInit init, int order, const RecordSizes& sizes)
    {
        auto* initBuffer = static_cast<uint8_t*>(DspMallocBytes(sizes.init));
        specMemory = static_cast<uint8_t*>(DspMallocBytes(sizes.spec));
        DspFftSpec* built = nullptr;
        const bool ok =
            (initBuffer != nullptr || sizes.init == 0) && specMemory != nullptr &&
            init(&built, order, kInverseDividesByN, kHint, specMemory, initBuffer) == DspOk;
        DspFree(initBuffer);
        if (ok) workBuffer = static_cast<uint8_t*>(DspMallocBytes(sizes.work));
        if (!ok || (workBuffer == nullptr && sizes.work != 0))
        {
            DspFree(specMemory);
            specMemory = nullptr;
            return false;
        }
        record = built;
        return true;
    }

    const DspFftSpec* spec() const { return record; }
    uint8_t* work() const { return workBuffer; }

private:
    const DspFftSpec* record = nullptr;
    uint8_t* specMemory = nullptr;
    uint8_t* workBuffer = nullptr;
};

// The transforms of one order on the library: a complex and a real record, built when JUCE asks for
// the order. Nothing is allocated after that. A spin lock keeps two threads off the one work
// buffer, as JUCE's fallback engine lets only one thread at a time into its transforms.
class LibraryFft final : public juce::dsp::FFT::Instance
{
public:
    static constexpr int priority = 9; // above JUCE's fallback engine (-1)

    // Both records of the order, or nothing, which hands the order to the next engine (JUCE's
    // fallback): while the engine declines, when either size query refuses the order, or when an
    // allocation or an initialisation fails.
    static LibraryFft* create(int order)
    {
        if (engineDeclines.load()) return nullptr;
        RecordSizes complexSizes, realSizes;
        if (!querySizes(DspFftGetSizeComplex, order, complexSizes) ||
            !querySizes(DspFftGetSizeReal, order, realSizes))
            return nullptr;
        FftRecord complex, real;
        if (!complex.build(DspFftInitComplex, order, complexSizes) ||
            !real.build(DspFftInitReal, order, realSizes))
            return nullptr;
        ++transformCount;
        return new LibraryFft(order, std::move(complex), std::move(real));
    }

    void perform(const juce::dsp::Complex<float>* input, juce::dsp::Complex<float>* output,
                 bool inverse) const noexcept override
    {
        const auto* src = reinterpret_cast<const float*>(input);
        auto* dst = reinterpret_cast<float*>(output);
        const juce::SpinLock::ScopedLockType lock(workLock);
        if (inverse)
            DspFftInverseComplex(src, dst, complex.spec(), complex.work());
        else
            DspFftForwardComplex(src, dst, complex.spec(), complex.work());
    }

    // In: N samples. Out: the N/2 + 1 values of the non-negative frequencies, which the library
    // computes, followed unless JUCE says otherwise by the other N/2 - 1, their conjugates.
    void performRealOnlyForwardTransform(float* data, bool nonNegativeOnly) const noexcept override
    {
        // One sample is its own transform. The library's layout of it would take three floats,
        // one more than JUCE's buffer holds.
        if (size == 1)
        {
            data[1] = 0.0f;
            return;
        }
        {
            const juce::SpinLock::ScopedLockType lock(workLock);
            DspFftForwardRealConjSymInPlace(data, real.spec(), real.work());
        }
        if (nonNegativeOnly) return;
        auto* spectrum = reinterpret_cast<juce::dsp::Complex<float>*>(data);
        for (int k = 1; k < size / 2; ++k) spectrum[size - k] = std::conj(spectrum[k]);
    }

    // In: the N/2 + 1 values of the non-negative frequencies (the rest is not read). Out: the N
    // samples, in the first half of the buffer.
    void performRealOnlyInverseTransform(float* data) const noexcept override
    {
        const juce::SpinLock::ScopedLockType lock(workLock);
        DspFftInverseRealConjSymInPlace(data, real.spec(), real.work());
    }

private:
    LibraryFft(int order, FftRecord&& complexRecord, FftRecord&& realRecord)
        : size(1 << order), complex(std::move(complexRecord)), real(std::move(realRecord))
    {
    }

    const int size;
    const FftRecord complex, real;
    mutable juce::SpinLock workLock;
};

const juce::dsp::FFT::EngineImpl<LibraryFft> libraryFftEngine;
} // namespace

namespace fftengine
{
bool setDeclines(bool declines) noexcept
{
    return engineDeclines.exchange(declines);
}

int transformsBuilt() noexcept
{
    return transformCount.load();
}
} // namespace fftengine
