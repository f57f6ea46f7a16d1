/*
 * Owns the task list and turns counter changes into task refreshes. TaskValueChange stores a
 * counter and sends a message, whose handler makes the matching tasks read that counter again.
 * Lookups walk the same list by task id.
 */
#include "progress/TaskMgr.h"

#include "data/LocalSave.h"
#include "engine/core/Log.h"
#include "frame/Send.h"

void TaskMgr::Init() {
    InitList();
    // Listening starts after the list is built, so the first message handled finds it filled.
    Send::RegisterMsg(SendType::TaskValueChange, BroadcastCallBack(this, &TaskMgr::OnTaskValueChange));
}

// Names the same object and method as Init. The list itself stays until the next InitList.
void TaskMgr::Clear() {
    Send::UnregisterMsg(SendType::TaskValueChange, BroadcastCallBack(this, &TaskMgr::OnTaskValueChange));
}

void TaskMgr::InitList() {
    taskInfoList.clear();
    for (const auto& [taskId, ref] : RefTask::cacheMap()) {
        taskInfoList.push_back(std::make_shared<TaskInfo>(ref));
    }
}

void TaskMgr::OnTaskValueChange(const Payload& objs) {
    const TaskType type = PayloadAt<TaskType>(objs, 0);
    // A completion sends TaskComplete from inside the loop; work on a snapshot so that whatever
    // its receivers do to the list cannot invalidate this walk.
    const std::vector<std::shared_ptr<TaskInfo>> snapshot = taskInfoList;
    for (const auto& info : snapshot) {
        if (info->refTask->TaskType == type) info->Refresh();
    }
}

void TaskMgr::TaskValueChange(TaskType taskType, int32_t value) {
    // Stored before the send, because the refresh reads the counter from the store, not from the
    // message.
    LocalSave::SetInt(taskType, value);
    Send::SendMsg(SendType::TaskValueChange, {taskType});
}

bool TaskMgr::TaskHasComplete(int32_t taskId) const {
    const TaskInfo* info = GetTaskInfo(taskId);
    if (!info) {
        engine::Log::Error("taskinfo is null:" + std::to_string(taskId));
        return false;
    }
    return info->taskState == TaskState::Complete;
}

TaskInfo* TaskMgr::GetTaskInfo(int32_t taskId) const {
    for (const auto& info : taskInfoList) {
        if (info->refTask->TaskId == taskId) return info.get();
    }
    return nullptr;
}
