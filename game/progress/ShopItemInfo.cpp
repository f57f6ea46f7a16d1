/*
 * Works out one shop item's state and texts from its record, the stored flags and the gold and
 * task managers. An unlock request starts in TryUnLockItem, travels as a message to ShopMgr and
 * comes back through UnLock, which stores the flag, refreshes the state and announces it. The
 * texts are computed at each call, while itemState is a cached value, only as fresh as the last
 * Refresh.
 */
#include "progress/ShopItemInfo.h"

#include "data/LocalSave.h"
#include "data/RefTask.h"
#include "engine/core/Log.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/ShopMgr.h"
#include "progress/TaskMgr.h"

namespace {
// The descriptions are authored with {0} standing for one number.
std::string FillIn(const std::string& format, int32_t value) {
    const std::string number = std::to_string(value);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t pos = format.find("{0}", start);
        if (pos == std::string::npos) break;
        out.append(format, start, pos - start);
        out += number;
        // Steps over the three characters of {0} in the format; the inserted number is never
        // searched. "Own {0} gold" with 300 becomes "Own 300 gold".
        start = pos + 3;
    }
    // Copies the tail after the last {0}, or the whole text when there was none.
    out.append(format, start, std::string::npos);
    return out;
}

// Only the current number is coloured: 120 of 300 gives a red 120 followed by a plain /300.
std::string ProgressText(bool met, int32_t current, int32_t needed) {
    return std::string(met ? "<color=#00FF00>" : "<color=#FF0000>") + std::to_string(current) + "</color>/" +
           std::to_string(needed);
}

void LogUndefinedType(UnLockType type) {
    engine::Log::Error("not define type:" + EnumToText(type));
}
}  // namespace

ShopItemInfo::ShopItemInfo(std::shared_ptr<RefShop> ref) : refShop(std::move(ref)) {
    // Reads the record at once, so the constructor must not be given null.
    Refresh();
}

std::string ShopItemInfo::UnlockKey() const {
    return LocalSave::ComposeKey(UNLOCK_KEY, refShop->ItemId);
}
std::string ShopItemInfo::NewItemKey() const {
    return LocalSave::ComposeKey(NEW_ITEM_KEY, refShop->ItemId);
}

void ShopItemInfo::Refresh() {
    const bool owned = refShop->ItemId == ShopMgr::DEFAULT_ITEM_ID || LocalSave::GetBool(UnlockKey(), false);
    itemState = owned ? ShopItemState::CanUse : ShopItemState::Lock;
    // Tested last because it overrides the state just set. UseItemId looks at the store and the
    // shop table, not at the item list, so this also works while the list is still being built.
    if (ShopMgr::Instance().UseItemId() == refShop->ItemId) itemState = ShopItemState::InUse;
}

void ShopItemInfo::UnLock() {
    // The unlock and what its receivers write in answer (the item put to use) are one save.
    LocalSave::Batch batch;
    // The flag has to be stored before Refresh, which reads it back to leave the Lock state.
    LocalSave::SetBool(UnlockKey(), true);
    Refresh();
    Send::SendMsg(SendType::UnLockItemSuccess, {itemState});
}

bool ShopItemInfo::CanUnLock() const {
    switch (refShop->UnLockType) {
        case UnLockType::None:
            return true;
        case UnLockType::Gold:
            return CurrencyMgr::Instance().Gold() >= refShop->Param;
        case UnLockType::Task:
            return TaskMgr::Instance().TaskHasComplete(refShop->Param);
    }
    // A record whose type matches no case ends here and counts as not unlockable.
    LogUndefinedType(refShop->UnLockType);
    return false;
}

UnLockItemResult ShopItemInfo::TryUnLockItem() {
    if (itemState != ShopItemState::Lock) return UnLockItemResult::Unlocked;
    if (!CanUnLock()) return UnLockItemResult::Fail;
    // ShopMgr receives this, finds the item by its ItemId and checks the condition again before it
    // calls UnLock. Success is returned without reading itemState again.
    Send::SendMsg(SendType::TryUnLockItem, {refShop->ItemId});
    return UnLockItemResult::Success;
}

std::string ShopItemInfo::GetDesc() const {
    switch (refShop->UnLockType) {
        case UnLockType::None:
            return refShop->Desc;
        case UnLockType::Gold:
            return FillIn(refShop->Desc, refShop->Param);
        case UnLockType::Task: {
            // Param is a task key here, so the number shown is that task's Condition and not Param
            // itself.
            std::shared_ptr<RefTask> task = RefTask::GetRef(refShop->Param);
            if (!task) return {};  // GetRef has logged the missing key
            return FillIn(refShop->Desc, task->Condition);
        }
    }
    LogUndefinedType(refShop->UnLockType);
    return {};
}

std::string ShopItemInfo::GetProgress() const {
    const bool can = CanUnLock();
    switch (refShop->UnLockType) {
        case UnLockType::None:
            return {};
        case UnLockType::Gold:
            return ProgressText(can, CurrencyMgr::Instance().Gold(), refShop->Param);
        case UnLockType::Task: {
            const TaskInfo* info = TaskMgr::Instance().GetTaskInfo(refShop->Param);
            if (!info) {
                engine::Log::Error("taskinfo is null:" + std::to_string(refShop->Param));
                return {};
            }
            return ProgressText(can, info->CurValue(), info->refTask->Condition);
        }
    }
    LogUndefinedType(refShop->UnLockType);
    return {};
}

bool ShopItemInfo::HasNewItem() const {
    // The stored flag defaults to true, so an item counts as new from its unlock until MarkSeen
    // stores false.
    return itemState == ShopItemState::CanUse && refShop->ItemId != ShopMgr::DEFAULT_ITEM_ID &&
           LocalSave::GetBool(NewItemKey(), true);
}

std::string ShopItemInfo::GetFailReason() const {
    if (itemState != ShopItemState::Lock) return {};
    switch (refShop->UnLockType) {
        case UnLockType::None:
            return {};
        case UnLockType::Gold: {
            const int32_t gold = CurrencyMgr::Instance().Gold();
            // Has to agree with the test in CanUnLock: with 300 needed, owning 300 gives no reason
            // and owning 299 gives one.
            if (gold >= refShop->Param) return {};
            return "Own " + std::to_string(refShop->Param) + " gold: you have " + std::to_string(gold);
        }
        case UnLockType::Task: {
            const TaskInfo* info = TaskMgr::Instance().GetTaskInfo(refShop->Param);
            if (!info) return "This item cannot be unlocked yet";
            if (info->taskState == TaskState::Complete) return {};
            const int32_t need = info->refTask->Condition;
            const std::string have = std::to_string(info->CurValue());
            switch (info->refTask->TaskType) {
                case TaskType::SignInDay:
                    return "Sign in on " + std::to_string(need) + " days: " + have + " so far";
                case TaskType::BestScore:
                    return "Reach a best score of " + std::to_string(need) + ": " + have + " so far";
                case TaskType::GradeNum:
                    return "Reach grade " + std::to_string(need) + ": grade " + have + " so far";
                case TaskType::GameTimes:
                    return "Finish " + std::to_string(need) + " levels: " + have + " so far";
                case TaskType::ReliveTimes:
                    return "Replay " + std::to_string(need) + " times: " + have + " so far";
                case TaskType::Nothing:
                    break;
            }
            // Reached by tasks of type Nothing or of a value no case names; 2 out of 5 reads "Not
            // yet: 2 of 5".
            return "Not yet: " + have + " of " + std::to_string(need);
        }
    }
    return {};
}

// Follows the branches of GetFailReason but names the counter instead of wording a sentence for
// the player. An undefined UnLockType gives a text here and an empty string there.
std::string ShopItemInfo::BlockingCounter() const {
    if (itemState != ShopItemState::Lock) return {};
    switch (refShop->UnLockType) {
        case UnLockType::None:
            return {};
        case UnLockType::Gold:
            return CurrencyMgr::Instance().Gold() >= refShop->Param ? std::string()
                                                                    : std::string(CurrencyMgr::GOLD);
        case UnLockType::Task: {
            const TaskInfo* info = TaskMgr::Instance().GetTaskInfo(refShop->Param);
            if (!info) return "task " + std::to_string(refShop->Param) + " (missing)";
            return info->taskState == TaskState::Complete ? std::string() : ToString(info->refTask->TaskType);
        }
    }
    return "UnLockType " + EnumToText(refShop->UnLockType);
}

void ShopItemInfo::MarkSeen() {
    // Stores false rather than removing the key, since an absent key reads as new.
    LocalSave::SetBool(NewItemKey(), false);
}
