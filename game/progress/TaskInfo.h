// One task of the task table and its progress: the stored counter named by the task's type, and
// whether the task is complete. Completion is permanent (a stored flag nothing clears) and is
// announced with TaskComplete [TaskId] at the moment the counter reaches the task's Condition.
#pragma once

#include <cstdint>
#include <memory>

#include "data/RefTask.h"

enum class TaskState : int32_t { Doing = 0, Complete = 1 };

class TaskInfo {
public:
    static constexpr const char* TASK_COMPLETE = "TaskComplete";

    /// Stores the record and refreshes at once, so a task whose counter already meets its
    /// Condition completes (and sends TaskComplete) during construction.
    explicit TaskInfo(std::shared_ptr<RefTask> ref);

    /// Re-reads the completion flag and the counter; may complete the task.
    void Refresh();

    int32_t CurValue() const { return m_curValue; }
    /// Sets the value; a task still Doing whose Condition is at most `value` completes.
    void SetCurValue(int32_t value);

    /// Stores the completion flag, refreshes and sends TaskComplete [TaskId].
    void CompleteTask();

    std::shared_ptr<RefTask> refTask;
    TaskState taskState = TaskState::Doing;

private:
    int32_t m_curValue = 0;
};
