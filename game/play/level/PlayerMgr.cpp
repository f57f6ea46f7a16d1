/*
 * Owns the one current player view and changes it in response to messages. LevelMgr sends
 * DestroyPlayer and then CreatePlayer for a new level, and the handlers pass the change on to the
 * knife with DestroyKnife and CreateKnife. In between, Refresh and MoveNextParagraph act on the
 * existing view.
 */
#include "play/level/PlayerMgr.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "frame/Send.h"
#include "play/level/GameObjectPool.h"

void PlayerMgr::InitMsg() {
    Send::RegisterMsg(SendType::CreatePlayer, BroadcastCallBack(this, &PlayerMgr::OnCreatePlayer));
    Send::RegisterMsg(SendType::DestroyPlayer, BroadcastCallBack(this, &PlayerMgr::OnDestroyPlayer));
    Send::RegisterMsg(SendType::Refresh, BroadcastCallBack(this, &PlayerMgr::OnRefresh));
    Send::RegisterMsg(SendType::MoveNextParagraph, BroadcastCallBack(this, &PlayerMgr::OnMoveNextParagraph));
}

void PlayerMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CreatePlayer, BroadcastCallBack(this, &PlayerMgr::OnCreatePlayer));
    Send::UnregisterMsg(SendType::DestroyPlayer, BroadcastCallBack(this, &PlayerMgr::OnDestroyPlayer));
    Send::UnregisterMsg(SendType::Refresh, BroadcastCallBack(this, &PlayerMgr::OnRefresh));
    Send::UnregisterMsg(SendType::MoveNextParagraph,
                        BroadcastCallBack(this, &PlayerMgr::OnMoveNextParagraph));
}

void PlayerMgr::StartBattle() {
    SwichState(PlayerState::Wait);
}

void PlayerMgr::SwichState(PlayerState state) {
    if (itemView) itemView->SetState(state);
}

void PlayerMgr::OnCreatePlayer(const Payload&) {
    // A failed load leaves this null, so the next CreatePlayer tries again.
    if (!playerPrefab) playerPrefab = engine::Resources::LoadTemplate("Prefab/Player");
    if (!playerPrefab) {
        engine::Log::Error("PlayerMgr: no player template \"Prefab/Player\"");
        return;
    }
    engine::GameObject* go = engine::Instantiate(*playerPrefab);
    if (!go) return;
    itemView = std::make_unique<PlayerItemView>(go);
    // Sent after itemView is set, so ItemView already returns the new player when the knife is
    // requested.
    Send::SendMsg(SendType::CreateKnife);
}

void PlayerMgr::OnDestroyPlayer(const Payload&) {
    // The scene object goes first, while the view can still name it. DestroyKnife is sent even
    // when there was no player.
    if (itemView) GameObjectPool::Instance()->NormalDestroy(itemView->ItemGO());
    itemView.reset();
    Send::SendMsg(SendType::DestroyKnife);
}

// Keeps the player where it stands and asks only for a new knife.
void PlayerMgr::OnRefresh(const Payload&) {
    SwichState(PlayerState::Wait);
    Send::SendMsg(SendType::CreateKnife);
}

void PlayerMgr::OnMoveNextParagraph(const Payload& objs) {
    // The payload must carry the world target first; without a player it is ignored.
    const engine::Vec3 target = PayloadAt<engine::Vec3>(objs, 0);
    if (itemView) itemView->MovePos(target);
}
