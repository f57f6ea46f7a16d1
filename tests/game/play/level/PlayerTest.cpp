// The player on the shipped templates: its creation, its run to the next paragraph (messages,
// timing, progress), the band, and the obstacles the running player clears.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "play/level/BattleMgr.h"
#include "play/level/CameraCtrl.h"
#include "play/level/GameObjectPool.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "play/level/TriggerProxy.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {
class PlayerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition(Vec3(0, 3.3f, -4.6f));
        camera->AddComponent<engine::Camera>();
        ctrl = camera->AddComponent<CameraCtrl>();
        PlayerMgr::Instance().Init();
        Record({SendType::CreateKnife, SendType::DestroyKnife});
        LevelMgr::Instance().Init();
    }
    PlayerItemView* player() { return PlayerMgr::Instance().ItemView(); }
    LevelInfo* level() { return LevelMgr::Instance().CurLevelInfo(); }
    Vec3 PlayerPos() { return player()->ItemGO()->transform()->Position(); }
    // An object on the fruit layer with a trigger, standing on the runway at (x, z).
    GameObject* Obstacle(const std::string& name, const std::string& tag, float x, float z) {
        GameObject* go = GameObject::Create(name, level()->ItemGO()->transform());
        go->SetTag(tag);
        go->SetLayerByName("Fruit");
        go->transform()->SetPosition(Vec3(x, -0.2f, z));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(0.8f, 1.3f, 0.8f));
        box->SetCenter(Vec3(0, 0.45f, 0));
        box->SetIsTrigger(true);
        return go;
    }

    GameObject* camera = nullptr;
    CameraCtrl* ctrl = nullptr;
};

TEST_F(PlayerTest, NewPlayerStandsOnTheStartPointAndAsksForAKnife) {
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(PlayerPos(), level()->GetPlayerBirthPos(1));
    EXPECT_EQ(player()->CurIndex(), 1);
    EXPECT_EQ(player()->State(), PlayerState::Wait);
    EXPECT_EQ(CountSent(SendType::CreateKnife), 1u);
    EXPECT_EQ(CountSent(SendType::DestroyKnife), 1u);  // the old player's knife, before it
    EXPECT_EQ(SentTypes().front(), SendType::DestroyKnife);
    // Its parts were found.
    ASSERT_NE(player()->KnifeCreatePos(), nullptr);
    ASSERT_NE(player()->CameraPoint(), nullptr);
    ASSERT_NE(player()->cylinder1(), nullptr);
    ASSERT_NE(player()->cylinder2(), nullptr);
    ASSERT_NE(player()->Cylinder1Line(), nullptr);
    EXPECT_EQ(player()->Cylinder1Line()->PositionCount(), 4);
    EXPECT_FALSE(player()->AnimCurve().Empty());
    ASSERT_NE(player()->l_Point(), nullptr);
    EXPECT_EQ(player()->l_Point()->transform()->Parent(), player()->ItemGO()->transform());
    EXPECT_EQ(player()->r_Point()->Name(), "r_Point");
    // The band's post points are at the knife's height, so a straight pull is level.
    EXPECT_FLOAT_EQ(player()->cylinder1()->Position().y, player()->KnifeCreatePos()->Position().y);
    EXPECT_FLOAT_EQ(player()->cylinder2()->Position().y, player()->KnifeCreatePos()->Position().y);
    // The camera keeps its distance behind the player.
    EXPECT_FLOAT_EQ(ctrl->z_offset, PlayerPos().z - camera->transform()->Position().z);
    // One relay, listening to contacts starting.
    auto relays = player()->ItemGO()->GetComponents<TriggerProxy>();
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(relays[0]->triggerEnter.size(), 1u);
    EXPECT_TRUE(relays[0]->triggerStay.empty());
}

TEST_F(PlayerTest, RunSendsItsMessagesOnTimeAndReportsProgress) {
    sent.clear();
    Record({SendType::CameraFollowPlayer, SendType::KnifeTurnBack, SendType::ChangeKnifeWaitState,
            SendType::ProgressChange});
    const Vec3 start = PlayerPos();
    const Vec3 goal(start.x, start.y, start.z + 10.0f);
    const double t0 = engine::Time::TimeSinceStart();
    Send::SendMsg(SendType::MoveNextParagraph, Payload{goal});
    EXPECT_EQ(player()->State(), PlayerState::Move);
    EXPECT_EQ(player()->CurIndex(), 2);
    ASSERT_EQ(SentTypes(), std::vector<SendType>{SendType::CameraFollowPlayer});  // at once
    eng->RunFrames(75);

    auto turnBack = SentOf(SendType::KnifeTurnBack);
    ASSERT_EQ(turnBack.size(), 2u);
    EXPECT_TRUE(PayloadAt<bool>(turnBack[0].objs, 0));
    EXPECT_NEAR(turnBack[0].time - t0, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(PayloadAt<bool>(turnBack[1].objs, 0));
    EXPECT_NEAR(turnBack[1].time - t0, 1.0, 1.0 / 60 + 1e-6);

    auto wait = SentOf(SendType::ChangeKnifeWaitState);
    ASSERT_EQ(wait.size(), 1u);
    EXPECT_FALSE(PayloadAt<bool>(wait[0].objs, 0));
    // The run's end: wait flag, then Wait, then the knife's turn-back ends.
    std::vector<SendType> lastTwo;
    for (auto it = sent.end() - 2; it != sent.end(); ++it)
        lastTwo.push_back(it->type);
    EXPECT_EQ(lastTwo, (std::vector<SendType>{SendType::ChangeKnifeWaitState, SendType::KnifeTurnBack}));
    EXPECT_EQ(player()->State(), PlayerState::Wait);
    EXPECT_NEAR(glm::distance(PlayerPos(), goal), 0.0f, 1e-4f);

    // Progress on every tween update, rising to the goal's share of the runway.
    auto progress = SentOf(SendType::ProgressChange);
    ASSERT_GE(progress.size(), 55u);
    float last = -1;
    for (const RecordedMsg& m : progress) {
        const float p = PayloadAt<float>(m.objs, 0);
        EXPECT_GE(p, last);
        last = p;
    }
    EXPECT_NEAR(last, 10.0f / level()->RaceLength(), 1e-4f);
    EXPECT_GT(PayloadAt<float>(progress.front().objs, 0), 0.0f);
    // The band travels in its rest shape.
    engine::LineRenderer* band = player()->Cylinder1Line();
    EXPECT_EQ(band->GetPosition(0), player()->cylinder1()->Position());
    EXPECT_EQ(band->GetPosition(1), player()->l_Point()->transform()->Position());
    EXPECT_EQ(band->GetPosition(3), player()->cylinder2()->Position());
}

TEST_F(PlayerTest, LostLevelKeepsThePlayerWhereItIs) {
    sent.clear();
    Record({SendType::CameraFollowPlayer, SendType::KnifeTurnBack, SendType::ProgressChange});
    level()->SetIsSucceed(false);
    player()->SetState(PlayerState::Shoot);
    const Vec3 start = PlayerPos();
    Send::SendMsg(SendType::MoveNextParagraph, Payload{start + Vec3(0, 0, 8)});
    eng->RunFrames(75);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PlayerPos(), start);
    EXPECT_EQ(player()->CurIndex(), 1);
    EXPECT_EQ(player()->State(), PlayerState::Shoot);
}

TEST_F(PlayerTest, DelayedTurnBackOfAReplacedLevelDoesNothing) {
    sent.clear();
    Record({SendType::KnifeTurnBack, SendType::ChangeKnifeWaitState});
    Send::SendMsg(SendType::MoveNextParagraph, Payload{PlayerPos() + Vec3(0, 0, 6)});
    eng->RunFrames(12);  // 0.2 s into the run
    Send::SendMsg(SendType::Replay);
    eng->RunFrames(75);
    EXPECT_EQ(CountSent(SendType::KnifeTurnBack), 0u);
    EXPECT_EQ(CountSent(SendType::ChangeKnifeWaitState), 0u);
    // The new player is fresh and waits at the start.
    EXPECT_EQ(player()->State(), PlayerState::Wait);
    EXPECT_EQ(PlayerPos(), level()->GetPlayerBirthPos(1));
}

TEST_F(PlayerTest, ProgressIsZeroOnARunwayOfNoLength) {
    GameObject* flat = GameObject::Create("Flat");
    GameObject::Create("PlayerBirthPos1", flat->transform())->transform()->SetPosition(Vec3(0, 0, 3));
    GameObject* end =
        GameObject::Create("zhongdian", GameObject::Create("paodao", flat->transform())->transform());
    GameObject::Create("FinalLine", end->transform())->transform()->SetPosition(Vec3(0, 0, 3));
    LevelMgr::Instance().UseLevelObject(flat);
    ASSERT_FLOAT_EQ(level()->RaceLength(), 0.0f);
    sent.clear();
    Record(SendType::ProgressChange);
    Send::SendMsg(SendType::MoveNextParagraph, Payload{PlayerPos() + Vec3(0, 0, 4)});
    eng->RunFrames(70);
    ASSERT_FALSE(sent.empty());
    for (const RecordedMsg& m : sent)
        EXPECT_EQ(PayloadAt<float>(m.objs, 0), 0.0f);
}

TEST_F(PlayerTest, RunningPlayerClearsObstaclesWithSmokeButNotTheFourExcludedTags) {
    // Real level 1 has a row of oranges straight ahead; add one more obstacle and one object of
    // each excluded tag on the player's path (on the fruit layer, so only the tag keeps them).
    engine::Ref<GameObject> melon(Obstacle("melon", "Watermelon", 0.1f, 2.0f));
    std::vector<engine::Ref<GameObject>> kept;
    float z = 2.8f;
    for (const char* tag : {"Sunkens", "BrickWall", "FinalWall", "FinalTarget"}) {
        kept.emplace_back(Obstacle(std::string("keep_") + tag, tag, 0.0f, z));
        z += 0.7f;
    }
    engine::Transform* oranges = level()->ItemGO()->transform()->Find("Fruits/Group1_Orange");
    ASSERT_NE(oranges, nullptr);
    std::vector<engine::Ref<GameObject>> fruit;
    for (engine::Transform* t : oranges->Children())
        fruit.emplace_back(t->gameObject());
    ASSERT_EQ(fruit.size(), 3u);
    const Vec3 melonPos = melon->transform()->Position();

    eng->RunFrames(3);  // let the world see everything where it stands
    ASSERT_TRUE(melon);
    Send::SendMsg(SendType::MoveNextParagraph, Payload{PlayerPos() + Vec3(0, 0, 9)});
    bool smokeAtMelon = false;
    for (int i = 0; i < 70; ++i) {
        eng->RunFrame();
        for (GameObject* fx : GameObjectPool::Instance()->ObjectsOf("SmokeFx"))
            if (fx && fx->ActiveSelf() && glm::distance(fx->transform()->Position(), melonPos) < 1e-4f)
                smokeAtMelon = true;
    }
    EXPECT_FALSE(melon);
    EXPECT_TRUE(smokeAtMelon);
    for (auto& f : fruit)
        EXPECT_FALSE(f);
    for (auto& k : kept)
        EXPECT_TRUE(k) << "an excluded tag was cleared";
    // Four puffs at once at most (melon and three oranges); each went back to the pool.
    auto puffs = GameObjectPool::Instance()->ObjectsOf("SmokeFx");
    EXPECT_GE(puffs.size(), 1u);
    EXPECT_LE(puffs.size(), 4u);
    eng->RunFrames(20);
    for (GameObject* fx : GameObjectPool::Instance()->ObjectsOf("SmokeFx"))
        EXPECT_FALSE(fx->ActiveSelf());
    // Fruit farther along stays.
    EXPECT_NE(level()->ItemGO()->transform()->Find("Fruits/Group2_Watermelon/Watermelon_1"), nullptr);
}

TEST_F(PlayerTest, BattleStartPutsThePlayerBackToWaiting) {
    player()->SetState(PlayerState::Shoot);
    BattleMgr::Instance().StartBattle();
    EXPECT_EQ(player()->State(), PlayerState::Wait);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
}

TEST_F(PlayerTest, DestroyingThePlayerRemovesItsObjectAndKnife) {
    engine::Ref<GameObject> go(player()->ItemGO());
    sent.clear();
    Send::SendMsg(SendType::DestroyPlayer);
    EXPECT_FALSE(go);
    EXPECT_EQ(player(), nullptr);
    EXPECT_EQ(SentTypes(), std::vector<SendType>{SendType::DestroyKnife});
    // Without a player, battle start and state switches do nothing.
    PlayerMgr::Instance().StartBattle();
    PlayerMgr::Instance().SwichState(PlayerState::Drag);
    Send::SendMsg(SendType::MoveNextParagraph, Payload{Vec3(0, 0, 4)});
    // Refresh restores the waiting state and asks for a knife.
    Send::SendMsg(SendType::CreatePlayer);
    player()->SetState(PlayerState::Shoot);
    sent.clear();
    Send::SendMsg(SendType::Refresh);
    EXPECT_EQ(player()->State(), PlayerState::Wait);
    EXPECT_EQ(SentTypes(), std::vector<SendType>{SendType::CreateKnife});
}
}  // namespace
