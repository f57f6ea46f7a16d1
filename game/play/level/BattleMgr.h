// Marks the start of a battle: entering the battle state puts the player back into its waiting
// state and the battle into Game. Nothing reads the battle state; it is kept for the windows.
#pragma once

#include <cstdint>

#include "frame/Singleton.h"

enum class BattleState : int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

class BattleMgr : public Singleton<BattleMgr> {
public:
    void Init() {}
    void Clear() {}
    /// The current player (if any) waits for a throw; state becomes Game.
    void StartBattle();

    BattleState state = BattleState::Wait;

private:
    friend class Singleton<BattleMgr>;
    BattleMgr() = default;
};
