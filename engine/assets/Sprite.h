// A sprite: a rectangle of pixels inside a texture, with the size it is drawn at natively (in
// pixels, normally the rectangle's size). Sprites share their texture; the rectangle is in
// texture pixels with (0, 0) at the top left.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/Math.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Sprite {
public:
    /// A sprite covering the whole texture.
    explicit Sprite(std::shared_ptr<Texture> texture, std::string name = "");
    /// A sprite covering `rect` of the texture (clipped to it).
    Sprite(std::shared_ptr<Texture> texture, const PixelRect& rect, std::string name = "");

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    const PixelRect& Rect() const { return m_rect; }
    /// Native size in pixels.
    Vec2 NativeSize() const { return m_nativeSize; }
    void SetNativeSize(const Vec2& size) { m_nativeSize = size; }
    const std::string& Name() const { return m_name; }

    /// The rectangle as texture coordinates 0..1: (u0, v0, u1, v1), v0 at the top.
    Vec4 UvRect() const;

private:
    std::shared_ptr<Texture> m_texture;
    PixelRect m_rect;
    Vec2 m_nativeSize;
    std::string m_name;
};

}  // namespace engine
