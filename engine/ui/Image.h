// An image: a sprite (or, without one, a plain block of its colour) drawn in its rectangle.
// Kinds: Simple (the sprite stretched over the rectangle, optionally keeping its aspect),
// Sliced (nine-slice: the sprite's border, given in sprite pixels, keeps its size while the
// middle stretches) and Filled (only a fraction `fillAmount` of the image is drawn, growing
// horizontally, vertically or as a sweep around a corner, an edge's middle or the centre).
// Sprites come from the resource tree by path ("Atlas/pack/name"); a missing sprite is logged
// and the image draws as a plain block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ImageType : int32_t { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
/// Fill origins by method: Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
/// Radial90: BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3 (the corner swept around).
/// Radial180: Bottom 0, Left 1, Top 2, Right 3 (the edge whose middle is swept around).
/// Radial360: Bottom 0, Right 1, Top 2, Left 3 (where the sweep starts).
enum class FillOrigin : int32_t { Left = 0, Right = 1, Bottom = 0, Top = 1 };

class Image : public Graphic {
public:
    DECLARE_COMPONENT(Image)

    const std::shared_ptr<engine::Sprite>& Sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<engine::Sprite> sprite) { m_sprite = std::move(sprite); }
    /// Loads the sprite at a resource path ("Atlas/pack/name"); "" clears it. A missing sprite
    /// is logged, and the image keeps no sprite.
    void SetSpritePath(const std::string& path);
    /// Resource path of the sprite, when it was set by path.
    const std::string& SpritePath() const { return m_spritePath; }

    ImageType Type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { m_preserveAspect = v; }
    /// Nine-slice border in sprite pixels: left, bottom, right, top.
    Vec4 SpriteBorder() const { return m_border; }
    void SetSpriteBorder(const Vec4& b) { m_border = glm::max(b, Vec4(0)); }

    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    /// 0..1 (clamped).
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f);
    /// See FillOrigin for the values of each method.
    int GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v) { m_fillClockwise = v; }

    /// Sizes the rectangle to the sprite's native size (sizeDelta; meant for elements whose
    /// anchors meet in one point). Without a sprite nothing changes.
    void SetNativeSize();

    void Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) override;

    /// Reads the Graphic fields and "sprite" (resource path), "imageType" ("Simple" / "Sliced" /
    /// "Filled"), "preserveAspect", "border" [l, b, r, t], "fillMethod" ("Horizontal", "Vertical",
    /// "Radial90", "Radial180", "Radial360"), "fillAmount", "fillOrigin" (int), "fillClockwise",
    /// "setNativeSize" (bool: size the rectangle to the sprite once loaded).
    void LoadFields(const TemplateFields& fields) override;

private:
    void PopulateFilled(std::vector<UiQuad>& out, const UiRect& r, const UiQuad& base,
                        const UiMeshContext& ctx);
    void PopulateSliced(std::vector<UiQuad>& out, const UiRect& r, const UiQuad& base);

    std::shared_ptr<engine::Sprite> m_sprite;
    std::string m_spritePath;
    ImageType m_type = ImageType::Simple;
    bool m_preserveAspect = false;
    Vec4 m_border{0, 0, 0, 0};
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
};

}  // namespace engine
