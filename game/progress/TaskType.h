// The kinds of task progress. Each member names a stored progress counter: the counter's key in
// the preference store is the member name ("SignInDay", "BestScore", ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/EnumText.h"

enum class TaskType : int32_t {
    Nothing = 0,
    SignInDay = 1,
    GradeNum = 2,
    BestScore = 3,
    GameTimes = 4,
    ReliveTimes = 5,
};

template <>
struct EnumText<TaskType> {
    static constexpr std::string_view TYPE_NAME = "TaskType";
    static constexpr std::array<std::pair<TaskType, std::string_view>, 6> MEMBERS{{
        {TaskType::Nothing, "Nothing"},
        {TaskType::SignInDay, "SignInDay"},
        {TaskType::GradeNum, "GradeNum"},
        {TaskType::BestScore, "BestScore"},
        {TaskType::GameTimes, "GameTimes"},
        {TaskType::ReliveTimes, "ReliveTimes"},
    }};
};

/// The member name, or the decimal number for a value without a member (9 gives "9").
std::string ToString(TaskType type);
