/*
 * Ties a graphic to its object: the rectangle comes through RectTransform::Ensure, the canvas from
 * a walk up the parents, and hits are tested against that rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Ensure(gameObject());
}

Canvas* Graphic::canvas() const {
    if (!gameObject()) return nullptr;
    for (const Transform* t = transform(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

bool Graphic::HitTest(const Vec2& local) const {
    return rectTransform()->Rect().Contains(local);
}

// The current values are passed as defaults, so fields left out change nothing.
void Graphic::LoadFields(const TemplateFields& f) {
    m_color = f.GetColor("color", m_color);
    m_raycastTarget = f.GetBool("raycastTarget", m_raycastTarget);
}

}  // namespace engine
