#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Turning the text of a state document or preset file into an element. Real documents nest four
// levels at most; the framework's XML reader, the value-tree conversion and the element's
// destructor all recurse once per level, so deeper text is refused before it is read.
constexpr int kMaxDocumentDepth = 32;

// The outer element of the text, or null when the text does not parse, is not valid UTF-8, nests
// deeper than kMaxDocumentDepth, or holds constructs that the framework's reader cannot read
// safely: a document type declaration (its entities expand recursively), an entity whose name would
// be read as elements, a character reference cut by the end of the text, or a processing
// instruction followed by text inside an element (the reader would never finish).
std::unique_ptr<juce::XmlElement> parseDocumentText(const juce::String& text);

// The C library's atoi, except that a value beyond the int range saturates instead of
// overflowing: leading white space, an optional sign, then decimal digits; anything else ends it.
int documentInt(const juce::String& text);
