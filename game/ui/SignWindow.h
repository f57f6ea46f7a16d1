// The daily sign-in: one row per day of the sign-in table (day, reward, and the claim button,
// the lock button or the claimed mark), the player's gold and a close button. Claiming a day
// pays its reward; the rows re-list at every open and, while open, whenever the days claimed
// change.
// Template "ui/Win_SignWindow": "panelDay" (row parent), "panelDay/dayPrefab" (the hidden row,
// an instance of "ui/Prefab/SignItem"), "btnClose" (Button); optional "Panel/gold/txtGold"
// (Text). Window fields "columns" and "spacing" ([x, y]) place the rows (see RowList.h).
// Promises: as the shop window's (rows reused and hidden, never destroyed; one close listener
// while open, none while closed).
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/UiEvent.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"
#include "ui/RowList.h"
#include "ui/SignItemView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SignWindow : public BaseWindowWrapper<SignWindow> {
public:
    DECLARE_WINDOW(SignWindow)
    /// The row template the rows are copied from ("ui/Prefab/" + name).
    static constexpr const char* ROW_TEMPLATE = "SignItem";

    std::vector<std::unique_ptr<SignItemView>> signProxyList;
    engine::Ref<engine::GameObject> dayPrefab;
    engine::Ref<engine::Transform> transListParent;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Text> txtGold;
    RowGrid grid;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

    void OnSignDayChange(const Payload& objs);
    void OnGoldChange(const Payload& objs);
    void OnCloseClick();
    /// One row per day of SignMgr's list, reusing the rows made before.
    void RefreshList();

    /// Reads "columns" and "spacing".
    void LoadFields(const engine::TemplateFields& fields) override;

private:
    void ShowGold();

    engine::ListenerId m_closeListener = 0;
    std::shared_ptr<engine::Template> m_rowTemplate;
};
