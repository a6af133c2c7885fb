#pragma once

#include <juce_core/juce_core.h>

// Wording of the window's tooltips, the information page and the preset browser, held only
// scrambled and unscrambled at each use.
enum class WindowText
{
    nextAmpTip,
    previousAmpTip,
    infoButtonTip,
    modelNameTip,
    channelATip,
    channelBTip,
    channelCTip,
    presetsButtonTip,
    webButtonTip,
    tooltipSwitchTip,
    closeInfoTip,
    footerText,
    link0Text,
    link0Url,
    link1Text,
    link1Url,
    link2Text,
    link2Url,
    rateLabelBefore,
    rateLabelAfter,
    goUpTip,
    newFolderTip,
    deleteTip,
    renameTip,
    saveTip,
    loadTip,
    closePresetsTip,
    shownExtension,
};

juce::String windowText(WindowText which);
