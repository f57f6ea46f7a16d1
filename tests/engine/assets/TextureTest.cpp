/*
 * Checks textures and sprites on the processor side alone: PNG encoding and decoding, pixel access
 * in colour and coverage formats, and the clipping of sprite rectangles. A recurring theme is the
 * version number, which tells a renderer when to upload again, so the tests watch which calls move
 * it and which do not. Pictures can also be decoded late, at the first access to their pixels.
 * Input that is refused must leave a texture as it was.
 */
#include "engine/assets/Texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"

using engine::Texture;

TEST(TextureTest, PngRoundTripKeepsSizeAndPixels) {
    Texture tex(3, 2);
    // Colours are packed with red in the highest byte and alpha in the lowest, so this is opaque
    // red and the next one is green at about half alpha.
    tex.SetPixel(0, 0, 0xFF0000FF);
    tex.SetPixel(2, 1, 0x00FF0080);
    std::vector<uint8_t> png = tex.EncodePng();
    // A PNG file starts with a signature of 8 bytes whose second to fourth bytes spell "PNG", so
    // real output must be longer than that.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture back(1, 1);
    const uint64_t before = back.Version();
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(back.GetPixel(2, 1), 0x00FF0080u);
    // A pixel that was not set is 0 in all four channels, and stays so through the file.
    EXPECT_EQ(back.GetPixel(1, 0), 0u);
    EXPECT_NE(back.Version(), before);
}

TEST(TextureTest, BytesThatAreNoPictureLeaveTheTextureAlone) {
    Texture tex(2, 2);
    std::string why;
    EXPECT_FALSE(tex.LoadImage({'n', 'o', 't', ' ', 'p', 'n', 'g'}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(tex.Width(), 2);
    // Empty input gives a null pointer, not an empty texture.
    EXPECT_EQ(Texture::Decode({}), nullptr);
}

TEST(TextureTest, APictureLoadedOnUseDecodesAtItsFirstRead) {
    Texture source(3, 2);
    source.SetPixel(2, 1, 0x10203040);
    const std::vector<uint8_t> png = source.EncodePng();
    // Each way of reading the pixels decodes them once; replacing them drops the waiting bytes.
    struct Case {
        const char* what;
        std::function<void(Texture&)> read;
        // Pixel (2, 1) after the call. It keeps its decoded value except for SetPixels, which
        // fills all 3 * 2 * 4 = 24 bytes with 7 and so gives 0x07070707.
        uint32_t pixel;
        bool changes;  // the version moves (a renderer uploads again)
    } cases[] = {
        {"Pixels", [](Texture& t) { EXPECT_EQ(t.Pixels().size(), 24u); }, 0x10203040, false},
        {"GetPixel", [](Texture& t) { EXPECT_EQ(t.GetPixel(2, 1), 0x10203040u); }, 0x10203040, false},
        {"EncodePng", [&](Texture& t) { EXPECT_EQ(t.EncodePng(), png); }, 0x10203040, false},
        {"EditPixels", [](Texture& t) { t.EditPixels()[0] = 9; }, 0x10203040, false},
        {"SetPixel", [](Texture& t) { t.SetPixel(0, 0, 1); }, 0x10203040, true},
        {"SetPixels", [](Texture& t) { t.SetPixels(3, 2, std::vector<uint8_t>(24, 7)); }, 0x07070707, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Texture::DecodeOnUse(png);
        ASSERT_NE(t, nullptr);
        // The size is known while the pixels still wait, so layout code can ask for it without
        // causing a decode.
        EXPECT_EQ(t->Width(), 3);
        EXPECT_EQ(t->Height(), 2);
        EXPECT_TRUE(t->PixelsWaiting());
        // Taken before the call, so the comparison below covers the late decode as well.
        // EditPixels does not move the version by itself, while SetPixel and SetPixels do.
        const uint64_t version = t->Version();
        c.read(*t);
        EXPECT_FALSE(t->PixelsWaiting());
        EXPECT_EQ(t->GetPixel(2, 1), c.pixel);
        EXPECT_EQ(t->Version() != version, c.changes) << "decoding alone is no change";
    }
    std::string why;
    EXPECT_EQ(Texture::DecodeOnUse({'n', 'o', 't', ' ', 'p', 'n', 'g'}, &why), nullptr);
    EXPECT_FALSE(why.empty()) << "a damaged header fails at load";
}

TEST(TextureTest, IdsAreUnique) {
    Texture a, b;
    EXPECT_NE(a.Id(), b.Id());
}

TEST(TextureTest, SpriteRectIsClippedToItsTexture) {
    auto tex = std::make_shared<Texture>(8, 4);
    engine::Sprite whole(tex);
    EXPECT_EQ(whole.Rect(), (engine::PixelRect{0, 0, 8, 4}));
    // The asked rectangle runs past both edges: from x = 6 only 8 - 6 = 2 columns are left, and
    // from y = 2 only 4 - 2 = 2 rows.
    engine::Sprite part(tex, {6, 2, 5, 5}, "corner");
    EXPECT_EQ(part.Rect(), (engine::PixelRect{6, 2, 2, 2}));
    EXPECT_EQ(part.NativeSize(), engine::Vec2(2, 2));
    // Holds the two corners as fractions of the texture: 6/8 = 0.75 and 2/4 = 0.5, then 1 and 1 at
    // the far edges.
    EXPECT_EQ(part.UvRect(), engine::Vec4(0.75f, 0.5f, 1.0f, 1.0f));
}

TEST(TextureTest, AnUploadBeyondTheGpuLimitNamesThePathAndBothSizes) {
    struct Case {
        int w, h, limit;
        const char* problem;  // a part of the problem, or "" for none
    };
    // The limit itself is still allowed, and one side beyond it is enough to be refused. A limit
    // of 0 switches the check off.
    const Case cases[] = {
        {64, 64, 64, ""},
        {65, 4, 64, "[Atlas/Big/Sky] texture of 65x4 pixels is larger than this GPU takes (64 a side)"},
        {4, 90, 64, "texture of 4x90 pixels"},
        {90, 90, 0, ""},  // limit unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.limit);
        engine::Texture t(c.w, c.h);
        t.SetPath("Atlas/Big/Sky");
        const std::string problem = t.UploadProblem(c.limit);
        // An empty text is found in any string, so "no problem" needs an exact comparison of its
        // own.
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// A coverage texture keeps one byte a pixel and reads as white with that alpha; replacing it with
// RGBA pixels makes it a colour texture again. Wrong sizes change nothing.
TEST(TextureTest, AlphaPixelsReadAsWhiteWithThatAlpha) {
    Texture t(2, 2);
    const uint64_t v0 = t.Version();
    // A 2x2 coverage texture needs 4 bytes and gets 3, so the call is refused and the format stays
    // as it was.
    EXPECT_FALSE(t.SetAlphaPixels(2, 2, {1, 2, 3}));
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Rgba8);
    ASSERT_TRUE(t.SetAlphaPixels(3, 2, {0, 10, 20, 30, 40, 255}));
    EXPECT_GT(t.Version(), v0);
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Alpha8);
    EXPECT_EQ(t.BytesPerPixel(), 1);
    EXPECT_EQ(t.Pixels().size(), 6u);
    // Bytes run row by row: (1, 0) is index 1, value 10 or 0x0A, and (2, 1) is index 1 * 3 + 2 =
    // 5, value 255.
    EXPECT_EQ(t.GetPixel(1, 0), 0xFFFFFF0Au);
    EXPECT_EQ(t.GetPixel(2, 1), 0xFFFFFFFFu);
    t.SetPixel(0, 1, 0x12345677u);  // only the alpha byte is kept
    EXPECT_EQ(t.GetPixel(0, 1), 0xFFFFFF77u);

    Texture back(1, 1);
    ASSERT_TRUE(back.LoadImage(t.EncodePng()));
    // The file carries the pixels but not the coverage format, so reading it back gives four bytes
    // a pixel with the same colours.
    EXPECT_EQ(back.PixelFormat(), Texture::Format::Rgba8);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.GetPixel(1, 0), 0xFFFFFF0Au);
    EXPECT_EQ(back.GetPixel(0, 1), 0xFFFFFF77u);

    ASSERT_TRUE(t.SetPixels(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Rgba8);
    EXPECT_EQ(t.GetPixel(0, 0), 0x01020304u);
}
