#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// VST3 hosting runs on JUCE's message thread, which is this one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}
