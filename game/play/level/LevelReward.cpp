#include "play/level/LevelReward.h"

#include "data/LocalSave.h"
#include "frame/Send.h"
#include "play/level/LevelInfo.h"
#include "progress/CurrencyMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/TaskMgr.h"

namespace {
void AddToCounter(TaskType type) {
    TaskMgr::Instance().TaskValueChange(type, CurrencyMgr::SaturatingAdd(LocalSave::GetCounter(type), 1));
}
}  // namespace

void LevelReward::Settle(LevelInfo& level) {
    if (level.IsSettled()) return;
    level.MarkSettled();
    // Gold, best score, grade and counters of one level's end land in the save together.
    LocalSave::Batch batch;
    if (level.IsSucceed()) {
        const int gold = level.Gold() > 0 ? level.Gold() : 0;
        CurrencyMgr::Instance().AddGold(gold);
        ScoreMgr& score = ScoreMgr::Instance();
        score.SetScore(CurrencyMgr::SaturatingAdd(score.Score(), gold));
        if (score.Score() > score.BestScore()) score.SetBestScore(score.Score());
        Send::SendMsg(SendType::ExpAdd, {gold});
    }
    AddToCounter(TaskType::GameTimes);
}

void LevelReward::CountReplay() {
    LocalSave::Batch batch;  // the counter and whatever its task unlocks
    AddToCounter(TaskType::ReliveTimes);
}
