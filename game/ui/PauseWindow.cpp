#include "ui/PauseWindow.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/level/LevelMgr.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(PauseWindow);

void PauseWindow::InitCtrl() {
    btnResume = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnResume");
    btnHome = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnHome");
}

void PauseWindow::OnPreOpen() {
    // The open of an open window does nothing (WindowMgr), so this runs once per pause and the
    // scale kept is never the 0 this window set.
    m_keptScale = engine::Time::TimeScale();
    m_holding = true;
    engine::Time::SetTimeScale(0.0f);
    // A throw aimed before the pause must not fly after it: the press behind it may end while
    // the game stands still, or never reach the game at all.
    Send::SendMsg(SendType::GamePaused);
}

void PauseWindow::OnPreClose() {
    if (!m_holding) return;
    m_holding = false;
    engine::Time::SetTimeScale(m_keptScale);
}

void PauseWindow::InitMsg() {
    if (!m_resumeListener) m_resumeListener = engine::NewListenerId();
    if (!m_homeListener) m_homeListener = engine::NewListenerId();
    if (btnResume) btnResume->onClick.AddListener(m_resumeListener, [this] { OnBtnResumeClick(); });
    if (btnHome) btnHome->onClick.AddListener(m_homeListener, [this] { OnBtnHomeClick(); });
}

void PauseWindow::ClearMsg() {
    if (btnResume) btnResume->onClick.RemoveListener(m_resumeListener);
    if (btnHome) btnHome->onClick.RemoveListener(m_homeListener);
}

void PauseWindow::OnBtnResumeClick() {
    WindowMgr::Instance().CloseWindow<PauseWindow>();
}

void PauseWindow::OnBtnHomeClick() {
    // The level is left: its kept scale means nothing now (the rebuilt level starts at 1).
    m_holding = false;
    Send::SendMsg(SendType::ReturnHome);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    // The state switch closes the windows of the state groups; one placed elsewhere goes too.
    WindowMgr::Instance().CloseWindow<PauseWindow>();
}

void PauseWindow::PauseBattle() {
    if (GameStateMgr::Instance().curState != GameState::Battle) return;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // A level that has ended waits for its game-over window; pausing it would only delay that.
    if (level && (!level->IsSucceed() || level->IsOver())) return;
    WindowMgr::Instance().OpenWindow<PauseWindow>();
}
