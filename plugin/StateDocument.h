#pragma once

#include "CabFileState.h"
#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The document that holds the plug-in's whole state: the parameter tree and the three channels'
// impulse-response paths with their load results. The host stores it in a small byte envelope;
// preset files hold it as indented text. Format 2 is the one written; older documents are read
// through the same dispatch (LegacyPresetImport.h).

namespace StateIds
{
extern const juce::Identifier root;       // "VantorixState"
extern const juce::Identifier format;     // root attribute
extern const juce::Identifier version;    // root attribute, written but never read
extern const juce::Identifier parameters; // "Parameters": the parameter tree's type and element
extern const juce::Identifier nonParams;  // "NonParams": the impulse-response file store
extern const juce::Identifier cabFile;    // "CabFile": one channel's file
extern const juce::Identifier channel;    // attributes of "CabFile"
extern const juce::Identifier file;
extern const juce::Identifier name;
extern const juce::Identifier error;
} // namespace StateIds

// What a reader loaded. A preset load counts as successful when either is set.
struct StateParseResult
{
    bool parametersLoaded = false; // the parameter tree was replaced or set from the document
    bool filesLoaded = false;      // the file store was refilled from the document
};

// The format-2 document of the current parameters and file store; never null.
std::unique_ptr<juce::XmlElement> createStateXml(juce::AudioProcessorValueTreeState& tree,
                                                 const CabFileState& store);
std::unique_ptr<juce::XmlElement> createNonParamsXml(const CabFileState& store);

// Reads any document the plug-in ever wrote: format 2, format 1 or a legacy "Preset". Changes only
// the parameter tree and the file store; the caller raises the processor's loading flag around it.
StateParseResult parseStateXml(const juce::XmlElement& root,
                               juce::AudioProcessorValueTreeState& tree,
                               const ParameterIdTable& ids, CabFileState& store);
StateParseResult parseStateFormat2(const juce::XmlElement& root,
                                   juce::AudioProcessorValueTreeState& tree, CabFileState& store);

// Replaces the parameter tree with the root's "Parameters" child (tag in any case, type exact);
// false, with nothing changed, when there is no usable one. Shared by formats 1 and 2.
bool loadParametersElement(const juce::XmlElement& root, juce::AudioProcessorValueTreeState& tree);

// Whether the element's tag equals the given one without regard to case.
bool hasTagIgnoringCase(const juce::XmlElement& element, const juce::Identifier& tag);
// The first child whose tag equals the given one without regard to case.
const juce::XmlElement* findChildIgnoringCase(const juce::XmlElement& parent,
                                              const juce::Identifier& tag);

// The host's byte envelope: "VC2!", the text length as 32 bits little-endian, the document as one
// line of UTF-8, a zero byte.
void writeStateBinary(const juce::XmlElement& document, juce::MemoryBlock& destination);
// The envelope's document, or null when the envelope or its text is unusable.
std::unique_ptr<juce::XmlElement> readStateBinary(const void* data, int sizeInBytes);

// The document as a preset file holds it: the XML declaration, "\r\n" line ends, indentation,
// attributes wrapped past 60 characters, a final line end.
juce::String presetText(const juce::XmlElement& document);
