/*
 * Fills sign-in records from table rows and finds them by day in a map held as engine run state.
 */
#include "data/RefSign.h"

#include "engine/core/Engine.h"

void RefSign::LoadByLine(const TableRow& _value, int _line) {
    // Must precede the getters, which read the row this call makes current.
    RefBase::LoadByLine(_value, _line);
    Day = GetInt("Day");
    RewardType = GetEnum<::RewardType>("RewardType");
    RewardNum = GetInt("RewardNum");
}

std::shared_ptr<RefSign> RefSign::GetRef(int32_t day) {
    if (const auto* ref = cacheMap().Find(day)) return *ref;
    engine::Log::Error("error RefSign key:" + std::to_string(day));
    return nullptr;
}

RecordTable<int32_t, RefSign>& RefSign::cacheMap() {
    struct Records {
        RecordTable<int32_t, RefSign> table;
    };
    return engine::Engine::Get().RunState<Records>().table;
}
