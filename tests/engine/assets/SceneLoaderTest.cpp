/*
 * Loads scenes by name from the fixture templates, at once and spread over frames, and checks what
 * is left of the old scene and what the new one holds. Each test starts from a fixture that points
 * the resource root at those templates, empties the call list shared by the probes and adds a
 * system that counts load notices. The tests then compare root names, scene name, probe calls and
 * that count. A failed load must leave all of these as they were.
 */
#include "engine/assets/SceneLoader.h"

#include <string>
#include <vector>

#include "TplProbe.h"
#include "engine/assets/Resources.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

struct LoadCounter : FrameSystem {
    int loads = 0;
    void OnSceneLoaded() override { ++loads; }
};

class SceneLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoot(SLINGSLICE_FIXTURES_DIR "/templates");
        // The list is static, so records from an earlier test in the same process would otherwise
        // break the exact comparisons.
        TplProbe::Calls().clear();
        // The unique_ptr hands the system over to the engine; counter only borrows it.
        counter = eng->AddSystem(std::make_unique<LoadCounter>());
    }
    /// Names of the roots of the loaded scene (kept roots excluded).
    std::vector<std::string> SceneRootNames() const {
        std::vector<std::string> out;
        for (Transform* t : eng->scene().SceneRoots())
            out.push_back(t->gameObject()->Name());
        return out;
    }
    LoadCounter* counter = nullptr;
};

}  // namespace

TEST_F(SceneLoaderTest, LoadSceneReplacesTheSceneAndKeepsKeptObjects) {
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    // A Ref tests false once its object is gone, so it can still be asked after the load, where a
    // plain pointer would dangle.
    Ref<GameObject> old(GameObject::Create("Old"));

    ASSERT_TRUE(SceneLoader::LoadScene("First"));
    EXPECT_FALSE(old) << "objects of the previous scene are gone";
    EXPECT_TRUE(Ref<GameObject>(kept));
    EXPECT_EQ(SceneRootNames(), (std::vector<std::string>{"Ground", "Light", "SceneDot"}));
    EXPECT_EQ(scene().Name(), "First");
    EXPECT_EQ(counter->loads, 1);

    GameObject* ground = scene().FindByName("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetComponent<TplProbe>()->target.Get(), scene().FindByName("Light"))
        << "scene references start at the scene's top level";
    // Both probes have read their fields before the first Awake runs; after that Awake and
    // OnEnable go in pairs, object by object.
    EXPECT_EQ(TplProbe::Calls(),
              (std::vector<std::string>{"ground.LoadFields", "dot.LoadFields", "ground.Awake",
                                        "ground.OnEnable", "dot.Awake", "dot.OnEnable"}));

    ASSERT_TRUE(SceneLoader::LoadScene("Second"));
    EXPECT_EQ(SceneRootNames(), (std::vector<std::string>{"Other"}));
    // Comparing pointers shows that the kept object itself came through two loads, not a copy with
    // the same name.
    EXPECT_EQ(scene().FindByName("Kept"), kept);
    EXPECT_EQ(counter->loads, 2);
}

TEST_F(SceneLoaderTest, AsyncLoadRisesOverSeveralFramesAndIsOneWhenDone) {
    ASSERT_TRUE(SceneLoader::LoadScene("First"));
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> ground(scene().FindByName("Ground"));

    auto op = SceneLoader::LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    int completions = 0;
    op->OnCompleted([&] { ++completions; });
    // The value before any frame is the first entry, so the strict rise checked below covers the
    // first frame too.
    std::vector<float> progress{op->Progress()};
    int frames = 0;
    // The cap of 30 frames turns a load that does not finish into a failed assertion below instead
    // of an endless loop.
    while (!op->IsDone() && frames < 30) {
        EXPECT_LT(op->Progress(), 1.0f);
        EXPECT_TRUE(ground) << "the old scene stays until the new one is built";
        eng->RunFrame();
        ++frames;
        progress.push_back(op->Progress());
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_GE(frames, 3) << "spread over several frames";
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i], progress[i - 1]) << "at " << i;
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ground);
    EXPECT_EQ(SceneRootNames(), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(scene().Name(), "Second");
    EXPECT_EQ(scene().FindByName("Kept"), kept);
    EXPECT_EQ(counter->loads, 2);

    eng->RunFrame();
    EXPECT_EQ(completions, 1);
    int late = 0;
    op->OnCompleted([&] { ++late; });
    EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
}

TEST_F(SceneLoaderTest, MissingSceneIsLoggedAndNothingChanges) {
    ASSERT_TRUE(SceneLoader::LoadScene("First"));
    log->Clear();
    EXPECT_LOGGED(LogLevel::Error, "scene \"Nowhere\" cannot be loaded from [Scenes/Nowhere]",
                  EXPECT_FALSE(SceneLoader::LoadScene("Nowhere")));
    EXPECT_EQ(scene().Name(), "First");
    EXPECT_EQ(SceneRootNames().size(), 3u);

    log->Clear();
    std::shared_ptr<AsyncOperation> op;
    EXPECT_LOGGED(LogLevel::Error, "[Scenes/Nowhere]", op = SceneLoader::LoadSceneAsync("Nowhere"));
    // A failed asynchronous load still returns an operation. It reports Failed() but not IsDone(),
    // so code that waits for one has to look at both.
    ASSERT_NE(op, nullptr);
    eng->RunFrames(20);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_LT(op->Progress(), 1.0f);
    EXPECT_EQ(scene().Name(), "First");
    // The single count comes from "First"; neither failed load sent a notice.
    EXPECT_EQ(counter->loads, 1);
}
