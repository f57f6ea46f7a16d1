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
            // Under the loading screen, which fades out over it, the main window has nothing to
            // fade in from: it stands at once, so START takes a press as soon as the screen is clear.
            if (preState == GameState::Loading)
                if (BaseWindow* main = windows.GetWindow(MainWindow::ClassName())) main->FinishOpenAnim();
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
