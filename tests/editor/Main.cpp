#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Components, the image cache and the parameter tree need JUCE's message system.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vtest::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}
