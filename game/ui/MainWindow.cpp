#include "ui/MainWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "frame/GameStateMgr.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(MainWindow);

void MainWindow::InitCtrl() {
    btnStart = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnStart");
}

void MainWindow::InitMsg() {
    if (!btnStart) return;
    if (!m_startListener) m_startListener = engine::NewListenerId();
    btnStart->onClick.AddListener(m_startListener, [this] { OnBtnStartClick(); });
}

void MainWindow::ClearMsg() {
    if (btnStart) btnStart->onClick.RemoveListener(m_startListener);
}

void MainWindow::OnBtnStartClick() {
    WindowMgr::Instance().CloseWindow<MainWindow>();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}
