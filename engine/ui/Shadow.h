// A drop shadow for the graphic on the same object: the graphic's quads drawn once more beneath
// it, shifted by effectDistance (local units) in effectColor. With useGraphicAlpha the shadow's
// alpha is also multiplied by each quad's own alpha (so it fades with the graphic).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Shadow : public Component {
public:
    DECLARE_COMPONENT(Shadow)

    engine::Color EffectColor() const { return m_color; }
    void SetEffectColor(const engine::Color& c) { m_color = c; }
    Vec2 EffectDistance() const { return m_distance; }
    void SetEffectDistance(const Vec2& d) { m_distance = d; }
    bool UseGraphicAlpha() const { return m_useGraphicAlpha; }
    void SetUseGraphicAlpha(bool v) { m_useGraphicAlpha = v; }

    /// Appends the effect's copies of `quads` (local space) to `out`.
    virtual void ModifyMesh(const std::vector<UiQuad>& quads, std::vector<UiQuad>& out) const;

    /// Reads "effectColor", "effectDistance" [x, y], "useGraphicAlpha".
    void LoadFields(const TemplateFields& fields) override;

protected:
    void AppendCopies(const std::vector<UiQuad>& quads, const Vec2& offset, std::vector<UiQuad>& out) const;

    engine::Color m_color{0, 0, 0, 0.5f};
    Vec2 m_distance{1, -1};
    bool m_useGraphicAlpha = true;
};

}  // namespace engine
