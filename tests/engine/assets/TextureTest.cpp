#include "engine/assets/Texture.h"

#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"

using engine::Texture;

TEST(TextureTest, PngRoundTripKeepsSizeAndPixels) {
    Texture tex(3, 2);
    tex.SetPixel(0, 0, 0xFF0000FF);
    tex.SetPixel(2, 1, 0x00FF0080);
    std::vector<uint8_t> png = tex.EncodePng();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture back(1, 1);
    const uint64_t before = back.Version();
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(back.GetPixel(2, 1), 0x00FF0080u);
    EXPECT_EQ(back.GetPixel(1, 0), 0u);
    EXPECT_NE(back.Version(), before);
}

TEST(TextureTest, BytesThatAreNoPictureLeaveTheTextureAlone) {
    Texture tex(2, 2);
    std::string why;
    EXPECT_FALSE(tex.LoadImage({'n', 'o', 't', ' ', 'p', 'n', 'g'}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(tex.Width(), 2);
    EXPECT_EQ(Texture::Decode({}), nullptr);
}

TEST(TextureTest, IdsAreUnique) {
    Texture a, b;
    EXPECT_NE(a.Id(), b.Id());
}

TEST(TextureTest, SpriteRectIsClippedToItsTexture) {
    auto tex = std::make_shared<Texture>(8, 4);
    engine::Sprite whole(tex);
    EXPECT_EQ(whole.Rect(), (engine::PixelRect{0, 0, 8, 4}));
    engine::Sprite part(tex, {6, 2, 5, 5}, "corner");
    EXPECT_EQ(part.Rect(), (engine::PixelRect{6, 2, 2, 2}));
    EXPECT_EQ(part.NativeSize(), engine::Vec2(2, 2));
    EXPECT_EQ(part.UvRect(), engine::Vec4(0.75f, 0.5f, 1.0f, 1.0f));
}

// A coverage texture keeps one byte a pixel and reads as white with that alpha; replacing it with
// RGBA pixels makes it a colour texture again. Wrong sizes change nothing.
TEST(TextureTest, AlphaPixelsReadAsWhiteWithThatAlpha) {
    Texture t(2, 2);
    const uint64_t v0 = t.Version();
    EXPECT_FALSE(t.SetAlphaPixels(2, 2, {1, 2, 3}));
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Rgba8);
    ASSERT_TRUE(t.SetAlphaPixels(3, 2, {0, 10, 20, 30, 40, 255}));
    EXPECT_GT(t.Version(), v0);
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Alpha8);
    EXPECT_EQ(t.BytesPerPixel(), 1);
    EXPECT_EQ(t.Pixels().size(), 6u);
    EXPECT_EQ(t.GetPixel(1, 0), 0xFFFFFF0Au);
    EXPECT_EQ(t.GetPixel(2, 1), 0xFFFFFFFFu);
    t.SetPixel(0, 1, 0x12345677u);  // only the alpha byte is kept
    EXPECT_EQ(t.GetPixel(0, 1), 0xFFFFFF77u);

    Texture back(1, 1);
    ASSERT_TRUE(back.LoadImage(t.EncodePng()));
    EXPECT_EQ(back.PixelFormat(), Texture::Format::Rgba8);
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.GetPixel(1, 0), 0xFFFFFF0Au);
    EXPECT_EQ(back.GetPixel(0, 1), 0xFFFFFF77u);

    ASSERT_TRUE(t.SetPixels(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(t.PixelFormat(), Texture::Format::Rgba8);
    EXPECT_EQ(t.GetPixel(0, 0), 0x01020304u);
}
