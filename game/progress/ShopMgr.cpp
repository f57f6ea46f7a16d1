/*
 * Holds the item list, applies unlocks and tracks the item in use. Requests and completed tasks
 * arrive as messages and end in ShopItemInfo::UnLock. Init needs the shop table to be loaded
 * already, since the list is filled from it.
 */
#include "progress/ShopMgr.h"

#include "data/LocalSave.h"
#include "engine/core/Log.h"
#include "frame/Send.h"

void ShopMgr::Init() {
    // The list comes before the handlers, so the first message finds items to work on.
    InitList();
    Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack(this, &ShopMgr::OnUnLockItem));
    Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack(this, &ShopMgr::OnTaskComplete));
}

void ShopMgr::Clear() {
    Send::UnregisterMsg(SendType::TryUnLockItem, BroadcastCallBack(this, &ShopMgr::OnUnLockItem));
    Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack(this, &ShopMgr::OnTaskComplete));
}

void ShopMgr::InitList() {
    // Pointers handed out earlier by GetItemInfo do not survive this unless a shared_ptr elsewhere
    // still holds the item.
    itemInfoList.clear();
    for (const auto& [itemId, ref] : RefShop::cacheMap())
        itemInfoList.push_back(std::make_shared<ShopItemInfo>(ref));
}

int32_t ShopMgr::UseItemId() const {
    const int32_t stored = LocalSave::GetInt(USE_ITEM_ID, DEFAULT_ITEM_ID);
    // Read before the list exists too (the first knife is made before this manager starts), so the
    // check is against the table itself.
    if (stored == DEFAULT_ITEM_ID || RefShop::cacheMap().empty() || RefShop::cacheMap().ContainsKey(stored))
        return stored;
    // The empty optional differs from every number, so the first bad value warns. Without this
    // memory each item's Refresh would repeat the warning.
    if (m_warnedUseItem != stored) {
        engine::Log::Warning("ShopMgr: stored " + std::string(USE_ITEM_ID) + " " + std::to_string(stored) +
                             " names no shop item; using item " + std::to_string(DEFAULT_ITEM_ID));
        m_warnedUseItem = stored;
    }
    return DEFAULT_ITEM_ID;
}

void ShopMgr::SetUseItemId(int32_t value) {
    // Stored first, because the refreshes below read the value back through UseItemId.
    LocalSave::SetInt(USE_ITEM_ID, value);
    // The windows re-list on UseItemChange: the old and the new item must already read right.
    for (const auto& item : itemInfoList)
        item->Refresh();
    Send::SendMsg(SendType::UseItemChange, {value});
}

ShopItemInfo* ShopMgr::GetItemInfo(int32_t itemId) const {
    for (const auto& item : itemInfoList) {
        if (item->refShop->ItemId == itemId) return item.get();
    }
    return nullptr;
}

void ShopMgr::TryUnLockItem(int32_t itemId) {
    ShopItemInfo* item = GetItemInfo(itemId);
    if (!item) {
        engine::Log::Error("iteminfo is null:" + std::to_string(itemId));
        return;
    }
    // The item's own TryUnLockItem has checked this already, but a direct call or a message sent
    // from elsewhere has not.
    if (!item->CanUnLock()) {
        engine::Log::Error("Condition is Fail:" + std::to_string(itemId));
        return;
    }
    item->UnLock();
}

void ShopMgr::OnUnLockItem(const Payload& objs) {
    TryUnLockItem(PayloadAt<int>(objs, 0));
}

void ShopMgr::OnTaskComplete(const Payload& objs) {
    const int32_t taskId = PayloadAt<int>(objs, 0);
    // UnLock sends a message; a snapshot keeps this walk valid whatever its receivers do.
    const std::vector<std::shared_ptr<ShopItemInfo>> snapshot = itemInfoList;
    for (const auto& item : snapshot) {
        // The message is taken as proof that the condition holds, so CanUnLock is not asked.
        if (item->refShop->UnLockType == UnLockType::Task && item->refShop->Param == taskId) item->UnLock();
    }
}

void ShopMgr::MarkSeen() {
    for (const auto& item : itemInfoList) {
        // Locked items are passed over and keep their flag, so they still show as new once they
        // are unlocked.
        if (item->HasNewItem()) item->MarkSeen();
    }
}

bool ShopMgr::HasNewItem() const {
    for (const auto& item : itemInfoList) {
        if (item->HasNewItem()) return true;
    }
    return false;
}
