// The start screen: a title, one start button that leaves the menu and starts playing, and three
// corner buttons that open the shop, the daily sign-in and the settings over it. The sign-in
// button wears a badge while a day can be claimed (refreshed at every open and, while the menu is
// open, in the frame after a change of the days claimed: SignDayChange arrives in the middle of a
// claim, before the claim's date is stored, and recomputing the days then would make the next day
// claimable at once).
// Template "ui/Win_MainWindow" carries the buttons at "Root/btnStart", "Root/btnShop",
// "Root/btnSign" (with its badge "Root/btnSign/imgBadge") and "Root/btnSetting".
#pragma once

#include "engine/ui/UiEvent.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Button;
}

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    DECLARE_WINDOW(MainWindow)

    engine::Ref<engine::Button> btnStart;
    engine::Ref<engine::Button> btnShop;
    engine::Ref<engine::Button> btnSign;
    engine::Ref<engine::Button> btnSetting;
    engine::Ref<engine::GameObject> imgSignBadge;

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
    /// Shows the sign-in badge exactly while a day can be claimed.
    void RefreshBadge();
    void Update() override;

private:
    engine::ListenerId m_startListener = 0;
    engine::ListenerId m_shopListener = 0;
    engine::ListenerId m_signListener = 0;
    engine::ListenerId m_settingListener = 0;
    bool m_badgeDirty = false;
};
