/*
 * Lets a UI element be dragged with the pointer. The press stores the offset from the pressed
 * point to the element, and each drag adds it to the pointer's new point on the parent's
 * rectangle.
 */
#include "ui/DragUI.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(DragUI);

void DragUI::LoadFields(const engine::TemplateFields& fields) {
    if (fields.Has("parentRTF")) parentRTF = fields.GetComponentRef<engine::RectTransform>("parentRTF");
}

engine::RectTransform* DragUI::ParentRect() const {
    engine::Transform* parent = transform()->Parent();
    return parent ? engine::RectTransform::Ensure(parent->gameObject()) : nullptr;
}

void DragUI::OnPointerDown(engine::PointerEventData& e) {
    engine::RectTransform* plane = parentRTF ? parentRTF.Get() : ParentRect();
    engine::Vec3 p;
    m_pressed = plane && engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
                             plane, e.position, e.pressEventCamera, p);
    // Keeps the element from jumping to the pointer: at x 100 pressed at 90 the offset is 10, so a
    // drag to 150 puts it at 160.
    vec = m_pressed ? transform()->Position() - p : engine::Vec3(0);
}

void DragUI::OnDrag(engine::PointerEventData& e) {
    engine::RectTransform* plane = ParentRect();
    engine::Vec3 p;
    if (!plane || !engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(plane, e.position,
                                                                                    e.pressEventCamera, p))
        return;
    transform()->SetPosition(p + vec);
}
