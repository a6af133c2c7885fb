// Draws the editor's art: every background, knob strip, button strip and meter strip of the editor,
// written as 8-bit RGBA PNGs. Usage: vantorix_art <font folder> <output folder>.
//
// One palette throughout: dark brown leather around tan faceplates, dark brown lettering, brass
// trim, black knobs with cream pointers, amber lamps. Strips stack their frames vertically, frame 0
// on top. Everything is deterministic (fixed noise seeds, the committed font), so a rerun writes
// the same pictures.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Justification;
using juce::Point;
using juce::Rectangle;
using juce::String;

namespace palette
{
// Every palette entry is a fully opaque ARGB constant. Translucency comes from withAlpha and from
// the literal ARGB colours inside the drawing functions.
const Colour leather{0xFF2A1A12};
const Colour plate{0xFFAC8E52}; // the editor's shared fill colour
const Colour plateLight{0xFFD9C392};
const Colour cream{0xFFEFE3C2};
const Colour ink{0xFF45190C}; // the editor's shared text colour
const Colour brass{0xFFC9A15A};
const Colour brassDark{0xFF6E4E22};
const Colour bakelite{0xFF1D1512};
const Colour pointer{0xFFF4E8C8};
const Colour amber{0xFFFFB238};
const Colour red{0xFFF04A2E};
const Colour green{0xFF8BDD5A};
const Colour recess{0xFF150D09};
} // namespace palette

// Both faces stay null until main loads the two font files. font(), and so every text helper,
// relies on that, which is why main builds the image map only after loading them.
juce::Typeface::Ptr regularFace, boldFace;

// Reads the literal as UTF-8, so multi-byte escapes in the taglines become single characters in
// the String.
String u8(const char* s)
{
    return String(juce::CharPointer_UTF8(s));
}

juce::Font font(float height, bool bold = true)
{
    // bold defaults to true, so callers get the bold face unless they pass false.
    return juce::Font(bold ? boldFace : regularFace).withHeight(height);
}

void text(Graphics& g, const String& s, Rectangle<float> area, float height, Colour colour,
          Justification just = Justification::centred, bool bold = true)
{
    g.setColour(colour);
    g.setFont(font(height, bold));
    // useEllipsesIfTooBig is false, so text wider than its area is not shortened with an ellipsis.
    g.drawText(s, area, just, false);
}

// Lettering pressed into a plate: a light edge below the dark text.
void engraved(Graphics& g, const String& s, Rectangle<float> area, float height, Colour colour,
              Justification just = Justification::centred)
{
    // The pale copy is drawn first, one pixel lower, so the text drawn second covers all of it
    // except its lower edge. Swapping the two calls would put the highlight on top of the
    // lettering.
    text(g, s, area.translated(0.0f, 1.0f), height, Colour(0x50FFFFFF), just);
    text(g, s, area, height, colour, just);
}

// Raised lettering on a dark ground: a dark shadow below.
void embossed(Graphics& g, const String& s, Rectangle<float> area, float height, Colour colour,
              Justification just = Justification::centred)
{
    // The shadow goes first, 1 pixel right and 1.5 down, so the coloured text drawn over it leaves
    // only the lower right edge dark.
    text(g, s, area.translated(1.0f, 1.5f), height, Colour(0xA0000000), just);
    text(g, s, area, height, colour, just);
}

// Fine grain over an area: every pixel's brightness moved by up to ±amount.
void grain(Image& img, Rectangle<int> area, float amount, int64_t seed)
{
    // A seeded generator, with pixels visited row by row, makes the noise depend only on seed,
    // area and which pixels are covered. That keeps reruns identical, but changing any of these
    // shifts the noise of every later pixel.
    juce::Random rnd(seed);
    Image::BitmapData bits(img, Image::BitmapData::readWrite);
    // Clipping to the image keeps every BitmapData access in range when the area reaches past an
    // edge.
    area = area.getIntersection(img.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = bits.getPixelColour(x, y);
            // Fully transparent pixels are skipped and use no random number, so only pixels drawn
            // earlier get grain.
            if (c.getAlpha() == 0) continue;
            // d is uniform in [-amount, amount]. With amount 0.18, a draw of 0.75 gives d = 0.09,
            // which brightens by 0.09, and a draw of 0.25 gives -0.09, which darkens by 0.09.
            const float d = (rnd.nextFloat() * 2.0f - 1.0f) * amount;
            // brighter and darker both take a non-negative amount, so the sign of d picks the
            // function and its magnitude is passed.
            bits.setPixelColour(x, y, d > 0 ? c.brighter(d) : c.darker(-d));
        }
}

void leather(Graphics& g, Image& img, Rectangle<int> area, int64_t seed)
{
    // A radial gradient from the area's centre to its top-left corner, so the leather darkens
    // toward every edge.
    g.setGradientFill(
        juce::ColourGradient(palette::leather.brighter(0.15f), area.toFloat().getCentre(),
                             palette::leather.darker(0.5f), area.toFloat().getTopLeft(), true));
    g.fillRect(area);
    // Grain has to follow the fill, because it only alters pixels that are already opaque.
    grain(img, area, 0.18f, seed);
}

void screw(Graphics& g, Point<float> c, float r = 4.0f)
{
    // Lit from the top left. The slot runs from lower left to upper right, reaching 0.7 r from the
    // centre along each axis.
    g.setGradientFill(juce::ColourGradient(palette::brass.brighter(0.5f), c.translated(-r, -r),
                                           palette::brassDark, c.translated(r, r), false));
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    g.setColour(palette::brassDark.darker(0.6f));
    g.drawEllipse(c.x - r, c.y - r, 2 * r, 2 * r, 0.8f);
    g.drawLine(c.x - r * 0.7f, c.y + r * 0.7f, c.x + r * 0.7f, c.y - r * 0.7f, 1.2f);
}

// A faceplate: vertical sheen, brass piping and a screw in each corner.
void plate(Graphics& g, Image& img, Rectangle<float> r, Colour base, float corner, bool screws,
           int64_t seed)
{
    // The shadow is drawn before the plate, shifted right 1.5 and down 2.5, so only a sliver along
    // the right and bottom edges stays visible.
    g.setColour(Colour(0x90000000));
    g.fillRoundedRectangle(r.translated(1.5f, 2.5f), corner);
    // Both gradient points have x 0, so only y matters: lighter at the top edge, darker at the
    // bottom.
    g.setGradientFill(juce::ColourGradient(base.brighter(0.25f), 0.0f, r.getY(), base.darker(0.2f),
                                           0.0f, r.getBottom(), false));
    g.fillRoundedRectangle(r, corner);
    // The grain rectangle is the plate shrunk by half the corner radius, which keeps the noise off
    // the rounded corners and the shadow beyond them. Amount 0.03 against the leather's 0.18 keeps
    // the plate smooth.
    grain(img, r.reduced(corner * 0.5f).toNearestInt(), 0.03f, seed);
    g.setColour(palette::brass);
    // Two rings of piping: a 2-pixel brass one inset by 1, then a thin dark one inset by 2.5 with
    // a corner radius one smaller, so the two stay parallel.
    g.drawRoundedRectangle(r.reduced(1.0f), corner, 2.0f);
    g.setColour(palette::brassDark);
    g.drawRoundedRectangle(r.reduced(2.5f), corner - 1.0f, 0.8f);
    if (screws)
        for (auto p : {r.getTopLeft().translated(8, 8), r.getTopRight().translated(-8, 8),
                       r.getBottomLeft().translated(8, -8), r.getBottomRight().translated(-8, -8)})
            screw(g, p, 3.5f);
}

// A dark window let into a plate (meters, displays).
void well(Graphics& g, Rectangle<float> r, Colour inside, float corner = 3.0f)
{
    g.setColour(Colour(0x60FFFFFF));
    // A pale outline one pixel larger and one pixel lower shows as a lit lower lip, as if the
    // window were sunk into the plate.
    g.drawRoundedRectangle(r.expanded(1.0f).translated(0, 1.0f), corner + 1.0f, 1.0f);
    g.setColour(inside);
    g.fillRoundedRectangle(r, corner);
    // The inner top shadow fades over 8 pixels or half the height, whichever is less. A 17-high
    // meter well gets 8 pixels, a 10-high window 5.
    g.setGradientFill(juce::ColourGradient(Colour(0x70000000), 0.0f, r.getY(), Colour(0x00000000),
                                           0.0f, r.getY() + juce::jmin(8.0f, r.getHeight() * 0.5f),
                                           false));
    g.fillRoundedRectangle(r, corner);
    g.setColour(Colour(0xA0000000));
    g.drawRoundedRectangle(r, corner, 1.0f);
}

// A rotary knob at position p (0..1) over 270 degrees: a ring of scale dots, a brass skirt, a black
// cap and a cream pointer.
void knob(Graphics& g, Rectangle<float> frame, float p, bool scale)
{
    const auto c = frame.getCentre();
    const float size = frame.getWidth();
    const float start = -0.75f * juce::MathConstants<float>::pi;
    // p 0 maps to -0.75 pi and p 1 to +0.75 pi, measured clockwise from straight up. p 0.5 gives
    // angle 0, with the pointer straight up.
    const float angle = start + p * 1.5f * juce::MathConstants<float>::pi;
    // sin gives x and -cos gives y, so angle 0 points up and angles grow clockwise in screen
    // coordinates.
    auto polar = [c](float a, float radius)
    { return Point<float>(c.x + radius * std::sin(a), c.y - radius * std::cos(a)); };
    // Without scale dots the skirt takes 0.46 of the width instead of 0.37, filling the ring the
    // dots would use.
    const float skirt = size * (scale ? 0.37f : 0.46f);
    if (scale)
        for (int k = 0; k <= 10; ++k)
        {
            // Eleven dots 0.15 pi apart span the whole 1.5 pi sweep. Dots 0, 5 and 10 (both ends
            // and the middle) are larger, and each sits on a dark disc 0.6 pixel wider.
            const auto d = polar(start + k * 0.15f * juce::MathConstants<float>::pi, size * 0.455f);
            const float dr = (k == 0 || k == 10 || k == 5) ? size * 0.04f : size * 0.028f;
            g.setColour(Colour(0xB0000000));
            g.fillEllipse(d.x - dr - 0.6f, d.y - dr - 0.6f, 2 * dr + 1.2f, 2 * dr + 1.2f);
            g.setColour(palette::brass.brighter(0.3f));
            g.fillEllipse(d.x - dr, d.y - dr, 2 * dr, 2 * dr);
        }
    // Shadow, skirt, cap.
    g.setColour(Colour(0x80000000));
    g.fillEllipse(c.x - skirt + 1.0f, c.y - skirt + 2.0f, 2 * skirt, 2 * skirt);
    g.setGradientFill(juce::ColourGradient(palette::brass.brighter(0.6f), c.x - skirt, c.y - skirt,
                                           palette::brassDark.darker(0.3f), c.x + skirt,
                                           c.y + skirt, false));
    g.fillEllipse(c.x - skirt, c.y - skirt, 2 * skirt, 2 * skirt);
    // The cap is 78% of the skirt radius, so the brass shows as a ring around it.
    const float cap = skirt * 0.78f;
    g.setGradientFill(juce::ColourGradient(palette::bakelite.brighter(0.9f), c.x - cap * 0.5f,
                                           c.y - cap * 0.7f, palette::bakelite, c.x + cap * 0.3f,
                                           c.y + cap * 0.5f, true));
    g.fillEllipse(c.x - cap, c.y - cap, 2 * cap, 2 * cap);
    g.setColour(Colour(0xFF000000));
    g.drawEllipse(c.x - cap, c.y - cap, 2 * cap, 2 * cap, 0.8f);
    // Pointer: a line on the cap and a notch in the skirt.
    const float w = juce::jmax(1.5f, size * 0.05f);
    g.setColour(palette::pointer);
    g.drawLine(juce::Line<float>(polar(angle, cap * 0.25f), polar(angle, cap * 0.95f)), w);
    g.setColour(palette::bakelite);
    // The notch is drawn in the cap's colour from just outside the cap to just inside the skirt
    // edge, so it reads as a cut in the brass.
    g.drawLine(juce::Line<float>(polar(angle, cap * 1.02f), polar(angle, skirt * 0.98f)), w);
}

// A round lamp, glowing when lit.
void lamp(Graphics& g, Point<float> c, float r, bool lit, Colour hue)
{
    if (lit)
    {
        // The glow, 2.6 r in radius, is drawn first so that the black rim and the body cover its
        // centre.
        g.setGradientFill(juce::ColourGradient(hue.withAlpha(0.55f), c, hue.withAlpha(0.0f),
                                               c.translated(r * 2.6f, 0), true));
        g.fillEllipse(c.x - r * 2.6f, c.y - r * 2.6f, r * 5.2f, r * 5.2f);
    }
    g.setColour(Colour(0xFF000000));
    g.fillEllipse(c.x - r - 1, c.y - r - 1, 2 * r + 2, 2 * r + 2);
    // Unlit, the hue is kept at 28% brightness and 60% saturation, so a dark lamp still shows its
    // colour.
    const Colour body =
        lit ? hue : hue.withMultipliedBrightness(0.28f).withMultipliedSaturation(0.6f);
    g.setGradientFill(juce::ColourGradient(lit ? Colour(0xFFFFFFF0) : body.brighter(0.4f),
                                           c.translated(-r * 0.3f, -r * 0.4f), body,
                                           c.translated(r, r), true));
    g.fillEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
}

// A button's body. pressed sinks it by a pixel and darkens it; hovered lightens its rim.
void buttonBody(Graphics& g, Rectangle<float> r, bool pressed, bool hovered, Colour face)
{
    // The corner is the smaller of 5 and a quarter of the height: 25 pixels high gives 5, 16 high
    // gives 4.
    const float corner = juce::jmin(5.0f, r.getHeight() * 0.25f);
    g.setColour(Colour(0xA0000000));
    g.fillRoundedRectangle(r.reduced(0.5f), corner);
    auto body = r.reduced(1.5f);
    // When pressed, the body drops one pixel inside the dark outer shape, which leaves a gap at
    // the top. Its gradient also turns dark at the top, so it looks sunk in.
    if (pressed) body = body.translated(0, 1.0f);
    const Colour top = pressed ? face.darker(0.35f) : face.brighter(0.35f);
    const Colour bottom = pressed ? face.darker(0.05f) : face.darker(0.45f);
    g.setGradientFill(
        juce::ColourGradient(top, 0, body.getY(), bottom, 0, body.getBottom(), false));
    g.fillRoundedRectangle(body, corner - 1.0f);
    // Hovering swaps the brass rim for a thicker amber one (1.6 against 1.0).
    g.setColour(hovered ? palette::amber.withAlpha(0.9f) : palette::brass.withAlpha(0.8f));
    g.drawRoundedRectangle(body.reduced(0.5f), corner - 1.0f, hovered ? 1.6f : 1.0f);
}

// A vertical strip of n frames, each drawn by draw(g, frame area, index).
Image strip(int width, int frameHeight, int n,
            const std::function<void(Graphics&, Rectangle<float>, int)>& draw)
{
    // The image is cleared to transparent, so anything a frame does not paint stays at alpha 0 in
    // the PNG.
    Image img(Image::ARGB, width, frameHeight * n, true);
    Graphics g(img);
    for (int i = 0; i < n; ++i)
    {
        // Saving and restoring the state per frame undoes each frame's clip. Without it, the clips
        // of later frames would intersect earlier ones and nothing would be drawn after frame 0.
        Graphics::ScopedSaveState s(g);
        const Rectangle<int> frame(0, i * frameHeight, width, frameHeight);
        // Clipping to the frame keeps glows and shadows, such as a lamp's 2.6 r glow, from
        // spilling into neighbouring frames.
        g.reduceClipRegion(frame);
        draw(g, frame.toFloat(), i);
    }
    return img;
}

// --- strips -----------------------------------------------------------------------------------

Image knobStrip(int size, bool scale)
{
    // 61 frames cover p = i / 60 with both ends included. Frame 0 is fully left, frame 60 fully
    // right, and frame 42 is p = 0.7.
    return strip(size, size, 61,
                 [&](Graphics& g, Rectangle<float> r, int i)
                 { knob(g, r, (float)i / 60.0f, scale); });
}

// A lamp button: off shows a dark lamp, on the lit one. glyph draws the button's symbol.
Image lampButton(int w, int h, Colour hue,
                 const std::function<void(Graphics&, Rectangle<float>, bool)>& glyph)
{
    return strip(
        w, h, 2,
        [&](Graphics& g, Rectangle<float> r, int i)
        {
            // Frame 1 is the on state. It is drawn pressed, with the lamp lit, and the lamp and
            // glyph move down the same pixel as the body.
            const bool on = i == 1;
            buttonBody(g, r, on, false, palette::bakelite.brighter(0.25f));
            // The lamp radius is the smaller of 4 and 16% of the height, which is 4 at every
            // height used here. The lamp spans 5 to 5 + 2 lr from the left, and trimming 8 + 2 lr
            // leaves a 3-pixel gap before the glyph.
            const float lr = juce::jmin(4.0f, r.getHeight() * 0.16f);
            lamp(g, {r.getX() + 5.0f + lr, r.getCentreY() + (on ? 1.0f : 0.0f)}, lr, on, hue);
            glyph(g, r.withTrimmedLeft(8.0f + 2 * lr).translated(0, on ? 1.0f : 0.0f), on);
        });
}

Image labelledLampButton(int w, int h, const String& label, float height)
{
    return lampButton(w, h, palette::amber,
                      [&](Graphics& g, Rectangle<float> r, bool on)
                      {
                          // The label turns bright amber when on and stays dimmed cream when off.
                          embossed(g, label, r, height,
                                   on ? palette::amber.brighter(0.3f)
                                      : palette::cream.darker(0.2f));
                      });
}

// A push button with a text label; states lists which frames exist ("normal, pressed[, hovered]").
void pushFrames(Graphics& g, Rectangle<float> r, int state, const String& label, float height,
                Colour face)
{
    // state 0 is normal, 1 pressed and 2 hovered. Only the pressed state moves the label down with
    // the body.
    const bool pressed = state == 1;
    buttonBody(g, r, pressed, state == 2, face);
    auto area = pressed ? r.translated(0, 1.0f) : r;
    // The face's perceived brightness picks the lettering: pale raised text on a dark face (amber
    // when hovered), or dark pressed-in ink on a light one.
    const bool darkFace = face.getPerceivedBrightness() < 0.5f;
    if (darkFace)
        embossed(g, label, area, height, state == 2 ? palette::amber : palette::cream);
    else
        engraved(g, label, area, height, palette::ink);
}

juce::Path chevron(Rectangle<float> r, bool right)
{
    juce::Path p;
    // s is 0.22 of the height. The flat side sits at cx - 0.8 s times dir and the tip at cx + 0.9
    // s times dir, so right flips the direction. A height of 32 gives s = 7.04: a triangle about
    // 14 high and 12 wide.
    const float cx = r.getCentreX(), cy = r.getCentreY(), s = r.getHeight() * 0.22f;
    const float dir = right ? 1.0f : -1.0f;
    p.addTriangle(cx - dir * s * 0.8f, cy - s, cx - dir * s * 0.8f, cy + s, cx + dir * s * 0.9f,
                  cy);
    return p;
}

Image arrowButton(bool next)
{
    return strip(36, 32, 2,
                 [&](Graphics& g, Rectangle<float> r, int i)
                 {
                     // Frame 0 is released and frame 1 pressed, where the chevron turns amber and
                     // drops a pixel with the body.
                     buttonBody(g, r, i == 1, false, palette::bakelite.brighter(0.25f));
                     g.setColour(i == 1 ? palette::amber : palette::cream);
                     g.fillPath(chevron(r.translated(0, i == 1 ? 1.0f : 0.0f), next));
                 });
}

Image meterStrip()
{
    // 25 frames of 106 by 15: frame n lights the first n of 24 segments, so frame 0 is dark and
    // frame 24 full.
    return strip(
        106, 15, 25,
        [&](Graphics& g, Rectangle<float> r, int lit)
        {
            g.setColour(palette::recess);
            g.fillRect(r);
            for (int s = 0; s < 24; ++s)
            {
                // Segments start 104/24 (about 4.33) pixels apart from x + 1. Each is 1.4 narrower
                // than its step, about 2.93 wide, which leaves the gaps between them.
                const float x0 = r.getX() + 1.0f + s * (104.0f / 24.0f);
                const Rectangle<float> seg(x0 + 0.5f, r.getY() + 2.0f, 104.0f / 24.0f - 1.4f,
                                           11.0f);
                // Segments 0 to 15 are green, 16 to 19 amber and 20 to 23 red.
                const Colour hue = s < 16 ? palette::green : s < 20 ? palette::amber : palette::red;
                if (s < lit)
                {
                    g.setGradientFill(juce::ColourGradient(hue.brighter(0.6f), 0, seg.getY(), hue,
                                                           0, seg.getBottom(), false));
                    g.fillRoundedRectangle(seg, 1.0f);
                }
                else
                {
                    // Unlit segments keep their hue at 22% brightness, so the scale's colours stay
                    // visible when dark.
                    g.setColour(hue.withMultipliedBrightness(0.22f).withMultipliedSaturation(0.7f));
                    g.fillRoundedRectangle(seg, 1.0f);
                }
            }
        });
}

Image modelNames()
{
    const char* names[] = {"NO AMP", "TOVEL", "BRAKK", "MURGO"};
    // Frame i shows names[i], so the frame order follows this array.
    return strip(70, 19, 4,
                 [&](Graphics& g, Rectangle<float> r, int i)
                 {
                     g.setColour(palette::recess);
                     g.fillRoundedRectangle(r, 2.0f);
                     // A copy half a pixel lower at 35% alpha gives the amber lettering a faint
                     // glow below.
                     text(g, names[i], r.translated(0, 0.5f), 13.0f,
                          palette::amber.withAlpha(0.35f));
                     text(g, names[i], r, 13.0f, palette::amber);
                 });
}

Image folderGlyphButton()
{
    return lampButton(48, 25, palette::amber,
                      [](Graphics& g, Rectangle<float> r, bool on)
                      {
                          // An 18 by 12 folder centred in the glyph area. The outline climbs from
                          // the tab (x to x + 6 at y + 2) down a short slope to y + 4, then runs
                          // across the full width.
                          auto f = r.withSizeKeepingCentre(18.0f, 12.0f);
                          juce::Path p;
                          p.startNewSubPath(f.getX(), f.getY() + 2);
                          p.lineTo(f.getX() + 6, f.getY() + 2);
                          p.lineTo(f.getX() + 8, f.getY() + 4);
                          p.lineTo(f.getRight(), f.getY() + 4);
                          p.lineTo(f.getRight(), f.getBottom());
                          p.lineTo(f.getX(), f.getBottom());
                          p.closeSubPath();
                          // The folder is amber when on and dimmed cream when off, like the
                          // labelled lamp buttons.
                          g.setColour(on ? palette::amber : palette::cream.darker(0.2f));
                          g.fillPath(p);
                      });
}

// --- backgrounds ------------------------------------------------------------------------------

// A knob's scale labels and its name under it, for a knob frame at (x, y) of the given size.
void knobLegend(Graphics& g, float x, float y, float size, const String& name, Colour ink,
                float nameHeight)
{
    // "0" and "10" sit below the knob, 0.85 r out from the centre and 0.62 r down, near the two
    // ends of the sweep.
    const float cx = x + size * 0.5f, cy = y + size * 0.5f, r = size * 0.5f;
    text(g, "0", {cx - r * 0.85f - 8.0f, cy + r * 0.62f, 10, 10}, 8.5f, ink);
    text(g, "10", {cx + r * 0.85f - 4.0f, cy + r * 0.62f, 14, 10}, 8.5f, ink);
    // The name sits just under the frame, in an 80-pixel box centred on the knob.
    engraved(g, name, {cx - 40.0f, y + size + 1.0f, 80.0f, nameHeight + 2.0f}, nameHeight, ink);
}

// knobs and x run in parallel: x[i] is the left edge of the 60-pixel frame of knobs[i].
// ampBackground reads x by the knobs' index, so x needs at least as many entries.
struct AmpFace
{
    String name;
    String tagline;
    Colour face;
    Colour ink;
    std::vector<String> knobs;
    std::vector<int> x;
};

Image ampBackground(const AmpFace& a, int64_t seed)
{
    Image img(Image::ARGB, 672, 128, true);
    Graphics g(img);
    g.fillAll(palette::leather);
    // The plate fills the whole 672 by 128 image, with screws. Only the rounded corners and the
    // trimmed shadow show the leather beneath.
    plate(g, img, {0, 0, 672, 128}, a.face, 6.0f, true, seed);
    // Name badge at the top, brass rules either side.
    const float badgeW = 170.0f;
    // The badge is centred on x 336, half the width. The left rule runs from 20 to 243, 8 pixels
    // short of the badge at 251. The right rule starts at 336 + 85 + 8 = 429 and, at the same 223
    // width, ends 20 from the right edge.
    g.setColour(a.ink.withAlpha(0.6f));
    g.fillRect(20.0f, 19.0f, 336.0f - badgeW * 0.5f - 28.0f, 1.5f);
    g.fillRect(336.0f + badgeW * 0.5f + 8.0f, 19.0f, 336.0f - badgeW * 0.5f - 28.0f, 1.5f);
    engraved(g, a.name, {336 - badgeW * 0.5f, 5, badgeW, 28}, 24.0f, a.ink);
    text(g, a.tagline, {430, 22, 222, 12}, 9.0f, a.ink.withAlpha(0.75f),
         Justification::centredRight, false);
    // Legends assume the 60-pixel knob frames sit at y 40, the size of the amp_knob strip.
    for (size_t i = 0; i < a.knobs.size(); ++i)
        knobLegend(g, (float)a.x[i], 40.0f, 60.0f, a.knobs[i], a.ink, 10.5f);
    return img;
}

Image cabBackground(bool ir)
{
    Image img(Image::ARGB, 672, 46, true);
    Graphics g(img);
    g.fillAll(palette::leather);
    // Each variant has its own grain seed (41 with IR, 42 without), so the two plates differ.
    plate(g, img, {0, 0, 672, 46}, palette::plate, 5.0f, false, ir ? 41 : 42);
    if (!ir)
    {
        engraved(g, "NO CABINET", {0, 0, 672, 46}, 18.0f, palette::ink);
        return img;
    }
    engraved(g, "CABINET", {10, 13, 64, 22}, 12.0f, palette::ink, Justification::centredLeft);
    text(g, "IR ON", {80, 1, 48, 10}, 8.5f, palette::ink);
    text(g, "FILE", {144, 1, 48, 10}, 8.5f, palette::ink);
    text(g, "HIGH CUT", {540, 1, 72, 10}, 8.5f, palette::ink);
    text(g, "FREQ", {606, 1, 41, 10}, 8.5f, palette::ink);
    // The cream window spans from after the FILE label to before the HIGH CUT label. The preview
    // sheet prints the file name inside it.
    well(g, {210, 11, 314, 27}, palette::cream.darker(0.05f));
    return img;
}

Image mainBackground()
{
    Image img(Image::ARGB, 984, 461, true);
    Graphics g(img);
    // The leather fills the whole window image, from the centre outward, before any plate is laid
    // on it.
    leather(g, img, img.getBounds(), 7);
    // Brass piping round the edge and a stitched inner line.
    g.setColour(palette::brass);
    // Inset by 3 with size 978 by 455, the piping leaves 3 pixels on every side (984 - 6, 461 -
    // 6).
    g.drawRoundedRectangle(3, 3, 978, 455, 8, 2.5f);
    g.setColour(palette::brassDark.withAlpha(0.8f));
    const float dash[] = {5.0f, 4.0f};
    juce::Path stitch;
    stitch.addRoundedRectangle(12.0f, 12.0f, 960.0f, 437.0f, 6.0f);
    juce::Path dashed;
    // The dashed stroke turns the rounded outline into the outlines of 5-on, 4-off dashes, so the
    // result is filled rather than stroked.
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, stitch, dash, 2);
    g.fillPath(dashed);

    // Top plates: input and output.
    plate(g, img, {49, 54, 319, 81}, palette::plate, 6, true, 11);
    plate(g, img, {706, 54, 229, 82}, palette::plate, 6, true, 12);
    // Each well is one pixel larger on every side than the 106 by 15 meter frame placed at that
    // point.
    for (auto m :
         {Point<float>(75, 68), Point<float>(75, 95), Point<float>(805, 68), Point<float>(805, 95)})
        well(g, {m.x - 1, m.y - 1, 108, 17}, palette::recess, 2.0f);
    for (auto x : {62.0f, 792.0f})
    {
        text(g, "L", {x, 68, 11, 15}, 10.0f, palette::ink);
        text(g, "R", {x, 95, 11, 15}, 10.0f, palette::ink);
    }
    engraved(g, "INPUT", {258, 80, 100, 24}, 17.0f, palette::ink);
    engraved(g, "OUTPUT", {805, 113, 106, 16}, 11.0f, palette::ink);
    // Position and size match the 36-pixel input_knob frame, which the preview draws at 211, 77.
    knobLegend(g, 211, 77, 36, "LEVEL", palette::ink, 10.0f);
    engraved(g, "MUTE", {723, 66, 60, 14}, 10.0f, palette::ink);

    // Logo between the top plates.
    embossed(g, "VANTORIX", {368, 60, 338, 52}, 44.0f, palette::brass);
    g.setColour(palette::brass.withAlpha(0.7f));
    // The rule spans 408 to 666, centred on 537, the same centre as the logo box (368 + 338 / 2).
    g.fillRect(408.0f, 114.0f, 258.0f, 1.0f);
    embossed(g, u8("DRAVLEN  \xc2\xb7  AMPLIFIER & CABINET SIMULATOR"), {368, 117, 338, 14}, 10.0f,
             palette::plateLight);

    // Side plates: model select on the left, channels on the right.
    plate(g, img, {49, 144, 98, 264}, palette::plate, 6, true, 13);
    plate(g, img, {836, 144, 99, 264}, palette::plate, 6, true, 14);
    engraved(g, "MODEL", {49, 158, 98, 16}, 11.0f, palette::ink);
    well(g, {59, 180, 74, 23}, palette::recess);
    engraved(g, "CHANGE", {49, 300, 98, 14}, 9.0f, palette::ink);
    engraved(g, "CHANNEL", {836, 154, 99, 16}, 11.0f, palette::ink);

    // The amplifier and cabinet bays.
    well(g, {152, 204, 680, 136}, palette::recess, 5.0f);
    well(g, {152, 344, 680, 54}, palette::recess, 5.0f);
    embossed(g, "AMPLIFIER", {156, 180, 672, 20}, 13.0f, palette::plateLight);
    embossed(g, "DRAVLEN", {392, 412, 200, 26}, 16.0f, palette::brass);
    return img;
}

Image overlayBackground(bool presets)
{
    Image img(Image::ARGB, 679, 429, true);
    Graphics g(img);
    // No leather here, so the area outside the plate's rounded corners and shadow stays
    // transparent. Seeds 21 and 22 keep the two overlays' grain distinct.
    plate(g, img, {0, 0, 679, 429}, palette::plate, 10, true, presets ? 21 : 22);
    if (presets)
    {
        engraved(g, "PRESETS", {40, 36, 170, 34}, 24.0f, palette::ink, Justification::centredLeft);
        // Dark, so that the pale folder and file names of the browser rows read well.
        well(g, {40, 85, 389, 311}, palette::recess.brighter(0.3f), 4.0f);
        g.setColour(palette::ink.withAlpha(0.5f));
        // A one-pixel divider at x 470 separates the browser well on the left from the action
        // buttons on the right.
        g.fillRect(470.0f, 85.0f, 1.0f, 311.0f);
        return img;
    }
    engraved(g, "VANTORIX", {28, 40, 410, 60}, 52.0f, palette::ink);
    engraved(g, "AMPLIFIER & CABINET SIMULATOR", {28, 104, 410, 20}, 14.0f, palette::ink);
    text(g, "Version 1.3.1", {28, 134, 410, 18}, 13.0f, palette::ink, Justification::centred,
         false);
    text(g,
         u8("Three channels \xc2\xb7 Tovel \xc2\xb7 Brakk \xc2\xb7 Murgo \xc2\xb7 impulse-response "
            "cabinet"),
         {28, 156, 410, 18}, 11.0f, palette::ink.withAlpha(0.85f), Justification::centred, false);
    g.setColour(palette::ink.withAlpha(0.5f));
    g.fillRect(60.0f, 200.0f, 346.0f, 1.0f);
    g.fillRect(460.0f, 40.0f, 1.0f, 349.0f);
    engraved(g, "TOOLTIPS", {483, 200, 139, 18}, 12.0f, palette::ink);
    engraved(g, "WEBSITE", {483, 50, 139, 18}, 12.0f, palette::ink);
    return img;
}

Image dialogBackground()
{
    Image img(Image::ARGB, 226, 138, true);
    Graphics g(img);
    plate(g, img, {0, 0, 226, 138}, palette::plate, 8, false, 31);
    well(g, {27, 47, 170, 28}, palette::cream, 3.0f);
    return img;
}

Image selectedRow()
{
    Image img(Image::ARGB, 361, 22, true);
    Graphics g(img);
    // The half-pixel offset centres the one-pixel outline on a pixel row and column, so it stays
    // sharp.
    const Rectangle<float> r(0.5f, 0.5f, 360.0f, 21.0f);
    // Both gradient ends are at 85% alpha, so whatever lies under a selected row shows through it.
    g.setGradientFill(juce::ColourGradient(palette::plate.withAlpha(0.85f), 0, 0,
                                           palette::plate.darker(0.2f).withAlpha(0.85f), 0, 22,
                                           false));
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(palette::ink.withAlpha(0.7f));
    g.drawRoundedRectangle(r, 3.0f, 1.0f);
    return img;
}

// Frame f of a strip with frames of the given height, drawn unscaled at (x, y).
void frameAt(Graphics& g, const Image& img, int frameHeight, int f, int x, int y)
{
    // Source and destination are the same size, so the frame at row f times frameHeight is copied
    // without scaling.
    g.drawImage(img, x, y, img.getWidth(), frameHeight, 0, f * frameHeight, img.getWidth(),
                frameHeight);
}

// Two sheets that put the pieces where the editor places them, for looking at the art as a whole.
std::pair<Image, Image> previews(const std::map<String, Image>& m)
{
    // One sheet is the size of the main window. The other holds the two overlays side by side.
    Image window(Image::ARGB, 984, 461, true);
    {
        Graphics g(window);
        g.drawImageAt(m.at("main_background.png"), 0, 0);
        // Frame 42 of the 61-frame knob is p = 0.7.
        frameAt(g, m.at("input_knob.png"), 36, 42, 211, 77);
        frameAt(g, m.at("meter_in_0.png"), 15, 17, 75, 68);
        frameAt(g, m.at("meter_in_1.png"), 15, 15, 75, 95);
        frameAt(g, m.at("meter_out_0.png"), 15, 22, 805, 68);
        frameAt(g, m.at("meter_out_1.png"), 15, 24, 805, 95);
        frameAt(g, m.at("mute_button.png"), 25, 0, 729, 82);
        frameAt(g, m.at("model_names.png"), 19, 2, 61, 182);
        frameAt(g, m.at("amp_next.png"), 32, 0, 80, 222);
        frameAt(g, m.at("amp_previous.png"), 32, 1, 80, 260);
        frameAt(g, m.at("info_button.png"), 42, 0, 62, 340);
        frameAt(g, m.at("channel_a.png"), 32, 0, 850, 175);
        frameAt(g, m.at("channel_b.png"), 32, 1, 850, 221);
        frameAt(g, m.at("channel_c.png"), 32, 0, 850, 266);
        frameAt(g, m.at("presets_button.png"), 42, 0, 850, 340);
        g.drawImageAt(m.at("amp_brakk.png"), 156, 208);
        // Knob x is 156 + 51 + 85 i, which is each of the amp art's seven knob positions (51 to
        // 561) shifted by its origin at 156.
        const int frames[] = {10, 45, 30, 36, 24, 50, 30};
        for (int i = 0; i < 7; ++i)
            frameAt(g, m.at("amp_knob.png"), 60, frames[i], 156 + 51 + 85 * i, 248);
        g.drawImageAt(m.at("cab_ir.png"), 156, 348);
        frameAt(g, m.at("convolution_button.png"), 25, 1, 236, 359);
        frameAt(g, m.at("file_button.png"), 25, 0, 300, 359);
        frameAt(g, m.at("highcut_button.png"), 25, 0, 708, 359);
        frameAt(g, m.at("highcut_knob.png"), 23, 40, 771, 360);
        g.setColour(palette::ink);
        g.setFont(font(15.0f));
        g.drawText("Celestion V30 4x12.wav", 368, 361, 310, 25, Justification::centredTop);
    }
    // Two 679-wide overlays with a 10-pixel gap, so the second starts at x0 = 689.
    Image overlays(Image::ARGB, 679 * 2 + 10, 429, true);
    {
        Graphics g(overlays);
        g.drawImageAt(m.at("info_background.png"), 0, 0);
        frameAt(g, m.at("web_button.png"), 61, 0, 483, 71);
        frameAt(g, m.at("tooltip_switch.png"), 31, 1, 483, 222);
        frameAt(g, m.at("close_button.png"), 31, 0, 505, 349);
        const int x0 = 689;
        g.drawImageAt(m.at("presets_background.png"), x0, 0);
        frameAt(g, m.at("go_up_button.png"), 41, 2, x0 + 215, 33);
        // The frame is 3 i plus a state: action 1 is shown hovered, action 3 pressed, and the rest
        // normal.
        for (int i = 0; i < 6; ++i)
            frameAt(g, m.at("preset_actions.png"), 31,
                    3 * i + (i == 1   ? 2
                             : i == 3 ? 1
                                      : 0),
                    x0 + 505, 97 + 51 * i);
        g.drawImageAt(m.at("selected_row.png"), x0 + 54, 117);
        g.drawImageAt(m.at("dialog_background.png"), x0 + 125, 171);
        frameAt(g, m.at("dialog_buttons.png"), 25, 0, x0 + 125 + 32, 171 + 98);
        // Frame 3 is OK pressed, next to frame 0, CANCEL normal.
        frameAt(g, m.at("dialog_buttons.png"), 25, 3, x0 + 125 + 134, 171 + 98);
    }
    return {window, overlays};
}

bool write(const Image& img, const juce::File& folder, const String& name)
{
    const auto file = folder.getChildFile(name);
    // The old file is deleted first, because a juce::FileOutputStream on an existing file appends
    // at its end rather than replacing its contents.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    // Either failure, opening or encoding, is reported on stderr and returns false. The caller
    // turns that into exit code 1.
    if (!out.openedOk() || !png.writeImageToStream(img, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Two folders are required and a preview folder is optional. A wrong count exits with 2, apart
    // from the 1 used for missing fonts or failed writes.
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: vantorix_art <font folder> <output folder> [preview folder]\n";
        return 2;
    }
    // Relative arguments are resolved against the current working directory.
    const juce::File fonts(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    juce::MemoryBlock regular, bold;
    // Both fonts must load before any image is built, since every text helper draws with these
    // faces.
    if (!fonts.getChildFile("DejaVuSansCondensed.ttf").loadFileAsData(regular) ||
        !fonts.getChildFile("DejaVuSansCondensed-Bold.ttf").loadFileAsData(bold))
    {
        std::cerr << "fonts missing in " << fonts.getFullPathName() << "\n";
        return 1;
    }
    regularFace = juce::Typeface::createSystemTypefaceFor(regular.getData(), regular.getSize());
    boldFace = juce::Typeface::createSystemTypefaceFor(bold.getData(), bold.getSize());
    // The result is not checked here. An output folder that cannot be made shows up as a failed
    // write.
    out.createDirectory();

    // The knob x positions of the seven-knob amps: 85 apart from 51, centred on 306, the one knob
    // of the NO AMP face.
    const std::vector<int> seven{51, 136, 221, 306, 391, 476, 561};
    // Every image is built before any is written. The map is ordered by name, so files are written
    // alphabetically, not in the listed order.
    const std::map<String, Image> images{
        {"main_background.png", mainBackground()},
        {"amp_next.png", arrowButton(true)},
        {"amp_previous.png", arrowButton(false)},
        {"info_button.png", labelledLampButton(72, 42, "INFO", 12.0f)},
        {"presets_button.png", labelledLampButton(72, 42, "PRESETS", 10.0f)},
        {"channel_a.png", labelledLampButton(72, 32, "A", 17.0f)},
        {"channel_b.png", labelledLampButton(72, 32, "B", 17.0f)},
        {"channel_c.png", labelledLampButton(72, 32, "C", 17.0f)},
        {"model_names.png", modelNames()},
        {"input_knob.png", knobStrip(36, true)},
        {"mute_button.png", lampButton(48, 25, palette::red,
                                       [](Graphics& g, Rectangle<float> r, bool on) {
                                           // The mute button lights red, and its M turns a
                                           // brighter red when on.
                                           embossed(g, "M", r, 12.0f,
                                                    on ? palette::red.brighter(0.4f)
                                                       : palette::cream.darker(0.2f));
                                       })},
        {"meter_in_0.png", meterStrip()},
        {"meter_in_1.png", meterStrip()},
        {"meter_out_0.png", meterStrip()},
        {"meter_out_1.png", meterStrip()},
        {"info_background.png", overlayBackground(false)},
        {"web_button.png", strip(139, 61, 2,
                                 [](Graphics& g, Rectangle<float> r, int i) {
                                     // The frame is inset 4 across and 6 down, so the button body
                                     // is smaller than its 139 by 61 frame.
                                     pushFrames(g, r.reduced(4, 6), i, "DRAVLEN.COM", 13.0f,
                                                palette::bakelite.brighter(0.25f));
                                 })},
        {"tooltip_switch.png", lampButton(139, 31, palette::amber,
                                          [](Graphics& g, Rectangle<float> r, bool on)
                                          {
                                              // The label itself changes with the state, not only
                                              // its colour.
                                              embossed(g, on ? "TIPS ON" : "TIPS OFF", r, 12.0f,
                                                       on ? palette::amber
                                                          : palette::cream.darker(0.2f));
                                          })},
        {"close_button.png",
         strip(95, 31, 2,
               [](Graphics& g, Rectangle<float> r, int i)
               { pushFrames(g, r, i, "CLOSE", 12.0f, palette::bakelite.brighter(0.25f)); })},
        {"amp_knob.png", knobStrip(60, true)},
        {"amp_noamp.png",
         ampBackground({"NO AMP", "level only", palette::plate, palette::ink, {"LEVEL"}, {306}},
                       51)},
        {"amp_tovel.png", ampBackground({"TOVEL",
                                         u8("single channel \xc2\xb7 class A"),
                                         palette::plateLight,
                                         palette::ink,
                                         {"VOLUME", "BASS", "MIDDLE", "TREBLE", "OUTPUT"},
                                         {136, 221, 306, 391, 476}},
                                        52)},
        {"amp_brakk.png",
         ampBackground({"BRAKK",
                        u8("two-stage preamp \xc2\xb7 master volume"),
                        Colour(0xFF3B261A),
                        palette::plateLight,
                        {"PREAMP", "MASTER", "BASS", "MIDDLE", "TREBLE", "PRESENCE", "OUTPUT"},
                        seven},
                       53)},
        {"amp_murgo.png",
         ampBackground({"MURGO",
                        u8("high gain \xc2\xb7 push-pull"),
                        Colour(0xFF24201E),
                        palette::brass,
                        {"GAIN", "MASTER", "BASS", "MIDDLE", "TREBLE", "PRESENCE", "OUTPUT"},
                        seven},
                       54)},
        {"presets_background.png", overlayBackground(true)},
        {"go_up_button.png",
         strip(45, 41, 3,
               [](Graphics& g, Rectangle<float> r, int i)
               {
                   // Three frames: normal, pressed and hovered. Only the pressed frame drops the
                   // arrow a pixel, and the hovered one turns it amber.
                   buttonBody(g, r, i == 1, i == 2, palette::bakelite.brighter(0.25f));
                   juce::Path p;
                   const auto c = r.getCentre().translated(0, i == 1 ? 1.0f : 0.0f);
                   // The arrow runs from 9 below the centre to 10 above, so it points up, with a
                   // 4-pixel shaft and a 14 by 9 head.
                   p.addArrow({c.translated(0, 9), c.translated(0, -10)}, 4.0f, 14.0f, 9.0f);
                   g.setColour(i == 2 ? palette::amber : palette::cream);
                   g.fillPath(p);
               })},
        {"preset_actions.png", strip(94, 31, 18,
                                     [](Graphics& g, Rectangle<float> r, int f)
                                     {
                                         const char* labels[] = {"NEW FOLDER", "DELETE", "RENAME",
                                                                 "SAVE",       "LOAD",   "CLOSE"};
                                         // 18 frames are six labels times three states: f / 3
                                         // picks the label and f % 3 the state. Frame 10 is SAVE,
                                         // pressed.
                                         pushFrames(g, r, f % 3, labels[f / 3], 10.5f,
                                                    palette::bakelite.brighter(0.25f));
                                     })},
        {"selected_row.png", selectedRow()},
        {"dialog_background.png", dialogBackground()},
        {"dialog_buttons.png", strip(59, 25, 4,
                                     [](Graphics& g, Rectangle<float> r, int f) {
                                         // Four frames with no hover state: 0 CANCEL, 1 CANCEL
                                         // pressed, 2 OK, 3 OK pressed.
                                         pushFrames(g, r, f % 2, f < 2 ? "CANCEL" : "OK", 10.0f,
                                                    palette::bakelite.brighter(0.25f));
                                     })},
        {"cab_none.png", cabBackground(false)},
        {"cab_ir.png", cabBackground(true)},
        {"convolution_button.png", labelledLampButton(48, 25, "IR", 10.0f)},
        {"highcut_button.png", labelledLampButton(48, 25, "HC", 10.0f)},
        {"file_button.png", folderGlyphButton()},
        {"highcut_knob.png", knobStrip(23, false)},
    };
    for (const auto& [name, img] : images)
        if (!write(img, out, name)) return 1;
    std::cout << images.size() << " images written to " << out.getFullPathName() << "\n";
    if (argc == 4)
    {
        const juce::File sheets(juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]));
        sheets.createDirectory();
        // previews looks up each image with at(), so renaming an entry in the map without changing
        // previews throws std::out_of_range.
        const auto [window, overlays] = previews(images);
        // The overlays sheet is written only if the window sheet was.
        if (!write(window, sheets, "preview_window.png") ||
            !write(overlays, sheets, "preview_overlays.png"))
            return 1;
    }
    return 0;
}
