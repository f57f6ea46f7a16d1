// The game's coarse state (loading, main menu, battle, game over) and the switch between them.
// Every change closes the open windows of groups 0 to 4 and opens the one window of the new
// state; entering battle also starts the battle. Switching to the current state does nothing.
// Main thread only; SwitchState runs synchronously inside its caller (handlers, buttons).
#pragma once

#include <cstdint>
#include <string>

#include "frame/Singleton.h"

enum class GameState : int32_t {
    None = 0,
    Loading = 1,
    Main = 2,
    Battle = 3,
    GameOver = 4,
};

/// "Battle" for a named state, the decimal number for any other value.
std::string GameStateText(GameState state);

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    GameState curState = GameState::None;
    GameState preState = GameState::None;

    /// Changes the state: closes the windows of groups 0..4 and opens the new state's window.
    /// An undefined value becomes the state all the same and logs "Undefined:" + its number.
    void SwitchState(GameState state);

    void Init() {}
    void Clear() {}

private:
    friend class Singleton<GameStateMgr>;
    GameStateMgr() = default;
};
