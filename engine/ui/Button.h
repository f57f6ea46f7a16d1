// A button: calls its click listeners when a press that began on it is released over it, while
// it is interactable (its own flag and every canvas group above it) and effective. Its target
// graphic (by default the graphic on its own object) is tinted by state: normal, pressed while
// held, disabled when not interactable.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

enum class ButtonTransition : int32_t { None = 0, ColorTint = 1 };

class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    DECLARE_COMPONENT(Button)

    /// Click listeners (see UiEvent.h for identities and removal).
    UiEvent<> onClick;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    /// Interactable, effective, and no canvas group above forbids interaction.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g) { m_target = g; }
    ButtonTransition Transition() const { return m_transition; }
    void SetTransition(ButtonTransition t) { m_transition = t; }
    engine::Color NormalColor() const { return m_normal; }
    void SetNormalColor(const engine::Color& c) { m_normal = c; }
    engine::Color PressedColor() const { return m_pressedColor; }
    void SetPressedColor(const engine::Color& c) { m_pressedColor = c; }
    engine::Color DisabledColor() const { return m_disabled; }
    void SetDisabledColor(const engine::Color& c) { m_disabled = c; }

    /// Runs the click listeners as a click would (only when interactable); returns whether it did.
    bool Click();
    /// Clicks delivered so far (by the pointer or Click()).
    int ClickCount() const { return m_clicks; }
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

    /// Reads "interactable", "targetGraphic" (object path), "transition" ("None" / "ColorTint"),
    /// "normalColor", "pressedColor", "disabledColor".
    void LoadFields(const TemplateFields& fields) override;

private:
    void ApplyTint();

    bool m_interactable = true;
    bool m_pressed = false;
    int m_clicks = 0;
    bool m_targetSet = false;
    Ref<Graphic> m_target;
    ButtonTransition m_transition = ButtonTransition::ColorTint;
    engine::Color m_normal{1, 1, 1, 1};
    engine::Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    engine::Color m_disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine
