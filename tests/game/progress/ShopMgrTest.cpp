// The shop: item states, the three ways to unlock, descriptions, progress texts and the item in use.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "data/LocalSave.h"
#include "support/ExpectLog.h"

using engine::LogLevel;
using V = std::vector<std::vector<int>>;

namespace {
// Columns: item id, unlock kind, a number and the description. The number is the gold needed for a
// Gold item and the task's id for a Task item; {0} in the text becomes the gold or the task's
// condition. Item 3 has {0} twice to show that both are filled in, and item 4 points to a task
// that kTaskRows does not hold.
const char* kShopRows =
    "0\tNone\t0\tThe classic blade\n"
    "1\tNone\t0\tA kitchen knife\n"
    "2\tGold\t500\tOwn {0} gold\n"
    "3\tTask\t9\tSign in on {0} days, {0}!\n"
    "4\tTask\t77\tNo such task {0}\n";
// Task 9 completes when SignInDay reaches 4; item 3 waits for it.
const char* kTaskRows = "9\tSignInDay\t4\n";
}  // namespace

class ShopTest : public ProgressTest {
protected:
    // The rows are loaded here but StartUp is left to each test, so that a test can first put
    // values in the store as an older save would hold them.
    void SetUp() override {
        ProgressTest::SetUp();
        LoadShop(kShopRows);
        LoadTask(kTaskRows);
    }
    // Looks the item up at each call, so no reference is kept across a Restart. The result is
    // dereferenced unchecked: use it after StartUp and with ids 0 to 4 only.
    ShopItemInfo& Item(int id) { return *ShopMgr::Instance().GetItemInfo(id); }
};

TEST_F(ShopTest, FreshInstallLocksEverythingButItemZero) {
    StartUp();
    ASSERT_EQ(ShopMgr::Instance().itemInfoList.size(), 5u);
    std::vector<int> ids;
    for (const auto& item : ShopMgr::Instance().itemInfoList)
        ids.push_back(item->refShop->ItemId);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Item(0).itemState, ShopItemState::InUse);
    // Item 1 has no condition, yet it too stays locked until someone asks for it.
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(Item(id).itemState, ShopItemState::Lock) << id;
    EXPECT_FALSE(ShopMgr::Instance().HasNewItem());
}

TEST_F(ShopTest, AFreeItemUnlocksOnRequest) {
    StartUp();
    // CanUnLock only tests the condition; the state moves in TryUnLockItem.
    EXPECT_TRUE(Item(1).CanUnLock());
    EXPECT_EQ(Item(1).itemState, ShopItemState::Lock);
    EXPECT_EQ(Item(1).TryUnLockItem(), UnLockItemResult::Success);
    EXPECT_EQ(Item(1).itemState, ShopItemState::CanUse);
    EXPECT_TRUE(LocalSave::GetBool("UnLockItemId1", false));
    // The item checks its condition and sends TryUnLockItem with its id; the manager receives
    // that, unlocks the item and answers with UnLockItemSuccess. All of it happens before the call
    // returns, so the state can be read at once.
    ASSERT_EQ(SentTypes(), (std::vector<SendType>{SendType::TryUnLockItem, SendType::UnLockItemSuccess}));
    EXPECT_EQ(IntPayloads(SendType::TryUnLockItem), (V{{1}}));
    EXPECT_EQ(PayloadAt<ShopItemState>(sent[1].objs, 0), ShopItemState::CanUse);

    // Asking again, or asking the item in use, changes and sends nothing.
    TakeSent();
    EXPECT_EQ(Item(1).TryUnLockItem(), UnLockItemResult::Unlocked);
    EXPECT_EQ(Item(0).TryUnLockItem(), UnLockItemResult::Unlocked);
    EXPECT_TRUE(sent.empty());

    Restart();
    EXPECT_EQ(Item(1).itemState, ShopItemState::CanUse);
}

TEST_F(ShopTest, AnUnlockAndTheUseChosenInAnswerAreOneWrite) {
    StartUp();
    // A receiver that puts the new item to use at once, as a window may.
    struct UseOnUnlock {
        void On(const Payload&) { ShopMgr::Instance().SetUseItemId(1); }
    } user;
    Send::RegisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(&user, &UseOnUnlock::On));
    std::vector<std::pair<bool, int32_t>> inFile;  // (unlocked, item in use) at every write
    // The hook opens the written file in a store of its own, so it sees what is on disk and not
    // what the shared store holds in memory.
    engine::PrefStore::Shared().SetAfterWrite([&](const std::string& path) {
        engine::PrefStore reread;
        reread.Open(path);
        inFile.emplace_back(reread.GetInt("UnLockItemId1", 0) == 1, reread.GetInt("UseItemID", 0));
    });
    EXPECT_EQ(Item(1).TryUnLockItem(), UnLockItemResult::Success);
    // The hook and the receiver refer to locals of this test, so both must be taken off before it
    // ends.
    engine::PrefStore::Shared().SetAfterWrite(nullptr);
    Send::UnregisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack(&user, &UseOnUnlock::On));
    // A single entry with both values. Had the unlock been written by itself first, the list would
    // begin with {true, 0}.
    EXPECT_EQ(inFile, (std::vector<std::pair<bool, int32_t>>{{true, 1}}));
}

TEST_F(ShopTest, AGoldItemNeedsTheGoldButDoesNotSpendIt) {
    StartUp();
    // One below the price of 500, to fix the boundary: 499 fails and shows red, 500 succeeds and
    // shows green.
    CurrencyMgr::Instance().SetGold(499);
    EXPECT_EQ(Item(2).GetProgress(), "<color=#FF0000>499</color>/500");
    EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_EQ(Item(2).itemState, ShopItemState::Lock);

    CurrencyMgr::Instance().SetGold(500);
    EXPECT_EQ(Item(2).GetProgress(), "<color=#00FF00>500</color>/500");
    EXPECT_EQ(Item(2).TryUnLockItem(), UnLockItemResult::Success);
    EXPECT_EQ(Item(2).itemState, ShopItemState::CanUse);
    // The price is a threshold, so the balance is still 500 after the unlock.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 500);
}

TEST_F(ShopTest, TheManagerChecksTheConditionAgainAndReportsUnknownItems) {
    StartUp();
    // Calling the manager directly goes round the item's own check. The manager tests the
    // condition itself, and with 0 gold against 500 item 2 stays locked.
    EXPECT_LOGGED(LogLevel::Error, "Condition is Fail:2", ShopMgr::Instance().TryUnLockItem(2));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Condition is Fail:2"));
    EXPECT_EQ(Item(2).itemState, ShopItemState::Lock);
    // The same manager code is reached through the message, here with an id that is in no row.
    EXPECT_LOGGED(LogLevel::Error, "iteminfo is null:42", Send::SendMsg(SendType::TryUnLockItem, {42}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "iteminfo is null:42"));
    EXPECT_EQ(CountSent(SendType::UnLockItemSuccess), 0u);
}

TEST_F(ShopTest, ATaskItemUnlocksByItselfWhenItsTaskCompletes) {
    StartUp();
    EXPECT_EQ(Item(3).TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_EQ(Item(3).GetProgress(), "<color=#FF0000>0</color>/4");
    // Nothing asks for item 3 here: the counter going from 0 to 4 completes task 9, and that
    // unlocks the item.
    TaskMgr::Instance().TaskValueChange(TaskType::SignInDay, 4);
    EXPECT_EQ(Item(3).itemState, ShopItemState::CanUse);
    EXPECT_EQ(CountSent(SendType::UnLockItemSuccess), 1u);
    EXPECT_EQ(Item(3).GetProgress(), "<color=#00FF00>4</color>/4");
}

TEST_F(ShopTest, DescriptionsFillInTheGoldOrTheTaskCondition) {
    StartUp();
    EXPECT_EQ(Item(0).GetDesc(), "The classic blade");
    EXPECT_EQ(Item(2).GetDesc(), "Own 500 gold");
    EXPECT_EQ(Item(3).GetDesc(), "Sign in on 4 days, 4!");
    // An item without a condition has no progress to show, so the text is empty and not something
    // like 0/0.
    EXPECT_EQ(Item(0).GetProgress(), "");
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(ShopTest, ATaskItemWhoseTaskIsMissing) {
    StartUp();
    // No record for task 77: the description is empty after GetRef's message.
    EXPECT_LOGGED(LogLevel::Error, "error RefTask key:77", EXPECT_EQ(Item(4).GetDesc(), ""));
    // GetDesc looks in the task table, while the unlock test and GetProgress ask for the task's
    // running info; hence the two different messages for the same missing task.
    EXPECT_EQ(log.Count(LogLevel::Error, "error RefTask key:77"), 1);
    // Not unlockable, and the progress text is empty.
    EXPECT_LOGGED(LogLevel::Error, "taskinfo is null:77",
                  EXPECT_EQ(Item(4).TryUnLockItem(), UnLockItemResult::Fail));
    EXPECT_LOGGED(LogLevel::Error, "taskinfo is null:77", EXPECT_EQ(Item(4).GetProgress(), ""));
    EXPECT_EQ(log.Count(LogLevel::Error, "taskinfo is null:77"),
              3);  // the unlock test, and GetProgress twice
}

TEST_F(ShopTest, AnUnlockKindOutsideTheEnumeration) {
    StartUp();
    // Changes the loaded row in place after StartUp. It takes effect because the item reads its
    // row at each call and keeps no copy of the kind.
    RefShop::GetRef(1)->UnLockType = static_cast<UnLockType>(7);
    EXPECT_LOGGED(LogLevel::Error, "not define type:7", EXPECT_FALSE(Item(1).CanUnLock()));
    EXPECT_LOGGED(LogLevel::Error, "not define type:7", EXPECT_EQ(Item(1).GetDesc(), ""));
    EXPECT_LOGGED(LogLevel::Error, "not define type:7", EXPECT_EQ(Item(1).GetProgress(), ""));
    // Three calls leave four messages, so one of them reports the kind twice.
    EXPECT_EQ(log.Count(LogLevel::Error, "not define type:7"), 4);
}

TEST_F(ShopTest, NewItems) {
    StartUp();
    EXPECT_FALSE(Item(1).HasNewItem());  // locked items never count
    Item(1).TryUnLockItem();
    EXPECT_TRUE(Item(1).HasNewItem());
    // The manager's answer follows its items: true while item 1 is new, false again once it has
    // been seen.
    EXPECT_TRUE(ShopMgr::Instance().HasNewItem());
    Item(1).MarkSeen();
    EXPECT_FALSE(Item(1).HasNewItem());
    EXPECT_FALSE(ShopMgr::Instance().HasNewItem());
    // Being seen is stored as an explicit 0; the default of -1 would show that the key was absent.
    EXPECT_EQ(LocalSave::GetInt("NewItemId1", -1), 0);
}

TEST_F(ShopTest, ChoosingTheItemInUseRefreshesTheStatesBeforeAnnouncingIt) {
    StartUp();
    Item(1).TryUnLockItem();
    TakeSent();
    // Both start as Lock, which neither item should be when the message arrives, so a callback
    // that never ran fails the checks below.
    ShopItemState oldSeen = ShopItemState::Lock, newSeen = ShopItemState::Lock;
    Send::RegisterMsg(SendType::UseItemChange, BroadcastCallBack(this, 1000, [&](const Payload&) {
                          oldSeen = Item(0).itemState;
                          newSeen = Item(1).itemState;
                      }));
    ShopMgr::Instance().SetUseItemId(1);
    // Unregistering matches on the owner and the number 1000, so the function can be null here.
    // The lambda captures locals and must not outlive the test.
    Send::UnregisterMsg(SendType::UseItemChange, BroadcastCallBack(this, 1000, nullptr));
    EXPECT_EQ(IntPayloads(SendType::UseItemChange), (V{{1}}));
    EXPECT_EQ(ShopMgr::Instance().UseItemId(), 1);
    EXPECT_EQ(LocalSave::GetInt("UseItemID", -1), 1);
    EXPECT_EQ(oldSeen, ShopItemState::CanUse);  // item 0 was never unlocked, but is owned from the start
    EXPECT_EQ(newSeen, ShopItemState::InUse);
    Restart();
    EXPECT_EQ(Item(1).itemState, ShopItemState::InUse);
}

TEST_F(ShopTest, ItemZeroStaysOwnedEvenWhereASaveHoldsItLocked) {
    // A save from before the rule: another item chosen, item 0's flag stored false.
    LocalSave::SetInt("UseItemID", 1);
    LocalSave::SetBool("UnLockItemId1", true);
    LocalSave::SetBool("UnLockItemId0", false);
    StartUp();
    EXPECT_EQ(Item(0).itemState, ShopItemState::CanUse);
    EXPECT_FALSE(Item(0).HasNewItem()) << "owned from the start is no news";
    EXPECT_EQ(Item(0).TryUnLockItem(), UnLockItemResult::Unlocked);
    ShopMgr::Instance().SetUseItemId(0);
    EXPECT_EQ(Item(0).itemState, ShopItemState::InUse);
    EXPECT_EQ(Item(1).itemState, ShopItemState::CanUse);
    // The default is true, so reading false proves that the stored flag is still there after item
    // 0 was chosen.
    EXPECT_FALSE(LocalSave::GetBool("UnLockItemId0", true)) << "the save is read, not rewritten";
}

TEST_F(ShopTest, AnUnlockThatCannotHappenSaysWhyAndNamesTheCounterThatStopsIt) {
    // Stored before StartUp so that task 9 starts from 2 of its 4 days.
    LocalSave::SetInt("SignInDay", 2);
    StartUp();
    CurrencyMgr::Instance().SetGold(120);
    const struct {
        int item;
        const char* reason;
        const char* counter;
    } cases[] = {
        {0, "", ""},  // in use
        {1, "", ""},  // free for the asking
        {2, "Own 500 gold: you have 120", "Gold"},
        {3, "Sign in on 4 days: 2 so far", "SignInDay"},
    };
    // Items 0 and 1 have no unmet condition, so both texts are empty. For items 2 and 3 the reason
    // gives the target and the present value, 500 against 120 and 4 against 2, and the counter is
    // the stored key that has to grow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(Item(c.item).GetFailReason(), c.reason);
        EXPECT_EQ(Item(c.item).BlockingCounter(), c.counter);
    }
    // Enough gold: nothing stops item 2, and owning it says nothing more.
    CurrencyMgr::Instance().SetGold(500);
    // Item 2 is still locked at this point: reaching 500 gold clears the reason, but the unlock
    // itself waits for TryUnLockItem.
    EXPECT_EQ(Item(2).GetFailReason(), "");
    EXPECT_EQ(Item(2).BlockingCounter(), "");
    // A task item whose task is not in the list names it.
    EXPECT_EQ(Item(4).BlockingCounter(), "task 77 (missing)");
}
