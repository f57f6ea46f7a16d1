// Start-up from the first scene: the launch object, the order of the managers' initialisation,
// the game states on the way, and the fixed-step driver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/CoDelegator.h"
#include "frame/GameStateMgr.h"
#include "frame/Launch.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/CameraCtrl.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "progress/ShopMgr.h"
#include "progress/TaskMgr.h"
#include "support/GameFixture.h"
#include "util/SoundMgr.h"

using engine::GameObject;
using nlohmann::json;

namespace {
class LaunchTest : public GameTest {
protected:
    GameObject* LaunchObject() {
        for (GameObject* root : scene().Roots())
            if (root->GetComponent<Launch>()) return root;
        return nullptr;
    }
};

TEST_F(LaunchTest, CreationLogsFirstAndSetsUpTheLaunchObject) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
    GameObject* go = LaunchObject();
    ASSERT_NE(go, nullptr);
    // The two lines come first, in this order, before anything else start-up logs.
    std::vector<std::string> info;
    for (const auto& l : log->Lines())
        if (l.level == engine::LogLevel::Info) info.push_back(l.text);
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], " Launch Awake Begin......");
    EXPECT_EQ(info[1], " CorvidFrameWork Version:0.1.0");
    EXPECT_EQ(go->GetComponents<CoDelegator>().size(), 1u);
    EXPECT_EQ(go->GetComponents<SoundMgr>().size(), 1u);
    EXPECT_EQ(CoDelegator::Instance()->gameObject(), go);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(scene().IsKept(go));
    // Nothing else has started before the first frame.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::None);
}

TEST_F(LaunchTest, HostAndSoundAlreadyThereAreNotDoubled) {
    GameObject* go = GameObject::Create("Launch");
    go->AddComponent<CoDelegator>();
    go->AddComponent<SoundMgr>();
    go->AddComponent<Launch>();
    EXPECT_EQ(go->GetComponents<CoDelegator>().size(), 1u);
    EXPECT_EQ(go->GetComponents<SoundMgr>().size(), 1u);
    EXPECT_EQ(go->GetComponents<Launch>().size(), 1u);
}

TEST_F(LaunchTest, StartUpRunsInOrderThroughLoadingToMain) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
    Record({SendType::DestroyPlayer, SendType::CreatePlayer, SendType::CreateKnife});
    Launch* launch = LaunchObject()->GetComponent<Launch>();
    EXPECT_FALSE(launch->Initialised());
    // Frame one: the routine enters Loading and that frame draws the loading window, nothing
    // built behind it yet. Frame two waits for the tables (read at once from the resource tree,
    // so the wait ends in the same frame) and initialises everything, ending in Main.
    eng->RunFrame();
    EXPECT_FALSE(launch->Initialised());
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_EQ(PlayerMgr::Instance().ItemView(), nullptr);
    eng->RunFrame();
    ASSERT_TRUE(launch->Initialised());
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);

    // The level load found the player and knife handlers: one player and one knife.
    EXPECT_EQ(SentTypes(), (std::vector<SendType>{SendType::DestroyPlayer, SendType::CreatePlayer,
                                                  SendType::CreateKnife}));
    ASSERT_NE(PlayerMgr::Instance().ItemView(), nullptr);
    ASSERT_NE(KnifeMgr::Instance().ItemView(), nullptr);
    EXPECT_EQ(LevelMgr::Instance().CurLevelInfo()->ItemGO()->Name(), "Level1");
    // The tables were loaded before the shop and the tasks were built from them.
    EXPECT_FALSE(ShopMgr::Instance().itemInfoList.empty());
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::TaskValueChange), 1u);

    // The analytics SDK was initialised before the level start was reported.
    std::vector<std::string> ga;
    for (const std::string& line : engine::AnalyticsLog::Lines()) {
        json j = json::parse(line);
        if (j["service"] == "GameAnalytics")
            ga.push_back(j["event"].get<std::string>() + (j.contains("beforeInitialize") ? "!" : ""));
    }
    EXPECT_EQ(ga, (std::vector<std::string>{"Initialize", "Progression"}));
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}

TEST_F(LaunchTest, DriverStepsThePlayerBeforeTheKnife) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
    Launch* launch = LaunchObject()->GetComponent<Launch>();
    ASSERT_TRUE(eng->RunUntil([&] { return launch->Initialised(); }, 120));
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    KnifeItemView* knife = KnifeMgr::Instance().ItemView();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(knife, nullptr);
    // Throw the knife with the player (artificially) still aiming: in each physics step the
    // player's step puts band point 1 on the knife, then the knife's flight step (while the band
    // still stretches with it) puts it on the knife's left anchor before moving on. The knife's write is the
    // one left.
    knife->ItemGO()->transform()->SetPosition(player->KnifeCreatePos()->Position() +
                                              engine::Vec3(0, 0, -1.5f));
    player->SetState(PlayerState::Drag);
    Send::SendMsg(SendType::ChangeFlyState);
    ASSERT_TRUE(knife->isFlyState);
    player->SetState(PlayerState::Drag);
    const engine::Vec3 anchorBefore = knife->l_LinePos()->Position();
    eng->RunFrame(engine::Time::kFixedStep);  // exactly one physics step
    ASSERT_TRUE(knife->isRebound);
    const engine::Vec3 band1 = player->Cylinder1Line()->GetPosition(1);
    EXPECT_EQ(band1, anchorBefore);
    EXPECT_NE(band1, knife->ItemGO()->transform()->Position());
    // Between a DestroyPlayer and a CreatePlayer the driver finds no views and skips them.
    Send::SendMsg(SendType::DestroyPlayer);
    EXPECT_EQ(PlayerMgr::Instance().ItemView(), nullptr);
    EXPECT_EQ(KnifeMgr::Instance().ItemView(), nullptr);
    eng->RunFrames(3);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}
}  // namespace
