/*
 * Fills shop records from table rows and finds them by item id in a map held as engine run state.
 */
#include "data/RefShop.h"

#include "engine/core/Engine.h"

void RefShop::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    ItemId = GetInt("ItemId");
    // The leading :: is needed because the member UnLockType hides the enumeration of that name.
    UnLockType = GetEnum<::UnLockType>("UnLockType");
    Param = GetInt("Param");
    Desc = GetString("Desc");
}

std::shared_ptr<RefShop> RefShop::GetRef(int32_t itemID) {
    if (const auto* ref = cacheMap().Find(itemID)) return *ref;
    engine::Log::Error("error RefShop key:" + std::to_string(itemID));
    return nullptr;
}

RecordTable<int32_t, RefShop>& RefShop::cacheMap() {
    struct Records {
        RecordTable<int32_t, RefShop> table;
    };
    return engine::Engine::Get().RunState<Records>().table;
}
