// Loading, replaying and advancing levels from the shipped templates: the level object, the
// environment, the player, the stored numbers and the level-start reports.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/LocalSave.h"
#include "engine/analytics/AnalyticsLog.h"
#include "engine/core/GameObject.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "support/GameFixture.h"
#include "util/FBMgr.h"

using engine::GameObject;
using nlohmann::json;

namespace {
// Runs LevelMgr together with PlayerMgr and the stored numbers, and checks the outcome of starting
// up, levelling up and replaying. Two numbers are kept apart: "LEVEL" picks the template and wraps
// around, while "LogLevel" goes into the reports and keeps growing. Stored values must be set
// before LevelMgr's Init, which loads the level straight away; later changes are triggered by
// messages. Reports turns the analytics lines into short strings for comparison.
class LevelLoadTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        FBMgr::Instance().OnPause(true);
        // Comes last in the set-up, so anything logged before it is left out of Reports.
        engine::AnalyticsLog::ClearMemory();
    }
    // Keeps the order of the log and skips other event types. A progression line becomes "GA Start
    // 1", and an app event becomes "FB Level_Start" followed by its parameters as compact JSON.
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

TEST_F(LevelLoadTest, StartUpLoadsTheStoredLevelUnderTheEnvironment) {
    // PlayerMgr is set up first because LevelMgr's Init already sends CreatePlayer.
    PlayerMgr::Instance().Init();
    // A slowed clock, as an earlier run might leave behind, so that the reset to 1 can be seen.
    engine::Time::SetTimeScale(0.25f);
    Record({SendType::DestroyPlayer, SendType::CreatePlayer});
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    ASSERT_NE(mgr.CurLevelInfo(), nullptr);
    GameObject* level = mgr.CurLevelInfo()->ItemGO();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "Level1");
    ASSERT_NE(mgr.EnvTF(), nullptr);
    EXPECT_EQ(mgr.EnvTF()->gameObject()->Name(), "Env");
    EXPECT_EQ(level->transform()->Parent(), mgr.EnvTF());
    EXPECT_EQ(mgr.levelPrefabDic.size(), 3u);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The order matters: the old player has to go before the new one is made.
    EXPECT_EQ(SentTypes(), (std::vector<SendType>{SendType::DestroyPlayer, SendType::CreatePlayer}));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GA Start 1", R"(FB Level_Start {"Level":1})"}));
    // The new player stands on the level's start point.
    ASSERT_NE(PlayerMgr::Instance().ItemView(), nullptr);
    EXPECT_EQ(PlayerMgr::Instance().ItemView()->ItemGO()->transform()->Position(),
              mgr.CurLevelInfo()->GetPlayerBirthPos(1));
}

// Three templates exist, so level 3 is followed by level 1, while the report number goes on from 3
// to 4.
TEST_F(LevelLoadTest, LevelUpAfterTheLastTemplateWrapsAndStoresBothNumbers) {
    LocalSave::SetInt("LEVEL", 3);
    LocalSave::SetInt("LogLevel", 3);
    KnifeMgr::Instance().Init();
    PlayerMgr::Instance().Init();
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    EXPECT_EQ(mgr.CurLevelInfo()->ItemGO()->Name(), "Level3");
    engine::Ref<GameObject> old(mgr.CurLevelInfo()->ItemGO());
    engine::Ref<GameObject> oldPlayer(PlayerMgr::Instance().ItemView()->ItemGO());
    // Forgets the start report of level 3, leaving just those caused by LevelUp.
    engine::AnalyticsLog::ClearMemory();

    Send::SendMsg(SendType::LevelUp);
    EXPECT_EQ(mgr.Level(), 1);
    EXPECT_EQ(mgr.LogLevel(), 4);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), 4);
    // The old level and player are gone by the time the message returns, before another frame
    // runs.
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldPlayer);
    EXPECT_EQ(mgr.CurLevelInfo()->ItemGO()->Name(), "Level1");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GA Start 4", R"(FB Level_Start {"Level":4})"}));
    eng->RunFrame();
    // Exactly one level and one player remain.
    int levels = 0, players = 0;
    // rfind with position 0 is a prefix test, so it counts a level of any number.
    for (engine::Transform* t : mgr.EnvTF()->Children())
        levels += t->gameObject()->Name().rfind("Level", 0) == 0;
    for (GameObject* root : scene().Roots())
        players += root->Name() == "Player";
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(players, 1);
}

// The stored 2 and 7 differ on purpose: the object's name must follow the first and the report the
// second, and a replay changes neither.
TEST_F(LevelLoadTest, ReplayRebuildsTheSameLevelAndReportsAgain) {
    LocalSave::SetInt("LEVEL", 2);
    LocalSave::SetInt("LogLevel", 7);
    PlayerMgr::Instance().Init();
    LevelMgr& mgr = LevelMgr::Instance();
    mgr.Init();
    LevelInfo* before = mgr.CurLevelInfo();
    // Gives the old level a total that would show if the replay kept its LevelInfo. The pointer
    // must not be used after the message, since the level is rebuilt.
    before->AddGold(5);
    engine::AnalyticsLog::ClearMemory();
    Send::SendMsg(SendType::Replay);
    EXPECT_EQ(mgr.Level(), 2);
    EXPECT_EQ(mgr.LogLevel(), 7);
    EXPECT_EQ(mgr.CurLevelInfo()->ItemGO()->Name(), "Level2");
    EXPECT_EQ(mgr.CurLevelInfo()->Gold(), 0);  // a fresh level
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GA Start 7", R"(FB Level_Start {"Level":7})"}));
}

}  // namespace
