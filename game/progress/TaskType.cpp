/*
 * Turns a task type into text through its EnumText table.
 */
#include "progress/TaskType.h"

std::string ToString(TaskType type) {
    return EnumToText(type);
}
