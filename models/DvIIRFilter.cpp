/*
 * Wraps the primitives library's IIR routines behind DvIIRFilter. makeIirFilter sizes and
 * allocates the state buffer once; design builds the library state inside it on each init or
 * setCoefficients. Every processing and delay-line call checks that state first, so a filter with
 * no buffer or no successful design stays inert.
 */
#include "models/DvIIRFilter.h"

#include "dsp/Dsp.h"
#include "dsp/DspIirPair.h"

#include <algorithm>

// Takes ownership of the shape and buffer that makeIirFilter prepared.
DvIIRFilter_Dsp::DvIIRFilter_Dsp(std::unique_ptr<IirFilterData> d) : data(std::move(d)) {}

DvIIRFilter_Dsp::~DvIIRFilter_Dsp()
{
    // The library state lives inside this buffer, so it ends with it.
    DspFree(data->stateBuffer);
}

void DvIIRFilter_Dsp::design(const double* taps, const double* delayLine)
{
    // The cascade passes its section count, the direct form its order; both build into the same
    // preallocated buffer.
    const DspStatus status =
        data->biquad
            ? DspIirInitBiquad(&data->state, taps, data->numBiquads, delayLine, data->stateBuffer)
            : DspIirInitDirect(&data->state, taps, data->order, delayLine, data->stateBuffer);
    // A failed design also drops any earlier good state, so the filter turns inert rather than
    // keep old taps.
    if (status != DspOk) data->state = nullptr;
}

void DvIIRFilter_Dsp::init(const double* taps, const double* delayLine)
{
    // With any of the three missing nothing happens, and an earlier design keeps running.
    if (data->stateBuffer != nullptr && taps != nullptr && delayLine != nullptr)
        design(taps, delayLine);
}

void DvIIRFilter_Dsp::setCoefficients(const double* taps)
{
    if (data->stateBuffer != nullptr && taps != nullptr) design(taps, nullptr);
}

void DvIIRFilter_Dsp::process(const float* src, float* dst, int n)
{
    // Nothing is written to dst for these inputs, not even a copy.
    if (n < 1 || src == nullptr || dst == nullptr) return;
    // An inert filter passes the signal through rather than leave a stale destination, which a
    // cross-fade would otherwise blend into the audio.
    if (data->state != nullptr)
        DspIirFilter(src, dst, n, data->state);
    else
        DspCopy(src, dst, n);
}

void DvIIRFilter_Dsp::processInPlace(float* samples, int n)
{
    if (n >= 1 && samples != nullptr && data->state != nullptr)
        DspIirFilterInPlace(samples, n, data->state);
}

void DvIIRFilter_Dsp::processInPlaceBeside(DvIIRFilter& other, float* samples, float* otherSamples,
                                           int n)
{
    // Two designed library filters with both blocks present go to the library in one call;
    // anything else takes the two calls, each with its own checks.
    auto* library = dynamic_cast<DvIIRFilter_Dsp*>(&other);
    if (library != nullptr && data->state != nullptr && library->data->state != nullptr && n >= 1 &&
        samples != nullptr && otherSamples != nullptr)
        DspIirFilterInPlacePair(samples, otherSamples, n, data->state, library->data->state);
    else
        DvIIRFilter::processInPlaceBeside(other, samples, otherSamples, n);
}

void DvIIRFilter_Dsp::setDelayLine(const double* delayLine)
{
    // Both are no-ops on an inert filter; getDelayLine then leaves the caller's array untouched.
    if (data->state != nullptr && delayLine != nullptr) DspIirSetDelayLine(data->state, delayLine);
}

void DvIIRFilter_Dsp::getDelayLine(double* delayLine)
{
    if (data->state != nullptr && delayLine != nullptr) DspIirGetDelayLine(data->state, delayLine);
}

void makeIirFilter(std::unique_ptr<DvIIRFilter>& slot, int order, bool biquad)
{
    const int n = std::max(1, order);
    auto data = std::make_unique<IirFilterData>();
    data->biquad = biquad;
    // For example, makeIirFilter(slot, 2, true) gives order 4 with numBiquads 2.
    data->order = biquad ? 2 * n : n;
    data->numBiquads = biquad ? n : 0;

    int32_t size = 0;
    const DspStatus status =
        biquad ? DspIirGetStateSizeBiquad(n, &size) : DspIirGetStateSizeDirect(n, &size);
    // Without a buffer every later design is skipped, so the filter stays inert for its lifetime.
    if (status == DspOk && size > 0)
        data->stateBuffer = static_cast<std::uint8_t*>(DspMallocBytes(size));

    slot = std::make_unique<DvIIRFilter_Dsp>(std::move(data));
}
