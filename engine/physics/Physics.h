// Queries of the physics world: ray casts against a layer mask and the pick under a pointer.
// Every query but PickObjectAsStepped first brings the world up to date with the scene
// (transforms moved by code, layers changed a moment ago), so a change counts for the very next
// cast.
// Without a PhysicsWorld every query finds nothing.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

/// The result of a ray cast. Holding one across frames is safe: `collider` reads empty once the
/// collider was destroyed. A cleared hit (no collider) means "nothing was hit".
struct RaycastHit {
    Vec3 point{0, 0, 0};
    /// Surface normal at the hit, unit length, facing the ray.
    Vec3 normal{0, 0, 0};
    /// Distance from the ray's origin to `point`.
    float distance = 0;
    Ref<Collider> collider;

    bool HasCollider() const { return static_cast<bool>(collider); }
    /// The hit collider's transform / object, or nullptr.
    Transform* transform() const;
    GameObject* gameObject() const;
    void Clear() { *this = RaycastHit{}; }
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kMaxRayDistance = 100000.0f;

    /// Casts a ray from `origin` along `direction` (any length but zero) up to `maxDistance`
    /// (capped at kMaxRayDistance) and fills `hit` with the closest collider whose object's layer
    /// is in `layerMask` (triggers only when `hitTriggers`). A collider the ray starts inside is
    /// not reported. Returns false, and clears `hit`, when nothing was hit.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, bool hitTriggers = true);
    /// The closest collider of any layer, triggers included, along the ray; nullptr for none.
    /// Used for pointer presses over colliders.
    static Collider* PickObject(const Vec3& origin, const Vec3& direction, float maxDistance);
    /// The same pick against the world as the last physics step (or query) left it, without
    /// bringing it up to date first. For observers that must not change the simulation: bringing
    /// the world up to date at another moment than the step does reorders the broadphase, and the
    /// steps that follow can come out differently. An object moved since then is seen where it was.
    static Collider* PickObjectAsStepped(const Vec3& origin, const Vec3& direction, float maxDistance);

    /// Gravity of the physics settings (PhysicsSettings::Gravity).
    static Vec3 Gravity();
    static void SetGravity(const Vec3& g);
};

}  // namespace engine
