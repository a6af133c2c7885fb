#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// VST3 hosting runs on JUCE's message thread, which is this one. The hosted plug-in creates its
// folders under the home folder, so the run gets a temporary one of its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    std::string home = "/tmp/vantorix-hosting-XXXXXX";
    if (mkdtemp(home.data()) == nullptr) return 1;
    setenv("HOME", home.c_str(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceRunning;
        result = RUN_ALL_TESTS();
    }
    juce::File(home).deleteRecursively();
    return result;
}
