#pragma once

#include <cstdint>
#include <memory>

struct DspIirState;

// An IIR filter over float samples with double-precision taps: a direct form of order N or a
// cascade of N biquads. Every amplifier and cabinet model builds its filters from this. A filter
// is inert until its first successful design; an inert filter leaves samples in place unchanged
// and copies them through when it runs out of place.
class DvIIRFilter
{
public:
    virtual ~DvIIRFilter() = default;

    // Designs the filter from taps and starts it from the given delay line (both required).
    virtual void init(const double* taps, const double* delayLine) = 0;
    // Designs the filter from taps and starts it from rest. Taps need not be normalised: direct
    // form b0..bN a0..aN, cascade b0 b1 b2 a0 a1 a2 per section; each is divided by its a0.
    virtual void setCoefficients(const double* taps) = 0;

    virtual void process(const float* src, float* dst, int n) = 0;
    virtual void processInPlace(float* samples, int n) = 0;
    // This filter over samples and other over otherSamples, both in place, leaving each signal
    // and each filter exactly as processInPlace on each would. Library filters of the same small
    // direct-form order run their recursions side by side, each hiding the other's latency.
    virtual void processInPlaceBeside(DvIIRFilter& other, float* samples, float* otherSamples,
                                      int n)
    {
        processInPlace(samples, n);
        other.processInPlace(otherSamples, n);
    }

    // The delay line: N doubles for a direct form of order N, two per section for a cascade.
    virtual void setDelayLine(const double* delayLine) = 0;
    virtual void getDelayLine(double* delayLine) = 0;
};

// What a library-backed filter holds: its shape and the library state inside its own buffer.
struct IirFilterData
{
    int order = 0;                       // N for a direct form, 2N for N biquads
    bool biquad = false;                 // cascade of biquads rather than a direct form
    int numBiquads = 0;                  // 0 for a direct form
    std::uint8_t* stateBuffer = nullptr; // null when the size query or the allocation failed
    DspIirState* state = nullptr;        // null until a design succeeds, and again after one fails
};

// The filter over the primitives library's IIR state. The state buffer is allocated once, at
// creation; every design rebuilds the state inside it, so designing on the audio thread is free
// of allocation.
class DvIIRFilter_Dsp final : public DvIIRFilter
{
public:
    explicit DvIIRFilter_Dsp(std::unique_ptr<IirFilterData> data);
    ~DvIIRFilter_Dsp() override;
    DvIIRFilter_Dsp(const DvIIRFilter_Dsp&) = delete;
    DvIIRFilter_Dsp& operator=(const DvIIRFilter_Dsp&) = delete;

    void init(const double* taps, const double* delayLine) override;
    void setCoefficients(const double* taps) override;
    void process(const float* src, float* dst, int n) override;
    void processInPlace(float* samples, int n) override;
    void processInPlaceBeside(DvIIRFilter& other, float* samples, float* otherSamples,
                              int n) override;
    void setDelayLine(const double* delayLine) override;
    void getDelayLine(double* delayLine) override;

private:
    void design(const double* taps, const double* delayLine);

    std::unique_ptr<IirFilterData> data;
};

// Creates an inert filter into slot (replacing what it held): a direct form of the given order,
// or a cascade of that many biquads. An order below 1 counts as 1.
void makeIirFilter(std::unique_ptr<DvIIRFilter>& slot, int order, bool biquad);
