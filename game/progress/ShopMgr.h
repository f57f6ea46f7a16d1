// The shop: one ShopItemInfo per shop record, in table order, and the one item in use.
// Items unlock on request (free, or when the player owns enough gold, which is not spent) or when
// the task they name completes. Requests travel over the bus (TryUnLockItem) and are handled
// within the send, so a request has been carried out when the requesting call returns.
// All lasting state is in the store: the item in use and one unlock flag per item.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frame/Payload.h"
#include "frame/Singleton.h"
#include "progress/ShopItemInfo.h"

class ShopMgr : public Singleton<ShopMgr> {
public:
    static constexpr const char* USE_ITEM_ID = "UseItemID";
    /// The item every player owns from the start (in use on a fresh install).
    static constexpr int32_t DEFAULT_ITEM_ID = 0;

    /// Builds the list and listens to TryUnLockItem and TaskComplete.
    void Init();
    void Clear();
    void InitList();

    /// The stored item in use (DEFAULT_ITEM_ID on a fresh install). A stored value that names no
    /// item of the shop table reads as DEFAULT_ITEM_ID, with one warning per value; it stays stored
    /// until the player chooses.
    int32_t UseItemId() const;
    /// Stores the item in use, refreshes every item's state and sends UseItemChange [value].
    void SetUseItemId(int32_t value);

    /// The first item with `itemId`, or null.
    ShopItemInfo* GetItemInfo(int32_t itemId) const;
    /// Unlocks the item if its condition holds; logs when there is no such item or it does not.
    void TryUnLockItem(int32_t itemId);
    /// objs[0] (int): TryUnLockItem.
    void OnUnLockItem(const Payload& objs);
    /// objs[0] (int, a task id): unlocks every Task item naming that task.
    void OnTaskComplete(const Payload& objs);
    bool HasNewItem() const;
    /// Marks every item as seen (opening the shop): HasNewItem is then false until the next unlock.
    void MarkSeen();

    std::vector<std::shared_ptr<ShopItemInfo>> itemInfoList;

private:
    friend class Singleton<ShopMgr>;
    ShopMgr() = default;

    /// The last stored item in use found naming no item (warned once).
    mutable std::optional<int32_t> m_warnedUseItem;
};
