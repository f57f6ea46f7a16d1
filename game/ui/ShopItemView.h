// One row of the shop window: a plain object wrapping a row object copied from the window's
// hidden row. The row shows its item's icon (sprite "Atlas/Shop/Item<ItemId>"), description,
// unlock progress (while locked) and state, and its root button chooses the item:
//   CanUse -> becomes the item in use (ShopMgr stores it, refreshes the states, sends
//             UseItemChange, on which the window re-lists);
//   Lock   -> only asks the window to show the item's detail panel (onShowInfo); no state changes;
//   InUse  -> nothing.
// Row object contract: a Button on the root; "icon" (Image), "txtDesc", "txtProgress" (rich text),
// "txtState" (Text), "imgInUse", "imgLock" and "imgNew" (Images; the window shows the last on a
// new item) are optional display parts.
// The click listener stays with the row for the rest of the run.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "progress/ShopItemInfo.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class ShopItemView {
public:
    /// Texts of the state line, by ShopItemState.
    static constexpr const char* STATE_IN_USE = "IN USE";
    static constexpr const char* STATE_CAN_USE = "TAP TO USE";
    static constexpr const char* STATE_LOCK = "LOCKED";

    explicit ShopItemView(engine::GameObject* row);
    ~ShopItemView();
    ShopItemView(const ShopItemView&) = delete;
    ShopItemView& operator=(const ShopItemView&) = delete;

    engine::Ref<engine::GameObject> itemGo;
    /// The item shown; null while the row is unused.
    std::shared_ptr<ShopItemInfo> shopItemInfo;
    engine::Ref<engine::Button> btnClick;
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> txtDesc;
    engine::Ref<engine::Text> txtProgress;
    engine::Ref<engine::Text> txtState;
    engine::Ref<engine::GameObject> imgInUse;
    engine::Ref<engine::GameObject> imgLock;
    engine::Ref<engine::GameObject> imgNew;

    /// Called with the item when a locked row is clicked (the window opens its detail panel).
    std::function<void(const std::shared_ptr<ShopItemInfo>&)> onShowInfo;

    /// Shows the row for `info` and fills it in.
    void SetData(std::shared_ptr<ShopItemInfo> info);
    /// Forgets the item and hides the row.
    void ClearData();
    /// Fills the display parts from the item's current state.
    void Refresh();
    void OnClick();

private:
    engine::ListenerId m_clickListener = 0;
};
