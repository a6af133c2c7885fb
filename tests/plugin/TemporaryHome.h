// Points HOME at a fresh temporary folder and clears the XDG folder variables for the scope, so
// the processor's folders land there and the real home is never touched. The folder texts are
// rebuilt on entry and exit.
#pragma once

#include "plugin/Folders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vtest
{
class TemporaryHome
{
public:
    TemporaryHome()
    {
        root.createDirectory();
        home().createDirectory();
        set("HOME", home().getFullPathName().toStdString());
        set("XDG_DATA_HOME", std::nullopt);
        set("XDG_CONFIG_HOME", std::nullopt);
        resetFolderCacheForTests();
    }

    ~TemporaryHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        resetFolderCacheForTests();
        // Permission tests may have locked folders; open them so the tree can be deleted.
        for (const auto& f : root.findChildFiles(juce::File::findDirectories, true))
            f.setReadOnly(false, false);
        root.deleteRecursively();
    }

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    juce::File home() const { return root.getChildFile("home"); }
    juce::File scratch() const { return root; }

    // Sets (or, with nullopt, removes) a variable and rebuilds the folder texts; restored later.
    void set(const char* name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
        resetFolderCacheForTests();
    }

private:
    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("vantorix-home-" + juce::String::toHexString(juce::Random().nextInt64()));
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace vtest
