// A box collider: a box of `Size` centred at `Center`, both in the object's local space (so the
// transform's lossy scale scales it). Template fields: "center", "size", "isTrigger".
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    DECLARE_COMPONENT(BoxCollider)

    Vec3 Center() const { return m_center; }
    void SetCenter(const Vec3& c);
    Vec3 Size() const { return m_size; }
    /// Negative components are taken as their absolute values.
    void SetSize(const Vec3& s);

    void LoadFields(const TemplateFields& fields) override;

protected:
    engine::Bounds ComputeBounds() const override;

private:
    Vec3 m_center{0, 0, 0};
    Vec3 m_size{1, 1, 1};
};

}  // namespace engine
