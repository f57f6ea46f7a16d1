/*
 * Binds one row object to one shop item and turns clicks into actions by the item's state. The
 * constructor finds the display parts and hooks the root button; SetData stores the item, shows
 * the row and calls Refresh, while ClearData drops the item and hides the row. Refresh and OnClick
 * both read the item from shopItemInfo and do nothing without it or its refShop. A row may show
 * different items over time, so Refresh switches the state marks off as well as on.
 */
#include "ui/ShopItemView.h"

#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/ShopMgr.h"
#include "util/Util.h"

namespace {
// Row backgrounds by state: the item in use stands out, locked ones recede.
const engine::Color kInUseColor(0.16f, 0.52f, 0.3f, 1.0f);
const engine::Color kCanUseColor(0.2f, 0.32f, 0.62f, 1.0f);
const engine::Color kLockColor(0.2f, 0.22f, 0.3f, 1.0f);

engine::GameObject* ChildObject(engine::GameObject* go, const char* path) {
    engine::Transform* t = Util::GetChildControl<engine::Transform>(go, path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

ShopItemView::ShopItemView(engine::GameObject* row) : itemGo(row) {
    btnClick = row ? row->GetComponent<engine::Button>() : nullptr;
    imgIcon = Util::GetChildControl<engine::Image>(row, "icon");
    txtDesc = Util::GetChildControl<engine::Text>(row, "txtDesc");
    txtProgress = Util::GetChildControl<engine::Text>(row, "txtProgress");
    txtState = Util::GetChildControl<engine::Text>(row, "txtState");
    imgInUse = ChildObject(row, "imgInUse");
    imgLock = ChildObject(row, "imgLock");
    // Only looked up here: Refresh leaves this mark alone, and ShopWindow::ShowNewMarks switches
    // it.
    imgNew = ChildObject(row, "imgNew");
    // The callback holds a bare this, so the id is stored for the destructor to remove it before
    // the view is gone.
    if (btnClick) m_clickListener = btnClick->onClick.AddListener([this] { OnClick(); });
}

ShopItemView::~ShopItemView() {
    if (btnClick) btnClick->onClick.RemoveListener(m_clickListener);
}

void ShopItemView::SetData(std::shared_ptr<ShopItemInfo> info) {
    shopItemInfo = std::move(info);
    if (itemGo) itemGo->SetActive(true);
    Refresh();
}

void ShopItemView::ClearData() {
    shopItemInfo.reset();
    if (itemGo) itemGo->SetActive(false);
}

void ShopItemView::Refresh() {
    if (!shopItemInfo || !shopItemInfo->refShop) return;
    const ShopItemInfo& item = *shopItemInfo;
    const ShopItemState state = item.itemState;
    if (imgIcon)
        imgIcon->SetSprite(
            LocalAssetMgr::Instance().Load_UISprite("Shop", "Item" + std::to_string(item.refShop->ItemId)));
    if (txtDesc) txtDesc->SetText(item.GetDesc());
    // The empty text clears progress left from a locked state or from an earlier item in this row.
    if (txtProgress) txtProgress->SetText(state == ShopItemState::Lock ? item.GetProgress() : std::string());
    // A state other than InUse and CanUse takes the locked text here and the locked colour below.
    if (txtState)
        txtState->SetText(state == ShopItemState::InUse    ? STATE_IN_USE
                          : state == ShopItemState::CanUse ? STATE_CAN_USE
                                                           : STATE_LOCK);
    if (imgInUse) imgInUse->SetActive(state == ShopItemState::InUse);
    if (imgLock) imgLock->SetActive(state == ShopItemState::Lock);
    if (auto* bg = itemGo ? itemGo->GetComponent<engine::Image>() : nullptr)
        bg->SetColor(state == ShopItemState::InUse    ? kInUseColor
                     : state == ShopItemState::CanUse ? kCanUseColor
                                                      : kLockColor);
}

void ShopItemView::OnClick() {
    if (!shopItemInfo || !shopItemInfo->refShop) return;
    switch (shopItemInfo->itemState) {
        case ShopItemState::CanUse:
            // The re-list this triggers may call SetData on this very row and replace
            // shopItemInfo, so nothing here reads the item after the call.
            ShopMgr::Instance().SetUseItemId(shopItemInfo->refShop->ItemId);
            break;
        case ShopItemState::Lock:
            // Without a callback, a click on a locked row has no effect.
            if (onShowInfo) onShowInfo(shopItemInfo);
            break;
        case ShopItemState::InUse:
            break;
    }
}
