#include "ui/ItemInfoView.h"

#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/Util.h"

ItemInfoView::ItemInfoView(engine::GameObject* panel) : go(panel) {
    txtDesc = Util::GetChildControl<engine::Text>(panel, "Message/info");
    txtProgress = Util::GetChildControl<engine::Text>(panel, "Message/process");
    imgIcon = Util::GetChildControl<engine::Image>(panel, "Message/icon");
    btnClose = Util::GetChildControl<engine::Button>(panel, "Button/btnOK");
    btnUnLock = Util::GetChildControl<engine::Button>(panel, "Button/btnUnlock");
    if (btnClose) m_closeListener = btnClose->onClick.AddListener([this] { OnCloseClick(); });
    if (btnUnLock) m_unlockListener = btnUnLock->onClick.AddListener([this] { OnUnLockClick(); });
    Hide();
}

ItemInfoView::~ItemInfoView() {
    if (btnClose) btnClose->onClick.RemoveListener(m_closeListener);
    if (btnUnLock) btnUnLock->onClick.RemoveListener(m_unlockListener);
}

void ItemInfoView::OpenInfo(std::shared_ptr<ShopItemInfo> info) {
    itemInfo = std::move(info);
    if (!itemInfo) return;
    if (go) go->SetActive(true);
    if (txtDesc) txtDesc->SetText(itemInfo->GetDesc());
    if (txtProgress) txtProgress->SetText(itemInfo->GetProgress());
    if (btnUnLock) btnUnLock->gameObject()->SetActive(itemInfo->itemState == ShopItemState::Lock);
    if (imgIcon && itemInfo->refShop)
        imgIcon->SetSprite(LocalAssetMgr::Instance().Load_UISprite(
            "Shop", "Item" + std::to_string(itemInfo->refShop->ItemId)));
}

void ItemInfoView::OnUnLockClick() {
    if (!itemInfo) return;
    if (itemInfo->TryUnLockItem() == UnLockItemResult::Success) Hide();
}

void ItemInfoView::OnCloseClick() {
    Hide();
}

void ItemInfoView::Hide() {
    if (go) go->SetActive(false);
}

bool ItemInfoView::IsShown() const {
    return go && go->ActiveSelf();
}
