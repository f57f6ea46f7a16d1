// The start screen: a title, one start button that leaves the menu and starts playing, three
// corner buttons that open the shop, the daily sign-in and the settings over it, and the wallet
// (the gold the player owns, following GoldChange). The sign-in button wears a badge while a day
// can be claimed, the shop button while an unlocked item is new (opening the shop shows them and
// clears it). Badges are refreshed at every open and, while the menu is open, in the frame after a
// change of the days claimed or an unlock: SignDayChange arrives in the middle of a claim, before
// the claim's date is stored, and recomputing the days then would make the next day claimable.
// Template "ui/Win_MainWindow" carries the buttons at "Root/btnStart", "Root/btnShop" (badge
// "Root/btnShop/imgBadge"), "Root/btnSign" (badge "Root/btnSign/imgBadge") and "Root/btnSetting",
// and the wallet's text at "Root/wallet/txtGold".
#pragma once

#include "engine/ui/UiEvent.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    DECLARE_WINDOW(MainWindow)

    engine::Ref<engine::Button> btnStart;
    engine::Ref<engine::Button> btnShop;
    engine::Ref<engine::Button> btnSign;
    engine::Ref<engine::Button> btnSetting;
    engine::Ref<engine::GameObject> imgSignBadge;
    engine::Ref<engine::GameObject> imgShopBadge;
    engine::Ref<engine::Text> txtWallet;

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    /// Closes this window, then switches the game to Battle.
    void OnBtnStartClick();
    void OnBtnShopClick();
    void OnBtnSignClick();
    void OnBtnSettingClick();
    /// Marks the badge for a refresh at the next frame.
    void OnSignDayChange(const Payload& objs);
    /// Marks the badges for a refresh at the next frame (an item unlocked).
    void OnUnLockItem(const Payload& objs);
    void OnGoldChange(const Payload& objs);
    /// Shows the sign-in badge exactly while a day can be claimed and the shop badge exactly while
    /// an item is new.
    void RefreshBadge();
    void ShowWallet();
    void Update() override;

private:
    engine::ListenerId m_startListener = 0;
    engine::ListenerId m_shopListener = 0;
    engine::ListenerId m_signListener = 0;
    engine::ListenerId m_settingListener = 0;
    bool m_badgeDirty = false;
};
