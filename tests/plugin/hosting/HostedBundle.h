// The built VST3 bundle as a host finds it, and small helpers for driving one instance of it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vtest
{
inline const juce::File kHostedBundle = juce::File{VANTORIX_VST3_BINARY}
                                            .getParentDirectory()
                                            .getParentDirectory()
                                            .getParentDirectory();

// A new instance of the bundle's one plug-in, or null when the host cannot make one.
inline std::unique_ptr<juce::AudioPluginInstance> instantiateBundle(double rate, int block)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kHostedBundle.getFullPathName());
    if (found.size() != 1) return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], rate, block, error);
}

inline juce::AudioProcessorParameter* parameterNamed(juce::AudioProcessor& processor,
                                                     const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(100) == name) return parameter;
    return nullptr;
}
} // namespace vtest
