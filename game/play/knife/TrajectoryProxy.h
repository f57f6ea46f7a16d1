// A gravity-based dot preview (a ballistic arc in the x-y plane) for uses other than the knife's
// aiming line. A scene-component singleton: when it is created it makes "Dots" with maxDot copies
// of the dot template, all hidden. The arc falls with the physics settings' gravity: its length
// (3D) bends each dot's heading, and the length of its x-y part pulls the dots down.
//
// Template fields: "maxDot" (int, 8), "dotPrefab" (template path; "Prefab/Dot" when not given).
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "frame/SceneSingleton.h"

class TrajectoryProxy : public SceneSingleton<TrajectoryProxy> {
public:
    DECLARE_COMPONENT(TrajectoryProxy)
    static const char* ClassName() { return "TrajectoryProxy"; }

    /// The fewest dots ReduceDot leaves.
    static constexpr int MIN_DOT = 3;
    /// Seconds of flight between two dots.
    static constexpr float DOT_TIME_STEP = 0.1f;
    /// Depth (z) the preview is drawn at.
    static constexpr float DOT_Z = -1.0f;

    int maxDot = 8;
    std::shared_ptr<engine::Template> dotPrefab;
    std::vector<engine::Ref<engine::GameObject>> trajectoryPoints;

    void LoadFields(const engine::TemplateFields& fields) override;
    void Awake() override;

    /// Places and shows every dot along the arc thrown from `startPos` with `forceVector`, tinted
    /// `color`.
    void UpdateTrajectory(const engine::Vec3& startPos, const engine::Vec3& forceVector,
                          const engine::Color& color);
    /// Hides every dot.
    void ClearDots();
    /// One dot fewer, never below MIN_DOT.
    void ReduceDot();

    /// The object that holds the dots (null before creation).
    engine::GameObject* DotsRoot() const { return m_dotsRoot.Get(); }

private:
    engine::Ref<engine::GameObject> m_dotsRoot;
};
