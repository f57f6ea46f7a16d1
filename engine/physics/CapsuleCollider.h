// A capsule collider: a cylinder with hemispherical caps around `Center` (local space), its axis
// along local x, y or z (`Direction` 0, 1, 2). `Height` is the full length, caps included; a
// height below twice the radius gives a sphere. The radius scales with the larger lossy scale
// across the axis, the height with the scale along it.
// Template fields: "center", "radius", "height", "direction", "isTrigger".
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    DECLARE_COMPONENT(CapsuleCollider)

    Vec3 Center() const { return m_center; }
    void SetCenter(const Vec3& c);
    float Radius() const { return m_radius; }
    void SetRadius(float r);
    float Height() const { return m_height; }
    void SetHeight(float h);
    /// 0 = x, 1 = y, 2 = z; other values are logged and leave the axis unchanged.
    int Direction() const { return m_direction; }
    void SetDirection(int axis);

    void LoadFields(const TemplateFields& fields) override;

    /// World radius and world distance between the two cap centres (after scale).
    float WorldRadius() const;
    float WorldSegmentLength() const;

protected:
    engine::Bounds ComputeBounds() const override;

private:
    Vec3 m_center{0, 0, 0};
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
