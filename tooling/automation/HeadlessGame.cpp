/*
 * Brings up an engine on the given folders, points the preferences and the analytics at the data
 * folder, installs the frame systems and then loads the first scene on Start. WriteProgress goes
 * through a store of its own, so it needs no engine, but it has to run before the constructor
 * opens the same file.
 */
#include "tooling/automation/HeadlessGame.h"

#include <filesystem>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/platform/StandardSystems.h"
#include "engine/prefs/PrefStore.h"
#include "play/level/LevelMgr.h"
#include "tooling/automation/TrialRunner.h"

HeadlessGame::HeadlessGame(const std::string& assetsDir, const std::string& dataDir) {
    engine::EngineConfig config;
    config.assetsDir = assetsDir;
    config.dataDir = dataDir;
    m_engine = std::make_unique<engine::Engine>(config);
    engine::PrefStore::Shared().Open((std::filesystem::path(dataDir) / "prefs.txt").string());
    engine::AnalyticsLog::SetPath((std::filesystem::path(dataDir) / "analytics.jsonl").string());
    engine::InstallStandardSystems(*m_engine, assetsDir);
}

HeadlessGame::~HeadlessGame() {
    m_engine.reset();
}

bool HeadlessGame::Start() {
    // Taken before the scene loads, so that the record holds the state the run began with.
    RunRecord::CaptureStart();  // trials rebuild the run from here
    return engine::SceneLoader::LoadScene("Main");
}

bool HeadlessGame::WriteProgress(const std::string& dataDir, int level, int logLevel) {
    engine::PrefStore store;
    if (!store.Open((std::filesystem::path(dataDir) / "prefs.txt").string())) return false;
    store.SetInt(LevelMgr::LEVEL, level);
    store.SetInt(LevelMgr::LOG_LEVEL, logLevel);
    return store.Saved();
}
