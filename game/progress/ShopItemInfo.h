// One shop item: its record, its state (in use, unlocked, locked) and the texts the shop windows
// show for it. The unlock flag is stored per item and nothing clears it, so an item never goes
// back to Lock. The state follows the item in use whenever Refresh runs. The default item
// (ShopMgr::DEFAULT_ITEM_ID) is owned from the start: it reads unlocked whatever its stored flag
// (a save from before this rule may hold it locked) and never counts as new.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/RefShop.h"

enum class ShopItemState : int32_t { InUse = 0, CanUse = 1, Lock = 2 };

enum class UnLockItemResult : int32_t {
    /// The item was not locked.
    Unlocked = 0,
    /// Its condition is not met.
    Fail = 1,
    /// The unlock request was sent (and handled: the item is unlocked).
    Success = 2,
};

class ShopItemInfo {
public:
    static constexpr const char* UNLOCK_KEY = "UnLockItemId";
    static constexpr const char* NEW_ITEM_KEY = "NewItemId";

    explicit ShopItemInfo(std::shared_ptr<RefShop> ref);

    /// CanUse when unlocked (the default item always is), else Lock; InUse when it is the item in
    /// use, whatever the flag.
    void Refresh();
    /// Stores the unlock flag, refreshes and sends UnLockItemSuccess [state].
    void UnLock();
    /// Whether the item's unlock condition holds now (may log for a broken record).
    bool CanUnLock() const;
    /// Asks the shop to unlock a locked item whose condition holds.
    UnLockItemResult TryUnLockItem();

    /// The description with {0} filled in: the gold for Gold items, the task's Condition for Task
    /// items (empty when the task record is missing).
    std::string GetDesc() const;
    /// "current/needed", green when the condition holds and red when not; empty for None items.
    std::string GetProgress() const;
    /// Why an unlock request cannot succeed now, for the player ("Own 300 gold: you have 120",
    /// "Sign in on 4 days: 2 so far"); empty when it can, or when the item is not locked.
    std::string GetFailReason() const;
    /// The stored counter that stops the unlock ("Gold", "SignInDay", ...); empty when nothing
    /// does (the item is unlocked or unlockable).
    std::string BlockingCounter() const;

    /// True for an unlocked item the player has not been shown yet (see MarkSeen).
    bool HasNewItem() const;
    /// Stores that the player has seen the item, so it no longer counts as new.
    void MarkSeen();

    std::shared_ptr<RefShop> refShop;
    ShopItemState itemState = ShopItemState::Lock;

private:
    std::string UnlockKey() const;
    std::string NewItemKey() const;
};
