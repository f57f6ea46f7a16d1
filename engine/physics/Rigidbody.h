// A rigid body: gives its object mass, gravity and motion. Its shape is the first collider on
// the same object (a body without one moves but touches nothing); colliders on child objects
// follow their transforms and never touch the body itself.
// - Dynamic (the default): the physics moves the object and writes its transform each step.
// - Kinematic (IsKinematic, or held by a PieceHolder): the object follows its transform; moves
//   made by code push dynamic bodies. Forces and velocity changes are ignored while kinematic.
// Forces, impulses and velocities set between steps take effect at the next step; Velocity()
// reads what the last step left (or the value just set).
// Template fields: "mass", "useGravity", "drag", "angularDrag", "isKinematic".
#pragma once

#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
}

enum class ForceMode : int32_t {
    Force = 0,           // applied over one physics step, mass matters
    Impulse = 1,         // an instant push, mass matters
    VelocityChange = 2,  // an instant change of velocity, mass ignored
    Acceleration = 3,    // applied over one physics step, mass ignored
};

class Rigidbody final : public Component {
public:
    DECLARE_COMPONENT(Rigidbody)
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    /// Values at or below zero (or not finite) are logged and replaced by 1e-3.
    void SetMass(float mass);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    /// Linear drag per second (0 = none); negative values are taken as 0.
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// True while an enabled PieceHolder on this object holds the body in place.
    bool IsHeld() const;
    /// Kinematic or held: the body follows its transform.
    bool FollowsTransform() const { return m_isKinematic || IsHeld(); }

    Vec3 Velocity() const { return m_velocity; }
    void SetVelocity(const Vec3& v);
    /// Radians per second about each world axis.
    Vec3 AngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const Vec3& w);
    /// True while the world lets the body sleep (it has come to rest; a touch or a push wakes it).
    bool IsSleeping() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Pushes the body once, away from `centre`: the push falls off linearly from `force` at
    /// the centre to nothing at `radius`, measured to the nearest point of the body's collider
    /// bounds (its position without a collider); a body beyond the radius is left alone.
    /// `upwardsModifier` lowers the apparent centre for the direction, so the push lifts.
    /// By default the force acts for one physics step, so the body gets the impulse
    /// force x 0.02 s (a force of 80 on a piece of mass 0.5 gives it 3.2 units per second);
    /// ForceMode::Impulse makes `force` the impulse itself.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void LoadFields(const TemplateFields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world and PieceHolder ----
    /// Changes whenever a setting that the world caches changes.
    uint32_t Revision() const { return m_revision; }
    void MarkChanged();
    detail::BodyEntry* Entry() const { return m_entry; }
    void SetEntry(PhysicsWorld* world, detail::BodyEntry* e) {
        m_world = world;
        m_entry = e;
    }
    struct Pending {
        bool hasVelocity = false, hasAngularVelocity = false;
        Vec3 deltaV{0, 0, 0};   // added to the velocity (impulses already divided by mass)
        Vec3 impulse{0, 0, 0};  // divided by mass when applied
        bool Any() const {
            return hasVelocity || hasAngularVelocity || deltaV != Vec3(0, 0, 0) || impulse != Vec3(0, 0, 0);
        }
    };
    Pending& PendingChanges() { return m_pending; }
    /// The world reports the body's velocity after each step.
    void StoreVelocity(const Vec3& v, const Vec3& w) {
        m_velocity = v;
        m_angularVelocity = w;
    }

private:
    float m_mass = 1;
    bool m_useGravity = true;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    bool m_isKinematic = false;
    Vec3 m_velocity{0, 0, 0};
    Vec3 m_angularVelocity{0, 0, 0};
    Pending m_pending;
    uint32_t m_revision = 1;
    PhysicsWorld* m_world = nullptr;
    detail::BodyEntry* m_entry = nullptr;
};

}  // namespace engine
