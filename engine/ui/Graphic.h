// The base of every UI element that draws: a colour, whether it takes pointer input
// (raycastTarget), and the quads it draws inside its rectangle. The UI system asks each effective
// graphic, in draw order, for its quads in its local space, multiplies their colours by the
// canvas-group alpha and the colour tint, and maps them to the screen.
// A graphic's object always has a RectTransform (added on first use when the template had none).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Canvas;
class RectTransform;

/// What a graphic may need to know to build its quads.
struct UiMeshContext {
    float pixelScale = 1;  // screen pixels per local unit (vertical)
};

class Graphic : public Component {
public:
    engine::Color Color() const { return m_color; }
    void SetColor(const engine::Color& c) { m_color = c; }
    /// Whether pointer presses can hit this graphic.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }

    RectTransform* rectTransform() const;
    /// The nearest enabled canvas at or above this object (nullptr outside any canvas).
    Canvas* canvas() const;

    /// A multiplier applied at draw time on top of the colour (a button's pressed look); white
    /// is none. Takes effect at once.
    void CrossFadeColor(const engine::Color& tint) { m_tint = tint; }
    engine::Color Tint() const { return m_tint; }

    /// Appends this graphic's quads in local (rectangle) space; colours are the final colours
    /// before group alpha and tint.
    virtual void Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) = 0;
    /// Whether a point in local space is on the graphic, for pointer hits (default: inside the
    /// rectangle).
    virtual bool HitTest(const Vec2& local) const;

    /// Reads "color" and "raycastTarget".
    void LoadFields(const TemplateFields& fields) override;

protected:
    engine::Color m_color = engine::Color::White();
    bool m_raycastTarget = true;
    engine::Color m_tint = engine::Color::White();
};

}  // namespace engine
