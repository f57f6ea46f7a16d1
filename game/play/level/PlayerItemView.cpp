/*
 * Binds one player scene object to the level, the knife, the camera and the band. The constructor
 * finds the parts and hooks up the trigger relay; m_Update then draws the band while aiming, and
 * MovePos starts a tween whose updates go to RunUpdate and whose end goes to RunEnd. Callbacks
 * that can outlive the view hold a weak copy of m_life and test it before touching the object.
 * Other systems are told of the run's stages by messages.
 */
#include "play/level/PlayerItemView.h"

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "frame/CoDelegator.h"
#include "frame/DelayProxy.h"
#include "frame/Send.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/AnimCurveProxy.h"
#include "play/level/CameraCtrl.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayFxProxy.h"
#include "play/level/TriggerProxy.h"
#include "util/Util.h"

namespace {
// A missing child is logged but does not stop construction; the matching Ref stays null, and later
// uses have to check it. `go` itself must not be null.
engine::Transform* RequireChild(engine::GameObject* go, const char* path) {
    engine::Transform* t = Util::GetChildControl<engine::Transform>(go, path);
    if (!t)
        engine::Log::Error(std::string("PlayerItemView: player \"") + go->Name() + "\" has no child \"" +
                           path + "\"");
    return t;
}
}  // namespace

PlayerItemView::PlayerItemView(engine::GameObject* _itemGO) : m_itemGO(_itemGO) {
    m_curIndex = 1;
    if (!_itemGO) {
        engine::Log::Error("PlayerItemView: no player object");
        return;
    }
    engine::Transform* tf = _itemGO->transform();
    // Placed before the camera block below, which measures its offset from this position.
    if (LevelInfo* level = LevelMgr::Instance().CurLevelInfo()) tf->SetPosition(level->GetPlayerBirthPos(1));

    m_knifeCreatePos = RequireChild(_itemGO, "qidian/CreateKnifePos");
    m_cylinder1 = RequireChild(_itemGO, "qidian/Cylinder1/Line1");
    m_cylinder2 = RequireChild(_itemGO, "qidian/Cylinder2/Line2");
    m_cylinder1Line = Util::GetChildControl<engine::LineRenderer>(_itemGO, "qidian/Cylinder1/Line1");
    if (m_cylinder1 && !m_cylinder1Line)
        engine::Log::Error("PlayerItemView: \"qidian/Cylinder1/Line1\" has no LineRenderer");
    // RunUpdate writes points 0 to 3, so the line needs at least four; a longer line keeps its
    // count.
    if (engine::LineRenderer* line = m_cylinder1Line.Get())
        if (line->PositionCount() < 4) line->SetPositionCount(4);
    m_cameraPoint = RequireChild(_itemGO, "CameraPoint");
    if (AnimCurveProxy* curve = _itemGO->GetComponent<AnimCurveProxy>())
        m_animCurve = curve->AnimCurve;
    else
        engine::Log::Error("PlayerItemView: player \"" + _itemGO->Name() + "\" has no AnimCurveProxy");

    m_lPoint = engine::GameObject::Create("l_Point", tf);
    m_rPoint = engine::GameObject::Create("r_Point", tf);

    if (engine::Camera* cam = engine::Camera::Main()) {
        // A new level starts with the camera behind its new player: left where the last level
        // ended, the camera would measure its offset from there and frame the wrong stretch.
        engine::Transform* camTf = cam->transform();
        if (engine::Transform* point = m_cameraPoint.Get()) {
            // A camera tween left from the previous level could otherwise move the camera away
            // again after it is placed.
            engine::Tween::KillTweensOf(camTf);
            camTf->SetPositionAndRotation(point->Position(), point->Rotation());
        }
        // The offset is player z minus camera z, taken after both were placed: a player at z 0
        // with the camera at z -8 gives 8.
        if (CameraCtrl* ctrl = cam->gameObject()->GetComponent<CameraCtrl>())
            ctrl->z_offset = tf->Position().z - camTf->Position().z;
    }

    m_triggerProxy = Util::AddMissingComponent<TriggerProxy>(_itemGO);
    // Listeners are never removed from the relay, so this one may outlast the view. The weak token
    // is tested before `this` is used.
    std::weak_ptr<void> life = m_life;
    m_triggerProxy->triggerEnter.push_back([this, life](engine::Collider& c, engine::Transform* t) {
        if (!life.expired()) OnTriggerEnter(c, t);
    });
}

// m_life is the last member declared and so the first released; from then on the guarded callbacks
// do nothing. The scene object is not destroyed here: PlayerMgr does that.
PlayerItemView::~PlayerItemView() = default;

void PlayerItemView::OnTriggerEnter(engine::Collider& collider, engine::Transform*) {
    engine::GameObject* other = collider.gameObject();
    if (!other) return;
    const std::string& tag = other->Tag();
    if (tag == "Sunkens" || tag == "BrickWall" || tag == "FinalWall" || tag == "FinalTarget") return;
    // Played before the obstacle is destroyed, because the position is read from its collider.
    PlayFxProxy::Instance().PlayFx(SMOKE_FX, collider.transform()->Position(), SMOKE_TIME);
    GameObjectPool::Instance()->NormalDestroy(other);
}

void PlayerItemView::m_Update() {
    // Band point 1 belongs to the knife only while dragging; during a run RunUpdate sets it to the
    // left marker instead.
    if (m_state != PlayerState::Drag) return;
    KnifeItemView* knife = KnifeMgr::Instance().ItemView();
    engine::LineRenderer* line = m_cylinder1Line.Get();
    if (!knife || !line || !knife->ItemGO()) return;
    line->SetPosition(1, knife->ItemGO()->transform()->Position());
}

float PlayerItemView::Progress() const {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    engine::GameObject* go = m_itemGO.Get();
    // The zero check guards the division below. With a start at z 2 and a race length of 40, a
    // player at z 12 is at 10 / 40 = 0.25. The result is not clamped, so positions outside the
    // runway give values below 0 or above 1.
    if (!level || !go || level->RaceLength() == 0.0f) return 0.0f;
    return (go->transform()->Position().z - level->GetPlayerBirthPos(1).z) / level->RaceLength();
}

void PlayerItemView::MovePos(const engine::Vec3& target) {
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    engine::GameObject* go = m_itemGO.Get();
    // These guards come before the index and the state change, so a refused run leaves both
    // untouched.
    if (!level || !level->IsSucceed() || !go) return;
    ++m_curIndex;
    m_state = PlayerState::Move;

    // Weak tokens watch both lifetimes without extending them. The delay of 0.5 s falls halfway
    // through the 1 s run, so the level or player can be replaced before it ends.
    std::weak_ptr<void> playerLife = m_life;
    std::weak_ptr<void> levelLife = level->LifeToken();
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [playerLife, levelLife] {
            // The run belongs to this player and this level; a reload since then cancels it.
            if (playerLife.expired() || levelLife.expired()) return;
            Send::SendMsg(SendType::KnifeTurnBack, Payload{true});
        },
        TURN_BACK_DELAY));

    Send::SendMsg(SendType::CameraFollowPlayer);

    engine::Tween::Move(go->transform(), target, MOVE_TIME)
        .OnUpdate([this, playerLife] {
            // Checked on every update, since the tween runs on the scene object and this view may
            // be gone before it finishes.
            if (!playerLife.expired()) RunUpdate();
        })
        .OnComplete([this, playerLife] {
            if (!playerLife.expired()) RunEnd();
        });
}

void PlayerItemView::RunUpdate() {
    if (engine::LineRenderer* line = m_cylinder1Line.Get()) {
        // A missing part yields the world origin, so its band point is drawn there and the others
        // are still updated.
        auto pos = [](const auto& ref) { return ref ? ref->transform()->Position() : engine::Vec3(0); };
        line->SetPosition(0, pos(m_cylinder1));
        line->SetPosition(1, pos(m_lPoint));
        line->SetPosition(2, pos(m_rPoint));
        line->SetPosition(3, pos(m_cylinder2));
    }
    Send::SendMsg(SendType::ProgressChange, Payload{Progress()});
}

void PlayerItemView::RunEnd() {
    // Sent while the state is still Move. The state turns to Wait before the knife is told that
    // turning back is over, and the knife is refreshed last, when the player is ready for another
    // throw.
    Send::SendMsg(SendType::ChangeKnifeWaitState, Payload{false});
    m_state = PlayerState::Wait;
    Send::SendMsg(SendType::KnifeTurnBack, Payload{false});
    if (KnifeItemView* knife = KnifeMgr::Instance().ItemView()) knife->Refresh();
}
