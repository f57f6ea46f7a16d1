// The level numbers, their storage, the level start/end reports and the gold relay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "data/LocalSave.h"
#include "engine/analytics/AnalyticsLog.h"
#include "engine/core/GameObject.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"
#include "support/ExpectLog.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "util/FBMgr.h"

using engine::GameObject;
using engine::Vec3;
using nlohmann::json;

namespace {
class LevelMgrTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The social SDK initialises at the first pause; until then it queues. Start it at once so
        // every event reaches the log in order.
        FBMgr::Instance().OnPause(true);
        engine::AnalyticsLog::ClearMemory();
    }
    // (service, event name or status, level text) of every analytics line so far.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const std::string& line : engine::AnalyticsLog::Lines()) {
            json j = json::parse(line);
            if (j["event"] == "Progression")
                out.push_back("GA " + j["status"].get<std::string>() + " " +
                              j["progression01"].get<std::string>());
            else if (j["event"] == "AppEvent")
                out.push_back("FB " + j["name"].get<std::string>() + " " + j["parameters"].dump());
        }
        return out;
    }
};

TEST_F(LevelMgrTest, LevelWrapsAndBothNumbersAreStored) {
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.SetLevel(3);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 3);
    mgr.SetLevel(4);
    EXPECT_EQ(mgr.Level(), 1);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
    mgr.SetLogLevel(12);
    EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), 12);
}

TEST_F(LevelMgrTest, ALevelUpStoresBothNumbersInOneWrite) {
    // A kill between two writes once left LEVEL 1 with LogLevel 6 for good.
    std::vector<std::pair<int32_t, int32_t>> inFile;  // (LEVEL, LogLevel) at every write
    engine::PrefStore::Shared().SetAfterWrite([&](const std::string& path) {
        engine::PrefStore reread;
        reread.Open(path);
        inFile.emplace_back(reread.GetInt("LEVEL", 1), reread.GetInt("LogLevel", 1));
    });
    LevelMgr::Instance().Init();
    for (int i = 0; i < 4; ++i)
        Send::SendMsg(SendType::LevelUp);
    engine::PrefStore::Shared().SetAfterWrite(nullptr);
    EXPECT_EQ(inFile, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {3, 3}, {1, 4}, {2, 5}}));
}

TEST_F(LevelMgrTest, FreshStoreStartsAtOne) {
    LevelMgr::Instance().Init();
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 1);
}

TEST_F(LevelMgrTest, StoredLevelOutsideRangePlaysLevelOneWithWarning) {
    for (int stored : {0, 4, -7, 99}) {
        SCOPED_TRACE(stored);
        log->Clear();
        LocalSave::SetInt("LEVEL", stored);
        LocalSave::SetInt("LogLevel", 9);
        EXPECT_LOGGED(engine::LogLevel::Warning, "stored LEVEL " + std::to_string(stored) + " is outside",
                      LevelMgr::Instance().Init());
        EXPECT_EQ(LevelMgr::Instance().Level(), 1);
        EXPECT_EQ(LevelMgr::Instance().LogLevel(), 9);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "LEVEL " + std::to_string(stored)));
    }
    // A value in range is taken as it is, silently.
    log->Clear();
    LocalSave::SetInt("LEVEL", 3);
    LevelMgr::Instance().Init();
    EXPECT_EQ(LevelMgr::Instance().Level(), 3);
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(LevelMgrTest, LevelOverReportsWinOrLoss) {
    AddUiRoot();  // the game-over window follows
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    mgr.SetLogLevel(4);
    engine::AnalyticsLog::ClearMemory();
    Send::SendMsg(SendType::LevelOver);
    mgr.CurLevelInfo()->SetIsSucceed(false);
    Send::SendMsg(SendType::LevelOver);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GA Complete 4", R"(FB Level_Complete {"Level":4})",
                                                   "GA Fail 4", R"(FB Level_Fail {"Level":4})"}));
    // The game-over screen follows; the repeated end only reports again.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
}

TEST_F(LevelMgrTest, MissingLevelTemplateLeavesTheLevelAsItIs) {
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    LevelInfo* current = mgr.CurLevelInfo();
    mgr.levelPrefabDic.erase(2);
    EXPECT_LOGGED(engine::LogLevel::Error, "no template for level 2", Send::SendMsg(SendType::LevelUp));
    EXPECT_EQ(mgr.Level(), 2);
    EXPECT_EQ(mgr.CurLevelInfo(), current);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no template for level 2"));
}

// Start-up parses only the level it builds: a damaged later level is found when it is reached,
// and the finished level stays in place.
TEST_F(LevelMgrTest, ADamagedLaterLevelIsReportedWhenReached) {
    // The shipped tree, with a broken level 2.
    TempDir root;
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(SLINGSLICE_ASSETS_DIR))
        if (entry.path().filename() != "Prefab")
            fs::create_directory_symlink(entry.path(), root.File(entry.path().filename()));
    fs::create_directory(root.File("Prefab"));
    for (const auto& entry : fs::directory_iterator(fs::path(SLINGSLICE_ASSETS_DIR) / "Prefab"))
        if (entry.path().filename() != "Level2.json")
            fs::create_symlink(entry.path(), fs::path(root.File("Prefab")) / entry.path().filename());
    std::ofstream(fs::path(root.File("Prefab")) / "Level2.json") << R"({ "name": "Level2", "children": [ )";
    engine::Resources::SetRoot(root.Path());
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();  // nothing to say: level 1 is fine
    LevelInfo* current = mgr.CurLevelInfo();
    ASSERT_NE(current, nullptr);
    {
        ExpectLog bad(engine::LogLevel::Error, "[Prefab/Level2] malformed template");
        ExpectLog noFile(engine::LogLevel::Error, "no level template \"Prefab/Level2\"");
        ExpectLog none(engine::LogLevel::Error, "no template for level 2");
        Send::SendMsg(SendType::LevelUp);
    }
    EXPECT_EQ(mgr.Level(), 2);
    EXPECT_EQ(mgr.CurLevelInfo(), current);
    engine::Resources::SetRoot("");
}

TEST_F(LevelMgrTest, GoldMessagesReachTheLevel) {
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    Send::SendMsg(SendType::AddGold, Payload{1});
    Send::SendMsg(SendType::AddGold, Payload{1});
    Send::SendMsg(SendType::SliceObstacle, Payload{2});
    EXPECT_EQ(mgr.CurLevelInfo()->Gold(), 2);
    GameObject* target = GameObject::Create("FarTarget", mgr.CurLevelInfo()->ItemGO()->transform());
    Send::SendMsg(SendType::MultiplyGold, Payload{target->transform(), 0.5f});
    EXPECT_EQ(mgr.CurLevelInfo()->Gold(), 8);
    // A payload of the wrong shape fails back to the sender.
    EXPECT_THROW(Send::SendMsg(SendType::AddGold, Payload{1.0f}), PayloadError);
}
}  // namespace
