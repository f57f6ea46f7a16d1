/*
 * Shows one shop item in a panel and handles its unlock button. The constructor finds the
 * controls, adds the listeners and hides the panel; OpenInfo then fills it for an item, which
 * stays in itemInfo for the button to act on. A refused unlock runs Shake, which records where
 * each child of the panel rests and moves them all by a shared offset. Whatever ends the shake
 * goes through RestoreShakeParts, so the children return to those recorded places.
 */
#include "ui/ItemInfoView.h"

#include <cmath>
#include <string>

#include "data/LocalAssetMgr.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/SoundMgr.h"
#include "util/Util.h"

ItemInfoView::ItemInfoView(engine::GameObject* panel) : go(panel) {
    txtDesc = Util::GetChildControl<engine::Text>(panel, "Message/info");
    txtProgress = Util::GetChildControl<engine::Text>(panel, "Message/process");
    imgIcon = Util::GetChildControl<engine::Image>(panel, "Message/icon");
    txtReason = Util::GetChildControl<engine::Text>(panel, "Message/reason");

    btnClose = Util::GetChildControl<engine::Button>(panel, "Button/btnOK");
    btnUnLock = Util::GetChildControl<engine::Button>(panel, "Button/btnUnlock");
    // The listener captures this, so the id is kept for the destructor to remove it before the
    // view is gone.
    if (btnClose) m_closeListener = btnClose->onClick.AddListener([this] { OnCloseClick(); });
    if (btnUnLock) m_unlockListener = btnUnLock->onClick.AddListener([this] { OnUnLockClick(); });
    Hide();
}

ItemInfoView::~ItemInfoView() {
    m_shake.Kill();  // its callbacks point at this view
    if (btnClose) btnClose->onClick.RemoveListener(m_closeListener);
    if (btnUnLock) btnUnLock->onClick.RemoveListener(m_unlockListener);
}

void ItemInfoView::OpenInfo(std::shared_ptr<ShopItemInfo> info) {
    itemInfo = std::move(info);
    // A null item replaces the stored one but leaves the panel's visibility and texts alone; an
    // unlock press then does nothing.
    if (!itemInfo) return;
    if (go) go->SetActive(true);
    // Clears the reason left by a refusal for an earlier item.
    if (txtReason) txtReason->SetText("");
    if (txtDesc) txtDesc->SetText(itemInfo->GetDesc());
    if (txtProgress) txtProgress->SetText(itemInfo->GetProgress());
    if (btnUnLock) btnUnLock->gameObject()->SetActive(itemInfo->itemState == ShopItemState::Lock);
    if (imgIcon && itemInfo->refShop)
        imgIcon->SetSprite(LocalAssetMgr::Instance().Load_UISprite(
            "Shop", "Item" + std::to_string(itemInfo->refShop->ItemId)));
}

void ItemInfoView::OnUnLockClick() {
    if (!itemInfo) return;
    const UnLockItemResult result = itemInfo->TryUnLockItem();
    if (result == UnLockItemResult::Success) {
        Hide();
        return;
    }
    // Results other than Success and Fail end here without text, sound or shake, and the panel
    // stays open.
    if (result != UnLockItemResult::Fail) return;
    if (txtReason) txtReason->SetText(itemInfo->GetFailReason());
    // The progress is read again, since it may have changed after the panel was filled.
    if (txtProgress) txtProgress->SetText(itemInfo->GetProgress());
    SoundMgr::TryPlaySound(SOUND_DENIED);
    Shake();
}

void ItemInfoView::Shake() {
    if (!go) return;
    // A tap during a shake starts it again from the card's place, never from an offset.
    StopShake();
    // The panel's first child on up is the card (the panel itself is the full-screen dim, which
    // stays): every part of it moves by the same offset, so the card shakes as one.
    for (engine::Transform* part : go->transform()->Children())
        m_shakeParts.push_back({engine::Ref<engine::Transform>(part), part->LocalPosition()});
    m_shake =
        engine::Tween::Custom([] {},
                              [this](float t) {
                                  // A sine of SHAKE_SWINGS full periods under a linear fade. At t
                                  // = 1/16 the sine is at its first peak and the offset is 18 *
                                  // 15/16, about 16.9 units; at t = 1 the fade factor is 0.
                                  const float offset =
                                      SHAKE_STRENGTH * std::sin(t * SHAKE_SWINGS * 6.2831853f) * (1.0f - t);
                                  // Each position is set from the recorded rest place, not from
                                  // the current one, so offsets do not add up over the frames.
                                  for (const ShakePart& p : m_shakeParts)
                                      if (p.part)
                                          p.part->SetLocalPosition(p.rest + engine::Vec3(offset, 0, 0));
                              },
                              SHAKE_TIME, "ItemInfoView shake")
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true)
            .OnComplete([this] { RestoreShakeParts(); });
}

// The tween is killed before the parts go back, so that no later step of it can move them again.
void ItemInfoView::StopShake() {
    m_shake.Kill();
    m_shake = engine::Tween();
    RestoreShakeParts();
}

void ItemInfoView::RestoreShakeParts() {
    for (const ShakePart& p : m_shakeParts)
        if (p.part) p.part->SetLocalPosition(p.rest);
    // With the list empty, another call changes nothing, so both StopShake and the tween's
    // completion may call this.
    m_shakeParts.clear();
}

void ItemInfoView::OnCloseClick() {
    Hide();
}

void ItemInfoView::Hide() {
    // Puts the parts back even when the panel closes in the middle of a shake; otherwise the next
    // Shake would record shifted places as rest.
    StopShake();
    if (go) go->SetActive(false);
}

bool ItemInfoView::IsShown() const {
    return go && go->ActiveSelf();
}
