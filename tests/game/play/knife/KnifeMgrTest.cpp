// The knife manager: its dots, knife creation and removal, the wait flag, and what a knife stop
// sets up for the player.
#include "KnifeWorld.h"
#include "engine/render/Renderer.h"
#include "play/level/GameObjectPool.h"

using engine::Vec3;

namespace {

class KnifeMgrTest : public KnifeWorld {
public:
    KnifeMgrTest() { startLevel = 0; }
};

// Init makes 64 dots, pooled under "Dot", children of "Dots" in creation order, all hidden.
TEST_F(KnifeMgrTest, InitMakesSixtyFourHiddenDots) {
    KnifeMgr& mgr = KnifeMgr::Instance();
    mgr.Init();
    ASSERT_EQ(mgr.DotCount(), 64);
    engine::GameObject* root = mgr.DotsRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Dots");
    ASSERT_EQ(root->transform()->ChildCount(), 64);
    const std::vector<engine::GameObject*> pooled = GameObjectPool::Instance()->ObjectsOf("Dot");
    ASSERT_EQ(pooled.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        engine::GameObject* dot = mgr.DotPoint(i);
        ASSERT_NE(dot, nullptr) << i;
        EXPECT_EQ(root->transform()->GetChild(i)->gameObject(), dot) << i;
        EXPECT_EQ(pooled[static_cast<size_t>(i)], dot) << i;
        EXPECT_FALSE(dot->GetComponent<engine::Renderer>()->Enabled()) << i;
    }
    EXPECT_EQ(mgr.DotPoint(64), nullptr);
    EXPECT_EQ(mgr.DotPoint(-1), nullptr);
    // A second Init keeps the same row (and registers no second set of handlers).
    mgr.Init();
    EXPECT_EQ(root->transform()->ChildCount(), 64);
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CreateKnife), 1u);
}

// The wait flag holds creation back; a creation clears it. DestroyKnife without a knife does
// nothing, and the knife's own requests without a knife are dropped.
TEST_F(KnifeMgrTest, CreationWaitsAndRemovalIsSafe) {
    StartGame();
    KnifeMgr& mgr = KnifeMgr::Instance();
    ASSERT_NE(mgr.ItemView(), nullptr);
    Send::SendMsg(SendType::DestroyKnife);
    EXPECT_EQ(mgr.ItemView(), nullptr);
    eng->RunFrame();
    EXPECT_EQ(scene().FindObjectOfType<PressProxy>(), nullptr);  // the knife object went too

    const int errors = log->CountLevel(engine::LogLevel::Error);
    Send::SendMsg(SendType::DestroyKnife);
    Send::SendMsg(SendType::ChangeFlyState);
    Send::SendMsg(SendType::KnifeStop);
    Send::SendMsg(SendType::KnifeTurnBack, Payload{true});
    EXPECT_EQ(mgr.ItemView(), nullptr);
    EXPECT_EQ(log->CountLevel(engine::LogLevel::Error), errors);

    Send::SendMsg(SendType::ChangeKnifeWaitState, Payload{true});
    Send::SendMsg(SendType::CreateKnife);
    EXPECT_EQ(mgr.ItemView(), nullptr);
    Send::SendMsg(SendType::ChangeKnifeWaitState, Payload{false});
    Send::SendMsg(SendType::CreateKnife);
    ASSERT_NE(mgr.ItemView(), nullptr);
    EXPECT_FALSE(mgr.IsWait());
    // The new knife rests in the player's slingshot.
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-5f);
}

// A knife stop sends the player to (player x, player y, knife z), or to the final line in the
// final stage; MoveNextParagraph 1 s later carries the point as it reads then.
TEST_F(KnifeMgrTest, KnifeStopSetsTheNextPointAndSendsItASecondLater) {
    StartGame();
    Record(SendType::MoveNextParagraph);
    Knife()->ItemGO()->transform()->SetPosition(Vec3(0.7f, -0.2f, 6.5f));
    const Vec3 p = Player()->ItemGO()->transform()->Position();
    const double t0 = engine::Time::TimeSinceStart();
    Send::SendMsg(SendType::KnifeStop);
    EXPECT_EQ(Level()->PlayerMovePoint(), Vec3(p.x, p.y, 6.5f));
    eng->RunFrames(30);
    Level()->SetPlayerMovePoint(Vec3(0, 0, 4.25f));  // changed within the second
    ASSERT_TRUE(eng->RunUntil([this] { return CountSent(SendType::MoveNextParagraph) > 0; }, 60));
    EXPECT_NEAR(sent[0].time - t0, 1.0, 0.03);
    EXPECT_EQ(PayloadAt<Vec3>(sent[0].objs, 0), Vec3(0, 0, 4.25f));

    Level()->SetIsFinal(true);
    Send::SendMsg(SendType::KnifeStop);
    EXPECT_EQ(Level()->PlayerMovePoint(), Vec3(p.x, p.y, Level()->finalLine()->Position().z));
}

// KnifeTurnBack sets the knife's turn-back flag and wakes its step.
TEST_F(KnifeMgrTest, TurnBackWakesTheKnife) {
    StartGame();
    Knife()->isStop = true;
    Send::SendMsg(SendType::KnifeTurnBack, Payload{true});
    EXPECT_TRUE(Knife()->isTurnBack);
    EXPECT_FALSE(Knife()->isStop);
    Send::SendMsg(SendType::KnifeTurnBack, Payload{false});
    EXPECT_FALSE(Knife()->isTurnBack);
}

}  // namespace
