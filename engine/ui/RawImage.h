// A raw image: a whole texture (or the part of it given by uvRect) stretched over its rectangle;
// without a texture, a plain block of its colour. For pictures that are not atlas sprites
// (loaded or made at run time).
#pragma once

#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
public:
    DECLARE_COMPONENT(RawImage)

    const std::shared_ptr<engine::Texture>& Texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<engine::Texture> t) { m_texture = std::move(t); }
    /// The part of the texture shown: x, y (bottom left, 0..1 with v up), width, height.
    Vec4 UvRect() const { return m_uvRect; }
    void SetUvRect(const Vec4& r) { m_uvRect = r; }
    /// Sizes the rectangle to the texture's pixel size (times the uv rectangle's size).
    void SetNativeSize();

    void Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) override;
    /// Reads the Graphic fields and "texture" (resource path), "uvRect" [x, y, w, h].
    void LoadFields(const TemplateFields& fields) override;

private:
    std::shared_ptr<engine::Texture> m_texture;
    Vec4 m_uvRect{0, 0, 1, 1};
};

}  // namespace engine
