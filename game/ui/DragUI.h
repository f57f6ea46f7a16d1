// Lets the user drag a UI element with the pointer. At the press it keeps the offset from the
// pointer's point (on the plane of `parentRTF`) to the element; each drag then places the element
// at the pointer's point on its parent's plane plus that offset, so the grip holds.
// Template field "parentRTF": object path of the rectangle to project the press onto (default:
// the element's parent). A pointer ray that misses the plane leaves the element where it is.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

class DragUI : public engine::Component, public engine::PointerDownHandler, public engine::DragHandler {
public:
    DECLARE_COMPONENT(DragUI)

    engine::Vec3 vec{0, 0, 0};
    engine::Ref<engine::RectTransform> parentRTF;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void LoadFields(const engine::TemplateFields& fields) override;

private:
    engine::RectTransform* ParentRect() const;
    bool m_pressed = false;
};
