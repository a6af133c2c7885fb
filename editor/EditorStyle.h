#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's two fixed colours and its embedded typeface.

// Text of text editors and labels, carets, tooltip text and outline: opaque dark brown.
inline const juce::Colour sharedTextColour{0xFF45190C};
// Tooltip background, scroll-bar thumb and tree triangles of the preset browser: opaque tan.
inline const juce::Colour sharedFillColour{0xFFAC8E52};

// DejaVu Sans Condensed, compiled into the plug-in so that text measures the same on every machine
// whatever fonts it has installed; its widths are close to those of the common system sans faces.
// Loaded once, on first use, on the message thread.
juce::Typeface::Ptr embeddedTypeface(bool bold);

// A font of the embedded typeface.
juce::Font editorFont(float height, bool bold);

// The embedded image of (data, size), decoded through the framework's image cache; an invalid
// image when there is none or it does not decode.
juce::Image embeddedImage(const void* data, int size);

// Draws a component's background picture unscaled: the picture's top-left region of the
// component's size at (0, 0). A picture that does not decode draws nothing.
void paintBackground(juce::Graphics& g, const juce::Component& c, const void* data, int size);
