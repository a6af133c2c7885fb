#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's parameter tree runs a timer, so the tests keep JUCE's message system alive.
// Every processor made here creates its folders in a temporary home, never the user's.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    const vtest::TemporaryHome home;
    return RUN_ALL_TESTS();
}
