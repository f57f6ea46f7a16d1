/*
 * Runs the life of a level in response to broadcast messages. Init prepares the environment, the
 * template table and the stored numbers, then loads the first level; LevelUp, Replay and
 * ReturnHome later lead back into the same LoadLevel. LoadLevel picks the template and builds the
 * object, and UseLevelObject wraps it in a LevelInfo, swaps the player and reports the start. The
 * gold and level-over handlers work on the current LevelInfo and tolerate its absence.
 */
#include "play/level/LevelMgr.h"

#include <string>

#include "data/LocalSave.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "frame/GameStateMgr.h"
#include "frame/Send.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelReward.h"
#include "util/FBMgr.h"

void LevelMgr::SetLevel(int value) {
    // This wrap makes the templates cycle: with MAX_LEVEL 3, going up from level 3 asks for 4 and
    // gets 1. Values below 1 pass through unchanged; Init checks for them when it reads the store.
    if (value > MAX_LEVEL) value = 1;
    m_level = value;
    LocalSave::SetInt(LEVEL, value);
}

void LevelMgr::SetLogLevel(int value) {
    m_log_level = value;
    LocalSave::SetInt(LOG_LEVEL, value);
}

// The order matters: LoadLevel looks its template up in the table that LoadLevelTemplates fills,
// and hands the new LevelInfo the environment transform that m_Start sets.
void LevelMgr::Init() {
    InitMsg();
    m_Start();
    LoadLevelTemplates();
    m_level = LocalSave::GetInt(LEVEL, 1);
    m_log_level = LocalSave::GetInt(LOG_LEVEL, 1);
    if (m_level < 1 || m_level > MAX_LEVEL) {
        engine::Log::Warning("LevelMgr: stored LEVEL " + std::to_string(m_level) + " is outside 1.." +
                             std::to_string(MAX_LEVEL) + "; playing level 1");
        // SetLevel also writes the 1 back, so the store is corrected along with the member.
        // LogLevel is left as it was read.
        SetLevel(1);
    }
    LoadLevel();
}

void LevelMgr::InitMsg() {
    Send::RegisterMsg(SendType::LevelUp, BroadcastCallBack(this, &LevelMgr::OnLevelUp));
    Send::RegisterMsg(SendType::Replay, BroadcastCallBack(this, &LevelMgr::OnReplay));
    Send::RegisterMsg(SendType::LevelOver, BroadcastCallBack(this, &LevelMgr::OnLevelOver));
    Send::RegisterMsg(SendType::SliceObstacle, BroadcastCallBack(this, &LevelMgr::OnSliceObstacle));
    Send::RegisterMsg(SendType::AddGold, BroadcastCallBack(this, &LevelMgr::OnAddGold));
    Send::RegisterMsg(SendType::MultiplyGold, BroadcastCallBack(this, &LevelMgr::OnMultiplyGold));
    Send::RegisterMsg(SendType::ReturnHome, BroadcastCallBack(this, &LevelMgr::OnReturnHome));
}

void LevelMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::LevelUp, BroadcastCallBack(this, &LevelMgr::OnLevelUp));
    Send::UnregisterMsg(SendType::Replay, BroadcastCallBack(this, &LevelMgr::OnReplay));
    Send::UnregisterMsg(SendType::LevelOver, BroadcastCallBack(this, &LevelMgr::OnLevelOver));
    Send::UnregisterMsg(SendType::SliceObstacle, BroadcastCallBack(this, &LevelMgr::OnSliceObstacle));
    Send::UnregisterMsg(SendType::AddGold, BroadcastCallBack(this, &LevelMgr::OnAddGold));
    Send::UnregisterMsg(SendType::MultiplyGold, BroadcastCallBack(this, &LevelMgr::OnMultiplyGold));
    Send::UnregisterMsg(SendType::ReturnHome, BroadcastCallBack(this, &LevelMgr::OnReturnHome));
}

void LevelMgr::m_Start() {
    // A second call returns here, so one environment serves level after level. If the template
    // fails to load, m_envTF stays null and LevelInfo is given a null parent.
    if (m_envTF) return;
    std::shared_ptr<engine::Template> env = engine::Resources::LoadTemplate("Prefab/Env");
    if (!env) {
        engine::Log::Error(
            "LevelMgr: no environment template \"Prefab/Env\"; levels stand in an empty world");
        return;
    }
    engine::GameObject* go =
        GameObjectPool::Instance()->CreateObject("Env", env, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    if (go) m_envTF = go->transform();
}

void LevelMgr::LoadLevelTemplates() {
    for (int n = 1; n <= MAX_LEVEL; ++n) {
        const std::string path = "Prefab/Level" + std::to_string(n);
        // Only the file's existence is checked here. The entry starts with no template and tried =
        // false, which leaves the parsing to Get; a missing file gets no key, so LoadLevel's
        // lookup ends in its error branch.
        if (engine::Resources::Exists(path))
            levelPrefabDic[n] = LevelTemplate{path, nullptr, false};
        else
            engine::Log::Error("LevelMgr: no level template \"" + path + "\"");
    }
}

const engine::Template* LevelMgr::LevelTemplate::Get() {
    if (!tried) {
        // Set before the load, so a failed attempt is remembered too: later calls return null
        // without reading the file or logging this error again.
        tried = true;
        tpl = engine::Resources::LoadTemplate(path);
        if (!tpl) engine::Log::Error("LevelMgr: no level template \"" + path + "\"");
    }
    return tpl.get();
}

void LevelMgr::LoadLevel() {
    auto it = levelPrefabDic.find(m_level);
    const engine::Template* tpl = it == levelPrefabDic.end() ? nullptr : it->second.Get();
    // Leaving before the time scale or the old level is touched is what lets the running level
    // continue when the template is missing.
    if (!tpl) {
        engine::Log::Error("LevelMgr: no template for level " + std::to_string(m_level) +
                           "; the level stays as it is");
        return;
    }
    engine::Time::SetTimeScale(1.0f);
    // The old level goes before the new one is built, so the two never share the scene.
    if (curLevelInfo) GameObjectPool::Instance()->NormalDestroy(curLevelInfo->ItemGO());
    engine::GameObject* go = engine::Instantiate(*tpl);
    if (!go) return;
    UseLevelObject(go);
}

void LevelMgr::UseLevelObject(engine::GameObject* levelGO) {
    engine::Time::SetTimeScale(1.0f);
    if (curLevelInfo) {
        engine::GameObject* old = curLevelInfo->ItemGO();
        // The comparison protects levelGO when the caller passes the object that is already in
        // use: it gets a fresh LevelInfo but is not destroyed.
        if (old && old != levelGO) GameObjectPool::Instance()->NormalDestroy(old);
    }
    // Reset first, so the old LevelInfo is gone before the new one is constructed. A plain
    // assignment would build the new one while the old still existed.
    curLevelInfo.reset();
    curLevelInfo = std::make_unique<LevelInfo>(levelGO, m_envTF.Get());
    // Both messages need the new LevelInfo in place, because the player's constructor reads its
    // start position from CurLevelInfo. Destroy must precede create, or the new player would be
    // the one removed.
    Send::SendMsg(SendType::DestroyPlayer);
    Send::SendMsg(SendType::CreatePlayer);
    ReportLevelStart();
}

void LevelMgr::ReportLevelStart() {
    // Reports LogLevel rather than Level, so repeated rounds through the templates stay distinct:
    // counting both from 1, the fourth level reports 4 although it plays template 1.
    engine::GameAnalytics::NewProgressionEvent(engine::GAProgressionStatus::Start,
                                               std::to_string(m_log_level));
    FBMgr::Instance().Log_FB_Event("Level_Start", m_log_level, std::string("Level"));
}

void LevelMgr::OnLevelUp(const Payload&) {
    {
        LocalSave::Batch batch;  // both numbers or neither
        // From Level 3 and LogLevel 3 this stores 1 and 4. The inner block closes the batch before
        // the level is rebuilt.
        SetLevel(Level() + 1);
        SetLogLevel(LogLevel() + 1);
    }
    LoadLevel();
}

void LevelMgr::OnReplay(const Payload&) {
    LevelReward::CountReplay();
    LoadLevel();
}

void LevelMgr::OnReturnHome(const Payload&) {
    LoadLevel();
}

void LevelMgr::OnLevelOver(const Payload&) {
    // Without a current level the result counts as a loss: the failure is reported and the
    // game-over state entered, but nothing is settled.
    const bool won = curLevelInfo && curLevelInfo->IsSucceed();
    const std::string eventName = won ? "Level_Complete" : "Level_Fail";
    const auto status = won ? engine::GAProgressionStatus::Complete : engine::GAProgressionStatus::Fail;
    engine::GameAnalytics::NewProgressionEvent(status, std::to_string(m_log_level));
    FBMgr::Instance().Log_FB_Event(eventName, m_log_level, std::string("Level"));
    // The reward is in the wallet before the game-over window opens and shows it.
    if (curLevelInfo) LevelReward::Settle(*curLevelInfo);
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
}

void LevelMgr::OnSliceObstacle(const Payload& objs) {
    (void)PayloadAt<int>(objs, 0);
}

void LevelMgr::OnAddGold(const Payload& objs) {
    // Read by position and type, so senders must put an int first. Gold that arrives before a
    // level exists is dropped.
    const int gold = PayloadAt<int>(objs, 0);
    if (curLevelInfo) curLevelInfo->AddGold(gold);
}

void LevelMgr::OnMultiplyGold(const Payload& objs) {
    // Senders must keep this payload order: the transform first, the float distance second.
    auto* target = PayloadAt<engine::Transform*>(objs, 0);
    const float dis = PayloadAt<float>(objs, 1);
    if (curLevelInfo) curLevelInfo->MultiplyGold(target, dis);
}
