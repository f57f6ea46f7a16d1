// The knife: a plain object around the knife's scene object, stepped once per physics step by the
// start-up driver. The player holds it in a slingshot (two posts, a four-point band through the
// knife's two anchors). Dragging it back stretches the band; the pull vector F decides direction
// and strength of the throw. Thrown, it flies in straight horizontal segments from wall hit to wall
// hit, rises and falls on a fixed per-step arc, tumbles forward and stops once it has sunk below
// the floor height; after the player has run up to it, it spins back and is reset.
//
// Also here: the predicted path (up to three wall hits, rays see only the layer "Wall") with the
// aiming dots of KnifeMgr, and what the knife does to what it touches (fruit, brick walls, the
// final wall, the final target, sunken zones).
//
// Template contract ("Prefab/Knife"): direct children "L_LinePos", "R_LinePos", "L_Point",
// "R_Point", "FXPoint", "Slicer" (capsule trigger collider) and "knife"; a kinematic rigid body on
// the root.
//
// Promises:
// - While aiming, the knife stays under the pointer (on the level plane through it), within the
//   drag circle and the sideways limits.
// - Callbacks (contacts, tweens, delays) that outlive this view do nothing.
// - Delays started by contacts belong to the level they started in; once that level was replaced
//   they do nothing.
// - A pull of zero shows no dot and never looks along a zero vector.
// - Aiming creates no scene objects: the path lists are emptied and refilled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine
class PressProxy;
class TriggerProxy;
class TriggerViewProxy;
class CameraCtrl;

class KnifeItemView {
public:
    /// Launch speed factor: speed = |F| * SPEED * 0.5.
    static constexpr float SPEED = 4.0f;
    /// Radius of the drag circle around the knife's start.
    static constexpr float RADIUS = 2.0f;
    /// How far (z) the band anchors may run ahead of the player before the band snaps back.
    static constexpr float REBOUND_DIS = 0.2f;
    /// Base of the sideways drag limit.
    static constexpr float X_LIMIT = -1.0f;
    /// Floor height: at or below it the knife creeps; at or below it minus y_offset it stops.
    static constexpr float Y_MIN = -0.2f;
    /// Per-step vertical deceleration, divided by the pull strength.
    static constexpr float Y_CHANGE_RATE = 0.005f;
    /// Initial upward displacement per physics step.
    static constexpr float Y_CHANGE_SPEED = 0.04f;
    /// A pull weaker than this does not throw; the knife glides back.
    static constexpr float RESTORATION_FORCE = 1.5f;
    /// Degrees of forward tumble per physics step.
    static constexpr float ROTATE_ANGLE = 30.0f;
    /// Most wall hits one prediction looks for.
    static constexpr int MAX_REFLECT = 3;
    /// Length of every ray cast.
    static constexpr float RAY_LENGTH = 1000.0f;

    /// Wraps a new knife object and places it in the current player's slingshot.
    explicit KnifeItemView(engine::GameObject* go);
    ~KnifeItemView();
    KnifeItemView(const KnifeItemView&) = delete;
    KnifeItemView& operator=(const KnifeItemView&) = delete;

    /// The knife's scene object (null once destroyed).
    engine::GameObject* ItemGO() const { return m_itemGO.Get(); }
    /// True while the knife glides back after a weak pull.
    bool IsRestoration() const { return m_isRestoration; }

    /// Puts the knife back into the slingshot for the next throw; whatever was moving it stops.
    void Refresh();
    /// Ends an aim under way without a throw (the game paused in the middle of it): the knife is
    /// back in the slingshot, the dots are hidden, the player waits, and the press that began the
    /// aim is forgotten, so its release (if one ever comes) throws nothing and the next press
    /// starts a new aim. Without an aim under way nothing changes.
    void CancelAim();
    /// One physics step.
    void m_Update();
    /// Launch on release: a pull of at least RESTORATION_FORCE throws, a weaker one glides back.
    void ChangeFlyState(bool isFly);
    /// |F| * SPEED * 0.5.
    float FLySpeed() const;
    /// F = (post 1 - left anchor) + (post 2 - right anchor), world positions; zero without player.
    engine::Vec3 ComputingResultantForce() const;

    void LimitRange();
    void YDirectionChange();
    void XRotateChange(int symble);
    void Rebound();
    void Restoration();
    void KnifeTurnBack();

    float GetScaleTime() const;
    void SetScaleTime(float value);
    /// Destroys the knife's scene object after 1 s.
    void Clear();

    // ---- path and aiming ----
    /// The next wall along `dic`, from the knife (no current hit) or from the current hit's point
    /// (with the wall just hit out of the way). A cleared hit when there is none.
    engine::RaycastHit GetNextPoint(const engine::Vec3& dic);
    /// `curDic` reflected about the hit wall's right axis (and rotateAngle set), or `curDic` when
    /// `hit` is not a wall.
    engine::Vec3 CalculateDirection(const engine::RaycastHit& hit, const engine::Vec3& curDic);
    /// nextTarget from curHit and nextDic.
    void CalculateNextTartet();
    void Update_GetReflectPoint();
    void GetReflectPoint();
    /// Places and shows the aiming dots for the current pull.
    void CreateAuxiliaryLine();
    /// Hides every dot and forgets the predicted hit points.
    void ClearAuxiliaryLine();

    // ---- contacts (from the slicer's TriggerProxy) ----
    void OnTriggerEnter(engine::Collider& collider, engine::Transform* tf);
    void OnTriggerStay(engine::Collider& collider, engine::Transform* tf);
    void OnTriggerExit(engine::Collider& collider, engine::Transform* tf);

    /// The effect played for slicing an obstacle tagged `tag`.
    static const char* FxNameForTag(const std::string& tag);

    // ---- state (read by the managers, the camera and tests) ----
    std::vector<engine::Vec3> reflectPoint;
    std::vector<engine::Vec3> reflectDir;
    std::vector<float> pointDis;
    std::vector<engine::Ref<engine::GameObject>> sliceObjList;
    std::vector<engine::Ref<engine::GameObject>> slicedList;
    bool isFlyState = false;
    bool isTurnBack = false;
    bool isArrive = false;
    bool isRebound = true;
    bool isStop = false;
    bool isChangeView = false;
    float timer = 0;
    float speed = 8;
    float limitZ = 0;
    float y_Rate = 0;
    float y_Speed = 0;
    float force = 0;
    float rotateAngle = 0;
    float y_offset = 0;
    int limit = 0;
    /// Walls the knife has bounced off since its last launch (what the level check counts).
    int wallBounces = 0;
    engine::RaycastHit curHit;
    engine::Vec3 center{0, 0, 0};
    engine::Vec3 nextDic{0, 0, 0};
    engine::Vec3 nextTarget{0, 0, 0};
    engine::Vec3 tempAngle{0, 0, 0};
    engine::Vec3 l_LineOffset{0, 0, 0};
    engine::Vec3 r_LineOffset{0, 0, 0};
    uint32_t mask = 0;

    PressProxy* pressProxy() const { return m_pressProxy.Get(); }
    TriggerProxy* triggerProxy() const { return m_triggerProxy.Get(); }
    engine::Transform* l_LinePos() const { return m_lLinePos.Get(); }
    engine::Transform* r_LinePos() const { return m_rLinePos.Get(); }
    engine::Transform* hitFxPos() const { return m_hitFxPos.Get(); }
    engine::GameObject* slicer() const { return m_slicer.Get(); }
    engine::GameObject* knifeBody() const { return m_knifeBody.Get(); }

private:
    /// Flags and numbers of a fresh throw (construction and Refresh).
    void ResetFlight();
    /// Stops every tween that moves the knife (a glide back, the final wall's sinking) without
    /// its completion; the knife no longer counts as gliding back.
    void StopOwnTweens();
    /// The band's four points from the posts and the knife's anchors.
    void SetBandPoints();
    /// Band points 1 and 2 from the anchors.
    void SetBandAnchors();
    void SetSlicerLayer(const char* layer);
    engine::Transform* KnifeTF() const;
    /// Where the dragged knife goes for the pointer: the point under it on the level plane
    /// through the knife.
    engine::Vec3 PointerOnKnifePlane(const engine::Camera& cam) const;
    /// Runs `action` after `seconds` of scaled time, unless the current level was replaced by then.
    static void LevelDelay(float seconds, std::function<void()> action);

    void OnHitFinalTarget(engine::Collider& collider);
    void OnHitFinalWall(engine::Collider& collider);
    void OnHitBrickWall(engine::Collider& collider);
    void OnSliceObstacle(engine::Collider& collider);

    engine::Ref<engine::GameObject> m_itemGO;
    bool m_isRestoration = false;
    engine::Ref<PressProxy> m_pressProxy;
    engine::Ref<TriggerProxy> m_triggerProxy;
    engine::Ref<TriggerViewProxy> m_triggerViewProxy;
    engine::Ref<CameraCtrl> m_cameraCtrl;
    engine::Ref<engine::Transform> m_lLinePos;
    engine::Ref<engine::Transform> m_rLinePos;
    engine::Ref<engine::Transform> m_lPoint;
    engine::Ref<engine::Transform> m_rPoint;
    engine::Ref<engine::Transform> m_hitFxPos;
    engine::Ref<engine::GameObject> m_slicer;
    engine::Ref<engine::GameObject> m_knifeBody;
    // Lives exactly as long as this view; callbacks hold a weak copy.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
