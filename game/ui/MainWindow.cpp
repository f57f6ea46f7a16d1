/*
 * Runs the start menu: its buttons open other windows or start the battle, and its badges and
 * wallet mirror the sign-in, shop and currency managers. InitMsg connects the buttons and three
 * messages, and ClearMsg undoes exactly that set. A gold message rewrites the wallet at once,
 * while sign-in and unlock messages only set m_badgeDirty, which Update turns into a RefreshBadge
 * call. OnPreOpen brings both displays up to date without waiting for a message.
 */
#include "ui/MainWindow.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Text.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/ShopMgr.h"
#include "progress/SignMgr.h"
#include "ui/SettingWindow.h"
#include "ui/ShopWindow.h"
#include "ui/SignWindow.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(MainWindow);

namespace {
// Adds a click listener under an id that is created at first use and written back through the
// reference. Later calls reuse it, and Unlisten needs it to remove the listener. A missing button
// is skipped and its id stays 0.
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
    // The badge is switched on and off as a whole object, so it is looked up by its Transform. If
    // the template has none, the reference stays empty and RefreshBadge passes over it.
    if (engine::Transform* badge =
            Util::GetChildControl<engine::Transform>(gameObject(), "Root/btnSign/imgBadge"))
        imgSignBadge = badge->gameObject();
    if (engine::Transform* badge =
            Util::GetChildControl<engine::Transform>(gameObject(), "Root/btnShop/imgBadge"))
        imgShopBadge = badge->gameObject();
    txtWallet = Util::GetChildControl<engine::Text>(gameObject(), "Root/wallet/txtGold");
}

void MainWindow::OnPreOpen() {
    RefreshBadge();
    ShowWallet();
}

void MainWindow::InitMsg() {
    Listen(btnStart.Get(), m_startListener, [this] { OnBtnStartClick(); });
    Listen(btnShop.Get(), m_shopListener, [this] { OnBtnShopClick(); });
    Listen(btnSign.Get(), m_signListener, [this] { OnBtnSignClick(); });
    Listen(btnSetting.Get(), m_settingListener, [this] { OnBtnSettingClick(); });
    // Each registration here needs its counterpart in ClearMsg with the same message and method; a
    // new message has to be added in both places.
    Send::RegisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &MainWindow::OnSignDayChange));
    Send::RegisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(this, &MainWindow::OnUnLockItem));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &MainWindow::OnGoldChange));
}

void MainWindow::ClearMsg() {
    Unlisten(btnStart.Get(), m_startListener);
    Unlisten(btnShop.Get(), m_shopListener);
    Unlisten(btnSign.Get(), m_signListener);
    Unlisten(btnSetting.Get(), m_settingListener);
    Send::UnregisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &MainWindow::OnSignDayChange));
    Send::UnregisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(this, &MainWindow::OnUnLockItem));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &MainWindow::OnGoldChange));
}

void MainWindow::OnBtnStartClick() {
    WindowMgr::Instance().CloseWindow<MainWindow>();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}

void MainWindow::OnBtnShopClick() {
    WindowMgr::Instance().OpenWindow<ShopWindow>();
    // Called directly rather than through m_badgeDirty, so the shop badge is already right when
    // this handler returns. It has to follow the opening, which is what changes the answer of
    // HasNewItem.
    RefreshBadge();  // the shop has shown the new items
}
void MainWindow::OnBtnSignClick() {
    WindowMgr::Instance().OpenWindow<SignWindow>();
}
void MainWindow::OnBtnSettingClick() {
    WindowMgr::Instance().OpenWindow<SettingWindow>();
}

// Only sets the mark: asking SignMgr here would read its state halfway through a claim.
void MainWindow::OnSignDayChange(const Payload&) {
    m_badgeDirty = true;
}

void MainWindow::OnUnLockItem(const Payload&) {
    m_badgeDirty = true;
}

// Needs no delay as the badges do, because it only reads the current balance.
void MainWindow::OnGoldChange(const Payload&) {
    ShowWallet();
}

void MainWindow::ShowWallet() {
    if (txtWallet) txtWallet->SetText(std::to_string(CurrencyMgr::Instance().Gold()));
}

void MainWindow::Update() {
    // Several changes between two updates cost one refresh, since they all set the same flag.
    if (m_badgeDirty) RefreshBadge();
}

void MainWindow::RefreshBadge() {
    // Cleared before the managers are asked, so a change reported during those calls would set the
    // mark again and be handled at the next update.
    m_badgeDirty = false;
    if (imgSignBadge) imgSignBadge->SetActive(SignMgr::Instance().HasCanSign());
    if (imgShopBadge) imgShopBadge->SetActive(ShopMgr::Instance().HasNewItem());
}
