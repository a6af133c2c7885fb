#pragma once

#include "CabFileState.h"
#include "ParameterIds.h"
#include "StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Reading the documents of earlier releases, which are never written any more: the legacy
// "Preset" document and the format-1 state (a "VantorixState" below format 2 with a "Parameters"
// element and an embedded "Preset"). A legacy preset is brought up to the newest legacy layout in
// memory, then applied: parameters are set as if a user moved them, and the impulse-response
// paths and codes go into the file store.
//
// Legacy layout (types and property names exact):
//   Preset version
//     Global inlevel mute channel
//     Amp0..Amp2 model bypass
//       Sliders slider0..slider6
//     Cab0..Cab2 bypass
//       Sliders slider0 / Buttons button0 button1 / Files file0 error0

namespace LegacyIds
{
extern const juce::Identifier preset;
extern const juce::Identifier global;
extern const juce::Identifier sliders;
extern const juce::Identifier buttons;
extern const juce::Identifier files;
extern const juce::Identifier version;
extern const juce::Identifier bypass;
extern const juce::Identifier model;
} // namespace LegacyIds

StateParseResult parseStateFormat1(const juce::XmlElement& root,
                                   juce::AudioProcessorValueTreeState& tree,
                                   const ParameterIdTable& ids, CabFileState& store);

// True when the tree is a "Preset" tree, whose parameters and paths have then been applied.
bool importLegacyPreset(juce::ValueTree& preset, juce::AudioProcessorValueTreeState& tree,
                        const ParameterIdTable& ids, CabFileState& store);
// Only the impulse-response paths and codes; true when the tree is a "Preset" tree.
bool importLegacyPresetFiles(juce::ValueTree& preset, CabFileState& store);
// Brings a "Preset" tree up to the newest legacy layout and the current version, in place.
void upgradeLegacyPreset(juce::ValueTree& preset);

// Dotted version texts: 1 when a is newer, -1 when older, 0 when equal; missing parts count 0.
int compareVersions(const juce::String& a, const juce::String& b);
std::vector<int> parseVersion(const juce::String& text);

// Readers of the legacy tree. Each creates the element it looks for when missing and writes back
// the value it returns, so a later read gives the same. The channel i is clamped to 0..2.
juce::Identifier makeIndexedId(const juce::String& base, int index);
juce::String getPresetVersion(const juce::ValueTree& preset);
void setPresetVersion(juce::ValueTree& preset);
juce::ValueTree getPresetAmpTree(juce::ValueTree& preset, int i);
juce::ValueTree getPresetCabTree(juce::ValueTree& preset, int i);
float getPresetInLevel(juce::ValueTree& preset);             // 0..1, else 0.5
void setPresetInLevel(juce::ValueTree& preset, float value); // clamped, five decimals
bool getPresetMute(juce::ValueTree& preset);
int getPresetChannel(juce::ValueTree& preset);                  // 0..2, else 0
juce::String getPresetAmpModel(juce::ValueTree& preset, int i); // one of ampModelNames, else NoAmp
float getPresetSlider(juce::ValueTree& preset, int i, int j);   // 0..1, else 0.5
void setPresetSlider(juce::ValueTree& preset, int i, int j, float value);
float getPresetCabSlider(juce::ValueTree& preset, int i, int j);
bool getPresetButton(juce::ValueTree& preset, int i, int j);
juce::String getPresetFile(juce::ValueTree& preset, int i, int j);
int getPresetError(juce::ValueTree& preset, int i, int j); // 0..4, else 4

// Values written into the legacy tree: exactly five digits after the point, rounded half up.
juce::String fiveDecimalText(float value);

// The knob law that earlier releases changed: the real root of a cubic in closed form, for the
// Tovel's bass knob and the Brakk's bass knob, and the Brakk's treble polynomial.
float tovelBassFromLegacy(float x);
float brakkBassFromLegacy(float x);
float brakkTrebleFromLegacy(float x);
