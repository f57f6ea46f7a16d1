/*
 * Keeps the sign-in rows in step with SignMgr's day list and shows the gold balance. InitCtrl
 * finds the hidden row, its parent and the controls; OnPreOpen and the day-change message both run
 * RefreshList, which reuses or makes views through RefreshRows. A gold change takes the shorter
 * path and redraws the balance alone. Claims don't pass through this window: the row calls
 * SignMgr, and the change returns here as a message.
 */
#include "ui/SignWindow.h"

#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/assets/TemplateFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Text.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/SignMgr.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(SignWindow);

void SignWindow::LoadFields(const engine::TemplateFields& fields) {
    // Values below 1 are raised to 1, so the grid has at least one column; the current values
    // serve as the defaults.
    grid.columns = std::max(1, fields.GetInt("columns", grid.columns));
    grid.spacing = fields.GetVec2("spacing", grid.spacing);
}

void SignWindow::InitCtrl() {
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "btnClose");
    if (engine::Transform* day =
            Util::GetChildControl<engine::Transform>(gameObject(), "panelDay/dayPrefab")) {
        dayPrefab = day->gameObject();
        // Hidden because it only lends its place, size and name to the copies and shows no day
        // itself.
        dayPrefab->SetActive(false);
    }
    transListParent = Util::GetChildControl<engine::Transform>(gameObject(), "panelDay");
    txtGold = Util::GetChildControl<engine::Text>(gameObject(), "Panel/gold/txtGold");
}

void SignWindow::OnPreOpen() {
    RefreshList();
}

void SignWindow::InitMsg() {
    if (btnClose) {
        // Zero means no id yet; the one made here is kept across openings so that ClearMsg can
        // remove the listener by it.
        if (!m_closeListener) m_closeListener = engine::NewListenerId();
        btnClose->onClick.AddListener(m_closeListener, [this] { OnCloseClick(); });
    }
    Send::RegisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &SignWindow::OnSignDayChange));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SignWindow::OnGoldChange));
}

void SignWindow::ClearMsg() {
    if (btnClose) btnClose->onClick.RemoveListener(m_closeListener);
    // Object and method must match those given in InitMsg, since the callback is built afresh here
    // instead of being stored.
    Send::UnregisterMsg(SendType::SignDayChange, BroadcastCallBack(this, &SignWindow::OnSignDayChange));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &SignWindow::OnGoldChange));
}

void SignWindow::OnSignDayChange(const Payload&) {
    RefreshList();
}
// The reward is paid after the claim's re-list: only the balance needs showing again.
void SignWindow::OnGoldChange(const Payload&) {
    ShowGold();
}

void SignWindow::OnCloseClick() {
    WindowMgr::Instance().CloseWindow<SignWindow>();
}

void SignWindow::RefreshList() {
    const auto& days = SignMgr::Instance().signInfoList;
    // Loads the template only when rows are lacking: with 7 days and no rows it loads, with 7 rows
    // it does not. A null result leaves the member empty, so the next re-list tries again.
    if (!m_rowTemplate && dayPrefab && signProxyList.size() < days.size())
        m_rowTemplate = LocalAssetMgr::Instance().Load_UIPrefab(ROW_TEMPLATE);
    // The maker captures nothing, as a sign-in row needs no way back to the window. Rows keep the
    // index-based names that MakeRowCopy gave them.
    RefreshRows<SignItemView, SignInfo>(
        signProxyList, days, dayPrefab.Get(), transListParent.Get(), m_rowTemplate, grid,
        [](engine::GameObject* row) { return std::make_unique<SignItemView>(row); });
    ShowGold();
}

void SignWindow::ShowGold() {
    if (txtGold) txtGold->SetText(std::to_string(CurrencyMgr::Instance().Gold()));
}
