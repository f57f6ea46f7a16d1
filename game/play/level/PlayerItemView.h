// The player: a slingshot (two posts and a band) standing on the runway. It finds the parts of
// its scene object, tracks the player's state, keeps the band drawn while the player aims and
// runs, runs forward to the next paragraph after each throw (calling the knife back on the way),
// reports the run's progress and clears away obstacles the running player touches.
//
// Template contract ("Prefab/Player"): children "qidian/CreateKnifePos", "qidian/Cylinder1/Line1"
// (with a LineRenderer of 4 points: post 1, left anchor, right anchor, post 2),
// "qidian/Cylinder2/Line2", "CameraPoint"; an AnimCurveProxy and a trigger collider on the root.
//
// Promises: the delayed KnifeTurnBack of a run belongs to this player and the level the run began
// in; if either was replaced before it comes due, it does nothing. Progress is 0 when the level's
// runway length is 0.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/AnimationCurve.h"
#include "play/level/PlayerState.h"

namespace engine {
class Collider;
}
class TriggerProxy;

class PlayerItemView {
public:
    /// Seconds of one run.
    static constexpr float MOVE_TIME = 1.0f;
    /// Seconds after a run's start at which the knife is told to come back.
    static constexpr float TURN_BACK_DELAY = 0.5f;
    /// Effect played where the running player removes an obstacle, and its duration.
    static constexpr const char* SMOKE_FX = "SmokeFx";
    static constexpr float SMOKE_TIME = 0.3f;

    /// Wraps the player object, places it on the current level's first start point and wires the
    /// band, the markers, the camera distance and the trigger relay.
    explicit PlayerItemView(engine::GameObject* _itemGO);
    ~PlayerItemView();
    PlayerItemView(const PlayerItemView&) = delete;
    PlayerItemView& operator=(const PlayerItemView&) = delete;

    engine::GameObject* ItemGO() const { return m_itemGO.Get(); }
    /// Where the knife rests in the slingshot.
    engine::Transform* KnifeCreatePos() const { return m_knifeCreatePos.Get(); }
    /// Where the camera returns to when it follows the player.
    engine::Transform* CameraPoint() const { return m_cameraPoint.Get(); }
    /// The band.
    engine::LineRenderer* Cylinder1Line() const { return m_cylinder1Line.Get(); }
    PlayerState State() const { return m_state; }
    void SetState(PlayerState state) { m_state = state; }
    /// The band's snap-back curve.
    const engine::AnimationCurve& AnimCurve() const { return m_animCurve; }
    /// Post 1 and post 2.
    engine::Transform* cylinder1() const { return m_cylinder1.Get(); }
    engine::Transform* cylinder2() const { return m_cylinder2.Get(); }
    /// Markers of the band's rest shape (placed by the knife).
    engine::GameObject* l_Point() const { return m_lPoint.Get(); }
    engine::GameObject* r_Point() const { return m_rPoint.Get(); }
    /// Paragraph index: 1 at creation, +1 at the start of every run.
    int CurIndex() const { return m_curIndex; }
    TriggerProxy* triggerProxy() const { return m_triggerProxy.Get(); }

    /// The running player touched `collider`: anything but a sunken zone, a brick wall, the final
    /// wall or the final target vanishes in a puff of smoke.
    void OnTriggerEnter(engine::Collider& collider, engine::Transform* tf);
    /// One physics step: while aiming, band point 1 follows the knife.
    void m_Update();
    /// Runs the player to `target` (world) in MOVE_TIME; nothing when the level is lost.
    void MovePos(const engine::Vec3& target);

    /// The run's progress at the player's current z: 0 at the start point, 1 at the final line
    /// (0 when the runway length is 0).
    float Progress() const;

private:
    void RunUpdate();
    void RunEnd();

    engine::Ref<engine::GameObject> m_itemGO;
    engine::Ref<engine::Transform> m_knifeCreatePos;
    engine::Ref<engine::Transform> m_cameraPoint;
    engine::Ref<engine::LineRenderer> m_cylinder1Line;
    engine::Ref<engine::Transform> m_cylinder1;
    engine::Ref<engine::Transform> m_cylinder2;
    engine::Ref<engine::GameObject> m_lPoint;
    engine::Ref<engine::GameObject> m_rPoint;
    engine::Ref<TriggerProxy> m_triggerProxy;
    engine::AnimationCurve m_animCurve;
    PlayerState m_state = PlayerState::Wait;
    int m_curIndex = 1;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
