/*
 * Resets the player through PlayerMgr first, then sets the state.
 */
#include "play/level/BattleMgr.h"

#include "play/level/PlayerMgr.h"

void BattleMgr::StartBattle() {
    PlayerMgr::Instance().StartBattle();
    state = BattleState::Game;
}
