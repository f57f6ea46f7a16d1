/*
 * Switches the main camera between following the knife and gliding back to the player. Two
 * broadcast messages drive it: one sets isFollow, which FixedUpdate checks in each physics step,
 * the other clears it and starts the return tweens. The knife, the player and the level are
 * fetched anew from their managers at each use, so no pointer to them is kept between steps.
 */
#include "play/level/CameraCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "frame/Send.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"

REGISTER_COMPONENT(CameraCtrl);

CameraCtrl* MainCameraCtrl() {
    engine::Camera* cam = engine::Camera::Main();
    return cam ? cam->gameObject()->GetComponent<CameraCtrl>() : nullptr;
}

CameraCtrl::~CameraCtrl() {
    // A controller that never got its destruction hook (its object was never active) may still
    // be registered; the bus must not keep a handler to freed memory.
    if (m_registered) ClearMsg();
}

void CameraCtrl::InitMsg() {
    Send::RegisterMsg(SendType::CameraFollowKnife, BroadcastCallBack(this, &CameraCtrl::OnCameraFollowKnife));
    Send::RegisterMsg(SendType::CameraFollowPlayer,
                      BroadcastCallBack(this, &CameraCtrl::OnCameraFollowPlayer));
    m_registered = true;
}

// Must name the same message, object and method pairs as InitMsg. Clearing m_registered keeps the
// destructor from unregistering a second time.
void CameraCtrl::ClearMsg() {
    Send::UnregisterMsg(SendType::CameraFollowKnife,
                        BroadcastCallBack(this, &CameraCtrl::OnCameraFollowKnife));
    Send::UnregisterMsg(SendType::CameraFollowPlayer,
                        BroadcastCallBack(this, &CameraCtrl::OnCameraFollowPlayer));
    m_registered = false;
}

void CameraCtrl::Start() {
    isFollow = false;
    isSet = true;
}

void CameraCtrl::FixedUpdate() {
    if (!isFollow) return;
    KnifeItemView* knife = KnifeMgr::Instance().ItemView();
    engine::GameObject* knifeGO = knife ? knife->ItemGO() : nullptr;
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    engine::Transform* launch = player ? player->KnifeCreatePos() : nullptr;
    // The knife or the player can be absent while isFollow is set; the step is then skipped and
    // following goes on once both exist.
    if (!knifeGO || !launch) return;
    const float knifeZ = knifeGO->transform()->Position().z;
    if (knifeZ < launch->Position().z + FOLLOW_START) return;
    engine::Vec3 pos = transform()->Position();
    // Taken once per throw. Example: launch point at z 2, knife at 6.5, camera at -3: the offset
    // becomes 9.5 and the camera does not jump in this step. With the knife at 8 it moves to -1.5.
    if (isSet) {
        offset = knifeZ - pos.z;
        isSet = false;
    }
    pos.z = knifeZ - offset;
    transform()->SetPosition(pos);
}

void CameraCtrl::OnCameraFollowKnife(const Payload&) {
    isFollow = true;
    // Makes the next follow step measure a fresh distance; the old offset would make the camera
    // jump.
    isSet = true;
}

void CameraCtrl::OnCameraFollowPlayer(const Payload&) {
    // Cleared before the glide starts, otherwise FixedUpdate would write the position against the
    // running tween.
    isFollow = false;
    CameraReturn();
}

void CameraCtrl::CameraReturn() {
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    engine::Transform* point = player ? player->CameraPoint() : nullptr;
    if (!point || !level) return;
    const engine::Vec3 p = point->Position();
    // Uses the level's move point as it is at this moment, so that point has to be set before the
    // message is sent. Example: move point z 30 and z_offset 6 give a goal z of 24.
    const engine::Vec3 goal(p.x, p.y, level->PlayerMovePoint().z - z_offset);
    engine::Tween::Move(transform(), goal, RETURN_TIME);
    engine::Tween::Rotate(transform(), point->Rotation(), RETURN_TIME);
}

void CameraCtrl::OnCameraChangeView(engine::Transform*) {}

void CameraCtrl::OnCameraViewReturn() {}

float CameraCtrl::GetScaleTime() const {
    return engine::Time::TimeScale();
}

void CameraCtrl::SetScaleTime(float value) {
    // This is the engine's global time scale, so it affects more than the camera.
    engine::Time::SetTimeScale(value);
}
