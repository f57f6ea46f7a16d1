// The task list: one TaskInfo per task record, in table order. Owners of a progress counter store
// it under the member name of its TaskType and send TaskValueChange [type]; the manager then
// refreshes every task of that type, and a task that reaches its Condition completes within that
// send (and with it the shop unlocks that TaskComplete triggers).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/Payload.h"
#include "frame/Singleton.h"
#include "progress/TaskInfo.h"
#include "progress/TaskType.h"

class TaskMgr : public Singleton<TaskMgr> {
public:
    /// Builds the list (tasks already due complete here) and listens to TaskValueChange.
    void Init();
    void Clear();
    void InitList();

    /// objs[0] (TaskType): refreshes every task of that type, in list order.
    void OnTaskValueChange(const Payload& objs);
    /// Stores the counter of `taskType` and sends TaskValueChange [taskType].
    void TaskValueChange(TaskType taskType, int32_t value);
    /// Whether the task is complete; false (logged) when there is no such task.
    bool TaskHasComplete(int32_t taskId) const;
    /// The first task with `taskId`, or null.
    TaskInfo* GetTaskInfo(int32_t taskId) const;

    std::vector<std::shared_ptr<TaskInfo>> taskInfoList;

private:
    friend class Singleton<TaskMgr>;
    TaskMgr() = default;
};
