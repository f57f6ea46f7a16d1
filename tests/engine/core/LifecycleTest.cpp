#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
};
}  // namespace

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    // 1/60 s frames: the first frame has no whole physics step yet, the second has one.
    eng->RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update"}));
    g_calls.clear();
    eng->RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    eng->RunFrame();
    EXPECT_EQ(g_calls.size(), 1u) << "no Start or Update while inactive";
}

TEST_F(LifecycleTest, DestroyReadsGoneAtOnceAndFreesAtFrameEnd) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("b", go->transform());
    auto* rec = child->AddComponent<Recorder>("b");
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    std::weak_ptr<LifeToken> token = go->Life();
    eng->RunFrame();
    g_calls.clear();
    Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
    EXPECT_TRUE(scene().SceneRoots().empty());
    Destroy(go);  // twice is harmless
    EXPECT_FALSE(token.expired()) << "memory stays until the frame ends";
    eng->RunFrame();
    EXPECT_EQ(scene().ObjectCount(), 0u);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FailingHookIsLoggedAndFrameGoesOn) {
    GameObject* go = GameObject::Create("bad");
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>("after");
    EXPECT_LOGGED(LogLevel::Error, "Update of component on [bad] failed: boom", eng->RunFrame());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Update"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "after.Update"), g_calls.end());
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTime) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>("a");
    auto fixedCount = [] { return std::count(g_calls.begin(), g_calls.end(), std::string("a.FixedUpdate")); };
    eng->RunFrames(60);
    EXPECT_EQ(fixedCount(), 50) << "0.02 s steps in one second of 1/60 s frames";
    g_calls.clear();
    Time::SetTimeScale(0);
    eng->RunFrames(30);
    EXPECT_EQ(fixedCount(), 0);
    g_calls.clear();
    Time::SetTimeScale(0.5f);
    eng->RunFrames(120);
    EXPECT_EQ(fixedCount(), 50);
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveAndKeptObjectsSurviveUnload) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>("a");
    a->SetActive(false);
    GameObject* b = GameObject::Create("b");
    auto* rb = b->AddComponent<Recorder>("b");
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), rb);
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    scene().UnloadSceneObjects();
    EXPECT_FALSE(a->IsAlive());
    EXPECT_TRUE(keep->IsAlive());
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
}

namespace {
struct SelfRemover : Component {
    void Awake() override { Destroy(this); }
};
}  // namespace

TEST_F(LifecycleTest, ComponentRemovingItselfDuringActivationSkipsNoNeighbour) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<SelfRemover>();
    go->AddComponent<Recorder>("next");
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"next.Awake", "next.OnEnable"}));
    EXPECT_EQ(go->GetComponent<SelfRemover>(), nullptr);
    eng->RunFrame();
    EXPECT_EQ(go->Components().size(), 2u) << "the transform and the recorder remain";
}
