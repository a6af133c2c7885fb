// The processor's sample processing: work buffers, preparation and the per-block path (input
// level, input peaks, the active channel's amplifier model with its three-block model switch,
// the cabinet, mute, output peaks). Every sample operation is a call into the primitives library.
#include "PelmorAudioProcessor.h"

#include "dsp/Dsp.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// The input level knob's 0..1 covers a gain of 0..3.
constexpr float kInputGain = 3.0f;
// The largest oversampling factor of the amplifier models: the size of work buffers 1 to 4.
constexpr int kOversampledBlocks = 12;
// Knob value used when neither the new nor the previous value is a finite number.
constexpr float kKnobFallback = 0.5f;

// Flush-to-zero and denormals-are-zero for the whole block, models included; the caller's MXCSR
// comes back on every way out.
class FlushDenormalsScope
{
public:
    FlushDenormalsScope() { _mm_setcsr(saved | 0x8040u); }
    ~FlushDenormalsScope() { _mm_setcsr(saved); }
    FlushDenormalsScope(const FlushDenormalsScope&) = delete;
    FlushDenormalsScope& operator=(const FlushDenormalsScope&) = delete;

private:
    const unsigned saved = _mm_getcsr();
};

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Raises a peak hold that the editor empties by exchange; a lost race retries with its value.
void raisePeak(std::atomic<float>& hold, float peak)
{
    float held = hold.load(relaxed);
    while (peak > held && !hold.compare_exchange_weak(held, peak, relaxed))
    {
    }
}

// The gained input's peak. A NaN or infinity (or a sample that overflowed with the gain) would
// poison every filter state downstream for good, so such a block of that channel becomes
// silence before the models. The clip turns NaN into FLT_MAX, which the exact maximum then sees
// at every code level.
float guardedInputPeak(float* samples, int n)
{
    DspClipSymmetricInPlace(samples, n, FLT_MAX);
    float peak = 0.0f;
    DspMaxAbs(samples, n, &peak);
    if (peak < FLT_MAX) return peak;
    DspZero(samples, n);
    return 0.0f;
}
} // namespace

int PelmorAudioProcessor::numProcessedChannels() const
{
    return std::clamp(getTotalNumInputChannels(), 0, kNumAudioChannels);
}

bool PelmorAudioProcessor::allocateBuffers(int n)
{
    if (n <= 0 || n > std::numeric_limits<int32_t>::max() / kOversampledBlocks) return false;

    // Per set of work buffers (left, then right) [0] one block, [1]..[4] twelve blocks; then the
    // ramp and the scratch buffer, one block each.
    std::array<float*, 2 * kNumWorkBuffers + 2> fresh{};
    for (size_t b = 0; b < fresh.size(); ++b)
    {
        const size_t inSet = b % kNumWorkBuffers;
        const bool oversampled = b < 2 * kNumWorkBuffers && inSet >= 1;
        fresh[b] = DspMallocFloat(oversampled ? n * kOversampledBlocks : n);
        if (fresh[b] == nullptr)
        {
            for (float* allocated : fresh)
                if (allocated != nullptr) DspFree(allocated);
            return false;
        }
    }

    freeBuffers();
    std::copy_n(fresh.begin(), kNumWorkBuffers, workBuffers.begin());
    std::copy_n(fresh.begin() + kNumWorkBuffers, kNumWorkBuffers, rightWorkBuffers.begin());
    rampBuffer = fresh[2 * kNumWorkBuffers];
    scratchBuffer = fresh[2 * kNumWorkBuffers + 1];
    allocatedBlock = n;
    return true;
}

void PelmorAudioProcessor::freeBuffers()
{
    for (auto* set : {&workBuffers, &rightWorkBuffers})
        for (float*& buffer : *set)
        {
            if (buffer != nullptr) DspFree(buffer);
            buffer = nullptr;
        }
    for (float** buffer : {&rampBuffer, &scratchBuffer})
    {
        if (*buffer != nullptr) DspFree(*buffer);
        *buffer = nullptr;
    }
    allocatedBlock = 0;
}

void PelmorAudioProcessor::prepareToPlay(double sampleRate, int blockSize)
{
    const int c = std::clamp(channel.load(relaxed), 0, kNumChannels - 1);
    std::array<float, kNumAmpKnobs> knobs{};
    for (int k = 0; k < kNumAmpKnobs; ++k)
        knobs[k] = finiteOr(ampSliders[c][k].load(relaxed), kKnobFallback);
    float cabKnob = finiteOr(cabSliders[c].load(relaxed), kKnobFallback);

    // The models run silence through the buffers while they prepare: without buffers of this
    // size they are left as they were.
    if (!allocateBuffers(std::max(blockSize, 1))) return;

    // Hand the active channel's impulse response to the cabinets before they are prepared: the
    // impulse-response cabinet queues it ahead of its convolution's own prepare, which builds it
    // at once, so the first block already plays it.
    const CabProcessor* irCabinet = cabs[1][0].get();
    for (int slot = 0; irCabinet != nullptr && slot < irCabinet->getNumFiles(); ++slot)
    {
        juce::String path;
        {
            const juce::ScopedLock held(cabFileState.lock);
            path = cabFileState.files[c][std::min(slot, CabFileState::kNumSlots - 1)];
        }
        loadCabFile(channel.load(relaxed), slot, path);
    }

    const int audioChannels = numProcessedChannels();
    for (auto& model : amps)
        for (int i = 0; i < audioChannels; ++i)
            if (model[i])
                model[i]->prepare(sampleRate, blockSize, highQuality, knobs.data(),
                                  workBuffers.data());
    for (auto& cabinet : cabs)
        for (int i = 0; i < audioChannels; ++i)
            if (cabinet[i])
                cabinet[i]->prepare(sampleRate, blockSize, &cabKnob, workBuffers.data());
}

void PelmorAudioProcessor::releaseResources()
{
    freeBuffers();
}

void PelmorAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const FlushDenormalsScope flushDenormals;

    const int n = buffer.getNumSamples();
    if (n <= 0) return;

    // A block longer than prepared reallocates here, on the audio thread; if that fails the
    // block is silent rather than overrunning the buffers.
    if (n > allocatedBlock && !allocateBuffers(n))
    {
        buffer.clear();
        return;
    }

    const int audioChannels = std::min(numProcessedChannels(), buffer.getNumChannels());
    const int outputChannels = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int ch = getTotalNumInputChannels(); ch < outputChannels; ++ch) buffer.clear(ch, 0, n);

    // Model switch: the newly selected model comes in on a copy for two blocks while the one
    // heard goes on, then the third block blends them. Choosing the outgoing model again while
    // it is still heard ends the switch at once, without a blend.
    const int c = std::clamp(channel.load(relaxed), 0, kNumChannels - 1);
    const int selected = std::clamp(selectedAmp[c].load(relaxed), 0, kNumAmpModels - 1);
    const int outgoing = previousAmp.load(relaxed);
    int incoming = currentAmp.load(relaxed);
    if (selected != incoming)
    {
        if (incoming == outgoing)
            for (int k = 0; k < kNumAmpKnobs; ++k)
                previousAmpParams[k].store(currentAmpParams[k].load(relaxed), relaxed);
        incoming = selected;
        currentAmp.store(incoming, relaxed);
        fadeBlocksLeft = incoming == outgoing ? 0 : 3;
    }
    const int cab = std::clamp(selectedCab[c].load(relaxed), 0, kNumCabModels - 1);
    currentCab.store(cab, relaxed);

    // This block's values, read once. A value that is not a finite number (which a host can
    // send) is ignored and the previous one kept, so that no NaN reaches a filter state.
    const bool fading = incoming != outgoing;
    const bool lastFadeBlock = fading && fadeBlocksLeft == 1;
    std::array<float, kNumAmpKnobs> knobs{}, outgoingKnobs{};
    for (int k = 0; k < kNumAmpKnobs; ++k)
    {
        const float previous = finiteOr(currentAmpParams[k].load(relaxed), kKnobFallback);
        knobs[k] = finiteOr(ampSliders[c][k].load(relaxed), previous);
        outgoingKnobs[k] = finiteOr(previousAmpParams[k].load(relaxed), kKnobFallback);
    }
    float cabKnob = lastCabKnob = finiteOr(cabSliders[c].load(relaxed), lastCabKnob);
    const bool buttons[kNumCabButtons] = {cabButtons[c][0].load(relaxed),
                                          cabButtons[c][1].load(relaxed)};
    const bool muted = mute.load(relaxed);
    const bool hq = highQuality;
    const float previousLevel = finiteOr(previousInLevel.load(relaxed), kKnobFallback);
    const float level = finiteOr(inLevel.load(relaxed), previousLevel);
    const bool levelChanged = level != previousLevel;

    // Input level: a changed level ramps from the old gain at the first sample toward the new
    // one, which the next block's first sample reaches.
    if (levelChanged)
        DspRamp(rampBuffer, n, previousLevel * kInputGain,
                (level - previousLevel) * kInputGain / static_cast<float>(n));
    for (int i = 0; i < audioChannels; ++i)
    {
        float* samples = buffer.getWritePointer(i);
        if (levelChanged)
            DspMulInPlace(rampBuffer, samples, n);
        else
            DspMulScalarInPlace(level * kInputGain, samples, n);
        raisePeak(inPeak[i], guardedInputPeak(samples, n));
    }

    const double sampleRate = getSampleRate();
    float** work = workBuffers.data();
    // A stereo block outside a model switch runs both channels' models at once, each channel with
    // its own work buffers; each channel's samples are those its model gives alone.
    AmpProcessor* const left = amps[incoming][0].get();
    AmpProcessor* const right = audioChannels == 2 ? amps[incoming][1].get() : nullptr;
    const bool stereoModels = !fading && left != nullptr && right != nullptr;
    if (stereoModels)
        left->processStereo(*right, buffer.getWritePointer(0), buffer.getWritePointer(1),
                            sampleRate, n, hq, knobs.data(), work, rightWorkBuffers.data());
    for (int i = 0; i < audioChannels; ++i)
    {
        float* samples = buffer.getWritePointer(i);
        AmpProcessor* incomingModel = amps[incoming][i].get();
        if (fading)
        {
            AmpProcessor* outgoingModel = amps[outgoing][i].get();
            DspCopy(samples, scratchBuffer, n);
            if (incomingModel)
                incomingModel->process(scratchBuffer, sampleRate, n, hq, knobs.data(), work);
            if (outgoingModel)
                outgoingModel->process(samples, sampleRate, n, hq, outgoingKnobs.data(), work);
            if (lastFadeBlock)
            {
                // samples[k] = old * (1 - k / n) + new * (k / n)
                DspRamp(rampBuffer, n, 0.0f, 1.0f / static_cast<float>(n));
                DspSubFromScalar(rampBuffer, 1.0f, workBuffers[1], n);
                DspMulInPlace(workBuffers[1], samples, n);
                DspAddProduct(rampBuffer, scratchBuffer, samples, n);
            }
        }
        else if (incomingModel && !stereoModels)
        {
            incomingModel->process(samples, sampleRate, n, hq, knobs.data(), work);
        }

        if (CabProcessor* cabinet = cabs[cab][i].get())
            cabinet->process(samples, sampleRate, n, buttons, &cabKnob, work);

        // The models ran all the same, so their states stay current while muted.
        if (muted) DspZero(samples, n);
    }

    for (int i = 0; i < audioChannels; ++i)
    {
        float peak = 0.0f;
        DspMaxAbs(buffer.getReadPointer(i), n, &peak);
        raisePeak(outPeak[i], peak);
    }

    if (fading && fadeBlocksLeft > 0) --fadeBlocksLeft;
    if (lastFadeBlock)
    {
        previousAmp.store(incoming, relaxed);
        fadeBlocksLeft = 0;
    }
    for (int k = 0; k < kNumAmpKnobs; ++k) currentAmpParams[k].store(knobs[k], relaxed);
    previousInLevel.store(level, relaxed);
}
