// A group setting over a whole UI subtree: its alpha multiplies the colours of every graphic
// below it (with the alphas of the groups above it, unless it ignores its parent groups), and it
// can make the subtree transparent to the pointer (blocksRaycasts false) or its controls
// non-interactable. A disabled group has no effect.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    DECLARE_COMPONENT(CanvasGroup)

    float Alpha() const { return m_alpha; }
    /// Clamped to 0..1.
    void SetAlpha(float a);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    /// Reads "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
    void LoadFields(const TemplateFields& fields) override;

    /// The combined effect of the groups at and above `t` (up to a group that ignores its
    /// parents): the alpha product, and whether pointer input and interaction pass.
    struct Effect {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    static Effect EffectAt(const Transform* t);

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
