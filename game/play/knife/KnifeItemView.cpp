// Construction, reset, aiming by dragging, launch, flight, stop, the band's snap-back, the glide
// back after a weak pull and the spin back to the player.
#include "play/knife/KnifeItemView.h"

#include <cmath>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Tween.h"
#include "frame/CoDelegator.h"
#include "frame/DelayProxy.h"
#include "frame/Send.h"
#include "play/knife/PressProxy.h"
#include "play/level/CameraCtrl.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "play/level/TriggerProxy.h"
#include "util/SoundMgr.h"
#include "util/Util.h"

namespace {

PlayerItemView* Player() {
    return PlayerMgr::Instance().ItemView();
}

LevelInfo* Level() {
    return LevelMgr::Instance().CurLevelInfo();
}

engine::Vec3 PosOf(engine::Transform* t) {
    return t ? t->Position() : engine::Vec3(0);
}

engine::Vec3 KnifeRestPos() {
    PlayerItemView* p = Player();
    return p ? PosOf(p->KnifeCreatePos()) : engine::Vec3(0);
}

engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxStep) {
    const engine::Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

engine::Transform* RequireChild(engine::GameObject* go, const char* name) {
    engine::Transform* t = Util::GetChildControl<engine::Transform>(go, name);
    if (!t)
        engine::Log::Error(std::string("KnifeItemView: knife \"") + go->Name() + "\" has no child \"" + name +
                           "\"");
    return t;
}

}  // namespace

KnifeItemView::KnifeItemView(engine::GameObject* go) : m_itemGO(go) {
    if (!go) {
        engine::Log::Error("KnifeItemView: no knife object");
        return;
    }
    engine::Transform* tf = go->transform();
    PlayerItemView* player = Player();
    if (player && player->KnifeCreatePos())
        tf->SetPosition(player->KnifeCreatePos()->Position());
    else
        engine::Log::Error("KnifeItemView: no player to hold the knife; it stays where it was made");

    m_lLinePos = RequireChild(go, "L_LinePos");
    m_lPoint = RequireChild(go, "L_Point");
    m_rLinePos = RequireChild(go, "R_LinePos");
    m_rPoint = RequireChild(go, "R_Point");
    const engine::Vec3 playerPos =
        player && player->ItemGO() ? player->ItemGO()->transform()->Position() : engine::Vec3(0);
    if (player && player->l_Point()) player->l_Point()->transform()->SetPosition(PosOf(m_lLinePos.Get()));
    if (player && player->r_Point()) player->r_Point()->transform()->SetPosition(PosOf(m_rLinePos.Get()));
    l_LineOffset = PosOf(m_lLinePos.Get()) - playerPos;
    r_LineOffset = PosOf(m_rLinePos.Get()) - playerPos;

    if (engine::Transform* s = RequireChild(go, "Slicer")) m_slicer = s->gameObject();
    if (engine::Transform* k = RequireChild(go, "knife")) m_knifeBody = k->gameObject();
    m_pressProxy = Util::AddMissingComponent<PressProxy>(m_slicer.Get());
    m_triggerViewProxy = Util::AddMissingComponent<TriggerViewProxy>(m_knifeBody.Get());
    SetSlicerLayer("Prepare");

    m_hitFxPos = RequireChild(go, "FXPoint");
    m_cameraCtrl = MainCameraCtrl();

    SetBandPoints();

    center = tf->Position();
    mask = engine::Layers::GetMask({"Wall"});

    m_triggerProxy = Util::AddMissingComponent<TriggerProxy>(m_slicer.Get());
    if (TriggerProxy* relay = m_triggerProxy.Get()) {
        // The relay lives with the scene object, which may outlast this view.
        std::weak_ptr<void> life = m_life;
        relay->triggerEnter.push_back([this, life](engine::Collider& c, engine::Transform* t) {
            if (!life.expired()) OnTriggerEnter(c, t);
        });
        relay->triggerStay.push_back([this, life](engine::Collider& c, engine::Transform* t) {
            if (!life.expired()) OnTriggerStay(c, t);
        });
        relay->triggerExit.push_back([this, life](engine::Collider& c, engine::Transform* t) {
            if (!life.expired()) OnTriggerExit(c, t);
        });
    }

    ResetFlight();
    curHit.Clear();
    limitZ = tf->Position().z - 0.1f;
}

KnifeItemView::~KnifeItemView() = default;

engine::Transform* KnifeItemView::KnifeTF() const {
    engine::GameObject* go = m_itemGO.Get();
    return go ? go->transform() : nullptr;
}

void KnifeItemView::ResetFlight() {
    isStop = false;
    isFlyState = false;
    isTurnBack = false;
    isArrive = false;
    isRebound = true;
    force = 0;
    y_Rate = 0;
    y_Speed = 0;
    y_offset = 0;
    speed = 8;
}

void KnifeItemView::SetSlicerLayer(const char* layer) {
    if (engine::GameObject* s = m_slicer.Get()) s->SetLayerByName(layer);
}

void KnifeItemView::SetBandPoints() {
    PlayerItemView* player = Player();
    engine::LineRenderer* line = player ? player->Cylinder1Line() : nullptr;
    if (!line) return;
    if (line->PositionCount() < 4) line->SetPositionCount(4);
    line->SetPosition(0, PosOf(player->cylinder1()));
    line->SetPosition(1, PosOf(m_lLinePos.Get()));
    line->SetPosition(2, PosOf(m_rLinePos.Get()));
    line->SetPosition(3, PosOf(player->cylinder2()));
}

void KnifeItemView::SetBandAnchors() {
    PlayerItemView* player = Player();
    engine::LineRenderer* line = player ? player->Cylinder1Line() : nullptr;
    if (!line) return;
    if (line->PositionCount() < 4) line->SetPositionCount(4);
    line->SetPosition(1, PosOf(m_lLinePos.Get()));
    line->SetPosition(2, PosOf(m_rLinePos.Get()));
}

void KnifeItemView::Refresh() {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    PlayerItemView* player = Player();
    // A glide back (or the final wall's sinking) still running would carry the knife away from
    // its place again, and it was aimed at the place of the run's start.
    StopOwnTweens();
    tf->SetPosition(KnifeRestPos());
    tf->SetLocalEulerAngles(engine::Vec3(0));

    const engine::Vec3 playerPos =
        player && player->ItemGO() ? player->ItemGO()->transform()->Position() : engine::Vec3(0);
    auto reseat = [&](engine::Transform* anchor, engine::Transform* rest, engine::GameObject* marker,
                      engine::Vec3& offset) {
        if (!anchor) return;
        // A snap-back still running would drag the anchor away from the knife again.
        engine::Tween::KillTweensOf(anchor);
        anchor->SetParent(tf);
        anchor->SetPosition(PosOf(rest));
        if (marker) marker->transform()->SetPosition(anchor->Position());
        offset = anchor->Position() - playerPos;
    };
    reseat(m_lLinePos.Get(), m_lPoint.Get(), player ? player->l_Point() : nullptr, l_LineOffset);
    reseat(m_rLinePos.Get(), m_rPoint.Get(), player ? player->r_Point() : nullptr, r_LineOffset);

    SetBandPoints();

    center = tf->Position();
    SetSlicerLayer("Prepare");

    ResetFlight();
    nextDic = engine::Vec3(0);
    limitZ = tf->Position().z - 0.1f;
    sliceObjList.clear();
    slicedList.clear();
}

void KnifeItemView::CancelAim() {
    PressProxy* press = m_pressProxy.Get();
    if (!press || !press->IsPressing()) return;
    press->SetIsPressing(false);
    // The release of this press may arrive at any time, or never (a window that lost its focus
    // may not be told the pointer went up): it must not reach the relay as a throw.
    if (m_slicer && engine::Input::PressedObject() == m_slicer.Get()) engine::Input::ForgetPress();
    ClearAuxiliaryLine();
    // A knife pressed again in flight goes back too: that throw is over, and the camera that
    // followed it returns to the player.
    const bool thrown = isFlyState || isStop || isTurnBack;
    Refresh();
    PlayerMgr::Instance().SwichState(PlayerState::Wait);
    if (thrown) Send::SendMsg(SendType::CameraFollowPlayer);
}

void KnifeItemView::StopOwnTweens() {
    if (engine::Transform* tf = KnifeTF()) engine::Tween::KillTweensOf(tf);
    m_isRestoration = false;
}

engine::Vec3 KnifeItemView::ComputingResultantForce() const {
    PlayerItemView* player = Player();
    if (!player || !player->cylinder1() || !player->cylinder2() || !m_lLinePos || !m_rLinePos)
        return engine::Vec3(0);
    return (player->cylinder1()->Position() - m_lLinePos->Position()) +
           (player->cylinder2()->Position() - m_rLinePos->Position());
}

float KnifeItemView::FLySpeed() const {
    return glm::length(ComputingResultantForce()) * SPEED * 0.5f;
}

void KnifeItemView::LimitRange() {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    engine::Vec3 p = tf->Position();
    p.z = std::clamp(p.z, -1000.0f, limitZ);
    const float h = (limitZ - p.z) * 0.15f + X_LIMIT;
    // h is negative while the pull is shallower than the whole circle allows; past that the range
    // closes to the centre line instead of turning inside out.
    p.x = h < 0 ? std::clamp(p.x, h, -h) : 0.0f;
    tf->SetPosition(p);
}

void KnifeItemView::m_Update() {
    const float dt = engine::Time::FixedDeltaTime();
    timer += dt;
    if (timer > 0.2f) {
        if (isChangeView) {
            if (CameraCtrl* cam = m_cameraCtrl.Get()) cam->OnCameraViewReturn();
            engine::Tween::To([] { return engine::Time::TimeScale(); },
                              [](float v) { engine::Time::SetTimeScale(v); }, 1.0f, 0.2f)
                .SetEase(engine::Ease::InSine);
        }
        isChangeView = false;
    }
    if (isStop) return;
    engine::Transform* tf = KnifeTF();
    if (!tf) return;

    PressProxy* press = m_pressProxy.Get();
    if (press && press->IsPressing()) {
        if (engine::Camera* cam = engine::Camera::Main()) {
            const engine::Vec3 w = PointerOnKnifePlane(*cam);
            engine::Vec3 p = tf->Position();
            p.x = w.x;
            p.z = w.z;
            const engine::Vec3 off = p - center;
            if (glm::length(off) > RADIUS) p = center + glm::normalize(off) * RADIUS;
            tf->SetPosition(p);
        }
        LimitRange();
        const engine::Vec3 f = ComputingResultantForce();
        // A pull of zero has no direction to look along; the knife keeps the one it has.
        if (glm::length(f) > 1e-6f) tf->SetRotation(engine::LookRotation(f, engine::Vec3(0, 1, 0)));
        SetBandAnchors();
        Update_GetReflectPoint();
        CreateAuxiliaryLine();
        return;
    }

    if (isFlyState) {
        PlayerItemView* player = Player();
        if (player && player->ItemGO() && m_lLinePos) {
            const float e = m_lLinePos->Position().z - player->ItemGO()->transform()->Position().z;
            if (e > REBOUND_DIS && isRebound) {
                isRebound = false;
                Rebound();
            } else if (e <= REBOUND_DIS && isRebound) {
                SetBandAnchors();
            }
        }
        if (isArrive) {
            engine::GameObject* wall = curHit.HasCollider() ? curHit.gameObject() : nullptr;
            if (wall && wall->Layer() == engine::Layers::NameToLayer("Wall")) ++wallBounces;
            nextDic = CalculateDirection(curHit, nextDic);
            tempAngle.y += rotateAngle;
            curHit = GetNextPoint(nextDic);
            CalculateNextTartet();
            isArrive = false;
        }
        const engine::Vec3 here = tf->Position();
        const engine::Vec3 goal(nextTarget.x, here.y, nextTarget.z);
        tf->SetPosition(MoveTowards(here, goal, speed * dt));
        if (glm::length(tf->Position() - engine::Vec3(nextTarget.x, tf->Position().y, nextTarget.z)) < 0.5f)
            isArrive = true;
        std::weak_ptr<void> life = m_life;
        YDirectionChange();
        if (life.expired()) return;  // a stop handler may have replaced the knife
        XRotateChange(1);
        if (speed <= 0) isFlyState = false;
        return;
    }

    if (isTurnBack) KnifeTurnBack();
}

engine::Vec3 KnifeItemView::PointerOnKnifePlane(const engine::Camera& cam) const {
    const engine::Vec3 knife = KnifeTF()->Position();
    const engine::Vec2 ptr = engine::Input::PointerPosition();
    // The knife stays under the pointer: the point of the level plane through the knife that the
    // pointer covers. (A point at the knife's distance straight out from the camera lies on a
    // plane tilted with the view: a pointer moved down the screen would mostly move it down, not
    // back, and from a camera looking along the runway even the weakest throw would need the
    // pointer below the bottom of the screen.)
    const engine::Ray ray = cam.ScreenPointToRay(ptr);
    if (ray.direction.y < -1e-4f) {
        const float t = (knife.y - ray.origin.y) / ray.direction.y;
        if (t > 0) return ray.GetPoint(t);
    }
    // Above the horizon the pointer covers no point of that plane: fall back to the point at the
    // knife's distance under it.
    const float d = glm::length(cam.transform()->Position() - knife);
    return cam.ScreenToWorldPoint(engine::Vec3(ptr.x, ptr.y, d));
}

void KnifeItemView::ChangeFlyState(bool isFly) {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    const engine::Vec3 f = ComputingResultantForce();
    force = glm::length(f);
    if (force < RESTORATION_FORCE) {
        Restoration();
        return;
    }
    // A glide still under way would go on moving the knife in flight and, at its end, put the
    // player back to Wait in the middle of the throw.
    StopOwnTweens();
    wallBounces = 0;
    nextDic = f;
    curHit.Clear();
    curHit = GetNextPoint(f);
    CalculateNextTartet();
    speed = force * SPEED * 0.5f;
    y_Speed = Y_CHANGE_SPEED;
    y_Rate = Y_CHANGE_RATE / force;
    isFlyState = isFly;
    tempAngle = tf->LocalEulerAngles();
    SetSlicerLayer("KnifeBody");
    PlayerMgr::Instance().SwichState(PlayerState::Shoot);
    SoundMgr::TryPlaySound(SoundMgr::SOUND_THROW);
    Send::SendMsg(SendType::CameraFollowKnife);
}

void KnifeItemView::YDirectionChange() {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    engine::Vec3 p = tf->Position();
    if (p.y <= Y_MIN - y_offset) {
        speed = 0;
        isStop = true;
        Send::SendMsg(SendType::KnifeStop);
        return;
    }
    if (p.y <= Y_MIN) speed = 0.1f;
    y_Speed -= y_Rate;
    p.y += y_Speed;
    tf->SetPosition(p);
}

void KnifeItemView::XRotateChange(int symble) {
    tempAngle.x += static_cast<float>(symble) * ROTATE_ANGLE;
    if (speed == 0) tempAngle.x = 120;
    if (engine::Transform* tf = KnifeTF()) tf->SetLocalEulerAngles(tempAngle);
}

void KnifeItemView::Rebound() {
    PlayerItemView* player = Player();
    if (!player || !player->ItemGO()) return;
    engine::Transform* ptf = player->ItemGO()->transform();
    const engine::AnimationCurve& curve = player->AnimCurve();
    std::weak_ptr<void> life = m_life;
    auto snap = [&](engine::Transform* anchor, const engine::Vec3& offset) -> engine::Tween {
        if (!anchor) return {};
        anchor->SetParent(ptf);
        return engine::Tween::Move(anchor, ptf->Position() + offset, 1.0f).SetEase(curve);
    };
    snap(m_lLinePos.Get(), l_LineOffset);
    engine::Tween right = snap(m_rLinePos.Get(), r_LineOffset);
    right.OnUpdate([this, life] {
        if (!life.expired()) SetBandAnchors();
    });
}

void KnifeItemView::Restoration() {
    engine::Transform* tf = KnifeTF();
    if (!tf) return;
    // A release during a glide starts the glide again from where the knife is: the earlier one
    // is stopped, so that only the last glide's end makes the knife ready and the player wait.
    StopOwnTweens();
    m_isRestoration = true;
    std::weak_ptr<void> life = m_life;
    engine::Tween::Move(tf, KnifeRestPos(), 0.6f)
        .SetEase(engine::Ease::OutSine)
        .OnUpdate([this, life] {
            if (!life.expired()) SetBandAnchors();
        })
        .OnComplete([this, life] {
            if (life.expired()) return;
            PlayerMgr::Instance().SwichState(PlayerState::Wait);
            m_isRestoration = false;
        });
    engine::Tween::Rotate(tf, engine::Vec3(0), 0.6f);
}

void KnifeItemView::KnifeTurnBack() {
    LevelInfo* level = Level();
    engine::Transform* tf = KnifeTF();
    if (!level || !level->IsSucceed() || !tf) return;
    const engine::Vec3 home = KnifeRestPos();
    if (glm::length(tf->Position() - home) > 0.05f) {
        tempAngle.x -= ROTATE_ANGLE;
        tf->SetLocalEulerAngles(tempAngle);
        tf->SetPosition(MoveTowards(tf->Position(), home, engine::Time::FixedDeltaTime() * 0.8f));
    } else {
        tempAngle = engine::Vec3(0);
        tf->SetLocalEulerAngles(tempAngle);
        tf->SetPosition(home);
    }
}

float KnifeItemView::GetScaleTime() const {
    return engine::Time::TimeScale();
}

void KnifeItemView::SetScaleTime(float value) {
    engine::Time::SetTimeScale(value);
}

void KnifeItemView::Clear() {
    engine::Ref<engine::GameObject> go = m_itemGO;
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [go] {
            if (engine::GameObject* g = go.Get()) GameObjectPool::Instance()->NormalDestroy(g);
        },
        1.0f));
}

void KnifeItemView::LevelDelay(float seconds, std::function<void()> action) {
    LevelInfo* level = Level();
    if (!level) return;
    std::weak_ptr<void> levelLife = level->LifeToken();
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [levelLife, action = std::move(action)] {
            if (!levelLife.expired()) action();
        },
        seconds));
}
