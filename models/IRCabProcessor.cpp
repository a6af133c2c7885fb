#include "models/IRCabProcessor.h"

#include "models/FilterPair.h"
#include "models/HighCut.h"
#include "plugin/AbsolutePath.h"
#include "plugin/platform/FileKind.h"

#include "dsp/Dsp.h"

#include <algorithm>
#include <cmath>

namespace
{
// Highest file rate honoured when the response's length limit is turned into samples, so that a
// damaged header cannot make the loader allocate gigabytes.
constexpr double kHighestFileRate = 768000.0;

// A reader from the first registered format that claims the file by its name, opens it and reads
// its header; null when none does.
std::unique_ptr<juce::AudioFormatReader> openReader(const juce::File& file,
                                                    juce::AudioFormatManager& formats)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        juce::AudioFormat* format = formats.getKnownFormat(i);
        if (!format->canHandleFile(file)) continue;
        auto stream = std::make_unique<juce::FileInputStream>(file);
        if (!stream->openedOk()) continue;
        // The reader takes the stream; the format deletes it when the header does not read.
        if (juce::AudioFormatReader* reader = format->createReaderFor(stream.release(), true))
            return std::unique_ptr<juce::AudioFormatReader>(reader);
    }
    return nullptr;
}

// Checks a non-blank path in the order whose first failing test decides the result. On success
// file names the file and length is the most samples of it the convolution is to read.
int checkResponseFile(const juce::String& path, juce::AudioFormatManager& formats, juce::File& file,
                      std::size_t& length)
{
    // A path that is absolute only by the Windows rules (a drive letter) names nothing here and
    // never becomes a juce::File, which would take it for a relative path.
    if (!isValidAbsolutePath(path) || !isLocalAbsolutePath(path)) return irLoadInvalidPath;

    file = juce::File(path);
    const juce::String fullPath = file.getFullPathName();
    // Only a regular file is opened: a folder, a FIFO, a device or a socket answers like a
    // missing file, so no thread ever blocks on one.
    if (fullPath.isEmpty() || !platform::isRegularFile(fullPath)) return irLoadInvalidPath;

    const juce::int64 bytes = file.getSize();
    if (bytes <= 0) return irLoadUnreadable;
    if (bytes > IRCabProcessor::kMaxFileBytes) return irLoadTooLarge;

    const std::unique_ptr<juce::AudioFormatReader> reader = openReader(file, formats);
    if (reader == nullptr || !(reader->sampleRate > 0.0) || reader->lengthInSamples <= 0)
        return irLoadUnreadable;

    // The limit is taken at the rate the file has now; it also serves when prepare hands the
    // same path over again after the file was rewritten.
    const double rate = std::min(reader->sampleRate, kHighestFileRate);
    length = static_cast<std::size_t>(std::ceil(IRCabProcessor::kMaxResponseSeconds * rate));
    return irLoadAccepted;
}
} // namespace

IRCabProcessor::IRCabProcessor()
{
    for (auto& filter : highCut) makeIirFilter(filter, 2, true);
    formatManager.registerBasicFormats();
}

IRCabProcessor::~IRCabProcessor() = default;

void IRCabProcessor::clearResponse()
{
    const juce::ScopedLock held(pathLock);
    pendingFile = juce::File();
    pendingLength = 0;
    loadPending.store(false);
    irLoaded.store(false);
}

int IRCabProcessor::loadFile(int slot, const juce::String& path)
{
    if (slot != 0) return irLoadNoSuchSlot;
    if (path.trim().isEmpty())
    {
        clearResponse();
        return irLoadAccepted;
    }

    juce::File file;
    std::size_t length = 0;
    const int result = checkResponseFile(path, formatManager, file, length);
    if (result != irLoadAccepted)
    {
        clearResponse();
        return result;
    }

    // The flags change under the lock too, so that a prepare running meanwhile on another thread
    // sees the file and its flags together. In this order: a block that took the old pending flag
    // just before these stores skips the convolution once rather than play a response that is
    // about to be replaced.
    const juce::ScopedLock held(pathLock);
    pendingFile = file;
    pendingLength = length;
    irLoaded.store(false);
    loadPending.store(true);
    return irLoadAccepted;
}

void IRCabProcessor::prepare(double sampleRate, int blockSize, const float* knobs, float**)
{
    const float knob = knobs != nullptr ? knobs[0] : 0.0f;
    for (auto& filter : highCut) designHighCut(*filter, sampleRate, knob);
    currentKnob = knob;
    highCutFade = PairFade{};

    preparedBlock = std::max(1, blockSize);
    convolutionFadeLength = static_cast<int>(std::ceil(kConvolutionFadeSeconds * sampleRate));

    // The accepted file is queued before the convolution is prepared: its prepare reads and builds
    // the last queued response on this thread, so the first block plays it with no fade from the
    // pass-through. A file that vanished since it was accepted is forgotten.
    const juce::ScopedLock held(pathLock);
    const bool queued = platform::isRegularFile(pendingFile.getFullPathName());
    if (queued) queueResponse(pendingFile, pendingLength);
    convolution.prepare({sampleRate, static_cast<juce::uint32>(preparedBlock), 1});
    responseLive = responseQueued;
    firstFadeLeft = -1;
    loadPending.store(false);
    irLoaded.store(queued);
}

void IRCabProcessor::process(float* samples, double sampleRate, int numSamples, const bool* buttons,
                             const float* knobs, float** work)
{
    if (numSamples <= 0) return;
    if (buttons[0])
    {
        if (loadPending.exchange(false)) handOverPendingFile();
        if (irLoaded.load())
        {
            if (responseLive)
                convolve(samples, numSamples);
            else
                bringInFirstResponse(samples, numSamples, work);
        }
    }
    if (buttons[1]) runHighCut(samples, sampleRate, numSamples, knobs[0], work);
}

void IRCabProcessor::handOverPendingFile()
{
    juce::File file;
    std::size_t length = 0;
    {
        const juce::ScopedLock held(pathLock);
        file = pendingFile;
        length = pendingLength;
    }
    // One attribute query: a file that vanished or became a folder since it was accepted is not
    // handed over, and the channel plays dry until a new file is accepted or prepare runs.
    if (!platform::isRegularFile(file.getFullPathName()))
    {
        irLoaded.store(false);
        return;
    }
    queueResponse(file, length);
    irLoaded.store(true);
}

// Queued as a fixed-size command, nothing is read here: the convolution's loader thread reads the
// file, or the convolution's prepare does when it comes first.
void IRCabProcessor::queueResponse(const juce::File& file, std::size_t length)
{
    convolution.loadImpulseResponse(file, juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no, length,
                                    juce::dsp::Convolution::Normalise::yes);
    responseQueued = true;
}

void IRCabProcessor::runConvolution(float* samples, int numSamples)
{
    if (preparedBlock <= 0) return;
    // The convolution's cross-fade buffers hold one prepared block, so a longer block goes
    // through in pieces.
    for (int done = 0; done < numSamples; done += preparedBlock)
    {
        float* piece = samples + done;
        juce::dsp::AudioBlock<float> block(
            &piece, 1, static_cast<std::size_t>(std::min(preparedBlock, numSamples - done)));
        convolution.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
}

void IRCabProcessor::convolve(float* samples, int numSamples)
{
    runConvolution(samples, numSamples);
    DspMulScalarInPlace(kConvolutionGain, samples, numSamples);
}

// The convolution still passes its input through, or fades from that to the first response of
// ours. It runs on a copy, so that it holds the signal's history, while the channel plays as with
// button 0 off. Its response is in once its length is no longer the pass-through's single sample
// (a one-sample file, a plain gain, therefore waits for the next prepare); after the convolution's
// own fade one block fades from the dry signal to the convolved one with its gain.
void IRCabProcessor::bringInFirstResponse(float* samples, int numSamples, float** work)
{
    const bool convolutionSettled = firstFadeLeft == 0;
    float* wet = work[2];
    DspCopy(samples, wet, numSamples);
    runConvolution(wet, numSamples);
    if (!convolutionSettled)
    {
        // The response came in at one of this block's pieces: its fade is counted from the next
        // block on.
        if (firstFadeLeft < 0)
        {
            if (convolution.getCurrentIRSize() != 1) firstFadeLeft = convolutionFadeLength;
        }
        else
        {
            firstFadeLeft = std::max(0, firstFadeLeft - numSamples);
        }
        return;
    }

    // samples[k] = dry * (1 - k / n) + gain * wet * (k / n)
    const float step = 1.0f / static_cast<float>(numSamples);
    DspRamp(work[3], numSamples, 0.0f, kConvolutionGain * step);
    DspRamp(work[4], numSamples, 1.0f, -step);
    DspMulInPlace(work[4], samples, numSamples);
    DspAddProduct(work[3], wet, samples, numSamples);
    responseLive = true;
}

// The high-cut pair: while the knob stays at the value the heard filter was designed for, that
// filter alone runs. A change designs the other filter and cross-fades linearly to it over
// kHighCutFadeLength samples; a change during a fade waits for it to end, and a knob back at the
// heard value freezes the fade where it is.
void IRCabProcessor::runHighCut(float* samples, double sampleRate, int numSamples, float knob,
                                float** work)
{
    runFilterPairBlock(
        std::array<FilterPair*, 1>{&highCut}, highCutFade, knob == currentKnob, samples, numSamples,
        work,
        [&](int inactive)
        {
            designHighCut(*highCut[inactive], sampleRate, knob);
            targetKnob = knob;
        },
        [&] { currentKnob = targetKnob; }, kHighCutFadeLength);
}
