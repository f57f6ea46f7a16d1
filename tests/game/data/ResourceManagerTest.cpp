// ResourceManager: the name map read once from "ResMap", lookups and loads by logical name, and
// the authoring faults that make the map unusable.
#include "data/ResourceManager.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The map is read on the first lookup and not when a root is set, so a test that calls UseMap
// before its first lookup replaces the fixture root chosen in SetUp without leaving a trace of it.
class ResourceManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoot(SLINGSLICE_FIXTURES_DIR "/assets");
    }
    /// Uses a resource root that holds only a "ResMap" with `text`.
    void UseMap(const std::string& text) {
        // Binary mode keeps "\r\n" in `text` unchanged on every platform. The stream is a
        // temporary, so the file is flushed and closed before the root is switched to it.
        std::ofstream(dir.File("ResMap.txt"), std::ios::binary) << text;
        Resources::SetRoot(dir.Path());
    }
    TempDir dir;
};

}  // namespace

TEST_F(ResourceManagerTest, MapsKeysToPathsAndDropsPiecesAfterTheSecond) {
    EXPECT_EQ(ResourceManager::GetValue("Sample"), "Prefab/Sample");
    EXPECT_EQ(ResourceManager::GetValue("Click"), "Sound/Click") << "the line holds two \"=\"";
    EXPECT_EQ(ResourceManager::GetValue("Absent"), std::nullopt);
    // Counted after the lookup of "Absent", which shows that a miss adds no entry.
    EXPECT_EQ(ResourceManager::dic().size(), 4u);
    EXPECT_FALSE(ResourceManager::Broken());
    // A missed GetValue is silent; a Load of the same missing key logs an error, as the next test
    // shows.
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(ResourceManagerTest, LoadsByLogicalName) {
    auto tpl = ResourceManager::Load<Template>("Sample");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->Path(), "Prefab/Sample");
    EXPECT_NE(ResourceManager::Load<Sprite>("Star"), nullptr);
    EXPECT_NE(ResourceManager::Load<AudioClip>("Click"), nullptr);
    EXPECT_NE(ResourceManager::Load<TextAsset>("Tiny"), nullptr);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);

    EXPECT_LOGGED(LogLevel::Error, "no resource path for \"Absent\"",
                  EXPECT_EQ(ResourceManager::Load<Template>("Absent"), nullptr));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no resource path for \"Absent\""));
    // Here the key is found and the path resolves, but the resource has the wrong type. The result
    // is null all the same, and the error names both path and key.
    EXPECT_LOGGED(LogLevel::Error, "at refdata/tiny for \"Tiny\"",
                  EXPECT_EQ(ResourceManager::Load<Sprite>("Tiny"), nullptr)
                      << "a text resource is no sprite");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "at refdata/tiny for \"Tiny\""));
}

TEST_F(ResourceManagerTest, MapIsReadOnceAndKeptForTheRun) {
    EXPECT_EQ(ResourceManager::GetValue("Sample"), "Prefab/Sample");
    UseMap("Sample=Prefab/Other\n");
    // The new root would give "Prefab/Other"; the old value shows that changing the root does not
    // reread the map.
    EXPECT_EQ(ResourceManager::GetValue("Sample"), "Prefab/Sample");
}

TEST_F(ResourceManagerTest, LineEndsOfBothKindsAndAFinalLineBreakAreFine) {
    // Three lines: "a" gives "b" with no "\r" left on it, "c" gives an empty path, and an empty
    // key gives "e" although no line break follows.
    UseMap("a=b\r\nc=\r\n=e");
    EXPECT_EQ(ResourceManager::GetValue("a"), "b");
    // An empty path is still an entry, so the result holds "" and is not nullopt.
    EXPECT_EQ(ResourceManager::GetValue("c"), "");
    EXPECT_EQ(ResourceManager::GetValue(""), "e");
    EXPECT_FALSE(ResourceManager::Broken());
}

TEST_F(ResourceManagerTest, AuthoringFaultsMakeTheMapUnusable) {
    struct Case {
        const char* text;  // nullptr: no ResMap at all
        const char* fault;
    } cases[] = {
        {nullptr, "the name map \"ResMap\" was not found"},
        {"a=b\nno equals here\nc=d\n", "ResMap line 2 has no \"=\""},
        {"a=b\n\nc=d\n", "ResMap line 2 has no \"=\""},
        {"a=b\nc=d\na=e\n", "ResMap line 3 repeats the key \"a\""},
    };
    for (const Case& c : cases) {
        // A map is kept once read, so without this reset the later cases would still see the first
        // case's fault.
        ResourceManager::ResetForTest();
        Resources::ClearCache();  // the same root serves every case
        std::filesystem::remove(dir.File("ResMap.txt"));
        if (c.text)
            UseMap(c.text);
        else
            Resources::SetRoot(dir.Path());
        // Cleared so that the Contains checks below cannot be met by a line from the previous
        // case.
        log->Clear();
        // Broken() is the first access after the reset, so the map is read, and its fault logged,
        // inside this call.
        EXPECT_LOGGED(LogLevel::Error, c.fault, EXPECT_TRUE(ResourceManager::Broken()) << c.fault);
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.fault)) << c.fault;
        EXPECT_LOGGED(LogLevel::Error, "the name map is unusable; no path for \"a\"",
                      EXPECT_EQ(ResourceManager::GetValue("a"), std::nullopt)
                          << "entries before the fault are not kept");
        EXPECT_TRUE(log->Contains(LogLevel::Error, "the name map is unusable; no path for \"a\""));
        {
            // One load logs two errors, first from the failed lookup and then from the load
            // itself, so both are expected for the length of this block.
            ExpectLog unusable(LogLevel::Error, "the name map is unusable; no path for \"a\"");
            ExpectLog noPath(LogLevel::Error, "no resource path for \"a\"");
            EXPECT_EQ(ResourceManager::Load<TextAsset>("a"), nullptr);
        }
    }
}

TEST_F(ResourceManagerTest, ShippedMapReadsWhole) {
    Resources::SetRoot(SLINGSLICE_ASSETS_DIR);
    EXPECT_FALSE(ResourceManager::Broken());
    EXPECT_FALSE(ResourceManager::dic().empty());
    // Checks the form of each shipped path without loading it; only "ShopTable" is loaded, below.
    for (const auto& [key, path] : ResourceManager::dic())
        EXPECT_TRUE(Resources::CheckPath(path)) << key;
    EXPECT_EQ(ResourceManager::GetValue("ShopTable"), "refdata/shop");
    EXPECT_NE(ResourceManager::Load<TextAsset>("ShopTable"), nullptr);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}
