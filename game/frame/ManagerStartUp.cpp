/*
 * Start-up is a chain of synchronous calls, so the order of the lines is the order of
 * initialisation. Nothing here catches, so an exception from one Init skips all that follow it.
 */
#include "frame/ManagerStartUp.h"

#include "engine/analytics/GameAnalytics.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/BattleMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "progress/CurrencyMgr.h"
#include "progress/GradeMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/SettingsMgr.h"
#include "progress/ShopMgr.h"
#include "progress/SignMgr.h"
#include "progress/TaskMgr.h"
#include "util/FBMgr.h"

void ManagerStartUp::InitPlay() {
    KnifeMgr::Instance().Init();
    PlayerMgr::Instance().Init();
    LevelMgr::Instance().Init();
    BattleMgr::Instance().Init();
}

void ManagerStartUp::InitProgress() {
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    ScoreMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    SignMgr::Instance().Init();
    SettingsMgr::Instance().Init();
}

// InitPlay goes first, so a handler that a progress manager registers in its Init misses messages
// sent during the first level load.
void ManagerStartUp::InitAll() {
    FBMgr::Instance().Init();
    engine::GameAnalytics::Initialize();
    InitPlay();
    InitProgress();
}
