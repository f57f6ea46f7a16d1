#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

GameObject* Piece(const std::string& name, const Vec3& pos, float mass = 0.5f) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
}

TEST_F(PhysicsTest, DynamicBodyFallsAndItsTransformFollows) {
    GameObject* ball = Sphere("ball", {0, 10, 0}, 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    GameObject* floating = Sphere("floating", {5, 10, 0}, 0.5f);
    floating->AddComponent<Rigidbody>()->SetUseGravity(false);
    Step(50);  // one second
    // Semi-implicit Euler: y drops by g * dt^2 * n (n + 1) / 2 = 5.0031 after 50 steps.
    EXPECT_NEAR(ball->transform()->Position().y, 10 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 0.02f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.02f);
    EXPECT_NEAR(floating->transform()->Position().y, 10, 1e-5f);

    // Gravity from the settings, and switching it on later.
    Physics::SetGravity({0, 0, 0});
    const float y = ball->transform()->Position().y;
    rb->SetVelocity({0, 0, 0});
    Step(10);
    EXPECT_NEAR(ball->transform()->Position().y, y, 1e-4f);
    Physics::SetGravity({0, -9.81f, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(true);
    Step(10);
    EXPECT_LT(floating->transform()->Position().y, 9.9f);
}

TEST_F(PhysicsTest, BodyComesToRestOnTheGround) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("crate", {0, 2, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    Step(200);
    EXPECT_NEAR(crate->transform()->Position().y, 0.5f, 0.05f);
    // Resting (and by now asleep) on a ledge that code then takes away: it falls.
    GameObject* ledge = Box("ledge", {30, 1, 0}, {2, 0.2f, 2});
    GameObject* pot = Box("pot", {30, 1.4f, 0}, {0.5f, 0.5f, 0.5f});
    pot->AddComponent<Rigidbody>();
    Step(300);
    EXPECT_NEAR(pot->transform()->Position().y, 1.35f, 0.05f);
    ledge->transform()->SetPosition({40, 1, 0});
    Step(30);
    EXPECT_LT(pot->transform()->Position().y, 1.0f);
    // A trigger does not hold anything up.
    GameObject* sensor = Box("sensor", {5, 0, 0}, {2, 0.2f, 2}, true);
    (void)sensor;
    GameObject* ball = Sphere("ball", {5, 2, 0}, 0.25f);
    ball->AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(ball->transform()->Position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsTest, ARestingBodySleepsAfterTheSettingsWait) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto drop = [&](const std::string& name, float x) {
        GameObject* crate = Box(name, {x, 0.51f, 0}, {1, 1, 1});
        return crate->AddComponent<Rigidbody>();
    };
    // Bullet's own rule: slow for 2 s.
    Rigidbody* slow = drop("bullet's wait", 0);
    Step(50);
    EXPECT_FALSE(slow->IsSleeping());
    Step(60);
    EXPECT_TRUE(slow->IsSleeping());

    ASSERT_TRUE(PhysicsSettings::LoadFromText(R"({"sleepAfter": 0.3})", "test"));
    Rigidbody* soon = drop("short wait", 5);
    Rigidbody* tossed = drop("tossed", 10);
    tossed->SetVelocity({0, 4, 0});
    Step(20);
    EXPECT_TRUE(soon->IsSleeping());
    EXPECT_FALSE(tossed->IsSleeping());  // still in the air: fast enough to stay awake
    Step(60);
    EXPECT_TRUE(tossed->IsSleeping());
    EXPECT_NEAR(tossed->gameObject()->transform()->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicSwitchAndTeleportByCode) {
    GameObject* ball = Sphere("ball", {0, 5, 0}, 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Step(20);
    EXPECT_EQ(ball->transform()->Position(), Vec3(0, 5, 0));
    rb->AddForce({0, 1000, 0}, ForceMode::Impulse);  // ignored while kinematic
    rb->SetIsKinematic(false);
    Step(20);
    EXPECT_LT(ball->transform()->Position().y, 4.9f);
    EXPECT_LT(rb->Velocity().y, 0);
    // Code moves a dynamic body: it goes on from there.
    ball->transform()->SetPosition({3, 20, 0});
    Step(1);
    EXPECT_NEAR(ball->transform()->Position().x, 3, 1e-4f);
    EXPECT_GT(ball->transform()->Position().y, 19.9f);
}

TEST_F(PhysicsTest, ForceModesAndDrag) {
    struct Case {
        ForceMode mode;
        float expectedDeltaV;  // for a force of 10 on a mass of 2
    };
    const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10},
                          {ForceMode::Acceleration, 10 * 0.02f}};
    int i = 0;
    for (const Case& c : cases) {
        GameObject* go = Sphere("b" + std::to_string(i), {10.0f * i, 0, 0}, 0.5f);
        ++i;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->AddForce({0, 0, 10}, c.mode);
        Step(1);
        EXPECT_NEAR(rb->Velocity().z, c.expectedDeltaV, 1e-4f) << static_cast<int>(c.mode);
    }
    // Drag slows a body down: about e^(-drag) per second.
    GameObject* go = Sphere("dragged", {0, 50, 0}, 0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->SetVelocity({10, 0, 0});
    Step(50);
    EXPECT_NEAR(rb->Velocity().x, 10 * std::exp(-1.0f), 0.1f);
    // Bad values are logged and replaced.
    EXPECT_LOGGED(LogLevel::Error, "mass -1.000000 on [dragged] must be above 0", rb->SetMass(-1));
    EXPECT_GT(rb->Mass(), 0);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "must be above 0"));
}

TEST_F(PhysicsTest, ExplosionPushesPiecesOutwardAndLeavesThoseBeyondItsRadius) {
    PhysicsSettings::SetGravity({0, 0, 0});
    const Vec3 centre(0, 0, 0);
    GameObject* nearPiece = Piece("near", {1, 0, 0});
    GameObject* midPiece = Piece("mid", {0, 0, -3});
    GameObject* diagonal = Piece("diag", {-2, 2, 0});
    GameObject* beyond = Piece("beyond", {0, 6, 0});
    for (GameObject* p : {nearPiece, midPiece, diagonal, beyond})
        p->GetComponent<Rigidbody>()->AddExplosionForce(80, centre, 5);
    Step(1);
    for (GameObject* p : {nearPiece, midPiece, diagonal}) {
        SCOPED_TRACE(p->Name());
        const Vec3 v = p->GetComponent<Rigidbody>()->Velocity();
        const Vec3 out = glm::normalize(p->transform()->Position() - centre);
        EXPECT_GT(glm::dot(glm::normalize(v), out), 0.999f);
    }
    // Weaker with distance: the falloff is linear to the nearest point of the piece's box.
    const float vNear = glm::length(nearPiece->GetComponent<Rigidbody>()->Velocity());
    const float vMid = glm::length(midPiece->GetComponent<Rigidbody>()->Velocity());
    // The force acts for one step: impulse = force x falloff x 0.02, on a mass of 0.5.
    EXPECT_NEAR(vNear, 80 * (1 - 0.9f / 5) * 0.02f / 0.5f, 1e-3f);
    EXPECT_NEAR(vMid, 80 * (1 - 2.9f / 5) * 0.02f / 0.5f, 1e-3f);
    EXPECT_EQ(beyond->GetComponent<Rigidbody>()->Velocity(), Vec3(0, 0, 0));
    Step(10);
    EXPECT_EQ(beyond->transform()->Position(), Vec3(0, 6, 0));
    EXPECT_GT(nearPiece->transform()->Position().x, 1.1f);

    // The upwards modifier lowers the apparent centre: a piece level with it goes up a little.
    GameObject* lifted = Piece("lifted", {20, 0, 0});
    lifted->GetComponent<Rigidbody>()->AddExplosionForce(80, {18, 0, 0}, 5, 1);
    // And as an impulse the force is the push itself.
    GameObject* kicked = Piece("kicked", {-20, 0, 0});
    kicked->GetComponent<Rigidbody>()->AddExplosionForce(1, {-21, 0, 0}, 5, 0, ForceMode::Impulse);
    Step(1);
    EXPECT_GT(lifted->GetComponent<Rigidbody>()->Velocity().y, 0.1f);
    EXPECT_NEAR(kicked->GetComponent<Rigidbody>()->Velocity().x, (1 - 0.9f / 5) / 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, HeldPieceDoesNotMoveUntilItsHolderIsRemoved) {
    GameObject* piece = Piece("piece", {0, 3, 0});
    auto* holder = piece->AddComponent<PieceHolder>();
    auto* rb = piece->GetComponent<Rigidbody>();
    EXPECT_TRUE(rb->IsHeld());
    rb->AddExplosionForce(80, {0, 2.5f, 0}, 5);  // ignored while held
    Step(30);
    EXPECT_EQ(piece->transform()->Position(), Vec3(0, 3, 0));
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 0));

    // As the knife does it: remove the holder, set up the body, push it, all in one go.
    Destroy(holder);
    EXPECT_FALSE(rb->IsHeld());
    rb->SetUseGravity(true);
    rb->SetDrag(0);
    rb->SetAngularDrag(0.05f);
    rb->AddExplosionForce(80, {0, 2.5f, 0}, 5);
    Step(1);
    EXPECT_GT(rb->Velocity().y, 2);  // the push counted
    Step(100);
    EXPECT_LT(piece->transform()->Position().y, 3);  // and gravity took over
}

TEST_F(PhysicsTest, HeldPiecesFollowTheirWallAndFallTogetherWhenReleased) {
    // A brick wall: a holder object with pieces that stand on each other.
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* wall = GameObject::Create("zhangai_wall");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        GameObject* p = Piece("brick" + std::to_string(i), {0, 0.1f + 0.2f * i + 1, 0});
        p->transform()->SetParent(wall->transform());
        p->AddComponent<PieceHolder>();
        pieces.push_back(p);
    }
    Step(10);
    wall->transform()->SetPosition({2, 0, 0});  // moved as a whole by code: the held pieces follow
    Step(1);
    EXPECT_NEAR(pieces[2]->transform()->Position().x, 2, 1e-5f);
    EXPECT_NEAR(pieces[2]->transform()->Position().y, 1.5f, 1e-5f);
    for (GameObject* p : pieces)
        Destroy(p->GetComponent<PieceHolder>());
    Step(150);
    // They fell onto the ground and onto each other.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pieces[i]->transform()->Position().y, 0.1f + 0.2f * i, 0.05f) << i;
}

}  // namespace

namespace {

// A physics fixture that a test can run by hand, to build the same scene twice.
class Replay : public PhysicsTest {
public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }

    // Builds a brick wall of held pieces on the ground, breaks it and lets it settle; returns
    // every piece's final placement.
    std::vector<float> BreakAWall() {
        Box("ground", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<GameObject*> pieces;
        for (int i = 0; i < 12; ++i) {
            GameObject* p = Piece("brick" + std::to_string(i), {0.21f * (i % 4), 0.1f + 0.2f * (i / 4), 0});
            p->AddComponent<PieceHolder>();
            pieces.push_back(p);
        }
        Step(5);
        for (GameObject* p : pieces) {
            Destroy(p->GetComponent<PieceHolder>());
            p->GetComponent<Rigidbody>()->AddExplosionForce(80, {0.3f, 0.3f, -0.5f}, 5);
        }
        Step(120);
        std::vector<float> out;
        for (GameObject* p : pieces) {
            const Vec3 pos = p->transform()->Position();
            const Quat q = p->transform()->Rotation();
            out.insert(out.end(), {pos.x, pos.y, pos.z, q.w, q.x, q.y, q.z});
        }
        return out;
    }
};

}  // namespace

TEST(PhysicsReplayTest, TheSameSceneGivesTheSameResultBitForBit) {
    std::vector<float> runs[2];
    for (auto& run : runs) {
        Replay r;
        r.Begin();
        run = r.BreakAWall();
        r.End();
    }
    ASSERT_EQ(runs[0].size(), 12u * 7u);
    EXPECT_EQ(runs[0], runs[1]);
    // And the wall did break: the top row left its place.
    EXPECT_GT(std::abs(runs[0][8 * 7 + 2]), 0.5f);
}
