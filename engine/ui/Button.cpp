/*
 * Turns pointer events into a pressed flag, a tint and click listeners. Pointer down and up only
 * flip the flag and retint; the separate click event runs the listeners, through Click(). Update
 * retints as well, so a change to the interactable flag, a colour or a canvas group above reaches
 * the graphic although the setters do not push it.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

REGISTER_COMPONENT(engine::Button);

namespace engine {

bool Button::IsInteractable() const {
    return m_interactable && IsEffective() && CanvasGroup::EffectAt(transform()).interactable;
}

Graphic* Button::TargetGraphic() const {
    // A target that was configured but is empty yields null, not the button's own graphic:
    // m_targetSet blocks the fallback.
    if (m_targetSet || m_target) return m_target.Get();
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Counted before the listeners run, so a listener that reads ClickCount() finds its own click
    // included.
    ++m_clicks;
    onClick.Invoke("button '" + gameObject()->Name() + "'");
    return true;
}

void Button::OnPointerDown(PointerEventData& /*e*/) {
    m_pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& /*e*/) {
    m_pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& /*e*/) {
    Click();
}

void Button::Update() {
    ApplyTint();
}

void Button::OnDisable() {
    // A button disabled while held would otherwise still count as pressed when enabled again.
    m_pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    if (m_transition != ButtonTransition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Leaves out the IsEffective() test of IsInteractable(), so OnDisable does not by itself give
    // the graphic the disabled colour.
    const bool interactable = m_interactable && CanvasGroup::EffectAt(transform()).interactable;
    // Disabled wins over pressed: a button held down while a group above forbids interaction shows
    // m_disabled.
    g->CrossFadeColor(!interactable ? m_disabled : m_pressed ? m_pressedColor : m_normal);
}

void Button::LoadFields(const TemplateFields& f) {
    m_interactable = f.GetBool("interactable", m_interactable);
    if (f.Has("targetGraphic")) {
        m_target = f.GetComponentRef<Graphic>("targetGraphic");
        // Set even if the reference turns out empty, which then means no tinting.
        m_targetSet = true;
        if (!m_target)
            Log::Error("UI: [" + f.TemplatePath() + "] " + f.ObjectPath() +
                       ": targetGraphic has no image or text");
    }
    const std::string t = f.GetString("transition", "");
    if (t == "None")
        m_transition = ButtonTransition::None;
    else if (t == "ColorTint")
        m_transition = ButtonTransition::ColorTint;
    else if (!t.empty())
        Log::Error("UI: [" + f.TemplatePath() + "] " + f.ObjectPath() + ": unknown button transition \"" + t +
                   "\"");
    m_normal = f.GetColor("normalColor", m_normal);
    m_pressedColor = f.GetColor("pressedColor", m_pressedColor);
    m_disabled = f.GetColor("disabledColor", m_disabled);
}

}  // namespace engine
