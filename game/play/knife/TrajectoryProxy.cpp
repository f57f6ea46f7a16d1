/*
 * Draws a preview arc out of dots that are created once and then reused. Awake builds the dots
 * hidden under one root object, UpdateTrajectory moves them along the arc and shows them, and
 * ClearDots hides them again without destroying anything. The list trajectoryPoints is filled only
 * in Awake, while maxDot can shrink later through ReduceDot, so the count in use and the count
 * created may differ.
 */
#include "play/knife/TrajectoryProxy.h"

#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

REGISTER_COMPONENT(TrajectoryProxy);

namespace {

engine::Renderer* OwnRenderer(engine::GameObject* dot) {
    return dot ? dot->GetComponent<engine::Renderer>() : nullptr;
}

// A dot drawn by a child shows through that child; a plain dot through itself.
engine::Renderer* DrawnRenderer(engine::GameObject* dot) {
    if (!dot) return nullptr;
    if (dot->transform()->ChildCount() > 0)
        if (engine::Renderer* r =
                dot->transform()->GetChild(0)->gameObject()->GetComponent<engine::Renderer>())
            return r;
    return OwnRenderer(dot);
}

}  // namespace

void TrajectoryProxy::LoadFields(const engine::TemplateFields& fields) {
    maxDot = fields.GetInt("maxDot", maxDot);
    if (fields.Has("dotPrefab")) dotPrefab = fields.GetTemplate("dotPrefab");
}

void TrajectoryProxy::Awake() {
    SceneSingleton<TrajectoryProxy>::Awake();
    if (!IsAlive()) return;  // a duplicate, already removed
    // Done before the loop, so that later code can take maxDot as zero or more.
    if (maxDot < 0) {
        engine::Log::Warning("TrajectoryProxy: maxDot " + std::to_string(maxDot) + " is negative; no dots");
        maxDot = 0;
    }
    // Only a fallback: a template given through the fields wins. If neither exists the root is
    // still made, but the list stays empty and the other methods do nothing visible.
    if (!dotPrefab) dotPrefab = engine::Resources::LoadTemplate("Prefab/Dot");
    if (!dotPrefab) engine::Log::Error("TrajectoryProxy: no dot template; the preview shows nothing");
    engine::GameObject* root = engine::GameObject::Create("Dots");
    m_dotsRoot = root;
    for (int i = 0; i < maxDot && dotPrefab; ++i) {
        engine::GameObject* dot = engine::Instantiate(*dotPrefab, root->transform());
        // A failed copy is left out, so the list can be shorter than maxDot; UpdateTrajectory
        // takes the smaller of the two.
        if (!dot) continue;
        if (engine::Renderer* r = DrawnRenderer(dot)) r->SetEnabled(false);
        trajectoryPoints.emplace_back(dot);
    }
}

void TrajectoryProxy::UpdateTrajectory(const engine::Vec3& startPos, const engine::Vec3& forceVector,
                                       const engine::Color& color) {
    const engine::Vec3 g = engine::Physics::Gravity();
    const float g2 = glm::length(engine::Vec2(g.x, g.y));
    const float g3 = glm::length(g);
    const float s = glm::length(engine::Vec2(forceVector.x, forceVector.y));
    const float theta = std::atan2(forceVector.y, forceVector.x);
    const int n = std::min<int>(maxDot, static_cast<int>(trajectoryPoints.size()));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* dot = trajectoryPoints[static_cast<size_t>(i)].Get();
        if (!dot) continue;
        // Counts from i + 1, so the first dot sits one time step ahead of startPos and not on it.
        const float t = DOT_TIME_STEP * static_cast<float>(i + 1);
        // Example: force (3, 4) gives s = 5, so the second dot (t = 0.2) with a gravity of 10 lies
        // 0.6 to the right and 0.8 - 0.2 = 0.6 above the start.
        dot->transform()->SetPosition(engine::Vec3(startPos.x + s * t * std::cos(theta),
                                                   startPos.y + s * t * std::sin(theta) - 0.5f * g2 * t * t,
                                                   DOT_Z));
        if (engine::Renderer* r = DrawnRenderer(dot)) {
            r->SetSortingOrder(i);
            r->SetEnabled(true);
            r->SetColor(color);
        }
        // Direction of flight at time t: in the same example atan2(4 - 2, 3), about 34 degrees.
        // The angle turns negative once the dot is past the top of the arc.
        const float heading = glm::degrees(std::atan2(forceVector.y - t * g3, forceVector.x));
        dot->transform()->SetEulerAngles(engine::Vec3(0, 0, heading));
    }
}

void TrajectoryProxy::ClearDots() {
    // Goes through the whole list and not just the first maxDot, so dots dropped by ReduceDot are
    // hidden as well.
    for (const auto& ref : trajectoryPoints)
        if (engine::Renderer* r = DrawnRenderer(ref.Get())) r->SetEnabled(false);
}

void TrajectoryProxy::ReduceDot() {
    // Lowers only the count; the dot object stays in the list. A maxDot that starts at or below
    // MIN_DOT is left as it is.
    if (maxDot > MIN_DOT) --maxDot;
}
