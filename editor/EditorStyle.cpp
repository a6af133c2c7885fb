/*
 * Loads the embedded typefaces and images, and draws the panels' background pictures.
 */
#include "editor/EditorStyle.h"

#include <EditorArt.h>

juce::Typeface::Ptr embeddedTypeface(bool bold)
{
    // Function-local statics: each face is created once, on the first call, and kept until the
    // program ends.
    static const juce::Typeface::Ptr regular = juce::Typeface::createSystemTypefaceFor(
        EditorArt::DejaVuSansCondensed_ttf, (size_t)EditorArt::DejaVuSansCondensed_ttfSize);
    static const juce::Typeface::Ptr boldFace = juce::Typeface::createSystemTypefaceFor(
        EditorArt::DejaVuSansCondensedBold_ttf, (size_t)EditorArt::DejaVuSansCondensedBold_ttfSize);
    return bold ? boldFace : regular;
}

juce::Font editorFont(float height, bool bold)
{
    return juce::Font(embeddedTypeface(bold)).withHeight(height);
}

juce::Image embeddedImage(const void* data, int size)
{
    if (data == nullptr || size <= 0) return {};
    // The image cache returns an image it already holds, so repeated paint calls do not decode
    // again.
    return juce::ImageCache::getFromMemory(data, size);
}

void paintBackground(juce::Graphics& g, const juce::Component& c, const void* data, int size)
{
    const auto image = embeddedImage(data, size);
    const int w = c.getWidth(), h = c.getHeight();
    // Source and destination rectangles match, so a larger picture is cropped to the component and
    // a smaller one leaves the rest unpainted.
    if (image.isValid()) g.drawImage(image, 0, 0, w, h, 0, 0, w, h);
}
