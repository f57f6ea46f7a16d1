/*
 * Combines the canvas groups along a transform's parent chain. EffectAt walks the chain anew on
 * each call and caches nothing, so a changed setting or parent shows in the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(engine::CanvasGroup);

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    m_alpha = std::clamp(a, 0.0f, 1.0f);
}

void CanvasGroup::LoadFields(const TemplateFields& f) {
    SetAlpha(f.GetFloat("alpha", m_alpha));
    m_interactable = f.GetBool("interactable", m_interactable);
    m_blocksRaycasts = f.GetBool("blocksRaycasts", m_blocksRaycasts);
    m_ignoreParentGroups = f.GetBool("ignoreParentGroups", m_ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::EffectAt(const Transform* t) {
    Effect e;
    // A null `t` gives the neutral effect: alpha 1, both flags true.
    for (; t; t = t->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            e.alpha *= g->m_alpha;
            e.blocksRaycasts = e.blocksRaycasts && g->m_blocksRaycasts;
            e.interactable = e.interactable && g->m_interactable;
            // Ends the climb only after this object's other groups are counted too.
            stop = stop || g->m_ignoreParentGroups;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace engine
