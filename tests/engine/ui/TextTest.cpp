/*
 * Follows text from markup to pixels: markup is split into styled runs, runs are laid out as glyph
 * pens inside a rectangle, and glyphs are drawn from an atlas texture that the font fills on
 * demand. Layout checks read pens and extents straight from the text component, while drawing
 * checks run a frame and read the resulting draw list. The last tests work on fonts directly.
 * There a glyph's uvs are good only until the atlas is emptied at the start of a frame, so glyphs
 * must be asked for again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/render/UiLayer.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/ExpectLog.h"
#include "tests/support/TempDir.h"

using namespace engine;

// Each case compares the whole run list, so it also checks where runs split and join. Neighbours
// of equal style come back as one run: the two red spellings give a single "rs". Empty braces in a
// run mean that no tag set that colour or size.
TEST(RichTextTest, ColourTagsAndTheirEdges) {
    // The last hex pair of #00FF0080 is the alpha: 0x80 is 128, hence 128 / 255.
    const Color red(1, 0, 0), green(0, 1, 0, 128 / 255.0f);
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        // The shop's progress text: a coloured count inside plain text.
        {"Progress <color=#ff0000>3</color>/10",
         {{"Progress ", {}, {}, false, false}, {"3", red, {}, false, false}, {"/10", {}, {}, false, false}}},
        {"<color=#00FF0080>half</color>", {{"half", green, {}, false, false}}},
        {"<color=red>r</color><color=\"#f00\">s</color>", {{"rs", red, {}, false, false}}},
        {"<color=#ff0000>a<b>b</b></color>c",
         {{"a", red, {}, false, false}, {"b", red, {}, true, false}, {"c", {}, {}, false, false}}},
        {"<size=20>big</size> <i>it</i>",
         {{"big", {}, 20.0f, false, false}, {" ", {}, {}, false, false}, {"it", {}, {}, false, true}}},
        // Not tags: unknown names, bad colours, lone brackets, closing tags never opened.
        {"a < b > c", {{"a < b > c", {}, {}, false, false}}},
        {"<colour=#ff0000>x</color>", {{"<colour=#ff0000>x</color>", {}, {}, false, false}}},
        {"<color=#ff00f>x", {{"<color=#ff00f>x", {}, {}, false, false}}},
        {"x</b>", {{"x</b>", {}, {}, false, false}}},
        // An unclosed tag lasts to the end.
        {"<color=#ff0000>open", {{"open", red, {}, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ParseRichText(c.markup), c.runs);
    }
    EXPECT_EQ(StripRichText("Progress <color=#ff0000>3</color>/10"), "Progress 3/10");
    Color out;
    EXPECT_TRUE(ParseHtmlColor("#336699", out));
    // 0x66 is 102, and 102 / 255 = 0.4.
    EXPECT_NEAR(out.g, 0.4f, 1e-6f);
    // Five digits match none of the accepted lengths used here (three, six or eight), so the
    // colour is refused rather than padded or cut.
    EXPECT_FALSE(ParseHtmlColor("#33669", out));
    EXPECT_FALSE(ParseHtmlColor("reddish", out));
}

// Pens are in the rectangle's own units with y up. The pivot is the centre, so the 600 x 300 box
// runs from -300 to 300 across and from -150 to 150 upwards.
TEST_F(UiTest, TextLaysOutAlignsAndWraps) {
    ASSERT_NE(Font::Default(), nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("label", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    Text* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(50);
    text->SetText("Tap");
    text->SetAlignment(TextAnchor::MiddleCenter);
    const auto& g = text->Glyphs();
    ASSERT_EQ(g.size(), 3u);
    const float width = text->TextExtent().x;
    EXPECT_GT(width, 50);
    // A centred line starts half its width left of the origin.
    EXPECT_NEAR(g[0].pen.x, -width / 2, 1e-3f);
    EXPECT_GT(g[1].pen.x, g[0].pen.x);
    EXPECT_EQ(g[0].pen.y, g[2].pen.y);
    const float lineHeight = Font::Default()->LineHeight(50);
    EXPECT_NEAR(text->TextExtent().y, lineHeight, 1e-3f);

    text->SetAlignment(TextAnchor::UpperLeft);
    EXPECT_EQ(text->Glyphs()[0].pen.x, -300);
    // The pen sits on the baseline, so the first line lies one ascent below the top edge at 150.
    EXPECT_NEAR(text->Glyphs()[0].pen.y, 150 - Font::Default()->Ascent(50), 1e-3f);
    text->SetAlignment(TextAnchor::LowerRight);
    EXPECT_NEAR(text->Glyphs()[0].pen.x, 300 - text->TextExtent().x, 1e-3f);

    // Wrapping at the last space that fits, '\n' breaks, and a word too long for the line.
    text->SetAlignment(TextAnchor::UpperLeft);
    // At 200 units wide neither "Next level" nor "Play again" fits on one line, so each breaks at
    // its space as well as at the '\n'.
    rt->SetSizeDelta(Vec2(200, 300));
    text->SetText("Next level\nPlay again");
    std::vector<float> lineStarts;
    // Starts above any real pen, so the first glyph always opens a line. After that a glyph counts
    // as a new line only when its pen is lower than the last one recorded; glyphs on the same
    // baseline add nothing.
    float lastY = 1e9f;
    for (const auto& gl : text->Glyphs()) {
        if (gl.pen.y < lastY) lineStarts.push_back(gl.pen.y), lastY = gl.pen.y;
    }
    EXPECT_EQ(lineStarts.size(), 4u);  // "Next" "level" "Play" "again"
    EXPECT_NEAR(text->TextExtent().y, 4 * lineHeight, 1e-2f);
    // With overflow the width no longer breaks lines and only the '\n' does, which leaves two.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    lastY = 1e9f;
    lineStarts.clear();
    for (const auto& gl : text->Glyphs())
        if (gl.pen.y < lastY) lineStarts.push_back(gl.pen.y), lastY = gl.pen.y;
    EXPECT_EQ(lineStarts.size(), 2u);
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->SetText("Watermelonwatermelon");
    // A word without spaces has to be broken between letters to stay inside the width; the 0.01
    // allows for rounding.
    EXPECT_LE(text->TextExtent().x, 200.01f);
    const float lines = text->TextExtent().y / lineHeight;
    // 560 / 200 = 2.8, which rounds up to three lines.
    EXPECT_GE(lines, 2.99f);  // about 560 units of letters in lines of 200
    // The extent's height must be a whole number of line heights.
    EXPECT_NEAR(lines, std::round(lines), 1e-3f);
    // Truncate keeps only the lines that fit whole.
    rt->SetSizeDelta(Vec2(200, lineHeight * 1.5f));
    // The box is one and a half lines high and the text wraps to four, so one whole line is left
    // and the half line is dropped.
    text->SetVerticalOverflow(VerticalWrapMode::Truncate);
    text->SetText("Next level\nPlay again");
    EXPECT_NEAR(text->TextExtent().y, lineHeight, 1e-2f);
}

TEST_F(UiTest, TextDrawsGlyphsFromTheAtlasInTheirColours) {
    ASSERT_NE(Font::Default(), nullptr);
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("progress", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200});
    Text* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(60);
    text->SetColor(Color(1, 1, 1, 0.5f));
    text->SetText("A <color=#ff0000>3</color>");
    eng->RunFrame();
    // Held by reference: the second frame below refills this same list, and the last check reads
    // the new quads through it.
    const auto& quads = CurrentUiDrawList().quads;
    ASSERT_EQ(quads.size(), 2u);  // the space draws nothing
    for (const UiQuad& q : quads) {
        EXPECT_TRUE(q.alphaMask);
        ASSERT_NE(q.texture, nullptr);
        EXPECT_EQ(q.texture, Font::Default()->Atlas());
        // Glyph about 30 px tall on screen (60 units at scale 0.5): drawn from a 32 px bake.
        EXPECT_GT(q.max.y - q.min.y, 15);
        EXPECT_LT(q.max.y - q.min.y, 40);
    }
    EXPECT_EQ(quads[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(quads[1].color, Color(1, 0, 0, 0.5f));  // tag colour, the text's alpha
    EXPECT_LT(quads[0].max.x, quads[1].min.x);
    // The atlas holds the glyph's coverage where the quad's uvs point.
    const Texture* atlas = quads[1].texture;
    int covered = 0;
    const int x0 = static_cast<int>(quads[1].uvMin.x * atlas->Width()),
              x1 = static_cast<int>(quads[1].uvMax.x * atlas->Width());
    // Uvs count upwards from the bottom while pixel rows count down from the top, so the quad's
    // upper edge, uvMax.y, gives the first row. In an atlas 512 high, a uvMax.y of 0.75 would give
    // row 128.
    const int y0 = static_cast<int>((1 - quads[1].uvMax.y) * atlas->Height());
    const int y1 = static_cast<int>((1 - quads[1].uvMin.y) * atlas->Height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            covered += (atlas->GetPixel(x, y) & 0xFF) > 128;
    EXPECT_GT(covered, 20);
    // Rich text off: the tags are text.
    text->SetSupportRichText(false);
    eng->RunFrame();
    // Shown literally, the markup has 25 characters besides the space, each with its own quad.
    EXPECT_GT(quads.size(), 10u);
}

TEST_F(UiTest, BestFitShrinksToTheRectangle) {
    ASSERT_NE(Font::Default(), nullptr);
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("gold", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80});
    Text* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(60);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(10);
    text->SetResizeTextMaxSize(60);
    text->SetText("12");
    // The short text fits at the largest size allowed, so best fit leaves it there.
    EXPECT_EQ(text->AppliedFontSize(), 60);
    text->SetText("123456789");
    // Nine digits are too wide at 60, so the size must drop, but not below the minimum of 10.
    const float applied = text->AppliedFontSize();
    EXPECT_LT(applied, 60);
    EXPECT_GE(applied, 10);
    EXPECT_LE(text->TextExtent().x, 200.01f);
    EXPECT_EQ(text->Glyphs().front().pen.y, text->Glyphs().back().pen.y);  // still one line
}

TEST_F(UiTest, TheFontAtlasHoldsItsGlyphsOnceAndGrowsWhenItRunsFullEarly) {
    auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
    // This pointer is kept through the whole test: the atlas grows in place, so its width and
    // pixels are read again after each frame.
    const Texture* atlas = font->Atlas();
    const int start = atlas->Width();
    EXPECT_EQ(atlas->PixelFormat(), Texture::Format::Alpha8);
    // Alpha8 takes one byte per pixel, and the atlas is square.
    EXPECT_EQ(atlas->Pixels().size(), static_cast<size_t>(start) * static_cast<size_t>(start));

    // A glyph is drawn straight into the texture's pixels; the flush tells renderers.
    const uint64_t before = atlas->Version();
    const Font::GlyphImage a = font->Glyph('A', 40);
    ASSERT_TRUE(a.valid);
    Font::FlushAll();
    EXPECT_GT(atlas->Version(), before);
    // The centre of the glyph's uvs in pixels. A 7 x 7 block around it is searched, so the check
    // doesn't hang on one exact pixel.
    const int cx = static_cast<int>((a.uvMin.x + a.uvMax.x) / 2 * static_cast<float>(start));
    const int cy = static_cast<int>((1 - (a.uvMin.y + a.uvMax.y) / 2) * static_cast<float>(start));
    int covered = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
            covered += (atlas->GetPixel(x, y) & 0xFF) > 0;
    EXPECT_GT(covered, 0) << "the middle of an A has ink";

    // Filled in its first frames (big glyphs of many letters): emptied and grown at the next
    // frame, and then everything fits.
    auto fill = [&] {
        // A glyph that finds no room comes back with valid unset, so counting those tells how much
        // of the set is missing.
        int missing = 0;
        for (uint32_t c = 'A'; c <= 'Z'; ++c)
            for (float size : {256.0f, 216.0f})
                missing += !font->Glyph(c, size).valid;
        return missing;
    };
    EXPECT_GT(fill(), 0) << "the first atlas is too small for 52 big glyphs";
    Font::BeginFrameAll();
    EXPECT_EQ(atlas->Width(), start * 2);
    EXPECT_TRUE(std::all_of(atlas->Pixels().begin(), atlas->Pixels().end(), [](uint8_t v) { return v == 0; }))
        << "the emptied atlas holds nothing of the old glyphs";
    // Allows at most four more frames of growth. Each pass asks for the full set again, because
    // emptying the atlas drops what was drawn before.
    int frames = 0;
    while (fill() > 0 && frames++ < 4)
        Font::BeginFrameAll();
    EXPECT_LE(atlas->Width(), 4096);
    EXPECT_EQ(fill(), 0);
}

TEST_F(UiTest, AFontFileIsReadOnceUsableAfterItGoesAndRefusedWhenItIsNoFont) {
    TempDir dir;
    const std::string ttf = dir.File("Face.ttf");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ttf);
    auto font = Font::LoadFile(ttf);
    ASSERT_NE(font, nullptr);
    // The file taken away (or replaced by another, as a package upgrade does): glyphs not yet
    // drawn still come from the bytes the font opened.
    std::filesystem::remove(ttf);
    // The path now holds bytes that are no font, so reading it again would not yield the glyph
    // asked for next.
    std::ofstream(ttf) << "replaced";
    const Font::GlyphImage g = font->Glyph('W', 30);
    EXPECT_TRUE(g.valid);
    EXPECT_GT(font->Advance('W', 30), 10.0f);
    EXPECT_TRUE(font->HasGlyph(0xE9)) << "e acute";

    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no such file
        const char* logged;
    };
    // A missing file and an empty one give the same message; only a file with content gets as far
    // as being judged by its format.
    for (const Case& c :
         {Case{"absent.ttf", nullptr, "cannot be read"}, Case{"empty.ttf", "", "cannot be read"},
          Case{"text.ttf", "not a font at all, just some words", "is not a TrueType font"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.bytes) std::ofstream(path) << c.bytes;
        std::shared_ptr<Font> bad;
        EXPECT_LOGGED(LogLevel::Error, c.logged, bad = Font::LoadFile(path));
        EXPECT_EQ(bad, nullptr);
    }
}

TEST_F(UiTest, TheFacesShareOneAtlasAndBothDrawAgainWhenItIsEmptied) {
    auto regular = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto bold = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    ASSERT_EQ(regular->Atlas(), bold->Atlas());
    const Texture* atlas = regular->Atlas();
    // Counts inked pixels in a 5 x 5 block at the glyph's centre, where the crossbar of an H
    // passes. The width is read on each call because the atlas may have grown since the last one.
    auto ink = [&](const Font::GlyphImage& g) {
        const float s = static_cast<float>(atlas->Width());
        const int cx = static_cast<int>((g.uvMin.x + g.uvMax.x) / 2 * s);
        const int cy = static_cast<int>((1 - (g.uvMin.y + g.uvMax.y) / 2) * s);
        int covered = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                covered += (atlas->GetPixel(x, y) & 0xFF) > 0;
        return covered;
    };
    const Font::GlyphImage r = regular->Glyph('H', 40), b = bold->Glyph('H', 40);
    ASSERT_TRUE(r.valid && b.valid);
    // Two rectangles are apart when one ends before the other begins on at least one axis.
    EXPECT_TRUE(r.uvMax.x <= b.uvMin.x || b.uvMax.x <= r.uvMin.x || r.uvMax.y <= b.uvMin.y ||
                b.uvMax.y <= r.uvMin.y)
        << "the two faces' glyphs have places of their own";
    EXPECT_EQ(regular->Glyph('H', 40).uvMin, r.uvMin) << "kept where it was drawn";

    // The bold face fills the atlas; at the next frame it is emptied, and the regular face's
    // glyph is drawn again into the new one instead of pointing at its old place.
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        for (float size : {256.0f, 216.0f})
            bold->Glyph(c, size);
    // This size of Q has not been drawn yet, so it needs new room, which the bold glyphs have used
    // up.
    EXPECT_FALSE(regular->Glyph('Q', 200).valid) << "no room left for either face";
    Font::BeginFrameAll();
    // The uvs in r belong to the atlas before it was emptied, so the glyph has to be asked for
    // again.
    const Font::GlyphImage again = regular->Glyph('H', 40);
    ASSERT_TRUE(again.valid);
    EXPECT_GT(ink(again), 0) << "the middle of an H has ink in the emptied atlas";
    EXPECT_TRUE(bold->Glyph('H', 40).valid);
}
