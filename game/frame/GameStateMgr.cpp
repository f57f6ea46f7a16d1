#include "frame/GameStateMgr.h"

#include "engine/core/Log.h"
#include "play/level/BattleMgr.h"
#include "ui/BattleWindow.h"
#include "ui/GameOverWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"
#include "ui/WindowMgr.h"

namespace {
// The group numbers a state switch closes: one per GameState name.
constexpr int kStateCount = 5;
}  // namespace

std::string GameStateText(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::Loading:
            return "Loading";
        case GameState::Main:
            return "Main";
        case GameState::Battle:
            return "Battle";
        case GameState::GameOver:
            return "GameOver";
    }
    return std::to_string(static_cast<int32_t>(state));
}

void GameStateMgr::SwitchState(GameState state) {
    if (state == curState) return;
    preState = curState;
    curState = state;
    WindowMgr& windows = WindowMgr::Instance();
    for (int g = 0; g < kStateCount; ++g)
        windows.CloseGroupWindow(g);
    switch (state) {
        case GameState::None:
            break;
        case GameState::Loading:
            windows.OpenWindow<LoadingWindow>();
            break;
        case GameState::Main:
            windows.OpenWindow<MainWindow>();
            break;
        case GameState::Battle:
            windows.OpenWindow<BattleWindow>();
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver:
            windows.OpenWindow<GameOverWindow>();
            break;
        default:
            engine::Log::Error("Undefined:" + GameStateText(state));
            break;
    }
}
