/*
 * Trails a target with a soft lag. Awake settles the target and the offset once, and FixedUpdate
 * then closes part of the gap in each step. Without a target in Awake the search is not repeated.
 */
#include "play/level/CameraMovement.h"

#include <algorithm>

#include "engine/assets/TemplateFields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(CameraMovement);

namespace {
// Depth first: an object is tested before its children, and the first match ends the search.
engine::GameObject* FindTagged(engine::Transform* t, const std::string& tag) {
    if (t->gameObject()->CompareTag(tag)) return t->gameObject();
    for (engine::Transform* c : t->Children())
        if (engine::GameObject* found = FindTagged(c, tag)) return found;
    return nullptr;
}
}  // namespace

engine::GameObject* CameraMovement::FindWithTag(const std::string& tag) {
    for (engine::GameObject* root : engine::Scene::Current().Roots())
        if (root->IsAlive())
            if (engine::GameObject* found = FindTagged(root->transform(), tag)) return found;
    return nullptr;
}

void CameraMovement::LoadFields(const engine::TemplateFields& fields) {
    if (fields.Has("player")) player = fields.GetObject("player");
    smooth = fields.GetFloat("smooth", smooth);
}

void CameraMovement::Awake() {
    if (!player) player = FindWithTag("Player");
    if (engine::GameObject* p = player.Get())
        relCameraPos = transform()->Position() - p->transform()->Position();
}

void CameraMovement::FixedUpdate() {
    engine::GameObject* p = player.Get();
    if (!p) return;
    // With smooth 1.5 and a step of 0.02 s, t is 0.03, so 3% of the remaining gap is closed. The
    // clamp keeps a long step from overshooting the goal.
    const float t = std::clamp(smooth * engine::Time::DeltaTime(), 0.0f, 1.0f);
    const engine::Vec3 pos = transform()->Position();
    transform()->SetPosition(pos + (p->transform()->Position() + relCameraPos - pos) * t);
}
