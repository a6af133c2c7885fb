/*
 * Defines the wording of the editor's tooltips and the message prefixes for the cabinet file
 * label.
 */
#include "editor/EditorTexts.h"

namespace editorTexts
{
// Tooltips of the level panels.
const juce::String inputKnobTip{"Adjust the input level"};
const juce::String inputMeterTip{"Input level meter: keep the last segments dark"};
const juce::String muteTip{"Mute the output"};
const juce::String outputMeterTip{"Output level meter"};

// Tooltips of the impulse-response cabinet panel.
const juce::String convolutionTip{"Switch the impulse-response cabinet on or off"};
const juce::String highCutTip{"Switch the high-cut filter on or off"};
const juce::String fileButtonTip{"Choose an impulse-response file"};
const juce::String fileLabelTip{"The impulse-response file of this channel"};
const juce::String highCutKnobTip{"Adjust the high-cut frequency"};

const juce::String noFileMessage{"No impulse response loaded"};
// Each error prefix ends in an opening double quote; cabFileLabelText appends the file name and
// the closing quote.
const juce::String invalidPathMessage{"File not found: \""};
const juce::String tooLargeMessage{"File too large: \""};
const juce::String unreadableMessage{"Not a readable audio file: \""};
const juce::String otherErrorMessage{"Could not load: \""};
} // namespace editorTexts
