#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Helpers of the editor tests: snapshots, pixel comparisons and synthetic image strips whose
// frames say their own index.

namespace editortest
{
// The component painted into an image of its own size.
inline juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// Number of pixels that differ between area a of image x and the same-sized area at b of image y.
inline int differingPixels(const juce::Image& x, juce::Rectangle<int> a, const juce::Image& y,
                           juce::Point<int> b)
{
    int n = 0;
    for (int j = 0; j < a.getHeight(); ++j)
        for (int i = 0; i < a.getWidth(); ++i)
            if (x.getPixelAt(a.getX() + i, a.getY() + j).getARGB() !=
                y.getPixelAt(b.x + i, b.y + j).getARGB())
                ++n;
    return n;
}

inline bool allTransparent(const juce::Image& img)
{
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt(x, y).getAlpha() != 0) return false;
    return true;
}

// Presses the left mouse button over a component, without releasing it.
inline void pressMouse(juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at(5.0f, 5.0f);
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
    c.mouseDown(e);
}

// PNG bytes of a strip of n frames of w x h, frame k filled opaque with red = 4 (k + 1), up to 63
// frames.
inline juce::MemoryBlock numberedStrip(int w, int h, int n)
{
    juce::Image img(juce::Image::ARGB, w, h * n, true);
    {
        juce::Graphics g(img);
        for (int k = 0; k < n; ++k)
        {
            g.setColour(juce::Colour((uint8_t)(4 * (k + 1)), (uint8_t)0, (uint8_t)0));
            g.fillRect(0, k * h, w, h);
        }
    }
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    juce::PNGImageFormat().writeImageToStream(img, out);
    out.flush();
    return bytes;
}

// The numbered frame a snapshot shows at (x, y); -1 where nothing was drawn.
inline int frameAt(const juce::Image& img, int x, int y)
{
    const auto c = img.getPixelAt(x, y);
    return c.getAlpha() == 0 ? -1 : c.getRed() / 4 - 1;
}

// Writes img as <build>/tests/editor/snapshots/<name>.png for a person to look at.
inline void writeSnapshot(const juce::Image& img, const juce::String& name)
{
    const juce::File dir(VANTORIX_SNAPSHOT_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(img, out);
}

// An image compiled into the plug-in, by its resource name ("amp_knob_png").
juce::Image embedded(const char* resourceName);
} // namespace editortest
