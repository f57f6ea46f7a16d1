// The level's layout reading, its gold and the final target's reward table.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "frame/Send.h"
#include "play/level/LevelInfo.h"
#include "support/ExpectLog.h"
#include "support/GameFixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// Builds small levels by hand and checks what LevelInfo reads from them, how it counts gold and
// what happens when the knife hits the final target. MakeLevel supplies the named objects the
// layout reading looks for, and MakeTarget adds the target that MultiplyGold shakes and
// ExploreTarget swaps for its pieces. Gold changes and the knife's removal are announced as
// messages, so a test calls Record before the action and then reads what was sent. The shake is a
// tween and advances only while frames run.
class LevelInfoTest : public GameTest {
protected:
    // A minimal level: start point at `birth`, final line at `line` (world).
    GameObject* MakeLevel(Vec3 birth, Vec3 line) {
        GameObject* level = GameObject::Create("Level1");
        GameObject::Create("PlayerBirthPos1", level->transform())->transform()->SetPosition(birth);
        GameObject* paodao = GameObject::Create("paodao", level->transform());
        GameObject* end = GameObject::Create("zhongdian", paodao->transform());
        // The end object sits 5 beyond the line, so a race length measured to it instead of to
        // FinalLine would come out 5 too long. It is placed before its child exists, because
        // moving it later would carry the line along.
        end->transform()->SetPosition(line + Vec3(0, 0, 5));
        GameObject::Create("FinalLine", end->transform())->transform()->SetPosition(line);
        return level;
    }
    // A target with its "_root" sibling holding two pieces.
    engine::Transform* MakeTarget(GameObject* level, bool withRoot) {
        GameObject* holder = GameObject::Create("TargetHolder", level->transform());
        GameObject* target = GameObject::Create("Target", holder->transform());
        target->SetTag("FinalTarget");
        // Without the sibling, ExploreTarget has nothing to swap in, which is the case the warning
        // test needs.
        if (withRoot) {
            GameObject* root = GameObject::Create("Target_root", holder->transform());
            GameObject::Create("piece0", root->transform());
            GameObject::Create("piece1", root->transform());
            // Starts hidden, so that finding it active later proves the swap took place.
            root->SetActive(false);
        }
        return target->transform();
    }
};

// The constructor moves the level under the given parent. A new level already counts as succeeded,
// but is neither over nor final, and holds no gold.
TEST_F(LevelInfoTest, ReadsLayoutAndStartsClean) {
    GameObject* env = GameObject::Create("Env");
    GameObject* level = MakeLevel(Vec3(0.7f, 0.2f, 1.5f), Vec3(-2, 3, 51.5f));
    LevelInfo info(level, env->transform());
    EXPECT_EQ(level->transform()->Parent(), env->transform());
    EXPECT_EQ(info.ItemGO(), level);
    EXPECT_TRUE(info.IsSucceed());
    EXPECT_FALSE(info.IsOver());
    EXPECT_FALSE(info.IsFinal());
    EXPECT_EQ(info.Gold(), 0);
    EXPECT_EQ(info.PlayerMovePoint(), Vec3(0));
    // Only the z distance counts, whatever x and y are.
    EXPECT_FLOAT_EQ(info.RaceLength(), 50.0f);
    EXPECT_EQ(info.GetPlayerBirthPos(1), Vec3(0.7f, 0.2f, 1.5f));
    ASSERT_NE(info.finalLine(), nullptr);
    EXPECT_EQ(info.finalLine()->gameObject()->Name(), "FinalLine");
    EXPECT_EQ(info.destination()->gameObject()->Name(), "zhongdian");
}

// A level lacking its named children must still give a usable LevelInfo: each missing part is
// logged as an error, and zero stands in for the length or the position.
TEST_F(LevelInfoTest, BrokenLayoutIsReportedAndGivesZeroLength) {
    GameObject* level = GameObject::Create("Broken");
    // The optional lets the object be built inside the logging macro and still be alive for the
    // checks after it.
    std::optional<LevelInfo> info;
    EXPECT_LOGGED(engine::LogLevel::Error, "has no \"paodao/zhongdian\"", info.emplace(level, nullptr));
    EXPECT_FLOAT_EQ(info->RaceLength(), 0.0f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "paodao/zhongdian"));
    EXPECT_LOGGED(engine::LogLevel::Error, "has no child \"PlayerBirthPos1\"",
                  EXPECT_EQ(info->GetPlayerBirthPos(1), Vec3(0)));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "PlayerBirthPos1"));
}

// Each message carries the running total, not the amount added: three calls with 1 send 1, 2 and
// 3.
TEST_F(LevelInfoTest, AddGoldAnnouncesEachTotal) {
    LevelInfo info(MakeLevel(Vec3(0), Vec3(0, 0, 40)), nullptr);
    Record(SendType::AddWindowGold);
    info.AddGold(1);
    info.AddGold(1);
    info.AddGold(1);
    auto msgs = SentOf(SendType::AddWindowGold);
    ASSERT_EQ(msgs.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PayloadAt<int>(msgs[i].objs, 0), i + 1);
}

// Distances on both sides of the steps are tried, first against RuleFor and then through a full
// MultiplyGold. Starting from 7 gold, the expected 35, 28, 21, 14 and 7 stand for multipliers 5
// down to 1. For example, 0.355 still pays 35 with a burst, while 0.356 pays 28 with a 0.3 s shake
// and no burst.
TEST_F(LevelInfoTest, MultiplierTable) {
    struct Case {
        float dis;
        int gold;
        float shake;
        bool burst;
    };
    const Case cases[] = {
        {0.0f, 35, 1.0f, true},    {0.355f, 35, 1.0f, true},  {0.356f, 28, 0.3f, false},
        {0.4f, 28, 0.3f, false},   {0.642f, 28, 0.3f, false}, {0.7f, 21, 0.1f, false},
        {0.936f, 21, 0.1f, false}, {1.0f, 14, 0.05f, false},  {1.171f, 14, 0.05f, false},
        {1.2f, 7, 0.0f, false},    {50.0f, 7, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dis);
        const MultiplyRule rule = LevelInfo::RuleFor(c.dis);
        EXPECT_EQ(7 * rule.multiplier, c.gold);
        EXPECT_FLOAT_EQ(rule.shakeTime, c.shake);
        EXPECT_EQ(rule.burst, c.burst);

        GameObject* level = MakeLevel(Vec3(0), Vec3(0, 0, 40));
        LevelInfo info(level, nullptr);
        engine::Transform* target = MakeTarget(level, true);
        for (int i = 0; i < 7; ++i)
            info.AddGold(1);
        // Drops what earlier rows recorded, so the single message counted below is the one from
        // this MultiplyGold.
        sent.clear();
        Record(SendType::AddWindowGold);
        info.MultiplyGold(target, c.dis);
        EXPECT_EQ(info.Gold(), c.gold);
        auto msgs = SentOf(SendType::AddWindowGold);
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(PayloadAt<int>(msgs[0].objs, 0), c.gold);
        // A shake runs exactly when the table asks for one.
        EXPECT_EQ(engine::TweenSystem::Current().ActiveCount() > 0, c.shake > 0);
        // Ends the shake before its target is destroyed, and brings the active count back to zero
        // so the next row sees its own shake alone.
        engine::TweenSystem::Current().KillAll();
        engine::Destroy(level);
        eng->RunFrame();
    }
}

// A distance of 0.1 selects the highest multiplier, but 5 x 0 is still 0. With no gold, a null
// target is accepted too.
TEST_F(LevelInfoTest, NoGoldStaysNoGold) {
    LevelInfo info(MakeLevel(Vec3(0), Vec3(0, 0, 40)), nullptr);
    info.MultiplyGold(nullptr, 0.1f);
    EXPECT_EQ(info.Gold(), 0);
}

// The hit pays 2 x 5 = 10 at once, while the burst waits for the 1 s shake, which is 60 frames.
// The first 30 frames fall inside it, and 40 more end it.
TEST_F(LevelInfoTest, BullsEyeShakesOnlyAlongXThenBursts) {
    GameObject* level = MakeLevel(Vec3(0), Vec3(0, 0, 40));
    LevelInfo info(level, nullptr);
    engine::Transform* target = MakeTarget(level, true);
    // Nonzero y and z make a shake that leaks into those axes, or resets them, show up.
    target->SetLocalPosition(Vec3(0, 1, 2));
    info.AddGold(2);
    Record(SendType::DestroyKnife);
    info.MultiplyGold(target, 0.1f);
    EXPECT_EQ(info.Gold(), 10);
    bool movedInX = false;
    for (int i = 0; i < 30; ++i) {
        eng->RunFrame();
        const Vec3 p = target->LocalPosition();
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_FLOAT_EQ(p.z, 2.0f);
        // Collected over all the frames, because a shake passes through zero and a single sample
        // could miss the movement.
        movedInX |= p.x != 0.0f;
    }
    EXPECT_TRUE(movedInX);
    EXPECT_EQ(CountSent(SendType::DestroyKnife), 0u);  // still shaking
    eng->RunFrames(40);                                // past 1 s
    EXPECT_EQ(CountSent(SendType::DestroyKnife), 1u);
    EXPECT_FALSE(target->gameObject()->ActiveSelf());
    engine::Transform* root = target->Parent()->Find("Target_root");
    EXPECT_TRUE(root->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 0.0f);  // the shake came back to rest
}

// ExploreTarget is called directly, so no shake delays it. The knife's removal must not depend on
// the pieces being there, or the knife would stay in the scene.
TEST_F(LevelInfoTest, TargetWithoutRootStillRemovesTheKnife) {
    GameObject* level = MakeLevel(Vec3(0), Vec3(0, 0, 40));
    LevelInfo info(level, nullptr);
    engine::Transform* target = MakeTarget(level, false);
    Record(SendType::DestroyKnife);
    EXPECT_LOGGED(engine::LogLevel::Warning, "has no sibling \"Target_root\"", info.ExploreTarget(target));
    EXPECT_EQ(CountSent(SendType::DestroyKnife), 1u);
    EXPECT_TRUE(target->gameObject()->ActiveSelf());  // nothing to show instead: it stays
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Target_root"));
}

TEST_F(LevelInfoTest, ShakeOfAReplacedLevelDoesNothingWhenItEnds) {
    // The target outlives the LevelInfo here (as a test stand-in for any late completion).
    GameObject* level = MakeLevel(Vec3(0), Vec3(0, 0, 40));
    engine::Transform* target = MakeTarget(level, true);
    Record(SendType::DestroyKnife);
    {
        // The inner scope destroys the LevelInfo right after the shake starts, so the tween's end
        // comes when its owner is gone.
        LevelInfo info(level, nullptr);
        info.AddGold(1);
        info.MultiplyGold(target, 0.0f);
    }
    // 1.5 s, well past the 1 s shake, so a completion that still acted would have sent its message
    // by now.
    eng->RunFrames(90);
    EXPECT_EQ(CountSent(SendType::DestroyKnife), 0u);
    EXPECT_TRUE(target->gameObject()->ActiveSelf());
}
}  // namespace
