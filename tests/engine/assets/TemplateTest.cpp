/*
 * Builds object trees from JSON template files and checks their shape, the order of component
 * hooks, how references resolve and how faults are reported. Resources::LoadTemplate parses and
 * caches a file, and Instantiate turns the result into live objects; a fault belongs to one step
 * or the other, and the tests pin down how much is lost with it: a field, a component, a child or
 * the whole file. Probes append each hook to a shared call list that the fixture clears before
 * each test. Tests that need odd input write it to a temporary folder and move the resource root
 * there.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TplProbe.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

// Templates name their components by text, as in "type": "TplProbe", so the type has to be
// registered under that name before a file that uses it is loaded.
REGISTER_COMPONENT(TplProbe);

namespace {
/// Instantiates the template of its "spawn" field from inside LoadFields (a construction within a
/// construction), or throws there when "fail" is set.
struct TplSpawner : engine::Component {
    DECLARE_COMPONENT(TplSpawner)
    engine::Ref<engine::GameObject> spawned;
    void LoadFields(const engine::TemplateFields& f) override {
        // The check comes first, so a failing component spawns nothing. The exception must not
        // leave Instantiate: the test below expects it as a logged error, with the rest of the
        // tree built.
        if (f.GetBool("fail", false)) throw std::runtime_error("cannot read my fields");
        spawned = engine::Instantiate(f.GetTemplate("spawn"));
    }
};
}  // namespace
REGISTER_COMPONENT(TplSpawner);

using namespace engine;

namespace {

class TemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoot(SLINGSLICE_FIXTURES_DIR "/templates");
        TplProbe::Calls().clear();
    }
    // Returns a copy, so the result stays as it was when the list is cleared afterwards.
    static std::vector<std::string> Calls() { return TplProbe::Calls(); }
    // A null object gives a null probe, the same answer as an object without one.
    static TplProbe* Probe(GameObject* go) { return go ? go->GetComponent<TplProbe>() : nullptr; }
};

// Rotations and scales go through float arithmetic, so vectors count as equal when they lie less
// than 0.0001 apart.
bool Near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

void WriteFile(const std::string& path, const std::string& text) {
    // An output stream does not create folders, so "Prefab/A.json" needs its "Prefab" folder made
    // first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(TemplateTest, TreeIsBuiltWithItsPlacementAndNestedTemplate) {
    auto tpl = Resources::LoadTemplate("Prefab/Tree");
    ASSERT_NE(tpl, nullptr);
    GameObject* root = Instantiate(*tpl);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Tree");
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->Layer(), Layers::NameToLayer("UI"));
    EXPECT_TRUE(Near(root->transform()->LocalPosition(), Vec3(1, 2, 3)));
    EXPECT_TRUE(Near(root->transform()->LocalScale(), Vec3(2, 2, 2)));
    EXPECT_TRUE(Near(root->transform()->Forward(), Vec3(1, 0, 0)));

    Transform* t = root->transform();
    ASSERT_EQ(t->ChildCount(), 3);
    EXPECT_EQ(t->GetChild(0)->gameObject()->Name(), "Arm");
    EXPECT_EQ(t->GetChild(1)->gameObject()->Name(), "Hidden");
    EXPECT_FALSE(t->GetChild(1)->gameObject()->ActiveSelf());
    Transform* hand = t->Find("Arm/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->gameObject()->Layer(), 4);
    ASSERT_NE(hand->Find("Tip"), nullptr);

    // The nested template: its own root's values, overridden by the including child.
    Transform* dot = t->Find("Dot1");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->gameObject()->Tag(), "Dots");
    EXPECT_TRUE(Near(dot->LocalPosition(), Vec3(0, 0, 5)));
    EXPECT_TRUE(Near(dot->LocalScale(), Vec3(0.5f, 0.5f, 0.5f)));
    ASSERT_NE(dot->Find("Core"), nullptr);
    // A well-formed template must build without a word in the log, so a value dropped with only a
    // warning fails here as well.
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0);
}

TEST_F(TemplateTest, HooksRunInTheDocumentedOrder) {
    GameObject* root = Instantiate(Resources::LoadTemplate("Prefab/Tree"));
    ASSERT_NE(root, nullptr);
    // LoadFields of every component first, in tree order (the nested template's at its place);
    // then Awake/OnEnable per object in tree order; the disabled one gets Awake only; the inactive
    // child none.
    const std::vector<std::string> expected = {
        "root.LoadFields", "root2.LoadFields", "arm.LoadFields", "hand.LoadFields", "hidden.LoadFields",
        "dot.LoadFields",  "root.Awake",       "root.OnEnable",  "root2.Awake",     "arm.Awake",
        "arm.OnEnable",    "hand.Awake",       "hand.OnEnable",  "dot.Awake",       "dot.OnEnable",
    };
    // That makes 15 calls: six LoadFields, five Awake without "hidden", and four OnEnable because
    // "root2" is disabled.
    EXPECT_EQ(Calls(), expected);

    TplProbe::Calls().clear();
    eng->RunFrame();
    // Start waits for the first frame, and neither the disabled "root2" nor the inactive "hidden"
    // gets one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"root.Start", "arm.Start", "hand.Start", "dot.Start"}));

    TplProbe::Calls().clear();
    // The first activation delivers the hooks held back so far. LoadFields is not repeated, since
    // it already ran during construction.
    root->transform()->Find("Hidden")->gameObject()->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(TemplateTest, ReferencesResolveAgainstTheirOwnTemplate) {
    GameObject* root = Instantiate(Resources::LoadTemplate("Prefab/Tree"));
    ASSERT_NE(root, nullptr);
    Transform* t = root->transform();
    // Two probes sit on the root, in the order of the hook test above: "root" at index 0 and the
    // disabled "root2" at index 1.
    auto probes = root->GetComponents<TplProbe>();
    ASSERT_EQ(probes.size(), 2u);
    TplProbe* top = probes[0];
    EXPECT_EQ(top->target.Get(), t->Find("Arm/Hand/Tip")->gameObject()) << "a later object already exists";
    EXPECT_EQ(top->dotCore.Get(), t->Find("Dot1/Core")->gameObject()) << "into a nested instance";
    ASSERT_NE(top->prefab, nullptr);
    // Equal pointers, not just equal content: the field and a direct load share one parsed
    // template.
    EXPECT_EQ(top->prefab, Resources::LoadTemplate("Prefab/Dot")) << "template references share the cache";
    EXPECT_EQ(probes[1]->target.Get(), root) << "\".\" is the root";
    EXPECT_EQ(Probe(t->Find("Arm")->gameObject())->target.Get(), root) << "\"\" is the root";
    EXPECT_EQ(Probe(t->Find("Arm/Hand")->gameObject())->target.Get(), t->Find("Arm/Hand/Tip")->gameObject());
    // Inside the nested template, paths start at its own root.
    TplProbe* dot = Probe(t->Find("Dot1")->gameObject());
    EXPECT_EQ(dot->target.Get(), t->Find("Dot1/Core")->gameObject());
    // The two paths differ on purpose inside a nested instance: the template path names the
    // included file, while the object path runs from the root of the outer tree.
    EXPECT_EQ(dot->templatePath, "Prefab/Dot");
    EXPECT_EQ(dot->objectPath, "Tree/Dot1");

    EXPECT_FLOAT_EQ(top->speed, 2.5f);
    EXPECT_EQ(top->count, 3);
    // Alpha is given as a byte and held as a fraction, so 128 becomes 128/255, about 0.502.
    EXPECT_EQ(top->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(top->points, (std::vector<Vec3>{Vec3(0, 0, 0), Vec3(1, 2, 3)}));
    EXPECT_FALSE(probes[1]->Enabled());
}

TEST_F(TemplateTest, InstancesAreIndependentAndPlacedAsAsked) {
    auto tpl = Resources::LoadTemplate("Prefab/Dot");
    ASSERT_NE(tpl, nullptr);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    GameObject* a = Instantiate(*tpl, parent->transform());
    // The position is a world position even though a parent is given: with the parent at x = 10,
    // the local position has to become (-10, 3, 0). A turn of 90 degrees about z takes up from (0,
    // 1, 0) to (-1, 0, 0).
    GameObject* b = Instantiate(*tpl, Vec3(0, 3, 0), QuatFromEuler(Vec3(0, 0, 90)), parent->transform());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->Parent(), parent->transform());
    // Without a position of its own, the instance lands where the parent is.
    EXPECT_TRUE(Near(a->transform()->Position(), Vec3(10, 0, 0)));
    EXPECT_TRUE(Near(b->transform()->Position(), Vec3(0, 3, 0))) << "world position";
    EXPECT_TRUE(Near(b->transform()->Up(), Vec3(-1, 0, 0)));
    // Each instance points at its own "Core"; a reference resolved once and shared would make one
    // of these two fail.
    EXPECT_EQ(Probe(a)->target.Get(), a->transform()->Find("Core")->gameObject());
    EXPECT_EQ(Probe(b)->target.Get(), b->transform()->Find("Core")->gameObject());
    EXPECT_EQ(scene().SceneRoots().size(), 1u) << "instances live under the parent only";
}

TEST_F(TemplateTest, InstanceUnderAnInactiveParentWaitsForActivation) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    Instantiate(Resources::LoadTemplate("Prefab/Dot"), parent->transform());
    // Fields are read even under an inactive parent, so the component is fully set up before its
    // delayed Awake.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"dot.LoadFields"}));
    parent->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"dot.LoadFields", "dot.Awake", "dot.OnEnable"}));
}

TEST_F(TemplateTest, TemplateFileIsParsedOnce) {
    TempDir dir;
    WriteFile(dir.File("Prefab/A.json"), R"({"name": "First"})");
    Resources::SetRoot(dir.Path());
    auto first = Resources::LoadTemplate("Prefab/A");
    ASSERT_NE(first, nullptr);
    // The file changes on disk between the two loads, yet the second returns the same pointer with
    // the old name. Code that rewrites a template under the same name has to clear the cache to
    // see the new text.
    WriteFile(dir.File("Prefab/A.json"), R"({"name": "Second"})");
    auto again = Resources::LoadTemplate("Prefab/A");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->RootName(), "First");
}

TEST_F(TemplateTest, InstanceMadeDuringAnotherInstantiationGetsItsHooksAfterIt) {
    GameObject* root = nullptr;
    // The error comes from the child "Faulty", whose LoadFields throws; the root and its own
    // spawner must come through unharmed.
    EXPECT_LOGGED(LogLevel::Error, "LoadFields of TplSpawner failed",
                  root = Instantiate(Resources::LoadTemplate("Prefab/Spawner")));
    ASSERT_NE(root, nullptr);
    GameObject* dot = root->GetComponent<TplSpawner>()->spawned.Get();
    ASSERT_NE(dot, nullptr);
    // The spawned object is a root of its own, not a child of the tree whose construction made it.
    EXPECT_EQ(dot->transform()->Parent(), nullptr);
    // The inner Instantiate reads the fields of "dot" at once, but its Awake and OnEnable wait
    // until the outer tree has had its own. Otherwise "dot" would wake while the spawner's tree is
    // still half built.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"dot.LoadFields", "spawner.LoadFields", "spawner.Awake",
                                                 "spawner.OnEnable", "dot.Awake", "dot.OnEnable"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "[Prefab/Spawner] object \"Spawner/Faulty\": LoadFields of TplSpawner "
                              "failed: cannot read my fields"));
}

// ---- faults ----

TEST_F(TemplateTest, MalformedTemplatesLoadAsNothingWithPathAndFault) {
    // Each file is listed twice, once for the kind of fault and once for its place: a line number
    // for bad syntax, a JSON path for a bad shape.
    struct Case {
        const char* path;
        const char* fault;
    } cases[] = {
        {"Bad/Syntax", "bad JSON"},
        {"Bad/Syntax", "line 5"},
        {"Bad/Shape", "expected [x, y, z]"},
        {"Bad/Shape", "/children/0/children/0/position"},
    };
    for (const Case& c : cases) {
        // Clearing the log makes each pass prove its own message. As each path is loaded twice,
        // this also shows that a repeated failure is reported again.
        log->Clear();
        EXPECT_LOGGED(LogLevel::Error, "malformed template",
                      EXPECT_EQ(Resources::LoadTemplate(c.path), nullptr) << c.path);
        EXPECT_TRUE(log->Contains(LogLevel::Error, std::string("[") + c.path + "] malformed template"))
            << c.path;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.fault)) << c.path << " should mention " << c.fault;
    }
}

TEST_F(TemplateTest, WrongShapesAreFaultsOfTheWholeFile) {
    TempDir dir;
    Resources::SetRoot(dir.Path());
    // One wrong value anywhere, even in a nested child or component, makes the load return null.
    // Faults such as an unknown component or a missing nested template, tested below, cost only
    // the part they sit in.
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"([1, 2])", "an object must be a JSON object"},
        {R"({"name": 5})", "/name"},
        {R"({"active": "yes"})", "expected true or false"},
        {R"({"scale": [1, "2", 3]})", "/scale/1"},
        {R"({"layer": 40})", "outside 0..31"},
        {R"({"layer": [1]})", "layer name or index"},
        {R"({"components": {"type": "TplProbe"}})", "\"components\" must be an array"},
        {R"({"components": [{"id": "x"}]})", "needs a \"type\""},
        {R"({"components": [{"type": 3}]})", "/components/0/type"},
        {R"({"children": [{"name": "a"}, 7]})", "/children/1"},
        {R"({"children": [{"template": "Prefab/Dot", "children": []}]})", "may not add \"children\""},
        {R"({"template": "Prefab/Dot"})", "cannot be an instance"},
        {"", "bad JSON"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The cases become T0 to T12, so no case can meet a cached result of another and the name
        // in the message identifies the file.
        const std::string name = "T" + std::to_string(n++);
        WriteFile(dir.File(name + ".json"), c.json);
        log->Clear();
        EXPECT_LOGGED(LogLevel::Error, "malformed template",
                      EXPECT_EQ(Resources::LoadTemplate(name), nullptr) << c.json);
        EXPECT_TRUE(log->Contains(LogLevel::Error, "[" + name + "] malformed template")) << c.json;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.fault)) << c.json << " should mention " << c.fault;
    }
}

TEST_F(TemplateTest, UnknownComponentIsSkippedAndTheRestLoads) {
    std::shared_ptr<Template> tpl;
    // An unknown type is reported while the file loads, before any instance exists, and the
    // template comes back without that component.
    EXPECT_LOGGED(
        LogLevel::Error,
        "[Bad/UnknownComponent] object \"Unknown/Child\": unknown component type \"NoSuchComponent\"",
        tpl = Resources::LoadTemplate("Bad/UnknownComponent"));
    ASSERT_NE(tpl, nullptr);
    GameObject* root = Instantiate(*tpl);
    ASSERT_NE(root, nullptr);
    GameObject* child = root->transform()->Find("Child")->gameObject();
    // The transform counts as a component, so one known component makes two.
    EXPECT_EQ(child->Components().size(), 2u) << "transform and the known component";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"before.LoadFields", "after.LoadFields", "before.Awake",
                                                 "before.OnEnable", "after.Awake", "after.OnEnable"}));
}

TEST_F(TemplateTest, BadFieldValuesAreLoggedAndGiveDefaults) {
    // Field faults share this prefix: template file, path of the object from the root, then
    // component type and field.
    const std::string where = "[Prefab/WrongFields] object \"WrongFields/Child\" TplProbe field ";
    GameObject* root = nullptr;
    {
        // The three expectations cover one Instantiate call, so they are objects in a block of
        // their own instead of nested macros. Unlike a wrong shape, a bad field is found only when
        // an instance reads it.
        ExpectLog speed(LogLevel::Error, where + "\"speed\": expected a number, found \"fast\"");
        ExpectLog target(LogLevel::Error, where + "\"target\": no object at \"Nope/Missing\"");
        ExpectLog prefab(LogLevel::Error, where + "\"prefab\": template \"Prefab/Absent\" not found");
        root = Instantiate(Resources::LoadTemplate("Prefab/WrongFields"));
    }
    ASSERT_NE(root, nullptr);
    TplProbe* p = Probe(root->transform()->Find("Child")->gameObject());
    ASSERT_NE(p, nullptr);
    // A field that cannot be read takes its default, here 1 for the speed and null for the two
    // references.
    EXPECT_FLOAT_EQ(p->speed, 1.0f);
    EXPECT_EQ(p->target.Get(), nullptr);
    EXPECT_EQ(p->prefab, nullptr);
}

TEST_F(TemplateTest, TemplateThatContainsItselfStopsAtTheRepeat) {
    GameObject* root = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "template \"Prefab/Loop\" contains itself",
                  root = Instantiate(Resources::LoadTemplate("Prefab/Loop")));
    ASSERT_NE(root, nullptr);
    // "Inner" itself is kept; what is left out is the repeated template that would have hung below
    // it.
    EXPECT_EQ(root->transform()->Find("Inner")->ChildCount(), 0);
}

TEST_F(TemplateTest, MissingNestedTemplateSkipsOnlyThatChild) {
    TempDir dir;
    WriteFile(dir.File("Outer.json"),
              R"({"children": [{"name": "A"}, {"template": "Prefab/Gone", "name": "G"}, {"name": "B"}]})");
    Resources::SetRoot(dir.Path());
    GameObject* root = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "[Outer] object \"Outer/G\": template \"Prefab/Gone\" not found",
                  root = Instantiate(Resources::LoadTemplate("Outer")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Outer") << "the root is named after the file when it has no name";
    // The skipped child leaves no gap: "A" is child 0 and "B" moves up to index 1.
    ASSERT_EQ(root->transform()->ChildCount(), 2);
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->Name(), "B");
}

TEST_F(TemplateTest, UnknownLayerNameIsLoggedAndLeavesTheDefault) {
    TempDir dir;
    WriteFile(dir.File("L.json"), R"({"layer": "NoSuchLayer"})");
    Resources::SetRoot(dir.Path());
    GameObject* root = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "[L] object \"L\": unknown layer \"NoSuchLayer\"",
                  root = Instantiate(Resources::LoadTemplate("L")));
    ASSERT_NE(root, nullptr);
    // An unknown name leaves layer 0 and the object is still built, while a layer number outside
    // 0..31 fails the whole file.
    EXPECT_EQ(root->Layer(), 0);
}

namespace {

/// A file of `levels` objects, each the only child of the one above.
std::string NestedFile(int levels) {
    // Two levels give {"name":"N0","children":[{"name":"N1"}]}. The first loop opens the objects
    // from the outside in, the second closes them from the inside out.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += std::string(i == 0 ? "" : ",\"children\":[") + "{\"name\":\"N" + std::to_string(i) + "\"";
    // Only the last closing brace, that of the outermost object, has no array to close after it.
    for (int i = 0; i < levels; ++i)
        text += i == levels - 1 ? "}" : "}]";
    return text;
}

/// Levels of objects below and including `go`, following first children.
int DepthOf(GameObject* go) {
    // A null object has depth 0. The walk is a loop, not a recursion, so a tree that came out far
    // too deep would still be measured and not exhaust the stack.
    int depth = 0;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->ChildCount() > 0 ? t->GetChild(0) : nullptr)
        ++depth;
    return depth;
}

}  // namespace

TEST_F(TemplateTest, DeepNestingInOneFileStopsAtTheLimitWithTheJsonLocation) {
    // Once, 10000 levels took 1.55 GB and 100000 overflowed the stack.
    const int limit = Template::kMaxNesting;
    // The values lie on both sides of the limit: 64 levels must load in silence and 65 must log,
    // while the last two show that far deeper input is cut off in the same way.
    for (int levels : {1, 10, limit, limit + 1, 10000, 100000}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        TempDir dir;
        WriteFile(dir.File("Deep.json"), NestedFile(levels));
        Resources::SetRoot(dir.Path());
        // Each pass writes a file of the same name, and a cached template would be handed back
        // without reading the new one.
        Resources::ClearCache();
        std::shared_ptr<Template> tpl;
        std::string location = "at ";
        // The deepest object allowed is reached by 63 steps of "/children/0" from the root; it is
        // the "/children" array of that object that gets skipped.
        for (int i = 1; i < limit; ++i)
            location += "/children/0";
        location += "/children; children skipped";
        if (levels > limit) {
            EXPECT_LOGGED(LogLevel::Error, "would nest deeper than 64 levels (" + location,
                          tpl = Resources::LoadTemplate("Deep"));
        } else {
            tpl = Resources::LoadTemplate("Deep");
        }
        // Going too deep is no fault of the whole file: the levels up to the limit are kept.
        ASSERT_NE(tpl, nullptr);
        GameObject* root = Instantiate(tpl);
        EXPECT_EQ(DepthOf(root), std::min(levels, limit));
        Destroy(root);
        eng->RunFrame();
    }
}

TEST_F(TemplateTest, AChainOfIncludesStopsAtTheLimitAndNamesTheChain) {
    // Once, a chain of 10000 templates each including the next overflowed the stack; 1000 took 2.2 s.
    const int limit = Template::kMaxIncludeChain;
    // One chain is exactly as long as the limit and one a single template longer; 1000 shows that
    // the length of the rest does not matter.
    for (int chain : {2, limit, limit + 1, 1000}) {
        SCOPED_TRACE(testing::Message() << chain << " templates");
        TempDir dir;
        for (int i = 0; i < chain; ++i) {
            // File i includes file i + 1 and the last includes nothing, so T/0 holds {"name":
            // "C0", "children": [{"template": "T/1"}]}. No file comes up twice, which keeps this
            // apart from the check for a template that contains itself.
            const std::string next =
                i + 1 < chain ? R"(, "children": [{"template": "T/)" + std::to_string(i + 1) + R"("}])" : "";
            WriteFile(dir.File("T/" + std::to_string(i) + ".json"),
                      "{\"name\": \"C" + std::to_string(i) + "\"" + next + "}");
        }
        Resources::SetRoot(dir.Path());
        Resources::ClearCache();
        GameObject* root = nullptr;
        if (chain > limit) {
            std::string names;
            // The message lists the whole chain from T/0 to T/15 and ends with T/16, the
            // seventeenth template, which is refused.
            for (int i = 0; i < limit; ++i)
                names += "T/" + std::to_string(i) + " > ";
            EXPECT_LOGGED(LogLevel::Error,
                          "would make a chain of more than 16 templates (" + names + "T/16; child skipped)",
                          root = Instantiate(Resources::LoadTemplate("T/0")));
        } else {
            root = Instantiate(Resources::LoadTemplate("T/0"));
        }
        // Each template adds one object below the previous one, so the depth counts the templates
        // used: 17 files give 16 levels.
        EXPECT_EQ(DepthOf(root), std::min(chain, limit));
        Destroy(root);
        eng->RunFrame();
    }
}

TEST_F(TemplateTest, FieldsNestedTooDeepSkipOnlyTheirComponent) {
    TempDir dir;
    // The value of the field is a 0 inside 100000 arrays, far beyond the limit of 32 for fields,
    // which is separate from the limit for objects.
    std::string deep = "0";
    for (int i = 0; i < 100000; ++i)
        deep = "[" + deep;
    deep += std::string(100000, ']');
    WriteFile(
        dir.File("F.json"),
        R"({"components": [{"type": "TplProbe", "speed": 2}, {"type": "TplProbe", "deep": )" + deep + "}]}");
    Resources::SetRoot(dir.Path());
    std::shared_ptr<Template> tpl;
    EXPECT_LOGGED(LogLevel::Error,
                  "the fields of TplProbe nest deeper than 32 levels (at /components/1/deep/0/0",
                  tpl = Resources::LoadTemplate("F"));
    ASSERT_NE(tpl, nullptr);
    // The second component is dropped whole, not just its deep field, while the first one and the
    // object remain.
    EXPECT_EQ(tpl->Root().components.size(), 1u);
}

TEST_F(TemplateTest, AScaleWithAnAxisOfZeroIsRefusedWithItsPath) {
    // A knife scaled 0 once gave a singular matrix; 1e39 became an infinite float.
    struct Case {
        const char* scale;
        // The value also picks the branch below: a null here means that the load is made without
        // expecting an error.
        const char* logged;  // nullptr: taken as written
        bool loads;
        Vec3 want;
    };
    // A single number is taken for all axes, so "0" is refused like [1, 0, 1], and the object
    // keeps scale 1. 1e-40 lies below the smallest normal float, about 1.2e-38, and counts as 0
    // too. 1e39 exceeds the largest float, about 3.4e38, and fails the whole file.
    const Case cases[] = {
        {"[0.5, 2, 1]", nullptr, true, Vec3(0.5f, 2, 1)},
        {"0",
         "[Knife] object \"Blade\": scale 0 has an axis of 0 (at /children/0/scale; the scale is left out)",
         true, Vec3(1)},
        {"[1, 0, 1]", "scale [1,0,1] has an axis of 0", true, Vec3(1)},
        {"[1, 1e-40, 1]", "has an axis of 0", true, Vec3(1)},
        {"1e39",
         "[Knife] malformed template: expected a finite number within the float range (at /children/0/scale)",
         false, Vec3(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        TempDir dir;
        // The scale goes in as bare JSON text, so a case can hold a number or an array.
        WriteFile(dir.File("Knife.json"),
                  std::string(R"({"children": [{"name": "Blade", "scale": )") + c.scale + "}]}");
        Resources::SetRoot(dir.Path());
        Resources::ClearCache();
        std::shared_ptr<Template> tpl;
        if (c.logged) {
            EXPECT_LOGGED(LogLevel::Error, c.logged, tpl = Resources::LoadTemplate("Knife"));
        } else {
            tpl = Resources::LoadTemplate("Knife");
        }
        ASSERT_EQ(tpl != nullptr, c.loads);
        // A case that must not load ends here, so the scale it wants is not looked at.
        if (!tpl) continue;
        GameObject* root = Instantiate(tpl);
        EXPECT_TRUE(Near(root->transform()->Find("Blade")->LocalScale(), c.want));
        Destroy(root);
        eng->RunFrame();
    }
}
