/*
 * Keeps one task in step with its stored flag and counter. Refresh loads both and hands the
 * counter to SetCurValue, which can call CompleteTask, which refreshes again.
 */
#include "progress/TaskInfo.h"

#include "data/LocalSave.h"
#include "frame/Send.h"

TaskInfo::TaskInfo(std::shared_ptr<RefTask> ref) : refTask(std::move(ref)) {
    Refresh();
}

void TaskInfo::Refresh() {
    const bool complete = LocalSave::GetBool(LocalSave::ComposeKey(TASK_COMPLETE, refTask->TaskId), false);
    taskState = complete ? TaskState::Complete : TaskState::Doing;
    SetCurValue(LocalSave::GetCounter(refTask->TaskType));
}

void TaskInfo::SetCurValue(int32_t value) {
    m_curValue = value;
    if (taskState == TaskState::Doing && refTask->Condition <= value) CompleteTask();
}

void TaskInfo::CompleteTask() {
    LocalSave::SetBool(LocalSave::ComposeKey(TASK_COMPLETE, refTask->TaskId), true);
    // The flag stored above turns the state to Complete, which ends the recursion.
    Refresh();
    Send::SendMsg(SendType::TaskComplete, {refTask->TaskId});
}
