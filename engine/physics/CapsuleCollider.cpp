/*
 * Holds a capsule in local space and derives its world size from the transform's scale.
 * WorldRadius feeds WorldSegmentLength, and ComputeBounds uses both, so the three agree on the
 * shape. Setters report edits through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetCenter(const Vec3& c) {
    m_center = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    m_radius = std::abs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    m_height = std::abs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("PHYSICS: capsule direction " + std::to_string(axis) + " on [" +
                   (gameObject() ? gameObject()->Name() : std::string("?")) + "] must be 0, 1 or 2");
        return;
    }
    m_direction = axis;
    ShapeChanged();
}

void CapsuleCollider::LoadFields(const TemplateFields& fields) {
    LoadCommonFields(fields);
    SetCenter(fields.GetVec3("center", m_center));
    SetRadius(fields.GetFloat("radius", m_radius));
    SetHeight(fields.GetFloat("height", m_height));
    if (fields.Has("direction")) {
        const int d = fields.GetInt("direction", m_direction);
        // Tested here as well as in SetDirection so that the message can name the template.
        if (d < 0 || d > 2)
            Log::Error("PHYSICS: [" + fields.TemplatePath() + "] capsule \"direction\" " + std::to_string(d) +
                       " must be 0, 1 or 2; keeping " + std::to_string(m_direction));
        else
            SetDirection(d);
    }
}

float CapsuleCollider::WorldRadius() const {
    const Vec3 s = glm::abs(transform()->LossyScale());
    // The two axes across the capsule: direction 1 gives 2 and 0.
    const int a = (m_direction + 1) % 3, b = (m_direction + 2) % 3;
    return m_radius * std::max(s[a], s[b]);
}

float CapsuleCollider::WorldSegmentLength() const {
    const Vec3 s = glm::abs(transform()->LossyScale());
    // Height 2 and radius 0.5 at scale 1 leave a segment of 1. The clamp at 0 turns a too short
    // capsule into a sphere.
    return std::max(0.0f, m_height * s[m_direction] - 2 * WorldRadius());
}

engine::Bounds CapsuleCollider::ComputeBounds() const {
    const Transform* tf = transform();
    const Vec3 c = tf->TransformPoint(m_center);
    Vec3 axis(0, 0, 0);
    axis[m_direction] = 1;
    const Vec3 half = tf->Rotation() * axis * (WorldSegmentLength() * 0.5f);
    const float r = WorldRadius();
    // The box around the segment, grown by the radius on each side: the same capsule upright and
    // unrotated gives size (1, 2, 1).
    return {c, glm::abs(half) * 2.0f + Vec3(2 * r)};
}

}  // namespace engine
