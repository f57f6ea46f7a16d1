/*
 * Fills task records from table rows and finds them by id in a map held as engine run state.
 */
#include "data/RefTask.h"

#include "engine/core/Engine.h"

void RefTask::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    TaskId = GetInt("TaskId");
    TaskType = GetEnum<::TaskType>("TaskType");
    Condition = GetInt("Condition");
}

std::shared_ptr<RefTask> RefTask::GetRef(int32_t taskId) {
    // Find gives null for an unknown id, so the dereference happens only on a hit.
    if (const auto* ref = cacheMap().Find(taskId)) return *ref;
    engine::Log::Error("error RefTask key:" + std::to_string(taskId));
    return nullptr;
}

RecordTable<int32_t, RefTask>& RefTask::cacheMap() {
    struct Records {
        RecordTable<int32_t, RefTask> table;
    };
    return engine::Engine::Get().RunState<Records>().table;
}
