/*
 * Drives objects and components through creation, activation, destruction and whole frames, and
 * checks which hooks ran and in what order. Recorder components append "<id>.<Hook>" to the global
 * g_calls, which the fixture empties before each test and the tests clear again between phases, so
 * that each comparison covers one phase. Hooks tied to activation or destruction are expected
 * inside the call that causes them, while Start, Update and FixedUpdate need RunFrame. Physics
 * counts rest on frames of 1/60 s against steps of 0.02 s.
 */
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
        // The list is global and outlives a test, so entries left by an earlier one in the same
        // process would break the exact comparisons.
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
    // Two frames make 0.0333 s, enough for one 0.02 s step. Start is not repeated, and the step
    // comes before Update.
    eng->RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>("c");
    // The child's own flag is still on; the inactive parent alone holds back Awake, which
    // otherwise runs inside AddComponent.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    eng->RunFrame();
    // The one entry is the OnDisable from above, as the list was not cleared before this frame.
    EXPECT_EQ(g_calls.size(), 1u) << "no Start or Update while inactive";
}

TEST_F(LifecycleTest, DestroyReadsGoneAtOnceAndFreesAtFrameEnd) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("b", go->transform());
    auto* rec = child->AddComponent<Recorder>("b");
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    // A weak pointer watches the object's lifetime without prolonging it, so it can tell destroyed
    // from freed.
    std::weak_ptr<LifeToken> token = go->Life();
    eng->RunFrame();
    g_calls.clear();
    Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    // Destroying the parent runs the hooks of the child's component before Destroy returns,
    // OnDisable first.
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
    // Added behind the thrower, so its Update entry shows that the exception did not cut the frame
    // short for what follows.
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
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps. At half scale below, 120 frames make
    // the same 1 s of scaled time.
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
    // The recorder on "a" was made first but its object is inactive, so the search must pass over
    // it to reach "b".
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), rb);
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    scene().UnloadSceneObjects();
    EXPECT_FALSE(a->IsAlive());
    EXPECT_TRUE(keep->IsAlive());
    // "keep" survives but carries no Recorder, and the unload took both objects that did, the
    // inactive one included.
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
}

namespace {
struct SelfRemover : Component {
    // Removes the component while its object is still going through its components to wake them.
    void Awake() override { Destroy(this); }
};
}  // namespace

TEST_F(LifecycleTest, ComponentRemovingItselfDuringActivationSkipsNoNeighbour) {
    GameObject* go = GameObject::Create("a");
    // Switched off first so that both components wait, and a single SetActive(true) wakes them one
    // after the other.
    go->SetActive(false);
    go->AddComponent<SelfRemover>();
    go->AddComponent<Recorder>("next");
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"next.Awake", "next.OnEnable"}));
    // Lookups miss the removed component at once, before the frame ends.
    EXPECT_EQ(go->GetComponent<SelfRemover>(), nullptr);
    eng->RunFrame();
    EXPECT_EQ(go->Components().size(), 2u) << "the transform and the recorder remain";
}

// Active-in-hierarchy is a flag kept up to date: every way an object or an ancestor changes (its
// own flag, a parent's, a new parent, creation under an inactive parent) must reach the whole
// subtree at once, hooks included.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryChangeAboveAndBelow) {
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", top->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    leaf->AddComponent<Recorder>("leaf");
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    // One letter per object, upper case when active in the hierarchy: "Tml" means only top is
    // active.
    auto state = [&] {
        return std::string(top->ActiveInHierarchy() ? "T" : "t") + (mid->ActiveInHierarchy() ? "M" : "m") +
               (leaf->ActiveInHierarchy() ? "L" : "l");
    };
    EXPECT_EQ(state(), "TML");
    g_calls.clear();

    top->SetActive(false);
    EXPECT_EQ(state(), "tml");
    mid->SetActive(false);
    top->SetActive(true);
    EXPECT_EQ(state(), "Tml") << "an inactive middle keeps its subtree inactive";
    // Only switching top off changed the leaf's state. Switching mid off below it, and top on
    // again above mid, left the leaf inactive, so neither adds a hook.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf.OnDisable"}));
    g_calls.clear();

    leaf->transform()->SetParent(top->transform());
    EXPECT_EQ(state(), "TmL") << "moved out from under the inactive middle";
    // No second Awake: it ran when the recorder was added, and later activations bring only
    // OnEnable.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf.OnEnable"}));
    g_calls.clear();
    leaf->transform()->SetParent(off->transform());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf.OnDisable"}));

    // Here the inactive ancestor is the grandparent: off is above leaf, which is above born.
    GameObject* born = GameObject::Create("born", leaf->transform());
    EXPECT_FALSE(born->ActiveInHierarchy()) << "created under an inactive ancestor";
    off->SetActive(true);
    EXPECT_TRUE(born->ActiveInHierarchy());
    Destroy(leaf);
    EXPECT_FALSE(born->ActiveInHierarchy()) << "destroyed with its parent";
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

// The scene stops calling a frame hook only once it has seen that the component's is the base
// one: a hook overridden anywhere in the class chain keeps running, through disable and enable.
TEST_F(LifecycleTest, OnlyComponentsWithoutTheirOwnHookStopBeingCalled) {
    struct Middle : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    // Has no Update of its own but inherits Middle's, so a check of the most derived class alone
    // would wrongly drop it.
    struct Leaf : Middle {};
    struct FixedOnly : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    GameObject* go = GameObject::Create("go");
    Leaf* leaf = go->AddComponent<Leaf>();
    FixedOnly* fixed = go->AddComponent<FixedOnly>();
    eng->RunFrames(6);
    EXPECT_EQ(leaf->updates, 6);
    const int firstSteps = fixed->steps;
    // Six frames are 0.1 s, about five steps of 0.02 s; the test asks only that some ran.
    EXPECT_GT(firstSteps, 0);
    leaf->SetEnabled(false);
    go->SetActive(false);
    eng->RunFrames(6);
    go->SetActive(true);
    // The component's own flag and the object's were both switched off, so both must come back
    // before Update runs again.
    leaf->SetEnabled(true);
    eng->RunFrames(6);
    // Six before and six after; the six frames spent disabled add nothing.
    EXPECT_EQ(leaf->updates, 12);
    EXPECT_GT(fixed->steps, firstSteps);
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderWhenLaterStartsCome) {
    GameObject* first = GameObject::Create("first");
    first->AddComponent<Recorder>("1");
    GameObject* waiting = GameObject::Create("waiting");
    waiting->SetActive(false);
    waiting->AddComponent<Recorder>("2");
    GameObject* last = GameObject::Create("last");
    last->AddComponent<Recorder>("3");
    eng->RunFrames(2);
    // The object made second starts only now, and takes its place between the other two.
    waiting->SetActive(true);
    // The late object gets its Start in this frame, so these calls are discarded and the next
    // frame is compared.
    eng->RunFrame();
    g_calls.clear();
    // The fourth frame brings the time from 0.05 s to 0.0667 s, from two whole steps to three, so
    // each recorder gets exactly one FixedUpdate.
    eng->RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1.FixedUpdate", "2.FixedUpdate", "3.FixedUpdate",
                                                 "1.Update", "2.Update", "3.Update"}));
}
