// Tasks, one record per row of the table "task": which stored counter measures the task and the
// value that completes it. Every loaded record stays in `cacheMap` (table order) for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/D2TableMgr.h"
#include "data/RefBase.h"
#include "progress/TaskType.h"

class RefTask : public RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefTask";

    std::string GetFirstKeyName() const override { return "TaskId"; }
    void LoadByLine(const TableRow& _value, int _line) override;
    std::string_view ClassName() const override { return CLASS_NAME; }

    /// The record with `taskId`, or null (logged).
    static std::shared_ptr<RefTask> GetRef(int32_t taskId);

    int32_t TaskId = 0;
    ::TaskType TaskType = ::TaskType::Nothing;
    /// The counter value at which the task completes.
    int32_t Condition = 0;

    /// Every loaded record of the current engine's run.
    static RecordTable<int32_t, RefTask>& cacheMap();
};
