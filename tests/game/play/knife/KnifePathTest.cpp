// The knife's path: predicted wall hits against the real flight, the reflection rule, the rays,
// and the aiming dots.
#include <cmath>
#include <cstdio>

#include "KnifeWorld.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

using engine::Vec3;

namespace {

class KnifePathTest : public KnifeWorld {
protected:
    /// Visible aiming dots.
    static int VisibleDots() {
        int n = 0;
        for (int i = 0; i < KnifeMgr::Instance().DotCount(); ++i)
            if (engine::GameObject* d = KnifeMgr::Instance().DotPoint(i))
                if (d->GetComponent<engine::Renderer>()->Enabled()) ++n;
        return n;
    }
    /// A wall (layer "Wall", box collider) at `pos`, turned `yaw` degrees, `size` in its own axes.
    static engine::GameObject* MakeWall(const char* name, const Vec3& pos, float yaw, const Vec3& size) {
        engine::GameObject* w = engine::GameObject::Create(name);
        w->SetLayerByName("Wall");
        w->transform()->SetPosition(pos);
        w->transform()->SetEulerAngles(Vec3(0, yaw, 0));
        w->transform()->SetLocalScale(size);
        w->AddComponent<engine::BoxCollider>();
        return w;
    }
};

struct BounceCase {
    float strength;
    float degrees;
    size_t bounces;
};

// For throws that turn off the corridor's walls once, twice and three times, the points where the
// aiming line bends are the walls the thrown knife flies to, and the knife turns there.
TEST_F(KnifePathTest, PredictedWallHitsAreWhereTheThrownKnifeTurns) {
    const BounceCase cases[] = {{2.2f, -20, 1}, {2.6f, -30, 2}, {3.0f, -30, 3}};
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.strength << " at " << c.degrees << " degrees");
        UseFixtureLevel("Corridor");
        ASSERT_TRUE(PressKnife());
        // The prediction of the last aiming step, the one made where the knife is let go.
        std::vector<Vec3> predicted;
        // In flight: every wall the knife heads for, and where it was when it turned.
        std::vector<Vec3> targets, turns;
        Vec3 lastPos, lastDir(0);
        driver->onStep = [&] {
            KnifeItemView* k = Knife();
            if (k->pressProxy()->IsPressing()) predicted = k->reflectPoint;
            if (!k->isFlyState) return;
            if (k->curHit.HasCollider() &&
                (targets.empty() || glm::length(targets.back() - k->curHit.point) > 1e-4f))
                targets.push_back(k->curHit.point);
            if (lastDir != Vec3(0) && glm::length(k->nextDic - lastDir) > 1e-5f) turns.push_back(lastPos);
            lastDir = k->nextDic;
            lastPos = KnifePos();
        };
        AimPull(PullAt(c.strength, c.degrees));
        lastPos = KnifePos();
        Release();
        const float stepLength = Knife()->speed * engine::Time::FixedDeltaTime();
        ASSERT_TRUE(RunUntilStopped());
        driver->onStep = nullptr;

        ASSERT_EQ(predicted.size(), 3u);  // the line always shows up to three hits in the corridor
        ASSERT_EQ(turns.size(), c.bounces);
        ASSERT_GE(targets.size(), c.bounces);
        for (size_t i = 0; i < c.bounces; ++i) {
            // The flight casts the same rays as the prediction: the same walls, the same points.
            EXPECT_LT(glm::length(targets[i] - predicted[i]), 1e-3f) << "hit " << i;
            // It turns once it is within half a unit of the wall (and at most one step more).
            const float miss =
                glm::length(glm::vec2(turns[i].x - predicted[i].x, turns[i].z - predicted[i].z));
            EXPECT_LT(miss, 0.5f + stepLength) << "hit " << i;
            std::printf(
                "[ bounce ] pull %.1f at %+.0f deg, hit %zu: predicted (%.3f, %.3f), turned at (%.3f, %.3f), "
                "%.3f apart\n",
                c.strength, c.degrees, i + 1, predicted[i].x, predicted[i].z, turns[i].x, turns[i].z, miss);
        }
    }
}

// The wall's own right axis is the mirror, whatever its surface looks like; the signed yaw follows
// the turn (right positive). A hit on anything but a wall leaves the direction and the yaw alone.
TEST_F(KnifePathTest, ReflectionIsAboutTheWallsRightAxis) {
    engine::GameObject* turned = MakeWall("Turned", Vec3(0, 0.2f, 8), 30, Vec3(0.2f, 1, 4));
    engine::GameObject* plain = engine::GameObject::Create("NotAWall");
    plain->AddComponent<engine::BoxCollider>();
    eng->RunFrame();
    KnifeItemView* k = Knife();

    engine::RaycastHit hit;
    hit.collider = turned->GetComponent<engine::BoxCollider>();
    const Vec3 d(0, 0, 2);
    const Vec3 n = turned->transform()->Right();  // (cos 30, 0, -sin 30)
    const Vec3 r = k->CalculateDirection(hit, d);
    EXPECT_NEAR(glm::length(r - (d - 2 * glm::dot(d, n) * n)), 0, 1e-5f);
    // From straight ahead the mirror across a 30 degree axis turns the knife 60 degrees right.
    EXPECT_NEAR(k->rotateAngle, 60, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::atan2(r.x, r.z)), 60, 1e-3f);
    EXPECT_NEAR(k->CalculateDirection(hit, Vec3(1, 0, 1)).x,
                (Vec3(1, 0, 1) - 2 * glm::dot(Vec3(1, 0, 1), n) * n).x, 1e-5f);

    engine::RaycastHit other;
    other.collider = plain->GetComponent<engine::BoxCollider>();
    k->rotateAngle = 7;
    EXPECT_EQ(k->CalculateDirection(other, d), d);
    EXPECT_EQ(k->rotateAngle, 7);
    EXPECT_EQ(k->CalculateDirection(engine::RaycastHit{}, d), d);

    // A wall across the runway still mirrors about its right axis (x): a knife flying straight at
    // it goes on straight, a slanted one only swaps its sideways part.
    engine::GameObject* across = MakeWall("Across", Vec3(0, 0.2f, 12), 0, Vec3(4, 1, 0.2f));
    hit.collider = across->GetComponent<engine::BoxCollider>();
    EXPECT_NEAR(glm::length(k->CalculateDirection(hit, Vec3(0, 0, 1)) - Vec3(0, 0, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(k->CalculateDirection(hit, Vec3(0.3f, 0, 1)) - Vec3(-0.3f, 0, 1)), 0, 1e-5f);
}

// The next ray leaves the wall it starts on: a wall straight behind the hit point is found, not
// the hit wall again, and the hit wall is back on its layer after the cast.
TEST_F(KnifePathTest, NextRayIgnoresTheWallItStartsFrom) {
    engine::GameObject* front = MakeWall("Front", Vec3(0, 0.2f, 6), 90, Vec3(0.2f, 1, 3));
    engine::GameObject* back = MakeWall("Back", Vec3(0, 0.2f, 6.5f), 90, Vec3(0.2f, 1, 3));
    eng->RunFrame();
    KnifeItemView* k = Knife();
    k->curHit.Clear();
    const engine::RaycastHit first = k->GetNextPoint(Vec3(0, 0, 1));
    ASSERT_TRUE(first.HasCollider());
    EXPECT_EQ(first.gameObject(), front);
    k->curHit = first;
    const engine::RaycastHit second = k->GetNextPoint(Vec3(0, 0, 1));
    ASSERT_TRUE(second.HasCollider());
    EXPECT_EQ(second.gameObject(), back);
    EXPECT_EQ(front->Layer(), engine::Layers::NameToLayer("Wall"));
}

// A first hit on a "Sunkens" object on the wall layer ends the prediction before any bend; in the
// corridor the prediction stops after three walls.
TEST_F(KnifePathTest, PredictionStopsAtSunkensAndAfterThreeWalls) {
    UseFixtureLevel("Contacts");
    KnifeItemView* k = Knife();
    // Pull towards the marker on the right (x = 4.4 .. 4.6): F = (1.4, 0, 0.6).
    k->ItemGO()->transform()->SetPosition(PostsMid() + Vec3(-0.7f, 0, -0.3f));
    k->Update_GetReflectPoint();
    ASSERT_TRUE(k->curHit.HasCollider());
    EXPECT_EQ(k->curHit.gameObject()->Name(), "SunkMarker");
    EXPECT_TRUE(k->reflectPoint.empty());
    EXPECT_TRUE(k->pointDis.empty());
    EXPECT_EQ(k->reflectDir.size(), 1u);

    UseFixtureLevel("Corridor");
    k = Knife();
    k->ItemGO()->transform()->SetPosition(PostsMid() + Vec3(0.4f, 0, -1.0f));
    k->Update_GetReflectPoint();
    EXPECT_EQ(k->limit, 4);
    EXPECT_EQ(k->reflectPoint.size(), 3u);
    EXPECT_EQ(k->pointDis.size(), 3u);
    EXPECT_EQ(k->reflectDir.size(), 4u);
    EXPECT_NEAR(k->pointDis[0], glm::length(k->reflectPoint[0] - k->ItemGO()->transform()->Position()),
                1e-4f);
    EXPECT_NEAR(k->pointDis[1], glm::length(k->reflectPoint[1] - k->reflectPoint[0]), 1e-4f);
}

// Without walls, dot k is where the thrown knife is after 2k physics steps: the dots follow the
// real arc. The line shows dots 1 .. B-1 with B half the predicted steps in the air.
TEST_F(KnifePathTest, DotsMarkTheRealFlightEveryTwoSteps) {
    ASSERT_TRUE(PressKnife());
    // The dots of the last aiming step, the one made where the knife is let go.
    int shown = 0;
    std::vector<Vec3> dots, flight;
    Vec3 launch;
    driver->onStep = [&] {
        if (Knife()->pressProxy()->IsPressing()) {
            shown = VisibleDots();
            dots.clear();
            for (int i = 0; i <= shown; ++i)
                dots.push_back(KnifeMgr::Instance().DotPoint(i)->transform()->Position());
            EXPECT_FALSE(KnifeMgr::Instance().DotPoint(0)->GetComponent<engine::Renderer>()->Enabled());
            launch = KnifePos();
        }
        if (Knife()->isFlyState) flight.push_back(KnifePos());
    };
    AimPull(PullAt(2.8f, 0));
    Release();
    ASSERT_GT(shown, 10);
    EXPECT_LT(glm::length(dots[0] - launch), 1e-5f);
    EXPECT_EQ(VisibleDots(), 0);  // the release hides the line at once
    ASSERT_TRUE(RunUntilStopped());
    driver->onStep = nullptr;
    ASSERT_GE(flight.size(), static_cast<size_t>(2 * shown));
    for (int k = 1; k <= shown; ++k)
        EXPECT_LT(glm::length(dots[k] - flight[2 * k - 1]), 2e-3f) << "dot " << k;

    // The line covers most of the flight and ends before the knife comes down.
    EXPECT_GE(2 * shown, static_cast<int>(flight.size() * 0.8f));
    EXPECT_GT(dots[shown].y, KnifeItemView::Y_MIN);
}

// In the final stage the same pull shows five dots fewer.
TEST_F(KnifePathTest, FinalStageShowsFiveDotsFewer) {
    ASSERT_TRUE(PressKnife());
    AimPull(PullAt(2.5f, 0));
    const int normal = VisibleDots();
    Level()->SetIsFinal(true);
    Knife()->CreateAuxiliaryLine();
    EXPECT_EQ(VisibleDots(), normal - 5);
    Release();
}

// A pull of zero: no dot is shown (their places stay finite) and the knife looks nowhere new.
TEST_F(KnifePathTest, ZeroPullShowsNoDotsAndKeepsTheKnifesRotation) {
    ASSERT_TRUE(PressKnife());
    AimPull(PullAt(2.5f, 0));
    ASSERT_GT(VisibleDots(), 0);
    // Move the posts onto the knife's anchors: the pull becomes exactly zero.
    KnifeItemView* k = Knife();
    const engine::Quat before = k->ItemGO()->transform()->Rotation();
    Player()->cylinder1()->SetPosition(k->l_LinePos()->Position());
    Player()->cylinder2()->SetPosition(k->r_LinePos()->Position());
    ASSERT_EQ(glm::length(k->ComputingResultantForce()), 0.0f);
    k->CreateAuxiliaryLine();
    EXPECT_EQ(VisibleDots(), 0);
    for (int i = 0; i < KnifeMgr::Instance().DotCount(); ++i) {
        const Vec3 p = KnifeMgr::Instance().DotPoint(i)->transform()->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "dot " << i;
    }
    // Aiming steps with the pull at zero (the knife's own place is pinned by the pointer).
    k->ItemGO()->transform()->SetRotation(before);
    Player()->cylinder1()->SetParent(k->l_LinePos(), false);
    Player()->cylinder2()->SetParent(k->r_LinePos(), false);
    Player()->cylinder1()->SetLocalPosition(Vec3(0));
    Player()->cylinder2()->SetLocalPosition(Vec3(0));
    eng->RunFrames(5);
    const engine::Quat after = k->ItemGO()->transform()->Rotation();
    EXPECT_TRUE(std::isfinite(after.w) && std::isfinite(after.x) && std::isfinite(after.y) &&
                std::isfinite(after.z));
    EXPECT_NEAR(std::abs(glm::dot(after, before)), 1.0f, 1e-5f);
    EXPECT_EQ(VisibleDots(), 0);
}

}  // namespace
