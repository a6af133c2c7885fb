/*
 * Decodes named embedded resources into images and checks every editor picture against a table of
 * its size and frame count. Frames are stacked top to bottom, so each is height / frames rows
 * tall. The tests check each PNG header, check that all frames of a picture hash differently,
 * check that nothing else is embedded except two font faces, and check that each meter frame
 * lights the right segments.
 */
#include "EditorTestSupport.h"

#include <EditorArt.h>
#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace editortest
{
juce::Image embedded(const char* resourceName)
{
    int size = 0;
    const char* data = EditorArt::getNamedResource(resourceName, size);
    // An unknown name gives an empty, invalid image, which the tests catch with isValid.
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom(data, (size_t)size);
}
} // namespace editortest

namespace
{
struct ArtCase
{
    const char* resource;
    // For example, amp_knob_png is 3660 rows in 61 frames, so each frame is 60 rows tall.
    int width, height, frames;
};

// Every picture of the editor with its size and number of frames.
const ArtCase artCases[] = {
    {"main_background_png", 984, 461, 1},
    {"amp_next_png", 36, 64, 2},
    {"amp_previous_png", 36, 64, 2},
    {"info_button_png", 72, 84, 2},
    {"presets_button_png", 72, 84, 2},
    {"channel_a_png", 72, 64, 2},
    {"channel_b_png", 72, 64, 2},
    {"channel_c_png", 72, 64, 2},
    {"model_names_png", 70, 76, 4},
    {"input_knob_png", 36, 2196, 61},
    {"mute_button_png", 48, 50, 2},
    {"meter_in_0_png", 106, 375, 25},
    {"meter_in_1_png", 106, 375, 25},
    {"meter_out_0_png", 106, 375, 25},
    {"meter_out_1_png", 106, 375, 25},
    {"info_background_png", 679, 429, 1},
    {"web_button_png", 139, 122, 2},
    {"tooltip_switch_png", 139, 62, 2},
    {"close_button_png", 95, 62, 2},
    {"amp_knob_png", 60, 3660, 61},
    {"amp_noamp_png", 672, 128, 1},
    {"amp_tovel_png", 672, 128, 1},
    {"amp_brakk_png", 672, 128, 1},
    {"amp_murgo_png", 672, 128, 1},
    {"presets_background_png", 679, 429, 1},
    {"go_up_button_png", 45, 123, 3},
    {"preset_actions_png", 94, 558, 18},
    {"selected_row_png", 361, 22, 1},
    {"dialog_background_png", 226, 138, 1},
    {"dialog_buttons_png", 59, 100, 4},
    {"cab_none_png", 672, 46, 1},
    {"cab_ir_png", 672, 46, 1},
    {"convolution_button_png", 48, 50, 2},
    {"highcut_button_png", 48, 50, 2},
    {"file_button_png", 48, 50, 2},
    {"highcut_knob_png", 23, 1403, 61},
};

// The hash of one frame's pixels (frames are whole rows, so their bytes are contiguous).
size_t frameHash(const juce::Image& img, int frame, int frameHeight)
{
    const juce::Image::BitmapData bits(img, juce::Image::BitmapData::readOnly);
    // Frame f starts at row f times frameHeight, and the hash covers frameHeight rows of
    // lineStride bytes each.
    const auto* first = reinterpret_cast<const char*>(bits.getLinePointer(frame * frameHeight));
    return std::hash<std::string_view>()(
        std::string_view(first, (size_t)(frameHeight * bits.lineStride)));
}
} // namespace

TEST(EditorArt, EveryPictureIsAn8BitRgbaPngOfItsSizeWithDistinctFrames)
{
    for (const auto& c : artCases)
    {
        SCOPED_TRACE(c.resource);
        int size = 0;
        const auto* data =
            reinterpret_cast<const uint8_t*>(EditorArt::getNamedResource(c.resource, size));
        ASSERT_NE(data, nullptr);
        // The check needs at least 26 bytes so it can read bytes 24 and 25. Those are the bit
        // depth and the colour type, after the 8-byte signature and the chunk's length, type,
        // width and height of 4 bytes each.
        ASSERT_GT(size, 26);
        // PNG signature, then the IHDR chunk: bit depth 8, colour type 6 (RGBA).
        EXPECT_EQ(0, memcmp(data, "\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(data[24], 8);
        EXPECT_EQ(data[25], 6);
        const auto img = editortest::embedded(c.resource);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(img.getWidth(), c.width);
        EXPECT_EQ(img.getHeight(), c.height);
        // This is asserted so that the frames split the height into whole rows.
        ASSERT_EQ(c.height % c.frames, 0);
        std::set<size_t> seen;
        for (int f = 0; f < c.frames; ++f) seen.insert(frameHash(img, f, c.height / c.frames));
        // The set reaches the frame count only if no two frames hash alike.
        EXPECT_EQ((int)seen.size(), c.frames);
    }
}

TEST(EditorArt, NothingButThePicturesAndTheTwoFontFacesIsEmbedded)
{
    // The 2 extra entries are the font faces checked below.
    EXPECT_EQ(EditorArt::namedResourceListSize, (int)std::size(artCases) + 2);
    int size = 0;
    EXPECT_NE(EditorArt::getNamedResource("DejaVuSansCondensed_ttf", size), nullptr);
    EXPECT_NE(EditorArt::getNamedResource("DejaVuSansCondensedBold_ttf", size), nullptr);
}

TEST(EditorArt, MeterFrameKLightsExactlyKSegmentsInOrder)
{
    // Segment s sits at x = 1 + s * 104 / 24 in every frame; lit segments are brighter than unlit
    // ones of the same frame, and frame k lights segments 0..k-1.
    const auto img = editortest::embedded("meter_in_0_png");
    // The meter picture is 375 rows in 25 frames, so frame k starts at row 15 k, and row 15 k + 8
    // is inside it. Segment 3, for example, is sampled at x = 1 + 13 + 2 = 16.
    for (int k = 0; k <= 24; ++k)
        for (int s = 0; s < 24; ++s)
        {
            const int x = 1 + (int)(s * 104.0f / 24.0f) + 2;
            const float lit = img.getPixelAt(x, 15 * k + 8).getBrightness();
            const float unlitRef = img.getPixelAt(x, 8).getBrightness(); // frame 0: all dark
            // A lit segment must be more than 0.3 brighter than the same pixel in frame 0. An
            // unlit one must match it.
            if (s < k)
                EXPECT_GT(lit, unlitRef + 0.3f) << "frame " << k << " segment " << s;
            else
                EXPECT_FLOAT_EQ(lit, unlitRef) << "frame " << k << " segment " << s;
        }
}
