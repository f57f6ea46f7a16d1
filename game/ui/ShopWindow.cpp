/*
 * Keeps the shop's rows in step with ShopMgr's item list. Opening records which items are new,
 * marks them seen and lists them; the messages registered in InitMsg lead back to RefreshList
 * while the window listens. RefreshList is the one path that fills rows: it lets RefreshRows make,
 * fill or clear the views, then names them, sets their NEW marks and shows the gold. Those later
 * steps read each view's shopItemInfo, so they have to follow RefreshRows. A locked row's click
 * comes back through onShowInfo and opens the detail panel.
 */
#include "ui/ShopWindow.h"

#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/assets/TemplateFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Text.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/ShopMgr.h"
#include "ui/WindowMgr.h"
#include "util/Util.h"

REGISTER_COMPONENT(ShopWindow);

void ShopWindow::LoadFields(const engine::TemplateFields& fields) {
    // Values below 1 are raised to 1, so a field of 0 or -2 gives a single column; the current
    // grid values serve as the defaults.
    grid.columns = std::max(1, fields.GetInt("columns", grid.columns));
    grid.spacing = fields.GetVec2("spacing", grid.spacing);
}

void ShopWindow::InitCtrl() {
    if (engine::Transform* item = Util::GetChildControl<engine::Transform>(gameObject(), "Panel/items/item"))
        itemPrefab = item->gameObject();
    transListParent = Util::GetChildControl<engine::Transform>(gameObject(), "Panel/items");
    btnClose = Util::GetChildControl<engine::Button>(gameObject(), "btnClose");
    txtGold = Util::GetChildControl<engine::Text>(gameObject(), "Panel/gold/txtGold");
    // The hidden row is only the model for name, size and start position, so it must not show as
    // an extra item beside its copies.
    if (itemPrefab) itemPrefab->SetActive(false);
    if (engine::Transform* panel = Util::GetChildControl<engine::Transform>(gameObject(), "InfoPanel"))
        itemInfoView = std::make_unique<ItemInfoView>(panel->gameObject());
}

void ShopWindow::OnPreOpen() {
    if (itemInfoView) itemInfoView->Hide();
    m_newAtOpen.clear();
    // The new items have to be collected before MarkSeen below, which ends their being new. The
    // set is filled only here, so the marks survive re-lists during this opening, and an item
    // unlocked meanwhile gets none.
    for (const auto& item : ShopMgr::Instance().itemInfoList)
        if (item->HasNewItem()) m_newAtOpen.insert(item->refShop->ItemId);
    ShopMgr::Instance().MarkSeen();
    RefreshList();
}

void ShopWindow::OnPreClose() {
    // Also covers items that became new while the window was open.
    ShopMgr::Instance().MarkSeen();
}

void ShopWindow::InitMsg() {
    // Each registration here needs its counterpart in ClearMsg, built from the same message type,
    // object and method.
    Send::RegisterMsg(SendType::UseItemChange, BroadcastCallBack(this, &ShopWindow::OnUseItemChange));
    Send::RegisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(this, &ShopWindow::OnUnLockItem));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &ShopWindow::OnGoldChange));
    if (btnClose) {
        // The id is made on the first call and reused at later openings, so ClearMsg can remove
        // the listener by it.
        if (!m_closeListener) m_closeListener = engine::NewListenerId();
        btnClose->onClick.AddListener(m_closeListener, [this] { OnCloseClick(); });
    }
}

void ShopWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::UseItemChange, BroadcastCallBack(this, &ShopWindow::OnUseItemChange));
    Send::UnregisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(this, &ShopWindow::OnUnLockItem));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &ShopWindow::OnGoldChange));
    if (btnClose) btnClose->onClick.RemoveListener(m_closeListener);
}

void ShopWindow::OnUseItemChange(const Payload&) {
    RefreshList();
}
void ShopWindow::OnUnLockItem(const Payload&) {
    // The player sees what was just unlocked: it is not news on the menu afterwards.
    ShopMgr::Instance().MarkSeen();
    RefreshList();
}
void ShopWindow::OnGoldChange(const Payload&) {
    // Gold unlocks depend on the balance: the rows' progress texts follow it.
    RefreshList();
}

void ShopWindow::OnCloseClick() {
    WindowMgr::Instance().CloseWindow<ShopWindow>();
}

void ShopWindow::RefreshList() {
    const auto& items = ShopMgr::Instance().itemInfoList;
    // The template is loaded only when a row is lacking: 3 rows for 5 items load it, 5 rows for 5
    // items do not. Once loaded it is kept in the member; if loading gives null, the next
    // RefreshList tries again.
    if (!m_rowTemplate && itemPrefab && itemProxyList.size() < items.size())
        m_rowTemplate = LocalAssetMgr::Instance().Load_UIPrefab(ROW_TEMPLATE);
    RefreshRows<ShopItemView, ShopItemInfo>(
        itemProxyList, items, itemPrefab.Get(), transListParent.Get(), m_rowTemplate, grid,
        [this](engine::GameObject* row) {
            auto view = std::make_unique<ShopItemView>(row);
            // The callback goes through the window at click time, so a missing detail panel just
            // makes the click do nothing. The views belong to itemProxyList, a member of the
            // window whose pointer is captured here.
            view->onShowInfo = [this](const std::shared_ptr<ShopItemInfo>& info) {
                if (itemInfoView) itemInfoView->OpenInfo(info);
            };
            return view;
        });
    NameRows();
    ShowNewMarks();
    ShowGold();
}

// Replaces the index-based name from MakeRowCopy. With a hidden row called "item", the row showing
// ItemId 3 becomes "item3" even if it is the first in the list, and a cleared row becomes
// "itemUnused".
void ShopWindow::NameRows() {
    const std::string base = itemPrefab ? itemPrefab->Name() : std::string("item");
    for (const auto& row : itemProxyList) {
        if (!row->itemGo) continue;
        const bool shows = row->shopItemInfo && row->shopItemInfo->refShop;
        // A hidden row must not keep the name of an item that another row may show now.
        row->itemGo->SetName(shows ? base + std::to_string(row->shopItemInfo->refShop->ItemId)
                                   : base + "Unused");
    }
}

void ShopWindow::ShowNewMarks() {
    for (const auto& row : itemProxyList) {
        if (!row->imgNew) continue;
        const bool isNew = row->shopItemInfo && row->shopItemInfo->refShop &&
                           m_newAtOpen.count(row->shopItemInfo->refShop->ItemId) != 0;
        // Set in both directions, because a reused row may still wear the mark of the item it
        // showed before.
        row->imgNew->SetActive(isNew);
    }
}

void ShopWindow::ShowGold() {
    if (txtGold) txtGold->SetText(std::to_string(CurrencyMgr::Instance().Gold()));
}
