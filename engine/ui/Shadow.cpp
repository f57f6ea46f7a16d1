/*
 * Appends a shifted, recoloured copy of each quad, keeping its texture and uv so the shadow takes
 * the same shape.
 */
#include "engine/ui/Shadow.h"

#include "engine/assets/TemplateFields.h"

REGISTER_COMPONENT(engine::Shadow);

namespace engine {

void Shadow::AppendCopies(const std::vector<UiQuad>& quads, const Vec2& offset,
                          std::vector<UiQuad>& out) const {
    // quads and out must be different vectors, as push_back may move the elements being walked.
    for (const UiQuad& q : quads) {
        UiQuad c = q;
        c.min += offset;
        c.max += offset;
        c.color = m_color;
        // With the default 0.5, a quad at alpha 0.5 gets a shadow at 0.25.
        if (m_useGraphicAlpha) c.color.a *= q.color.a;
        out.push_back(c);
    }
}

void Shadow::ModifyMesh(const std::vector<UiQuad>& quads, std::vector<UiQuad>& out) const {
    AppendCopies(quads, m_distance, out);
}

void Shadow::LoadFields(const TemplateFields& f) {
    m_color = f.GetColor("effectColor", m_color);
    m_distance = f.GetVec2("effectDistance", m_distance);
    m_useGraphicAlpha = f.GetBool("useGraphicAlpha", m_useGraphicAlpha);
}

}  // namespace engine
