/*
 * Keeps the run's score in memory and writes the best score through to the store; fields and store
 * are updated before the message goes out.
 */
#include "progress/ScoreMgr.h"

#include "data/LocalSave.h"
#include "frame/Send.h"
#include "progress/TaskType.h"

void ScoreMgr::Init() {
    m_bestScore = LocalSave::GetCounter(TaskType::BestScore);
}

void ScoreMgr::SetScore(int32_t value) {
    const int32_t old = m_score;
    m_score = value;
    Send::SendMsg(SendType::ScoreChange, {value - old, value});
}

void ScoreMgr::SetBestScore(int32_t value) {
    m_bestScore = value;
    LocalSave::SetInt(TaskType::BestScore, value);
    Send::SendMsg(SendType::TaskValueChange, {TaskType::BestScore});
}
