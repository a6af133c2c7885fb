#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's parameter tree runs a timer, so the tests keep JUCE's message system alive.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}
