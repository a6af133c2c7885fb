// A one-second decaying-noise cabinet response at 48 kHz in a WAV file under the temporary
// folder, written once per benchmark program and deleted at its end.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vbench
{
constexpr double kResponseRate = 48000.0;

struct ResponseFile
{
    ResponseFile()
    {
        juce::Random random(17);
        std::vector<float> response(static_cast<std::size_t>(kResponseRate));
        for (std::size_t i = 0; i < response.size(); ++i)
            response[i] =
                (2.0f * random.nextFloat() - 1.0f) *
                std::exp(-8.0f * static_cast<float>(i) / static_cast<float>(kResponseRate));
        file.deleteFile();
        auto stream = file.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), kResponseRate, 1, 32, {}, 0));
        stream.release();
        const float* channels[] = {response.data()};
        writer->writeFromFloatArrays(channels, 1, static_cast<int>(response.size()));
    }
    ~ResponseFile() { file.deleteFile(); }

    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("vantorix-bench-cab", ".wav");
};

inline const ResponseFile& responseFile()
{
    static const ResponseFile instance;
    return instance;
}
} // namespace vbench
