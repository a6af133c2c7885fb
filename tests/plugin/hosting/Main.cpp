#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// VST3 hosting runs on JUCE's message thread, which is this one. The plug-in creates its folders
// under HOME when it is instantiated, so HOME points at a fresh temporary folder for the run.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vtest::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juceRunning;

    const juce::TemporaryFile home("vantorix-hosting-home");
    home.getFile().createDirectory();
    ::setenv("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");

    const int result = RUN_ALL_TESTS();
    home.getFile().deleteRecursively();
    return result;
}
