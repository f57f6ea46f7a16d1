/*
 * Holds a box in local space, reports edits through ShapeChanged, and computes the axis-aligned
 * world bounds of the scaled, rotated box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetCenter(const Vec3& c) {
    m_center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& s) {
    m_size = glm::abs(s);
    ShapeChanged();
}

void BoxCollider::LoadFields(const TemplateFields& fields) {
    LoadCommonFields(fields);
    // The current value is the default, so an absent field changes nothing.
    SetCenter(fields.GetVec3("center", m_center));
    SetSize(fields.GetVec3("size", m_size));
}

engine::Bounds BoxCollider::ComputeBounds() const {
    const Transform* tf = transform();
    const Vec3 c = tf->TransformPoint(m_center);
    const Vec3 half = m_size * 0.5f * glm::abs(tf->LossyScale());
    const glm::mat3 r = glm::mat3_cast(tf->Rotation());
    // Extent along each world axis: |R| * half.
    Vec3 ext(0, 0, 0);
    // A box with half extents of 1 turned 45 degrees about y reaches about 0.707 + 0.707 = 1.414
    // along x.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            ext[row] += std::abs(r[col][row]) * half[col];
    return {c, ext * 2.0f};
}

}  // namespace engine
