// The physics world: a Bullet dynamics world behind a small engine-typed interface. The Engine
// holds it as a FrameSystem (eng.AddSystem(std::make_unique<PhysicsWorld>())); colliders and
// rigid bodies join it by themselves while they are effective.
//
// Rules of the world:
// - Transforms of dynamic bodies flow from the physics to the scene: each step writes their
//   world position and rotation back. A dynamic body whose transform code moved is teleported
//   there (its velocity kept). Kinematic bodies and plain colliders follow their transforms;
//   the physics sees a move at the next ray cast and the next step.
// - One physics step (PhysicsStep, after every component's FixedUpdate): bring colliders,
//   bodies, layers and settings up to date; step Bullet by exactly the fixed length; write the
//   dynamic bodies back; then report trigger contacts.
// - Trigger contacts are tested exactly at the end of each step (a narrow-phase test of every
//   candidate pair, not Bullet's cached manifolds, which can report an overlap's end a step
//   late). A pair counts when at least one of the two colliders is a trigger, their layers meet
//   (PhysicsSettings) and they are not parts of the same object or the same rigid body.
//   Each pair gives, to every live component of both objects (enabled or not), with the other
//   collider: OnTriggerEnter in the step the overlap begins, OnTriggerStay in every later step
//   while it lasts, OnTriggerExit in the step it is gone. In a step, the ends come first, then the
//   beginnings and continuations; pairs go in a fixed order (by when their colliders joined the
//   world), so a run replays exactly. Within a pair, the collider that joined first hears first.
// - Layer changes, trigger switches and settings changes count from the next step.
// - A collider that leaves the world (disabled, its object deactivated or destroyed) ends its
//   contacts at once: the other side gets OnTriggerExit with it (during a contact report: right
//   after the report). The leaving side hears nothing more. The collider passed along is valid
//   only during the call and may already read as destroyed (IsAlive() false).
// - A hook that throws is logged with where it happened; the report goes on.
// The adapter over Bullet is PhysicsWorld.cpp; the contact tests and reports are TriggerContacts
// (internal to this folder, with WorldEntries.h, the records both keep of colliders and bodies).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld final : public FrameSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of this process (the one created last and still alive), or nullptr.
    static PhysicsWorld* Current();

    void PhysicsStep(float fixedStep) override;

    /// Brings the world up to date with transforms, layers, shapes and settings now (ray casts
    /// and steps do this themselves).
    void SyncTransforms();

    /// The closest hit of a ray (see Physics::Raycast); with `syncFirst` false the world is
    /// queried as it stands (see Physics::PickObjectAsStepped).
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, bool hitTriggers, bool syncFirst = true);

    /// Steps run so far.
    uint64_t StepCount() const;
    /// Colliders in the world.
    size_t ColliderCount() const;
    /// Trigger contacts currently open.
    size_t ContactCount() const;

    // ---- used by colliders and rigid bodies ----
    void AddCollider(Collider* c);
    /// `silent`: no exit is delivered (used while the engine tears the scene down).
    void RemoveCollider(Collider* c, bool silent);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    /// A collider's shape or a body's settings, velocity or forces changed (the next ray cast
    /// brings the world up to date; one with nothing changed since the last skips that).
    void NoteChange();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
