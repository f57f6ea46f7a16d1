/*
 * Checks how shared instances are made, found and destroyed: plain ones owned by an engine,
 * components living on a scene object, and the component that hosts coroutines. The plain classes
 * write their construction and destruction into a global list, which gives the exact order. The
 * scene tests hold Ref handles, which turn false once their target is destroyed, to see what a
 * duplicate takes with it. The coroutine tests count steps to tell running routines from stopped
 * ones. Which engine is current decides which instances an access returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/CoDelegator.h"
#include "frame/SceneSingleton.h"
#include "frame/Singleton.h"
#include "support/ExpectLog.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

namespace {

// Global so that the destructors can still write to it while an engine is being torn down. SetUp
// clears it, since it outlives each test.
std::vector<std::string> g_events;

// Two plain singletons; the second uses the first while it is being built.
class Config : public Singleton<Config> {
public:
    int value = 0;
    ~Config() override { g_events.push_back("~Config"); }

private:
    // The constructor is private, so only the base class, as a friend, can build the one instance.
    friend class Singleton<Config>;
    Config() { g_events.push_back("Config"); }
};

class Service : public Singleton<Service> {
public:
    ~Service() override { g_events.push_back("~Service"); }

private:
    friend class Singleton<Service>;
    Service() {
        // Config is complete before Service is, which puts it first in creation order and so last
        // in destruction order.
        Config::Instance();
        g_events.push_back("Service");
    }
};

// Has no Awake of its own, so the base class's duplicate check runs for it.
class ScenePool : public SceneSingleton<ScenePool> {
public:
    // Gives the created object its name and also appears in the duplicate warning.
    static const char* ClassName() { return "ScenePool"; }
};

// Declares its own creation handler, so no duplicate check runs (as the launch component does).
class Unchecked : public SceneSingleton<Unchecked> {
public:
    static const char* ClassName() { return "Unchecked"; }
    void Awake() override {}
};

// Keeps the check and does its own set-up only when it survived it.
class Counted : public SceneSingleton<Counted> {
public:
    static const char* ClassName() { return "Counted"; }
    static inline int setUps = 0;
    void Awake() override {
        SceneSingleton<Counted>::Awake();
        // The base handler may just have destroyed this component as a duplicate. Without this
        // return the set-up would run for it as well.
        if (!IsAlive()) return;
        ++setUps;
    }
};

// Must match the logged text letter for letter, because the tests search the log for it.
const char* kDuplicateWarning = "has instance destory ScenePool";

}  // namespace

class PlainSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the engine is built, so anything the engine's own construction created
        // would show up in the tests.
        g_events.clear();
        eng = std::make_unique<engine::Engine>();
    }
    // Held by pointer so that a test can destroy the engine early and look at what that does.
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(PlainSingletonTest, OneInstanceBuiltOnFirstAccess) {
    // Building an engine creates neither class; the first access does.
    EXPECT_TRUE(g_events.empty());
    Config& a = Config::Instance();
    Config& b = Config::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Config"}));
}

TEST_F(PlainSingletonTest, TheEngineDestroysThemNewestFirstAndANewEngineBuildsFreshOnes) {
    Service::Instance();  // builds Config inside its own constructor
    // A value other than the default, so that a Config carried over into the next engine would be
    // noticed below.
    Config::Instance().value = 42;
    EXPECT_EQ(g_events, (std::vector<std::string>{"Config", "Service"}));

    g_events.clear();
    eng.reset();
    // Service depends on Config, so it goes first.
    EXPECT_EQ(g_events, (std::vector<std::string>{"~Service", "~Config"}));

    g_events.clear();
    eng = std::make_unique<engine::Engine>();
    EXPECT_EQ(Config::Instance().value, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Config"}));
    eng.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Config", "~Config"}));
}

TEST_F(PlainSingletonTest, EachEngineHasItsOwn) {
    Config::Instance().value = 7;
    Config* first = &Config::Instance();
    {
        engine::Engine other;  // current on this thread while it lives
        // While `other` is current, the same call returns its instance, and the outer engine's one
        // stays untouched.
        EXPECT_NE(&Config::Instance(), first);
        EXPECT_EQ(Config::Instance().value, 0);
        Config::Instance().value = 9;
    }
    // Makes the first engine current again until the end of the test; the checks below depend on
    // it.
    engine::Engine::Scope back(*eng);
    EXPECT_EQ(&Config::Instance(), first);
    EXPECT_EQ(Config::Instance().value, 7);
}

class SceneSingletonTest : public FrameTest {};

TEST_F(SceneSingletonTest, CreatesAnObjectNamedAfterTheClassOnce) {
    ScenePool* p = ScenePool::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->Name(), "ScenePool");
    // The object is not marked as kept, unlike the launch object, so it belongs to its scene
    // alone.
    EXPECT_FALSE(scene().IsKept(p->gameObject()));
    EXPECT_EQ(ScenePool::Instance(), p);
    EXPECT_EQ(scene().Roots().size(), 1u);
    EXPECT_EQ(log->Count(LogLevel::Warning, "has instance destory"), 0);
}

TEST_F(SceneSingletonTest, FindsOneAlreadyInTheScene) {
    GameObject* host = GameObject::Create("Host");
    ScenePool* placed = host->AddComponent<ScenePool>();
    // The search goes by component and not by object name, so an object called "Host" serves as
    // well and no second one is made.
    EXPECT_EQ(ScenePool::Instance(), placed);
    EXPECT_EQ(scene().Roots().size(), 1u);
}

TEST_F(SceneSingletonTest, ADuplicateIsRemovedWithItsObjectAndAWarning) {
    ScenePool* first = ScenePool::Instance();
    GameObject* other = GameObject::Create("Other");
    // Taken before the duplicate is added, because the whole object is destroyed during that call.
    Ref<GameObject> otherRef(other);
    Ref<ScenePool> dup;
    EXPECT_LOGGED(LogLevel::Warning, kDuplicateWarning,
                  dup = Ref<ScenePool>(other->AddComponent<ScenePool>()));
    // The duplicate is already gone when AddComponent returns, so a caller must not use the
    // returned pointer without checking it.
    EXPECT_FALSE(dup);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(log->Count(LogLevel::Warning, kDuplicateWarning), 1);
    EXPECT_EQ(ScenePool::Instance(), first);

    // A derived creation handler that calls the base one sees the duplicate as destroyed.
    Counted::setUps = 0;
    Counted* kept = Counted::Instance();
    Ref<Counted> dupCounted;
    EXPECT_LOGGED(LogLevel::Warning, "has instance destory Counted",
                  dupCounted = Ref<Counted>(GameObject::Create("Second")->AddComponent<Counted>()));
    EXPECT_FALSE(dupCounted);
    // Only the kept instance was set up; the duplicate left its handler early.
    EXPECT_EQ(Counted::setUps, 1);
    EXPECT_EQ(Counted::Instance(), kept);
    EXPECT_EQ(log->Count(LogLevel::Warning, "has instance destory Counted"), 1);
}

TEST_F(SceneSingletonTest, ADuplicateOnTheInstancesOwnObjectLeavesTheInstanceAlone) {
    ScenePool* first = ScenePool::Instance();
    Ref<ScenePool> firstRef(first);
    Ref<ScenePool> dup;
    EXPECT_LOGGED(LogLevel::Warning, kDuplicateWarning,
                  dup = Ref<ScenePool>(first->gameObject()->AddComponent<ScenePool>()));
    EXPECT_FALSE(dup);
    EXPECT_TRUE(firstRef);
    // The object holds the real instance, so only the extra component is removed here. A duplicate
    // on another object takes that object with it.
    EXPECT_TRUE(Ref<GameObject>(first->gameObject()));
    EXPECT_EQ(log->Count(LogLevel::Warning, kDuplicateWarning), 1);
}

TEST_F(SceneSingletonTest, OfTwoInATemplateTheFirstFoundSurvives) {
    // Creation handlers are held back until EndConstruction, so both components exist before
    // either is checked.
    scene().BeginConstruction();
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    Ref<ScenePool> pa(a->AddComponent<ScenePool>());
    Ref<ScenePool> pb(b->AddComponent<ScenePool>());
    // Both checks run inside this call. The component on A is found first and stays; the one on B
    // meets it as the existing instance and goes with its object.
    EXPECT_LOGGED(LogLevel::Warning, kDuplicateWarning, scene().EndConstruction(root));
    EXPECT_TRUE(pa);
    EXPECT_FALSE(pb);
    EXPECT_FALSE(Ref<GameObject>(b));
    EXPECT_EQ(ScenePool::Instance(), pa.Get());
    EXPECT_EQ(log->Count(LogLevel::Warning, kDuplicateWarning), 1);
}

TEST_F(SceneSingletonTest, AfterItsObjectIsDestroyedTheNextAccessFindsOrCreatesAnother) {
    // Created again when none is left.
    ScenePool* first = ScenePool::Instance();
    engine::Destroy(first->gameObject());
    // No frame runs in between: a destroyed instance is passed over at once and a new object is
    // made.
    ScenePool* second = ScenePool::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_NE(second->gameObject(), first->gameObject());
    EXPECT_EQ(second->gameObject()->Name(), "ScenePool");

    // Found again when another one is in the scene (two can coexist only without the check).
    Unchecked* u1 = GameObject::Create("U1")->AddComponent<Unchecked>();
    Unchecked* u2 = GameObject::Create("U2")->AddComponent<Unchecked>();
    // With two in the scene, the one created earlier is returned.
    EXPECT_EQ(Unchecked::Instance(), u1);
    engine::Destroy(u1->gameObject());
    // After the loss of `u1` the scene is searched again before anything is created, so `u2` takes
    // over.
    EXPECT_EQ(Unchecked::Instance(), u2);
    EXPECT_EQ(log->Count(LogLevel::Warning, "has instance destory"), 0);

    // A new engine (a new scene) gets its own instance.
    eng->RunFrame();
    // The old engine is destroyed before the next is built, so the two never exist side by side.
    eng.reset();
    eng = std::make_unique<engine::Engine>();
    ScenePool* third = ScenePool::Instance();
    ASSERT_NE(third, nullptr);
    // The instance lives in the new engine's scene, which shows that no pointer from the old one
    // was carried over.
    EXPECT_EQ(&third->gameObject()->scene(), &scene());
}

class CoDelegatorTest : public FrameTest {};

namespace {
// Never ends by itself and adds one per step, so the counter tells how many times the routine ran.
// It is held by reference and must live as long as the routine can still be resumed.
engine::Routine Counting(int& steps) {
    for (;;) {
        ++steps;
        co_await engine::NextFrame();
    }
}
}  // namespace

TEST_F(CoDelegatorTest, WithoutALaunchObjectTheFirstCallCreatesABareHost) {
    int steps = 0;
    engine::RoutineHandle h = CoDelegator::Coroutine(Counting(steps));
    EXPECT_EQ(steps, 1);  // the first step ran inside the call
    ASSERT_EQ(scene().Roots().size(), 1u);
    EXPECT_EQ(scene().Roots()[0]->Name(), "CoDelegator");
    EXPECT_TRUE(eng->routines().IsRunning(h));

    // A second routine uses the same host.
    CoDelegator::Coroutine(Counting(steps));
    EXPECT_EQ(scene().Roots().size(), 1u);
}

TEST_F(CoDelegatorTest, UsesTheHostOnTheLaunchObject) {
    GameObject* launch = GameObject::Create("Launch");
    CoDelegator* host = launch->AddComponent<CoDelegator>();
    int steps = 0;
    CoDelegator::Coroutine(Counting(steps));
    // A host already in the scene is used, so no bare object is added next to "Launch".
    EXPECT_EQ(CoDelegator::Instance(), host);
    EXPECT_EQ(scene().Roots().size(), 1u);
}

TEST_F(CoDelegatorTest, StopsByHandleByRoutineObjectAndByName) {
    int byHandle = 0, byId = 0, named1 = 0, named2 = 0, other = 0;
    engine::RoutineHandle h = CoDelegator::Coroutine(Counting(byHandle));
    engine::Routine r = Counting(byId);
    // Read before the routine is moved away, since `r` no longer owns it afterwards.
    const void* id = r.Id();
    CoDelegator::Coroutine(std::move(r));
    CoDelegator::Coroutine(Counting(named1), "blink");
    CoDelegator::Coroutine(Counting(named2), "blink");
    CoDelegator::Coroutine(Counting(other), "other");
    eng->RunFrame();
    // One step ran inside each starting call and one in the frame, which makes 2.
    for (int v : {byHandle, byId, named1, named2, other})
        EXPECT_EQ(v, 2);

    CoDelegator::StopCoroutineEx(h);
    CoDelegator::StopCoroutineEx(id);
    // A name stops every routine started under it, here both "blink" ones.
    CoDelegator::StopCoroutineEx("blink");
    eng->RunFrames(3);
    EXPECT_EQ(byHandle, 2);
    EXPECT_EQ(byId, 2);
    EXPECT_EQ(named1, 2);
    EXPECT_EQ(named2, 2);
    // 2 steps from before plus 3 frames; the stopped ones stay at 2.
    EXPECT_EQ(other, 5);
    EXPECT_FALSE(eng->routines().IsRunning(h));
}
