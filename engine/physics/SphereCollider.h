// A sphere collider: radius `Radius` around `Center` (local space). The radius scales with the
// largest component of the transform's lossy scale. Template fields: "center", "radius",
// "isTrigger".
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    DECLARE_COMPONENT(SphereCollider)

    Vec3 Center() const { return m_center; }
    void SetCenter(const Vec3& c);
    float Radius() const { return m_radius; }
    /// Negative radii are taken as their absolute values.
    void SetRadius(float r);

    void LoadFields(const TemplateFields& fields) override;
    /// Radius in world units (after scale).
    float WorldRadius() const;

protected:
    engine::Bounds ComputeBounds() const override;

private:
    Vec3 m_center{0, 0, 0};
    float m_radius = 0.5f;
};

}  // namespace engine
