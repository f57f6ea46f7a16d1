// The press relay on the knife: which presses start aiming, and what a release does.
#include "KnifeWorld.h"
#include "engine/render/Renderer.h"

namespace {

class PressProxyTest : public KnifeWorld {
public:
    PressProxy& Relay() const { return *Knife()->pressProxy(); }
    int VisibleDots() const {
        int n = 0;
        for (int i = 0; i < KnifeMgr::Instance().DotCount(); ++i)
            if (KnifeMgr::Instance().DotPoint(i)->GetComponent<engine::Renderer>()->Enabled()) ++n;
        return n;
    }
};

// A press is taken only in battle, and only while the player waits or the knife is not gliding
// back; a taken press puts the player into Drag.
TEST_F(PressProxyTest, WhichPressesAreTaken) {
    const struct {
        GameState state;
        PlayerState player;
        bool restoring;
        bool taken;
    } cases[] = {
        {GameState::Battle, PlayerState::Wait, false, true},
        {GameState::Battle, PlayerState::Wait, true, true},
        {GameState::Battle, PlayerState::Shoot, false, true},
        {GameState::Battle, PlayerState::Move, false, true},
        {GameState::Battle, PlayerState::Drag, true, false},
        {GameState::Battle, PlayerState::Shoot, true, false},
        {GameState::Main, PlayerState::Wait, false, false},
        {GameState::GameOver, PlayerState::Wait, false, false},
        {GameState::Loading, PlayerState::Wait, false, false},
    };
    Record(SendType::ChangeFlyState);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << " player "
                                        << static_cast<int>(c.player) << " restoring " << c.restoring);
        Knife()->Restoration();  // starts the glide; cancel it where the case wants none
        if (!c.restoring) {
            engine::Tween::KillTweensOf(Knife()->ItemGO()->transform());
            Knife()->ItemGO()->transform()->SetPosition(RestPos());
            // The glide's end is what clears the flag; run a fresh knife instead.
            Send::SendMsg(SendType::DestroyKnife);
            Send::SendMsg(SendType::CreateKnife);
        }
        ASSERT_EQ(Knife()->IsRestoration(), c.restoring);
        GameStateMgr::Instance().curState = c.state;
        PlayerMgr::Instance().SwichState(c.player);
        Relay().OnMouseDown();
        EXPECT_EQ(Relay().IsPressing(), c.taken);
        EXPECT_EQ(Player()->State(), c.taken ? PlayerState::Drag : c.player);
        Relay().SetIsPressing(false);
    }
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 0u);
}

// Every release hides the dots and lets go of the knife; it asks for the throw only when the
// player is in Drag (also after a refused press, as during a glide back).
TEST_F(PressProxyTest, ReleaseHidesTheLineAndThrowsOnlyFromDrag) {
    Record(SendType::ChangeFlyState);
    // Out of battle: the press is refused, the release hides the dots and sends nothing.
    GameStateMgr::Instance().curState = GameState::Main;
    Relay().OnMouseDown();
    Knife()->reflectPoint.push_back(engine::Vec3(1, 0, 1));
    KnifeMgr::Instance().DotPoint(5)->GetComponent<engine::Renderer>()->SetEnabled(true);
    Relay().OnMouseUp();
    EXPECT_EQ(VisibleDots(), 0);
    EXPECT_TRUE(Knife()->reflectPoint.empty());
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 0u);

    // In Drag with the press refused (the knife glides back): the release still asks.
    GameStateMgr::Instance().curState = GameState::Battle;
    PlayerMgr::Instance().SwichState(PlayerState::Drag);
    Knife()->Restoration();
    Relay().OnMouseDown();
    EXPECT_FALSE(Relay().IsPressing());
    Relay().OnMouseUp();
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 1u);

    // A press taken, then the player left Drag before the release: nothing is thrown, and the
    // knife is not left following the pointer.
    eng->RunFrames(40);  // the glide ends: player Wait
    Relay().OnMouseDown();
    ASSERT_TRUE(Relay().IsPressing());
    PlayerMgr::Instance().SwichState(PlayerState::Wait);
    Relay().OnMouseUp();
    EXPECT_FALSE(Relay().IsPressing());
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 1u);
}

// A press taken while the player runs to the next paragraph, released after the run ended: the
// release clears the press, so the knife stays in the slingshot instead of trailing the pointer.
TEST_F(PressProxyTest, APressDuringARunCannotLeaveTheKnifeTrailingThePointer) {
    Record(SendType::ChangeFlyState);
    Throw(PullAt(2.6f, 0));
    ASSERT_TRUE(eng->RunUntil([this] { return Player()->State() == PlayerState::Move; }, 300));
    ASSERT_TRUE(PressKnife());  // taken: the knife is not gliding back
    EXPECT_EQ(Player()->State(), PlayerState::Drag);
    ASSERT_TRUE(eng->RunUntil([this] { return Player()->State() == PlayerState::Wait; }, 120));
    Release();
    EXPECT_FALSE(Relay().IsPressing());
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 1u);  // only the throw's own release
    // The pointer wanders off; the knife stays where it was let go.
    const engine::Vec3 letGo = KnifePos();
    engine::Input::FeedPointerMove(Screen(RestPos() + engine::Vec3(0.5f, 0, -1.0f)));
    eng->RunFrames(10);
    EXPECT_LT(glm::length(KnifePos() - letGo), 1e-4f);
}

// A press taken late in the run, released 3 frames later with a weak pull: the knife starts to glide
// back to where the player stood. The run's end resets the knife into the slingshot, and that
// reset stops the glide: the knife stays at its new place and is ready, and a tap throws nothing.
TEST_F(PressProxyTest, TheResetAfterARunStopsAGlideBackStillUnderWay) {
    Record(SendType::ChangeFlyState);
    Throw(PullAt(2.6f, 0));
    ASSERT_TRUE(eng->RunUntil([this] { return Player()->State() == PlayerState::Move; }, 300));
    eng->RunFrames(40);  // the glide (0.6 s) would outlast the rest of the run
    ASSERT_TRUE(PressKnife());
    engine::Input::FeedPointerMove(Screen(RestPos() + engine::Vec3(0, 0, -0.3f)));
    eng->RunFrames(2);
    Release();
    ASSERT_TRUE(Knife()->IsRestoration());
    ASSERT_TRUE(eng->RunUntil([this] { return Player()->State() == PlayerState::Wait; }, 120));
    eng->RunFrames(60);
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-4f);
    EXPECT_FALSE(Knife()->IsRestoration());
    EXPECT_EQ(Player()->State(), PlayerState::Wait);
    // A plain tap: the knife at its place makes too weak a pull to throw.
    ASSERT_TRUE(PressKnife());
    Release();
    EXPECT_EQ(Player()->State(), PlayerState::Drag);  // gliding the 0.1 back, not thrown
    EXPECT_TRUE(Knife()->IsRestoration());
    EXPECT_TRUE(RunUntilReady(60));
    EXPECT_EQ(CountSent(SendType::ChangeFlyState), 3u);
}

// A new knife takes a press in its very first frame (the pointer is dispatched before the relay's
// first-frame hook runs), and keeps it: the knife follows the pointer.
TEST_F(PressProxyTest, APressInANewKnifesFirstFrameIsKept) {
    Send::SendMsg(SendType::DestroyKnife);
    Send::SendMsg(SendType::CreateKnife);
    ASSERT_TRUE(PressKnife());
    EXPECT_EQ(Player()->State(), PlayerState::Drag);
    const engine::Vec3 before = KnifePos();
    engine::Input::FeedPointerMove(Screen(RestPos() + engine::Vec3(0, 0, -1.0f)));
    eng->RunFrames(3);
    EXPECT_LT(KnifePos().z, before.z - 0.5f);
}

// A release during a glide back starts the glide again from where the knife is. Only the last
// glide's end makes the knife ready and the player wait: the first one's end, while the knife
// still moves, does not.
TEST_F(PressProxyTest, AGlideRestartedByAReleaseEndsOnce) {
    ASSERT_TRUE(PressKnife());
    engine::Input::FeedPointerMove(Screen(RestPos() + engine::Vec3(0, 0, -0.3f)));
    eng->RunFrames(8);
    Release();
    ASSERT_TRUE(Knife()->IsRestoration());
    eng->RunFrames(20);
    EXPECT_FALSE(PressKnife());  // refused while gliding back, but its release restarts the glide
    Release();
    eng->RunFrames(25);  // past the end of the first glide
    EXPECT_TRUE(Knife()->IsRestoration());
    EXPECT_EQ(Player()->State(), PlayerState::Drag);
    EXPECT_GT(glm::length(KnifePos() - RestPos()), 1e-5f);
    ASSERT_TRUE(RunUntilReady(60));
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-4f);
}

}  // namespace
