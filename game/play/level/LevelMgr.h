// The level manager: owns the level being played (its LevelInfo), the three level templates and
// the environment every level is placed in. It builds a level from its template and replaces the
// player for every level, reports each level's start, completion and failure to the analytics
// services, enters the game-over state when a level ends, advances or repeats the level on request
// and forwards the gold events of play to the level. A level that ends is settled into the
// player's progress (LevelReward: wallet, score, experience, counters) before the game-over window
// opens; a replay is counted; going home (ReturnHome) rebuilds the stored level for the next START.
//
// Two numbers describe the level: Level (which template, 1..MAX_LEVEL, cycling) and LogLevel (how
// many levels were reached, never wrapping). Both are written to the store the moment they change.
// A stored Level outside 1..MAX_LEVEL (an edited store) plays level 1, with a warning naming the
// value that was found.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "frame/Payload.h"
#include "frame/Singleton.h"
#include "play/level/LevelInfo.h"

class LevelMgr : public Singleton<LevelMgr> {
public:
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* LOG_LEVEL = "LogLevel";
    static constexpr int MAX_LEVEL = 3;

    /// The level being played; null until the first load.
    LevelInfo* CurLevelInfo() const { return curLevelInfo.get(); }

    int Level() const { return m_level; }
    /// Values above MAX_LEVEL become 1; the value is stored under LEVEL.
    void SetLevel(int value);
    int LogLevel() const { return m_log_level; }
    /// Stored under LOG_LEVEL.
    void SetLogLevel(int value);

    /// Start-up: registers the handlers, creates the environment, loads the three level templates,
    /// reads the stored numbers and loads the current level.
    void Init();
    void InitMsg();
    void ClearMsg();
    /// Creates the environment ("Prefab/Env", pooled under "Env") unless it exists.
    void m_Start();
    /// Enters "Prefab/Level1".."Prefab/Level3" into levelPrefabDic (missing files are logged and
    /// left out). A level's file is read and parsed when that level is first built, so start-up
    /// does not parse levels it never plays; a malformed file is logged then.
    void LoadLevelTemplates();
    /// (Re)builds level `Level` from its template; without one (logged) the level stays.
    void LoadLevel();
    /// Makes `levelGO` the level being played: time scale 1, the old level object destroyed, a new
    /// LevelInfo under the environment, the player replaced, the level start reported.
    void UseLevelObject(engine::GameObject* levelGO);

    void OnLevelUp(const Payload& objs);
    void OnReplay(const Payload& objs);
    void OnLevelOver(const Payload& objs);
    void OnSliceObstacle(const Payload& objs);
    void OnAddGold(const Payload& objs);
    void OnMultiplyGold(const Payload& objs);
    /// ReturnHome: rebuilds the level `Level` (the numbers stay, no replay is counted).
    void OnReturnHome(const Payload& objs);

    /// The environment object's transform (null before m_Start).
    engine::Transform* EnvTF() const { return m_envTF.Get(); }

    /// A level template, parsed at its first use and kept from then on.
    struct LevelTemplate {
        std::string path;
        std::shared_ptr<engine::Template> tpl;
        bool tried = false;
        /// The parsed template, or null (logged) when the file cannot be read or parsed.
        const engine::Template* Get();
    };
    /// Level templates under keys 1..MAX_LEVEL.
    std::map<int, LevelTemplate> levelPrefabDic;

private:
    friend class Singleton<LevelMgr>;
    LevelMgr() = default;
    void ReportLevelStart();

    std::unique_ptr<LevelInfo> curLevelInfo;
    engine::Ref<engine::Transform> m_envTF;
    int m_level = 1;
    int m_log_level = 1;
};
