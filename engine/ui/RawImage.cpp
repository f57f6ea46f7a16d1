/*
 * Draws a texture, or a part of it, as one quad over the element's rectangle, using the texture
 * and uv rectangle that LoadFields or the setters left behind.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(engine::RawImage);

namespace engine {

void RawImage::SetNativeSize() {
    if (!m_texture) return;
    // A 256 pixel wide texture with a uv width of 0.5 gives a sizeDelta of 128. That equals the
    // final width only when both anchors share the same x, since stretched anchors add to it.
    rectTransform()->SetSizeDelta(Vec2(m_texture->Width() * m_uvRect.z, m_texture->Height() * m_uvRect.w));
}

void RawImage::Populate(std::vector<UiQuad>& out, const UiMeshContext& /*ctx*/) {
    const UiRect r = rectTransform()->Rect();
    if (r.size.x == 0 || r.size.y == 0) return;
    UiQuad q;
    q.min = r.min;
    q.max = r.Max();
    q.color = m_color;
    q.texture = m_texture.get();
    q.uvMin = Vec2(m_uvRect.x, m_uvRect.y);
    q.uvMax = Vec2(m_uvRect.x + m_uvRect.z, m_uvRect.y + m_uvRect.w);
    out.push_back(q);
}

void RawImage::LoadFields(const TemplateFields& f) {
    Graphic::LoadFields(f);
    if (f.Has("texture")) {
        const std::string path = f.GetString("texture", "");
        m_texture = path.empty() ? nullptr : Resources::LoadTexture(path);
        if (!path.empty() && !m_texture)
            Log::Error("UI: [" + f.TemplatePath() + "] " + f.ObjectPath() + ": texture \"" + path +
                       "\" not found");
    }
    m_uvRect = f.GetVec4("uvRect", m_uvRect);
}

}  // namespace engine
