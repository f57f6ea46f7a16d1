#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

// Moves its object to start + k * delta at its k-th physics step (set, not accumulated, so the
// step in which an overlap begins is exact).
struct Mover : Component {
    Vec3 start{0, 0, 0}, delta{0.1f, 0, 0};
    int k = 0;
    void FixedUpdate() override {
        ++k;
        transform()->SetPosition(start + delta * static_cast<float>(k));
    }
};

// Destroys whatever it touches, as the running player does.
struct Destroyer : Component {
    void OnTriggerEnter(Collider& other) override { Destroy(other.gameObject()); }
};

struct ThroughBoxesCase {
    const char* name;
    bool moverIsTrigger;
    bool boxesAreTriggers;
    bool moverIsKinematicBody;
};

class ThroughBoxes : public PhysicsTest, public ::testing::WithParamInterface<ThroughBoxesCase> {};

// A sphere of radius 0.25 moves 0.1 per step along x through unit boxes at x = 2, 4, 6. It
// overlaps box i while |x - xi| < 0.75, so at steps 13..27 (box A), 33..47 (B), 53..67 (C).
TEST_P(ThroughBoxes, EnterStayExitOncePerStepInOrder) {
    const ThroughBoxesCase& tc = GetParam();
    GameObject* mover = Sphere("mover", {0, 0, 0}, 0.25f, tc.moverIsTrigger);
    auto* m = mover->AddComponent<Mover>();
    if (tc.moverIsKinematicBody) mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* moverLog = mover->AddComponent<ContactLog>();
    auto* moverLog2 = mover->AddComponent<ContactLog>();  // every component of the object hears
    std::vector<ContactLog*> boxLogs;
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        boxLogs.push_back(
            Box(names[i], {2.0f + 2 * i, 0, 0}, {1, 1, 1}, tc.boxesAreTriggers)->AddComponent<ContactLog>());
    (void)m;
    StartComponents();  // FixedUpdate runs from the first frame after Start

    Step(80);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string expected = "E" + std::string(14, 'S') + "X";
        EXPECT_EQ(moverLog->With(names[i]), expected);
        EXPECT_EQ(moverLog2->With(names[i]), expected);
        EXPECT_EQ(boxLogs[i]->With("mover"), expected);
        // Steps: enter at 13 + 20 i, one stay in each step after it, exit at 28 + 20 i.
        std::vector<uint64_t> steps;
        for (const auto& e : moverLog->events)
            if (e.other == names[i]) steps.push_back(e.step);
        ASSERT_EQ(steps.size(), 16u);
        for (size_t s = 0; s < steps.size(); ++s)
            EXPECT_EQ(steps[s], 13u + 20u * i + s);
        for (const auto& e : boxLogs[i]->events)
            EXPECT_NE(e.other, names[i]);
    }
    // Nothing but the three boxes, one after the other.
    EXPECT_EQ(moverLog->events.size(), 48u);
    EXPECT_EQ(world->ContactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, ThroughBoxes,
                         ::testing::Values(ThroughBoxesCase{"TriggerMover", true, false, false},
                                           ThroughBoxesCase{"TriggerBoxes", false, true, false},
                                           ThroughBoxesCase{"BothTriggers", true, true, false},
                                           ThroughBoxesCase{"KinematicTriggerBody", true, false, true},
                                           ThroughBoxesCase{"KinematicBodyThroughTriggers", false, true,
                                                            true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TwoSolidCollidersReportNothing) {
    auto* a = Box("a", {0, 0, 0})->AddComponent<ContactLog>();
    auto* b = Box("b", {0.5f, 0, 0})->AddComponent<ContactLog>();
    Step(5);
    EXPECT_TRUE(a->events.empty());
    EXPECT_TRUE(b->events.empty());
}

TEST_F(PhysicsTest, ContactsRunInsideTheEngineFrame) {
    // Through the real frame loop: 60 frames of 1/60 s are 50 physics steps.
    auto* log = Sphere("t", {0, 0, 0}, 0.5f, true)->AddComponent<ContactLog>();
    auto* off = Box("box", {0, 0, 0})->AddComponent<ContactLog>();
    off->SetEnabled(false);  // a disabled component hears its object's contacts too
    eng->RunFrames(60);
    EXPECT_EQ(world->StepCount(), 50u);
    EXPECT_EQ(log->With("box"), "E" + std::string(49, 'S'));
    EXPECT_EQ(off->With("t"), "E" + std::string(49, 'S'));
}

TEST_F(PhysicsTest, IsTriggerSwitchedAtRunTime) {
    GameObject* a = Box("a", {0, 0, 0});
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = Box("b", {0.5f, 0, 0})->AddComponent<ContactLog>();
    Step(2);
    EXPECT_EQ(logA->With("b"), "");
    a->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Step(2);
    EXPECT_EQ(logA->With("b"), "ES");
    EXPECT_EQ(logB->With("a"), "ES");
    a->GetComponent<BoxCollider>()->SetIsTrigger(false);
    Step(2);
    EXPECT_EQ(logA->With("b"), "ESX");
    EXPECT_EQ(logB->With("a"), "ESX");
}

// A ray cast between the switch and the step syncs the world for itself; the switch still counts
// at the step, and so does a layer change with nothing moved.
TEST_F(PhysicsTest, ASwitchCountsAtTheStepAfterARayCast) {
    GameObject* a = Box("a", {0, 0, 0});
    auto* log = a->AddComponent<ContactLog>();
    GameObject* b = Box("b", {0.5f, 0, 0});
    Step(2);
    a->GetComponent<BoxCollider>()->SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit, true, true));
    Step(1);
    EXPECT_EQ(log->With("b"), "E");
    PhysicsSettings::SetLayersCollide(0, 7, false);
    Step(1);
    EXPECT_EQ(log->With("b"), "ES");
    b->SetLayer(7);
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit, true, true));
    Step(1);
    EXPECT_EQ(log->With("b"), "ESX");
}

TEST_F(PhysicsTest, ObjectMovedByCodeIsSeenByTheNextStep) {
    GameObject* t = Sphere("t", {10, 0, 0}, 0.5f, true);
    auto* log = t->AddComponent<ContactLog>();
    GameObject* kin = Box("kin", {0, 0, 0});
    kin->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step(2);
    EXPECT_EQ(log->With("kin"), "");
    kin->transform()->SetPosition({10, 0, 0.5f});
    Step(1);
    EXPECT_EQ(log->With("kin"), "E");
    // Moving a parent moves the child's collider too.
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = Box("child", {0, 0, 0});
    child->transform()->SetParent(parent->transform());
    Step(1);
    EXPECT_EQ(log->With("child"), "");
    parent->transform()->SetPosition({10, 0.5f, 0});
    Step(1);
    EXPECT_EQ(log->With("child"), "E");
}

TEST_F(PhysicsTest, CollidersAddedAfterTheFirstStepsTakePart) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Step(3);
    // A new standing trigger, and a new body that falls through it onto the ground.
    auto* zone = Box("zone", {0, 1, 0}, {1, 1, 1}, true)->AddComponent<ContactLog>();
    GameObject* ball = Sphere("ball", {0, 3, 0}, 0.25f);
    ball->AddComponent<Rigidbody>();
    Step(60);
    const std::string seen = zone->With("ball");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 'E');
    EXPECT_EQ(seen.back(), 'X');
    EXPECT_NEAR(ball->transform()->Position().y, 0.25f, 0.05f);
}

// Standing pairs keep their last test's result only while nothing of either side changed: a
// resize or a turn on the spot counts as much as a move.
TEST_F(PhysicsTest, AStandingPairIsTestedAgainWhenASideIsResizedOrTurned) {
    GameObject* t = Box("t", {0, 0, 0}, {1, 1, 1}, true);
    auto* log = t->AddComponent<ContactLog>();
    GameObject* bar = Box("bar", {0.9f, 0, 0}, {1, 0.2f, 0.2f});  // reaches x 0.4: overlaps
    bar->AddComponent<Rigidbody>()->SetIsKinematic(true);         // a knife at rest: it sleeps
    Step(2);
    EXPECT_EQ(log->With("bar"), "ES");
    Step(2);
    EXPECT_EQ(log->With("bar"), "ESSS");                            // still there: a stay each step
    bar->GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});  // now reaches x 0.8 only
    Step(1);
    EXPECT_EQ(log->With("bar"), "ESSSX");
    bar->GetComponent<BoxCollider>()->SetSize({1, 0.2f, 0.2f});
    Step(1);
    EXPECT_EQ(log->With("bar"), "ESSSXE");
    bar->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));  // upright
    Step(1);
    EXPECT_EQ(log->With("bar"), "ESSSXEX");
}

TEST_F(PhysicsTest, DestroyedOrDeactivatedColliderGivesTheOtherSideAnExit) {
    GameObject* t = Sphere("t", {0, 0, 0}, 0.5f, true);
    auto* log = t->AddComponent<ContactLog>();
    GameObject* gone = Box("gone", {0.5f, 0, 0});
    auto* goneLog = gone->AddComponent<ContactLog>();
    GameObject* hidden = Box("hidden", {-0.5f, 0, 0});
    GameObject* disabled = Box("disabled", {0, 0.5f, 0});
    Step(2);
    EXPECT_EQ(log->With("gone"), "ES");
    EXPECT_EQ(log->With("hidden"), "ES");
    EXPECT_EQ(log->With("disabled"), "ES");

    Destroy(gone);
    hidden->SetActive(false);
    disabled->GetComponent<BoxCollider>()->SetEnabled(false);
    // At once, outside any step.
    EXPECT_EQ(log->With("gone"), "ESX");
    EXPECT_EQ(log->With("hidden"), "ESX");
    EXPECT_EQ(log->With("disabled"), "ESX");
    EXPECT_EQ(goneLog->With("t"), "ES");  // the leaving side hears nothing more
    eng->RunFrame();                      // memory of the destroyed object goes
    Step(3);
    EXPECT_EQ(log->With("gone"), "ESX");
    EXPECT_EQ(log->With("hidden"), "ESX");

    // Coming back is a new contact.
    hidden->SetActive(true);
    disabled->GetComponent<BoxCollider>()->SetEnabled(true);
    Step(1);
    EXPECT_EQ(log->With("hidden"), "ESXE");
    EXPECT_EQ(log->With("disabled"), "ESXE");
}

TEST_F(PhysicsTest, HandlerThatDestroysWhatItTouchesGetsEnterThenExit) {
    // Counts what a fruit hears into storage that outlives the fruit.
    struct Witness : Component {
        int* heard = nullptr;
        void OnTriggerEnter(Collider&) override { ++*heard; }
        void OnTriggerStay(Collider&) override { ++*heard; }
        void OnTriggerExit(Collider&) override { ++*heard; }
    };
    GameObject* runner = Box("runner", {0, 0, 0});
    runner->AddComponent<Destroyer>();
    auto* log = runner->AddComponent<ContactLog>();
    Ref<GameObject> f1 = Sphere("f1", {0.35f, 0, 0}, 0.3f, true);
    Ref<GameObject> f2 = Sphere("f2", {-0.35f, 0, 0}, 0.3f, true);
    int fruitHeard = 0;
    f1->AddComponent<Witness>()->heard = &fruitHeard;
    Step(1);
    EXPECT_FALSE(Alive(f1));
    EXPECT_FALSE(Alive(f2));
    // Destroyer runs first, so the log (a later component) still hears the enter, then the exit
    // once the report is over; the fruit itself hears nothing after it was destroyed.
    EXPECT_EQ(log->With("f1"), "EX");
    EXPECT_EQ(log->With("f2"), "EX");
    EXPECT_EQ(fruitHeard, 0);
    Step(2);
    EXPECT_EQ(log->events.size(), 4u);
    EXPECT_EQ(world->ContactCount(), 0u);
}

TEST_F(PhysicsTest, HandlerThatThrowsIsLoggedAndTheReportGoesOn) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    GameObject* t = Sphere("t", {0, 0, 0}, 0.5f, true);
    t->AddComponent<Thrower>();
    auto* log = t->AddComponent<ContactLog>();
    Box("box", {0, 0, 0});
    EXPECT_LOGGED(LogLevel::Error, "OnTriggerEnter of component on [t] failed: boom", Step(2));
    EXPECT_EQ(log->With("box"), "ES");
    EXPECT_TRUE(this->log->Contains(LogLevel::Error, "OnTriggerEnter"));
    EXPECT_TRUE(this->log->Contains(LogLevel::Error, "boom"));
}

TEST_F(PhysicsTest, CollidersOfOneBodyOrObjectNeverMeet) {
    // A trigger on a child of a body does not hear the body's own collider, nor a second
    // collider on its own object.
    GameObject* root = Box("root", {0, 0, 0});
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* child = Sphere("child", {0, 0, 0}, 0.5f, true);
    child->transform()->SetParent(root->transform());
    child->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = child->AddComponent<ContactLog>();
    Box("stranger", {0.5f, 0, 0});
    Step(2);
    EXPECT_EQ(log->With("root"), "");
    EXPECT_EQ(log->With("child"), "");
    EXPECT_EQ(log->With("stranger"), "EESS");  // both of the child's colliders touch it
}

TEST_F(PhysicsTest, CollidersMadeBeforeTheWorldArePickedUp) {
    eng.reset();
    eng = std::make_unique<Engine>();
    auto* log = Sphere("t", {0, 0, 0}, 0.5f, true)->AddComponent<ContactLog>();
    Box("box", {0, 0, 0});
    world = eng->AddSystem(std::make_unique<PhysicsWorld>());
    EXPECT_EQ(world->ColliderCount(), 2u);
    Step(1);
    EXPECT_EQ(log->With("box"), "E");
}

}  // namespace
