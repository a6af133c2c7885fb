/*
 * Checks that the factory impulse responses in the build's factory folder are WAV files the
 * cabinet accepts. It lists the folder's top-level .wav files and opens each through JUCE's basic
 * formats. For each file it checks the byte size, the rate, the channel count and the shape of the
 * response. It then checks that the default IR file name is one of them.
 */
#include "plugin/DefaultIrFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

const juce::File kFactoryFolder{VANTORIX_FACTORY_IR_DIR};

TEST(FactoryImpulseResponses, AreReadableWavFilesTheCabinetAccepts)
{
    const auto files = kFactoryFolder.findChildFiles(juce::File::findFiles, false, "*.wav");
    // ASSERT rather than EXPECT: with fewer than two files the loop below has too little to check.
    ASSERT_GE(files.size(), 2);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const juce::File& file : files)
    {
        SCOPED_TRACE(file.getFileName());
        // The cabinet's size rule: not empty and at most 2,000,000 bytes.
        EXPECT_GT(file.getSize(), 0);
        EXPECT_LE(file.getSize(), 2000000);

        // createReaderFor gives null for a file no registered format reads, and the null check
        // stops the loop before it dereferences it.
        const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->sampleRate, 48000.0);
        EXPECT_EQ(reader->numChannels, 1u);
        ASSERT_GT(reader->lengthInSamples, 0);

        // The cast narrows the 64-bit length; any file within the 2,000,000-byte limit fits an
        // int.
        juce::AudioBuffer<float> response(1, static_cast<int>(reader->lengthInSamples));
        ASSERT_TRUE(reader->read(&response, 0, response.getNumSamples(), 0, true, false));
        // A response starts at once, peaks below full scale and has died away at its end.
        EXPECT_NEAR(response.getMagnitude(0, response.getNumSamples()), 0.8f, 1e-3f);
        EXPECT_GT(response.getMagnitude(0, 8), 0.1f);
        // 1e-4 is 80 dB below full scale.
        EXPECT_LT(response.getMagnitude(response.getNumSamples() - 16, 16), 1e-4f);
    }
    EXPECT_TRUE(kFactoryFolder.getChildFile(defaultIrFileName).existsAsFile());
}

} // namespace
