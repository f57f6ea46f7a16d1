// The shop: one row per shop item in table order (icon, description, unlock progress, state),
// the player's gold, a close button, and the detail panel of a locked item with its unlock
// button. Clicking an unlocked row makes that item the one in use; the rows re-list at every
// open and, while open, whenever the item in use changes or an item unlocks.
// Template "ui/Win_ShopWindow": "Panel/items" (row parent), "Panel/items/item" (the hidden row,
// an instance of "ui/Prefab/ShopItem"), "btnClose" (Button); optional "Panel/gold/txtGold"
// (Text) and "InfoPanel" (the detail panel, see ItemInfoView.h). Window fields "columns" and
// "spacing" ([x, y]) place the rows on a grid (see RowList.h).
// Items that were new when the shop opened wear a NEW mark on their row while it stays open;
// opening the shop marks every item seen (ShopMgr::MarkSeen), and so does an unlock inside it.
// Promises: rows are made only when the list grows and are never destroyed (surplus rows hide);
// a row is named after the item it shows, the hidden row's name and the item id ("item3"), so a
// path names an item whatever its place in the table; an unused row is named "itemUnused";
// the close button carries exactly one listener of this window while it is open and none while
// it is closed; the detail panel is hidden at every open.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/ui/UiEvent.h"
#include "frame/Payload.h"
#include "ui/BaseWindowWrapper.h"
#include "ui/ItemInfoView.h"
#include "ui/RowList.h"
#include "ui/ShopItemView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ShopWindow : public BaseWindowWrapper<ShopWindow> {
public:
    DECLARE_WINDOW(ShopWindow)
    /// The row template the rows are copied from ("ui/Prefab/" + name).
    static constexpr const char* ROW_TEMPLATE = "ShopItem";

    std::vector<std::unique_ptr<ShopItemView>> itemProxyList;
    engine::Ref<engine::GameObject> itemPrefab;
    engine::Ref<engine::Transform> transListParent;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Text> txtGold;
    std::unique_ptr<ItemInfoView> itemInfoView;
    RowGrid grid;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void OnOpen() override {}
    void InitMsg() override;
    void ClearMsg() override;

    void OnUseItemChange(const Payload& objs);
    void OnUnLockItem(const Payload& objs);
    void OnGoldChange(const Payload& objs);
    void OnCloseClick();
    /// One row per item of ShopMgr's list, reusing the rows made before.
    void RefreshList();

    /// Reads "columns" and "spacing".
    void LoadFields(const engine::TemplateFields& fields) override;

private:
    void ShowGold();
    void ShowNewMarks();
    /// Names each row after the item it shows (see above).
    void NameRows();

    /// The items that were new when the window opened.
    std::set<int32_t> m_newAtOpen;

    engine::ListenerId m_closeListener = 0;
    std::shared_ptr<engine::Template> m_rowTemplate;
};
