#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        hit.Clear();
        return false;
    }
    return w->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

Collider* Physics::PickObject(const Vec3& origin, const Vec3& direction, float maxDistance) {
    RaycastHit hit;
    if (!Raycast(origin, direction, maxDistance, kAllLayers, hit, true)) return nullptr;
    return hit.collider.Get();
}

Collider* Physics::PickObjectAsStepped(const Vec3& origin, const Vec3& direction, float maxDistance) {
    PhysicsWorld* w = PhysicsWorld::Current();
    RaycastHit hit;
    if (!w || !w->Raycast(origin, direction, maxDistance, kAllLayers, hit, true, false)) return nullptr;
    return hit.collider.Get();
}

Vec3 Physics::Gravity() {
    return PhysicsSettings::Gravity();
}
void Physics::SetGravity(const Vec3& g) {
    PhysicsSettings::SetGravity(g);
}

}  // namespace engine
