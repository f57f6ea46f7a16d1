// The knife's flight: the pull and the launch, the drag limits, the arc and the tumble, the band,
// the glide back after a weak pull, sinking, and the spin back to the player.
#include <cmath>

#include "KnifeWorld.h"

using engine::Vec3;

namespace {

class KnifeFlightTest : public KnifeWorld {
public:
    /// Puts the knife where the pull is exactly `f` (the anchors sit level with the knife's
    /// origin, so the pull is twice the way from the knife to the posts' middle).
    void PlaceForPull(const Vec3& f) { Knife()->ItemGO()->transform()->SetPosition(PostsMid() - f * 0.5f); }
    void RunSeconds(float s) { eng->RunFrames(static_cast<int>(std::lround(s * 60))); }
};

// A pull just below 1.5 glides the knife back in 0.6 s and throws nothing; 1.5 flies.
TEST_F(KnifeFlightTest, WeakPullGlidesBackAndAPullOfOnePointFiveFlies) {
    Record(SendType::CameraFollowKnife);
    for (float strength : {1.49f, 1.5f}) {
        SCOPED_TRACE(strength);
        UseFixtureLevel("Corridor");
        sent.clear();
        PlayerMgr::Instance().SwichState(PlayerState::Drag);
        PlaceForPull(Vec3(0, 0, strength));
        ASSERT_FLOAT_EQ(glm::length(Knife()->ComputingResultantForce()), strength);
        Knife()->ChangeFlyState(true);
        const bool flies = strength >= KnifeItemView::RESTORATION_FORCE;
        EXPECT_EQ(Knife()->isFlyState, flies);
        EXPECT_EQ(Knife()->IsRestoration(), !flies);
        EXPECT_EQ(CountSent(SendType::CameraFollowKnife), flies ? 1u : 0u);
        EXPECT_EQ(Player()->State(), flies ? PlayerState::Shoot : PlayerState::Drag);
        if (flies) {
            EXPECT_EQ(Knife()->slicer()->Layer(), engine::Layers::NameToLayer("KnifeBody"));
            continue;
        }
        RunSeconds(0.5f);
        EXPECT_GT(glm::length(KnifePos() - RestPos()), 1e-3f);  // still on its way
        EXPECT_TRUE(Knife()->IsRestoration());
        RunSeconds(0.15f);
        EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-5f);
        EXPECT_FALSE(Knife()->IsRestoration());
        EXPECT_EQ(Player()->State(), PlayerState::Wait);
        // The band came back with it.
        EXPECT_LT(glm::length(Player()->Cylinder1Line()->GetPosition(1) - Knife()->l_LinePos()->Position()),
                  1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(Knife()->ItemGO()->transform()->Rotation(), engine::Quat(1, 0, 0, 0))),
                    1, 1e-4f);
    }
}

// A pull of 2: 4 units per second, a per-step slowdown of 0.0025, the top of the arc after 16
// steps; 30 degrees of tumble per step; at rest it leans at 120 degrees.
TEST_F(KnifeFlightTest, PullOfTwoSetsSpeedAndArc) {
    UseFixtureLevel("Corridor");
    PlaceForPull(Vec3(0, 0, 2));
    std::vector<Vec3> pos, euler;
    driver->onStep = [&] {
        if (!Knife()->isFlyState && !Knife()->isStop) return;
        pos.push_back(KnifePos());
        euler.push_back(Knife()->ItemGO()->transform()->LocalEulerAngles());
    };
    Knife()->ChangeFlyState(true);
    EXPECT_FLOAT_EQ(Knife()->speed, 4);
    EXPECT_FLOAT_EQ(Knife()->y_Rate, 0.0025f);
    EXPECT_FLOAT_EQ(Knife()->y_Speed, 0.04f);
    ASSERT_TRUE(RunUntilStopped());
    driver->onStep = nullptr;
    ASSERT_GT(pos.size(), 30u);
    // Step j rises 0.04 - 0.0025 j: up to step 15, nothing at step 16, down from step 17.
    EXPECT_GT(pos[14].y - pos[13].y, 0.002f);
    EXPECT_NEAR(pos[15].y - pos[14].y, 0.0f, 1e-5f);
    EXPECT_LT(pos[16].y - pos[15].y, -0.002f);
    EXPECT_NEAR(pos[1].z - pos[0].z, 4 * 0.02f, 1e-5f);
    EXPECT_NEAR(std::fmod(euler[1].x - euler[0].x + 360.0f, 360.0f), 30.0f, 1e-2f);
    const Vec3 last = Knife()->ItemGO()->transform()->LocalEulerAngles();
    EXPECT_NEAR(glm::degrees(glm::angle(Knife()->ItemGO()->transform()->LocalRotation() *
                                        glm::inverse(engine::QuatFromEuler(Vec3(120, 0, 0))))),
                0, 0.05f)
        << last.x << " " << last.y << " " << last.z;
    // It came to rest at the floor, 3.28 from where it was let go. Worked out from the rule: from
    // y0 = 0.2, after n steps the knife stands at 0.2 + 0.04 n - 0.0025 n (n + 1) / 2, which is
    // -0.19 at n = 39 and first at or below the floor (-0.2) at n = 40 (-0.25). Each step moves
    // before it looks at the height, so step 41 still moves at full speed and then stops: 41
    // moves of 4 x 0.02 = 0.08.
    ASSERT_NEAR(PostsMid().y, 0.2f, 1e-5f);
    EXPECT_NEAR(KnifePos().y, -0.25f, 1e-4f);
    EXPECT_EQ(pos.size(), 41u);  // one entry per step, the last the one that stopped it
    EXPECT_NEAR(pos.back().z - (PostsMid().z - 1.0f), 3.28f, 1e-3f);
}

// The drag limits: the knife never gets closer than 0.1 behind its rest point; sideways it may go
// to +-1 without pulling back and to +-0.715 at the deepest straight pull (1.9).
TEST_F(KnifeFlightTest, DragLimits) {
    KnifeItemView* k = Knife();
    const Vec3 rest = RestPos();
    const struct {
        Vec3 at;
        Vec3 expect;
    } cases[] = {
        {rest + Vec3(0, 0, 1), Vec3(0, rest.y, rest.z - 0.1f)},
        {rest + Vec3(3, 0, 0), Vec3(1, rest.y, rest.z - 0.1f)},
        {rest + Vec3(-3, 0, -0.1f), Vec3(-1, rest.y, rest.z - 0.1f)},
        {rest + Vec3(3, 0, -2.0f), Vec3(0.715f, rest.y, rest.z - 2.0f)},
        {rest + Vec3(-0.3f, 0, -1.1f), Vec3(-0.3f, rest.y, rest.z - 1.1f)},
    };
    for (const auto& c : cases) {
        k->ItemGO()->transform()->SetPosition(c.at);
        k->LimitRange();
        EXPECT_LT(glm::length(KnifePos() - c.expect), 1e-4f) << c.at.x << ", " << c.at.z;
    }
    // Dragged with the pointer: far behind and to the side, the circle of radius 2 holds it first.
    ASSERT_TRUE(PressKnife());
    engine::Input::FeedPointerMove(Screen(rest + Vec3(2.5f, 0, -4)));
    eng->RunFrames(6);
    EXPECT_LE(glm::length(KnifePos() - rest), 2.0f + 1e-4f);
    EXPECT_LE(std::abs(KnifePos().x), 1 - 0.15f * (rest.z - 0.1f - KnifePos().z) + 1e-4f);
    Release();
}

// The first ray of a straight throw on the first level finds no wall: the knife heads for a point
// 10000 pull-lengths away and flies on until it sinks.
TEST_F(KnifeFlightTest, WithoutAWallTheKnifeHeadsFarAway) {
    PlaceForPull(Vec3(0, 0, 3));
    Knife()->ChangeFlyState(true);
    EXPECT_FALSE(Knife()->curHit.HasCollider());
    EXPECT_NEAR(Knife()->nextTarget.z, 30000, 1);
    EXPECT_NEAR(Knife()->nextTarget.x, 0, 1e-3f);
}

// Sinking: over a sunken zone (extra depth 2) the knife creeps at 0.1 per second below the floor
// and stops only at -2.2; after a brick wall (9999) it never stops by sinking.
TEST_F(KnifeFlightTest, ExtraDepthLetsTheKnifeSink) {
    UseFixtureLevel("Corridor");
    Record(SendType::KnifeStop);
    PlaceForPull(Vec3(0, 0, 2));
    Knife()->ChangeFlyState(true);
    Knife()->y_offset = 2;
    std::vector<Vec3> below;
    driver->onStep = [&] {
        if (KnifePos().y <= KnifeItemView::Y_MIN && Knife()->isFlyState) below.push_back(KnifePos());
    };
    ASSERT_TRUE(RunUntilStopped(900));
    driver->onStep = nullptr;
    ASSERT_GT(below.size(), 3u);
    // The step that first went under the floor still moved at full speed; then it creeps.
    for (size_t i = 2; i < below.size(); ++i)
        EXPECT_NEAR(below[i].z - below[i - 1].z, 0.1f * 0.02f, 1e-5f);
    EXPECT_LE(KnifePos().y, -2.2f);
    EXPECT_GT(KnifePos().y, -2.2f - 0.15f);
    EXPECT_EQ(CountSent(SendType::KnifeStop), 1u);

    UseFixtureLevel("Corridor");
    sent.clear();
    PlaceForPull(Vec3(0, 0, 2));
    Knife()->ChangeFlyState(true);
    Knife()->y_offset = 9999;
    eng->RunFrames(600);
    EXPECT_EQ(CountSent(SendType::KnifeStop), 0u);
    EXPECT_TRUE(Knife()->isFlyState);
    EXPECT_LT(KnifePos().y, -20.0f);
}

// The band: while aiming its middle points are the knife's anchors; in flight it stretches with
// the knife until the anchors are 0.2 ahead of the player, then snaps back to its rest shape in
// 1 s (on the player, at the player's place plus the rest offsets).
TEST_F(KnifeFlightTest, BandStretchesThenSnapsBack) {
    engine::LineRenderer* band = Player()->Cylinder1Line();
    ASSERT_TRUE(PressKnife());
    AimPull(PullAt(3, 10));
    EXPECT_LT(glm::length(band->GetPosition(1) - Knife()->l_LinePos()->Position()), 1e-5f);
    EXPECT_LT(glm::length(band->GetPosition(2) - Knife()->r_LinePos()->Position()), 1e-5f);
    EXPECT_LT(glm::length(band->GetPosition(0) - Player()->cylinder1()->Position()), 1e-5f);
    EXPECT_LT(glm::length(band->GetPosition(3) - Player()->cylinder2()->Position()), 1e-5f);
    Release();
    const Vec3 player = Player()->ItemGO()->transform()->Position();
    ASSERT_TRUE(eng->RunUntil([this] { return !Knife()->isRebound; }, 120));
    EXPECT_EQ(Knife()->l_LinePos()->Parent(), Player()->ItemGO()->transform());
    EXPECT_GT(band->GetPosition(1).z - player.z, 0.0f);
    RunSeconds(1.05f);
    const Vec3 l = player + Knife()->l_LineOffset, r = player + Knife()->r_LineOffset;
    EXPECT_LT(glm::length(Knife()->l_LinePos()->Position() - l), 1e-4f);
    EXPECT_LT(glm::length(Knife()->r_LinePos()->Position() - r), 1e-4f);
    EXPECT_LT(glm::length(band->GetPosition(1) - l), 1e-4f);
    EXPECT_LT(glm::length(band->GetPosition(2) - r), 1e-4f);
    // The rest shape is the one the player's markers keep.
    EXPECT_LT(glm::length(Player()->l_Point()->transform()->Position() - l), 1e-4f);
}

// A whole throw on the first level: rest, the run, the spin back and the reset. The knife spins
// backwards on its way back and is in the slingshot, level, with its anchors home, ready again.
TEST_F(KnifeFlightTest, AfterTheRunTheKnifeIsBackInTheSlingshot) {
    Record({SendType::KnifeTurnBack, SendType::MoveNextParagraph});
    Throw(PullAt(2.6f, 0));
    ASSERT_TRUE(RunUntilStopped());
    const float restZ = KnifePos().z;
    ASSERT_TRUE(eng->RunUntil([this] { return Knife()->isTurnBack; }, 200));
    const Vec3 start = KnifePos();
    const float pitch0 = Knife()->tempAngle.x;
    eng->RunFrames(6);
    EXPECT_LT(Knife()->tempAngle.x, pitch0);  // spinning backwards
    EXPECT_LT(glm::length(KnifePos() - RestPos()), glm::length(start - RestPos()));
    ASSERT_TRUE(RunUntilReady());
    EXPECT_NEAR(Player()->ItemGO()->transform()->Position().z, restZ, 1e-4f);
    EXPECT_LT(glm::length(KnifePos() - RestPos()), 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(Knife()->ItemGO()->transform()->Rotation(), engine::Quat(1, 0, 0, 0))), 1,
                1e-5f);
    EXPECT_EQ(Knife()->l_LinePos()->Parent(), Knife()->ItemGO()->transform());
    EXPECT_LT(glm::length(Knife()->l_LinePos()->Position() - Player()->l_Point()->transform()->Position()),
              1e-5f);
    EXPECT_EQ(Knife()->slicer()->Layer(), engine::Layers::NameToLayer("Prepare"));
    EXPECT_TRUE(Knife()->sliceObjList.empty());
    EXPECT_TRUE(Knife()->slicedList.empty());
    EXPECT_NEAR(Knife()->limitZ, RestPos().z - 0.1f, 1e-5f);
    EXPECT_EQ(SentOf(SendType::KnifeTurnBack).size(), 2u);
    // And it throws again.
    const Vec3 f = Throw(PullAt(2.6f, 0));
    EXPECT_TRUE(Knife()->isFlyState);
    EXPECT_GT(glm::length(f), 2.5f);
}

// A press on the flying knife (taken: it is not gliding back) pulls it back into the drag circle;
// its release throws it again.
TEST_F(KnifeFlightTest, PressingTheFlyingKnifeCatchesIt) {
    Record(SendType::CameraFollowKnife);
    Throw(PullAt(2.0f, 0));
    eng->RunFrames(3);
    ASSERT_TRUE(Knife()->isFlyState);
    ASSERT_TRUE(PressKnife());
    EXPECT_EQ(Player()->State(), PlayerState::Drag);
    AimPull(PullAt(2.5f, 0));
    EXPECT_LE(glm::length(KnifePos() - Knife()->center), 2.0f + 1e-4f);
    Release();
    EXPECT_EQ(CountSent(SendType::CameraFollowKnife), 2u);
    EXPECT_NEAR(Knife()->force, 2.5f, 0.05f);
}

}  // namespace
