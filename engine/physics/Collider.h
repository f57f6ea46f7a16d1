// Colliders: the shapes that the physics world sees. A collider takes part while it is effective
// (enabled, on an object active in the hierarchy) and a PhysicsWorld exists; it follows its
// object's transform (position, rotation, lossy scale), and a move made by code or a tween is
// seen by the next ray cast and the next physics step. On an object with a Rigidbody, the first
// collider of that object is the body's shape (see Rigidbody.h).
//
// Triggers: a trigger collider has no physical response. Whenever a trigger overlaps another
// collider whose layer it meets (PhysicsSettings), both objects hear of it: every component of
// each object gets OnTriggerEnter once, OnTriggerStay once per later physics step and
// OnTriggerExit once, with the other collider. See PhysicsWorld.h for the exact rules.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderEntry;
}

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return m_isTrigger; }
    /// Switchable at any time; counts from the next physics step (and at once for ray casts).
    void SetIsTrigger(bool trigger);

    /// World-space axis-aligned bounds of the shape as it stands now (from the transform, not
    /// from the last physics step), whether or not the collider is effective.
    engine::Bounds Bounds() const;

    /// The Rigidbody this collider moves with: on its own object or the nearest ancestor's.
    Rigidbody* AttachedRigidbody() const;

    /// Whether the collider is in a physics world now.
    bool InWorld() const { return m_entry != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world ----
    /// Changes whenever a shape parameter changes.
    uint32_t ShapeRevision() const { return m_shapeRevision; }
    detail::ColliderEntry* Entry() const { return m_entry; }
    void SetEntry(PhysicsWorld* world, detail::ColliderEntry* e) {
        m_world = world;
        m_entry = e;
    }

protected:
    Collider() = default;
    /// The world bounds of the shape itself.
    virtual engine::Bounds ComputeBounds() const = 0;
    void ShapeChanged();
    /// Reads "isTrigger"; subclasses call it from LoadFields.
    void LoadCommonFields(const TemplateFields& fields);

private:
    bool m_isTrigger = false;
    uint32_t m_shapeRevision = 1;
    PhysicsWorld* m_world = nullptr;
    detail::ColliderEntry* m_entry = nullptr;
};

}  // namespace engine
