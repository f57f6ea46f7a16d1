#include "ui/MainWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "progress/SignMgr.h"
#include "ui/SettingWindow.h"
#include "ui/ShopWindow.h"
#include "ui/SignWindow.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(MainWindow);

namespace {
void Listen(engine::Button* button, engine::ListenerId& id, std::function<void()> fn) {
    if (!button) return;
    if (!id) id = engine::NewListenerId();
    button->onClick.AddListener(id, std::move(fn));
}
void Unlisten(engine::Button* button, engine::ListenerId id) {
    if (button) button->onClick.RemoveListener(id);
}
}  // namespace

void MainWindow::InitCtrl() {
    btnStart = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnStart");
    btnShop = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnShop");
    btnSign = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnSign");
    btnSetting = Util::GetChildControl<engine::Button>(gameObject(), "Root/btnSetting");
    if (engine::Transform* badge =
            Util::GetChildControl<engine::Transform>(gameObject(), "Root/btnSign/imgBadge"))
        imgSignBadge = badge->gameObject();
}

void MainWindow::OnPreOpen() {
    RefreshBadge();
}

void MainWindow::InitMsg() {
    Listen(btnStart.Get(), m_startListener, [this] { OnBtnStartClick(); });
    Listen(btnShop.Get(), m_shopListener, [this] { OnBtnShopClick(); });
    Listen(btnSign.Get(), m_signListener, [this] { OnBtnSignClick(); });
    Listen(btnSetting.Get(), m_settingListener, [this] { OnBtnSettingClick(); });
    Send::RegisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &MainWindow::OnSignDayChange));
}

void MainWindow::ClearMsg() {
    Unlisten(btnStart.Get(), m_startListener);
    Unlisten(btnShop.Get(), m_shopListener);
    Unlisten(btnSign.Get(), m_signListener);
    Unlisten(btnSetting.Get(), m_settingListener);
    Send::UnregisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &MainWindow::OnSignDayChange));
}

void MainWindow::OnBtnStartClick() {
    WindowMgr::Instance().CloseWindow<MainWindow>();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}

void MainWindow::OnBtnShopClick() {
    WindowMgr::Instance().OpenWindow<ShopWindow>();
}
void MainWindow::OnBtnSignClick() {
    WindowMgr::Instance().OpenWindow<SignWindow>();
}
void MainWindow::OnBtnSettingClick() {
    WindowMgr::Instance().OpenWindow<SettingWindow>();
}

void MainWindow::OnSignDayChange(const Payload&) {
    m_badgeDirty = true;
}

void MainWindow::Update() {
    if (m_badgeDirty) RefreshBadge();
}

void MainWindow::RefreshBadge() {
    m_badgeDirty = false;
    if (imgSignBadge) imgSignBadge->SetActive(SignMgr::Instance().HasCanSign());
}
