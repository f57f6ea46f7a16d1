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
