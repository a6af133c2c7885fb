#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Identifiers and display names of the host parameters, and the model-name tables. Three global
// parameters and, for each of the channels A, B and C, a model choice, seven amplifier knobs, one
// cabinet knob and two cabinet buttons.

constexpr int kNumChannels = 3;      // channels A, B, C
constexpr int kNumAmpKnobs = 7;      // knobs handed to every amplifier model
constexpr int kNumCabButtons = 2;    // convolution, high-cut
constexpr int kNumAmpModels = 4;     // NoAmp, Tovel, Brakk, Murgo
constexpr int kNumCabModels = 2;     // noCab, irCab
constexpr int kNumAudioChannels = 2; // at most stereo

extern const juce::String inLevelId;
extern const juce::String muteId;
extern const juce::String channelId;
extern const juce::String selectedAmpBase;
extern const juce::String selectedCabBase; // no parameter bears this base
extern const juce::String ampSliderBase;
extern const juce::String cabSliderBase;
extern const juce::String cabButtonBase;
extern const juce::String inLevelName;
extern const juce::String muteName;
extern const juce::String channelName;
extern const juce::String stateVersion; // written into every state and preset document

// Index = model index used by the processor, the parameters, the editor and the preset reader.
extern const std::array<juce::Identifier, kNumAmpModels> ampModelNames;
extern const std::array<juce::Identifier, kNumCabModels> cabModelNames;

// The 69 per-channel identifier and display-name strings. Built once before any parameter exists
// and never changed afterwards, so any thread reads it without a lock. The first index is always
// the channel; ID arrays count knobs and buttons from 0, name arrays from 1.
struct ParameterIdTable
{
    template <size_t N> using PerChannel = std::array<std::array<juce::String, N>, kNumChannels>;

    std::array<juce::String, kNumChannels> selectedAmpIds; // "A-selectedamp"
    std::array<juce::String, kNumChannels> selectedCabIds; // "A-selectedcab"
    PerChannel<kNumAmpKnobs> ampSliderIds;                 // "A-ampslider0" .. "A-ampslider6"
    std::array<juce::String, kNumChannels> cabSliderIds;   // "A-cabslider0"
    PerChannel<kNumCabButtons> cabButtonIds;               // "A-cabbutton0", "A-cabbutton1"
    std::array<juce::String, kNumChannels> ampNames;       // "A-Amp"
    PerChannel<kNumAmpKnobs> ampKnobNames;                 // "A-AmpKnob1" .. "A-AmpKnob7"
    std::array<juce::String, kNumChannels> cabKnobNames;   // "A-CabKnob1"
    PerChannel<kNumCabButtons> cabButtonNames;             // "A-CabButton1", "A-CabButton2"
};

void buildParameterIds(ParameterIdTable& table);

// Channel of a per-channel ID: its first character's low byte, as a signed value, minus 'A',
// clamped to 0..2. An empty ID gives 0.
int channelIndexFromId(const juce::String& id);

// The number formed by the decimal digits at the end of the ID; 0 when it has none. A run too long
// for an int saturates at the int maximum.
int trailingIndexFromId(const juce::String& id);
