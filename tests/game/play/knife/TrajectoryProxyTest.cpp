// The gravity dot preview.
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "play/knife/TrajectoryProxy.h"
#include "support/GameFixture.h"

using engine::Vec3;

namespace {

class TrajectoryProxyTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gravity = engine::Physics::Gravity();
    }
    void TearDown() override {
        engine::Physics::SetGravity(gravity);  // the settings are process-wide
        GameTest::TearDown();
    }
    Vec3 gravity;
};

engine::Renderer* R(engine::GameObject* g) {
    return g->GetComponent<engine::Renderer>();
}

// Created: "Dots" with eight hidden copies of the dot template. UpdateTrajectory puts dot i at
// time 0.1 (i + 1) of a throw falling with the settings' gravity, shows and tints it and turns it
// along the throw; ClearDots hides them again.
TEST_F(TrajectoryProxyTest, DotsFollowTheThrowUnderGravity) {
    engine::Physics::SetGravity(Vec3(0, -10, 0));
    TrajectoryProxy* t = TrajectoryProxy::Instance();
    ASSERT_EQ(t->trajectoryPoints.size(), 8u);
    ASSERT_NE(t->DotsRoot(), nullptr);
    EXPECT_EQ(t->DotsRoot()->Name(), "Dots");
    for (const auto& d : t->trajectoryPoints)
        EXPECT_FALSE(R(d.Get())->Enabled());

    const Vec3 start(1, 2, 5), force(3, 4, 0);
    const engine::Color tint(1, 0, 0, 1);
    t->UpdateTrajectory(start, force, tint);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* d = t->trajectoryPoints[static_cast<size_t>(i)].Get();
        const float time = 0.1f * (i + 1);
        EXPECT_NEAR(d->transform()->Position().x, 1 + 3 * time, 1e-4f);
        EXPECT_NEAR(d->transform()->Position().y, 2 + 4 * time - 5 * time * time, 1e-4f);
        EXPECT_NEAR(d->transform()->Position().z, -1, 1e-5f);
        EXPECT_TRUE(R(d)->Enabled());
        EXPECT_EQ(R(d)->SortingOrder(), i);
        EXPECT_EQ(R(d)->GetColor().r, 1);
        EXPECT_EQ(R(d)->GetColor().g, 0);
        const Vec3 heading = d->transform()->Rotation() * Vec3(1, 0, 0);
        EXPECT_NEAR(std::atan2(heading.y, heading.x), std::atan2(4 - 10 * time, 3.0f), 1e-3f);
    }
    t->ClearDots();
    for (const auto& d : t->trajectoryPoints)
        EXPECT_FALSE(R(d.Get())->Enabled());
}

// ReduceDot takes one dot at a time and never goes below three.
TEST_F(TrajectoryProxyTest, ReduceDotStopsAtThree) {
    TrajectoryProxy* t = TrajectoryProxy::Instance();
    for (int i = 0; i < 10; ++i)
        t->ReduceDot();
    EXPECT_EQ(t->maxDot, 3);
    t->UpdateTrajectory(Vec3(0), Vec3(1, 1, 0), engine::Color::White());
    int shown = 0;
    for (const auto& d : t->trajectoryPoints)
        shown += R(d.Get())->Enabled() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

}  // namespace
