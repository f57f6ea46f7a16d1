// Whole levels played headless on the shipped templates with the real knife and physics: a
// scripted player pulls the knife back (and aside) and lets go, the run follows, and so on to the
// final target. Shows that level 1 is won in a few plain throws and that the later levels
// punish throws that level 1 forgives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "data/LocalSave.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/BattleMgr.h"
#include "play/level/CameraCtrl.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// The fixed-step driver of the launch object, without the rest of the start-up.
class StepDriver : public engine::Component {
public:
    void FixedUpdate() override {
        if (PlayerItemView* p = PlayerMgr::Instance().ItemView()) p->m_Update();
        if (KnifeItemView* k = KnifeMgr::Instance().ItemView()) k->m_Update();
    }
};

// How one throw ended.
enum class Outcome : int32_t { Ran, Lost, Won, Stuck };

class LevelPlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 3.3f, -4.6f));
        cam->transform()->SetEulerAngles(Vec3(27, 0, 0));
        cam->AddComponent<engine::Camera>();
        cam->AddComponent<CameraCtrl>();
        GameObject::Create("Driver")->AddComponent<StepDriver>();
        Record({SendType::LevelOver, SendType::MoveNextParagraph});
    }
    void TearDown() override { GameTest::TearDown(); }
    /// A fresh world (engine, store, singletons) for the next level of a test.
    void ResetWorld() {
        TearDown();
        sent.clear();
        SetUp();
    }
    void StartLevel(int n) {
        LocalSave::SetInt("LEVEL", n);
        KnifeMgr::Instance().Init();
        PlayerMgr::Instance().Init();
        LevelMgr::Instance().Init();
        BattleMgr::Instance().StartBattle();
        eng->RunFrames(2);
    }
    LevelInfo* level() { return LevelMgr::Instance().CurLevelInfo(); }
    PlayerItemView* player() { return PlayerMgr::Instance().ItemView(); }
    KnifeItemView* knife() { return KnifeMgr::Instance().ItemView(); }

    /// Pulls the knife `back` behind its rest point and `aside` across, lets go, and plays on
    /// until the player waits for the next throw or the level has ended.
    Outcome Throw(float back, float aside) {
        if (!knife() || !player()) return Outcome::Stuck;
        const size_t overs = CountSent(SendType::LevelOver);
        const Vec3 rest = player()->KnifeCreatePos()->Position();
        knife()->ItemGO()->transform()->SetPosition(rest + Vec3(aside, 0, -back));
        PlayerMgr::Instance().SwichState(PlayerState::Drag);
        Send::SendMsg(SendType::ChangeFlyState);
        for (int frame = 0; frame < 60 * 12; ++frame) {
            eng->RunFrame();
            if (getenv("DBG") && knife()) printf("f%d st %d k(%f %f %f) fly %d\n", frame, (int)player()->State(), knife()->ItemGO()->transform()->Position().x, knife()->ItemGO()->transform()->Position().y, knife()->ItemGO()->transform()->Position().z, knife()->isFlyState);
            if (CountSent(SendType::LevelOver) > overs) return level()->IsSucceed() ? Outcome::Won : Outcome::Lost;
            if (player() && player()->State() == PlayerState::Wait && knife() && !knife()->isFlyState &&
                !knife()->isTurnBack && frame > 30)
                return Outcome::Ran;
        }
        return Outcome::Stuck;
    }
    float PlayerZ() { return player()->ItemGO()->transform()->Position().z; }
};

TEST_F(LevelPlayTest, LevelOneIsWonWithStraightFullPulls) {
    StartLevel(1);
    int throws = 0;
    Outcome last = Outcome::Ran;
    std::vector<float> stops;
    while (last == Outcome::Ran && throws < 10) {
        ++throws;
        // Full pull down the middle; once at the final line, a middling pull at the target.
        const bool final = level()->IsFinal();
        last = Throw(final ? 1.4f : 1.9f, 0.0f);
        if (player()) stops.push_back(PlayerZ());
    }
    EXPECT_EQ(last, Outcome::Won) << "after " << throws << " throws, stops " << ::testing::PrintToString(stops);
    EXPECT_LE(throws, 6);
    EXPECT_TRUE(level()->IsOver());
    EXPECT_GT(level()->Gold(), 10);  // the fruit down the middle, multiplied
}
/// Plays `pulls` down the middle (then a middling pull at the target) and returns the outcome.
struct Path {
    int level;
    std::vector<float> pulls;
};

TEST_F(LevelPlayTest, LaterLevelsHaveAWayThroughThatNeedsJudgedPulls) {
    const Path paths[] = {
        {2, {1.6f, 1.9f, 1.4f, 1.9f, 1.9f, 1.9f, 1.9f}},
        {3, {1.6f, 1.9f, 1.4f, 1.9f, 1.6f, 1.9f, 1.9f, 1.9f, 1.9f}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.level);
        ResetWorld();
        StartLevel(path.level);
        Outcome last = Outcome::Ran;
        std::vector<float> stops;
        for (size_t i = 0; i < path.pulls.size() && last == Outcome::Ran && !level()->IsFinal(); ++i) {
            last = Throw(path.pulls[i], 0.0f);
            if (player()) stops.push_back(PlayerZ());
        }
        ASSERT_EQ(last, Outcome::Ran) << ::testing::PrintToString(stops);
        ASSERT_TRUE(level()->IsFinal()) << ::testing::PrintToString(stops);
        EXPECT_EQ(Throw(1.4f, 0.0f), Outcome::Won) << ::testing::PrintToString(stops);
        EXPECT_GT(level()->Gold(), 0);

        // The plain full pulls that win level 1 lose here: the first comes down in a sunken zone.
        ResetWorld();
        StartLevel(path.level);
        EXPECT_EQ(Throw(1.9f, 0.0f), Outcome::Lost);
        EXPECT_FALSE(level()->IsSucceed());
    }
}

TEST_F(LevelPlayTest, MiddlingPullFromTheFinalLineStrikesTheBullsEye) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ResetWorld();
        StartLevel(n);
        // Run up to 5 before the final wall and break it: the player is sent to the final line.
        const float wallZ = level()->destination()->Position().z;
        Send::SendMsg(SendType::MoveNextParagraph, Payload{Vec3(0, 0, wallZ - 5.0f)});
        eng->RunFrames(90);
        ASSERT_EQ(Throw(1.9f, 0.0f), Outcome::Ran);
        ASSERT_TRUE(level()->IsFinal());
        ASSERT_NEAR(PlayerZ(), level()->finalLine()->Position().z, 1e-3f);
        const int gold = level()->Gold();
        Record(SendType::MultiplyGold);
        EXPECT_EQ(Throw(1.4f, 0.0f), Outcome::Won);
        auto strikes = SentOf(SendType::MultiplyGold);
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_LE(PayloadAt<float>(strikes[0].objs, 1), LevelInfo::RING_5);
        EXPECT_EQ(level()->Gold(), gold * 5);
        // The bull's-eye burst the target: its pieces show, the knife is gone.
        EXPECT_EQ(knife(), nullptr);
        sent.clear();
    }
}
}  // namespace
