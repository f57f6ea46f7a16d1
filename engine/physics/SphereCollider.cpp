/*
 * Both setters, which template loading also goes through, end in ShapeChanged, while world radius
 * and bounds are worked out from the transform on each call.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetCenter(const Vec3& c) {
    m_center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    m_radius = std::abs(r);
    ShapeChanged();
}

void SphereCollider::LoadFields(const TemplateFields& fields) {
    LoadCommonFields(fields);
    SetCenter(fields.GetVec3("center", m_center));
    SetRadius(fields.GetFloat("radius", m_radius));
}

float SphereCollider::WorldRadius() const {
    // Mirrored axes count by size: radius 0.5 under scale (-3, 1, 2) gives 1.5, where signed
    // values would give 1.
    const Vec3 s = glm::abs(transform()->LossyScale());
    return m_radius * std::max(s.x, std::max(s.y, s.z));
}

engine::Bounds SphereCollider::ComputeBounds() const {
    const float r = WorldRadius();
    return {transform()->TransformPoint(m_center), Vec3(2 * r)};
}

}  // namespace engine
