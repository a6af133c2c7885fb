#pragma once

#include <juce_core/juce_core.h>

// Wording of the editor's tooltips and file messages whose text is ours to choose. The module
// holds them only scrambled: the tooltips are unscrambled once when it loads, the messages at
// each use.
namespace editorTexts
{
extern const juce::String inputKnobTip;
extern const juce::String inputMeterTip;
extern const juce::String muteTip;
extern const juce::String outputMeterTip;
extern const juce::String convolutionTip;
extern const juce::String highCutTip;
extern const juce::String fileButtonTip;
extern const juce::String fileLabelTip;
extern const juce::String highCutKnobTip;

// What the cabinet's file label shows: no file, then one message per load result 1, 2, 3 and one
// for any other code; the messages are followed by the file name and a closing double quote.
juce::String noFileMessage();
juce::String invalidPathMessage();
juce::String tooLargeMessage();
juce::String unreadableMessage();
juce::String otherErrorMessage();
} // namespace editorTexts
