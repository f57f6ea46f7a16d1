/*
 * Links the pointer to the player's state: an accepted press sets Drag, and the release checks for
 * Drag before sending ChangeFlyState, which KnifeMgr passes on to the knife.
 */
#include "play/knife/PressProxy.h"

#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/PlayerMgr.h"

REGISTER_COMPONENT(PressProxy);

void PressProxy::OnMouseDown() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return;
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (!player) return;
    KnifeItemView* knife = KnifeMgr::Instance().ItemView();
    const bool restoring = knife && knife->IsRestoration();
    // Without a knife, restoring is false, so the press is accepted in any player state.
    if (player->State() != PlayerState::Wait && restoring) return;
    m_isPressing = true;
    PlayerMgr::Instance().SwichState(PlayerState::Drag);
}

void PressProxy::OnMouseUp() {
    if (KnifeItemView* knife = KnifeMgr::Instance().ItemView()) knife->ClearAuxiliaryLine();
    // Whatever became of the press, nobody holds the knife any more.
    m_isPressing = false;
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (player && player->State() == PlayerState::Drag) Send::SendMsg(SendType::ChangeFlyState);
}
